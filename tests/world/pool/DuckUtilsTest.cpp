#include "world/pool/DuckUtils.h"

#include "platform/graphics/MeshRenderer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

Ref<SceneObject> Child(const Ref<SceneObject>& parent, const std::string& name) {
    const Ref<SceneObject> child = SceneObject::Create(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
}

TEST(DuckUtilsTest, SearchesInTheirOwnOrders) {
    const Ref<SceneObject> root = SceneObject::Create("root");
    const Ref<SceneObject> first = Child(root, "first");
    const Ref<SceneObject> second = Child(root, "second");
    const Ref<SceneObject> early = Child(Child(first, "deep"), "mark");
    const Ref<SceneObject> late = Child(second, "mark");

    EXPECT_EQ(DuckUtils::FindTr(root->transform(), "mark"), late->transform()) << "the later child is searched first";
    EXPECT_EQ(DuckUtils::FindTr(root->transform(), "root"), root->transform());
    EXPECT_EQ(DuckUtils::FindTr(root->transform(), "none"), nullptr);

    const Ref<MeshRenderer> body = Child(second, "body")->AddComponent<MeshRenderer>();
    EXPECT_EQ(DuckUtils::FindRender(root->transform()), body);
    const Ref<MeshRenderer> own = root->AddComponent<MeshRenderer>();
    EXPECT_EQ(DuckUtils::FindRender(root->transform()), own) << "the root's own renderer comes first";

    const auto all = DuckUtils::FindComponents(root->transform(), "", TypeRef(&TypeOf<MeshRenderer>()));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], own);
    const auto marks = DuckUtils::FindComponents(root->transform(), "mark", TypeRef(&TypeOf<Transform>()));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], early->transform()) << "pre-order";

    DuckUtils::ApplyLayer(root->transform(), 5);
    EXPECT_EQ(early->layer(), 5);
}

TEST(DuckUtilsTest, DescribesAndChecksHierarchies) {
    const Ref<SceneObject> a = SceneObject::Create("a");
    Child(a, "b");
    EXPECT_EQ(DuckUtils::Detail(a->transform()), "a:\na [Stage.Transform]\n  b [Stage.Transform]\n");

    Testing::LogCapture log;
    const Ref<SceneObject> clone = Child(a, "Hat(Clone)");
    Child(clone, "Inner(Clone)");
    DuckUtils::CheckIt(a->transform(), "who");
    EXPECT_EQ(log.Count("有毒 who"), 1) << "reported once, and not looked into";
    EXPECT_EQ(DuckUtils::GetTypeName(nullptr), "null");
    EXPECT_EQ(DuckUtils::GetTypeName(a), "Stage.SceneObject");
}

} // namespace
} // namespace Vesk
