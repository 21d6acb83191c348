/*
 * Checks the hierarchy helpers of the pool: searches by name and component, text descriptions, the
 * check for nested clones, and the small particle wrappers. The searches do not share one visiting
 * order, so the trees are built in such a way that each order gives a different first hit. The
 * last test reaches the same helpers from a script, where they are found under the names of their
 * owners.
 */
#include "world/pool/DuckUtils.h"

#include "platform/graphics/MeshRenderer.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

// The false keeps the child's local pose instead of its world pose when it is attached.
Ref<SceneObject> Child(const Ref<SceneObject>& parent, const std::string& name) {
    const Ref<SceneObject> child = SceneObject::Create(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
}

TEST(DuckUtilsTest, SearchesInTheirOwnOrders) {
    const Ref<SceneObject> root = SceneObject::Create("root");
    const Ref<SceneObject> first = Child(root, "first");
    const Ref<SceneObject> second = Child(root, "second");
    // Two nodes share the name "mark": one deep under the first child, one directly under the
    // second. Which of them is returned first tells the search orders apart.
    const Ref<SceneObject> early = Child(Child(first, "deep"), "mark");
    const Ref<SceneObject> late = Child(second, "mark");

    EXPECT_EQ(DuckUtils::FindTr(root->transform(), "mark"), late->transform()) << "the later child is searched first";
    // The node the search starts from is a candidate too.
    EXPECT_EQ(DuckUtils::FindTr(root->transform(), "root"), root->transform());
    EXPECT_EQ(DuckUtils::FindTr(root->transform(), "none"), nullptr);

    const Ref<MeshRenderer> body = Child(second, "body")->AddComponent<MeshRenderer>();
    EXPECT_EQ(DuckUtils::FindRender(root->transform()), body);
    // The renderer on the root is added after the one on `body`, so its place at the front comes
    // from the hierarchy and not from age.
    const Ref<MeshRenderer> own = root->AddComponent<MeshRenderer>();
    EXPECT_EQ(DuckUtils::FindRender(root->transform()), own) << "the root's own renderer comes first";

    // An empty name matches every node, so both renderers are found.
    const auto all = DuckUtils::FindComponents(root->transform(), "", TypeRef(&TypeOf<MeshRenderer>()));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], own);
    const auto marks = DuckUtils::FindComponents(root->transform(), "mark", TypeRef(&TypeOf<Transform>()));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], early->transform()) << "pre-order";

    // `early` is three levels down, so this shows that the layer reaches the whole subtree.
    DuckUtils::ApplyLayer(root->transform(), 5);
    EXPECT_EQ(early->layer(), 5);
}

TEST(DuckUtilsTest, DescribesAndChecksHierarchies) {
    const Ref<SceneObject> a = SceneObject::Create("a");
    Child(a, "b");
    // The name of the start node heads the text. Each node then gets a line with its components,
    // indented by two spaces per level.
    EXPECT_EQ(DuckUtils::Detail(a->transform()), "a:\na [Stage.Transform]\n  b [Stage.Transform]\n");

    Testing::LogCapture log;
    const Ref<SceneObject> clone = Child(a, "Hat(Clone)");
    Child(clone, "Inner(Clone)");
    // Both Hat(Clone) and the Inner(Clone) below it carry the clone suffix. A count of 1 shows
    // that the walk stops at the first of them.
    DuckUtils::CheckIt(a->transform(), "who");
    EXPECT_EQ(log.Count("有毒 who"), 1) << "reported once, and not looked into";
    EXPECT_EQ(DuckUtils::GetTypeName(nullptr), "null");
    EXPECT_EQ(DuckUtils::GetTypeName(a), "Stage.SceneObject");
}

TEST(DuckUtilsTest, ParticleHelpersRememberTheirNodeAndStayHarmlessWithout) {
    const Ref<SceneObject> root = SceneObject::Create("root");
    const Ref<SceneObject> fx = Child(Child(root, "arm"), "fx");
    const Ref<ParticleSystem> system = fx->AddComponent<ParticleSystem>();
    // `fx` lies two levels below the start node, so the name is searched for in depth and is no
    // path.
    const Ref helper = DuckUtils::ParticleHelper::Create(root->transform(), "fx");
    EXPECT_TRUE(helper->inited);
    EXPECT_EQ(helper->go, fx);
    helper->SetStartColor(Color::red());
    helper->SetStartLifeTime(2);
    EXPECT_EQ(system->main->startColor, Color::red());
    EXPECT_EQ(system->main->startLifetime.constant, 2);

    const Ref bare = DuckUtils::ParticleHelper::Create(root->transform(), "arm");
    EXPECT_TRUE(bare->inited);
    // `inited` is true here although there is nothing to drive, so it does not tell whether a
    // particle system was found. The setter called next must simply do nothing.
    EXPECT_EQ(bare->go, root) << "no particle system: the object searched from";
    bare->SetStartColor(Color::red());
    // Unlike the helper above, this one reports that it is not set up when the name is not found.
    // Its setter must still be callable.
    const Ref renderer = DuckUtils::ParticleRenderHelper::Create(root->transform(), "none");
    EXPECT_FALSE(renderer->inited);
    renderer->SetPropertyBlock(New<MaterialPropertyBlock>());
}

TEST(DuckUtilsTest, ScriptsReachTheHelpersThroughTheirOwners) {
    Testing::Script script;
    // The script's tree has two nodes, root and fx, which is why a nil name yields two transforms,
    // with the root as the first. The list of type names mixes an object, a copied vector, a
    // string and a function, since each of them reaches GetTypeName by a different kind of script
    // value.
    script.Run(R"(
        local Game = native.Brenn.BrennEngine.Game
        local root = native.SceneObject("root")
        native.SceneObject("fx").transform:SetParent(root.transform)
        check.equal(Game.DuckUtils.ParticleHelper(root.transform, "fx").inited, true)
        check.equal(Game.DuckUtils.ParticleRenderHelper(root.transform, "none").inited, false)
        check.equal(Game.DuckUtils.GetAnimator("idle"), native.Animator.StringToHash("idle"))
        assert(Game.DuckMat.MatItem, "a shader variant is named after its pool")

        -- No name is every node, as an empty one is.
        check.equal(#Game.DuckUtils.FindComponents(root.transform, nil, native.Transform), 2)
        check.equal(Game.DuckUtils.FindComponent(root.transform, nil, native.Transform), root.transform)

        -- Any value a script holds has a type name, a copied value as much as an object.
        local names = {}
        for _, value in ipairs {root, native.Vector3(1, 2, 3), "text", native.isnone} do
            names[#names + 1] = Game.DuckUtils.GetTypeName(value)
        end
        check.equal(names, {"Stage.SceneObject", "Stage.Vector3", "string", "Stage.LuaValue"})
        check.equal(Game.DuckUtils.GetTypeName(nil), "null")
    )");
}

} // namespace
} // namespace Vesk
