/*
 * Exercises the static helpers of MatUtil on small scenes built in code: looks exchanged and taken
 * back, material values changed and reset, part materials swapped, ground grids, particle
 * recolouring and heat maps. The fixture makes one character and one look at index 0, and the
 * tests hang parts with chosen materials below that character. MatUtil keeps its look list, free
 * clones, property block, hooks and heat material in static state that outlives a test, so a test
 * gives back or resets what it changed. The load tests at the end do without the fixture: they
 * fill the path table themselves and drive the loader by hand until the looks have reported.
 */
#include "battle/appearance/MatUtil.h"

#include "battle/appearance/ExchangeMat.h"
#include "battle/appearance/ExchangeParticle.h"
#include "platform/device/Time.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MaterialPropertyBlock.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/graphics/Texture2D.h"
#include "platform/io/File.h"
#include "platform/particles/ParticleRenderer.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vesk {
namespace {

// `properties` is pasted as raw JSON between the braces, so it must be a list of members without
// the outer braces. An empty string gives a shader without properties, which is how a test gets a
// material that property changes must skip.
Ref<Shader> MakeShader(const std::string& name, const std::string& properties) {
    return New<Shader>(R"({"name": ")" + name + R"(", "properties": {)" + properties +
                       "}}\n#glsl\n#ifdef VERTEX\nvoid main() { gl_Position = ObjectToClip(inPosition); }\n#else\n"
                       "void main() { outColor = vec4(1); }\n#endif\n");
}

// Each call makes a separate material, even under a name already used. Several tests rely on two
// materials that are both called "skin" and can be told apart only by identity.
Ref<Material> MakeMaterial(const std::string& name, const Ref<Shader>& shader) {
    const Ref material = New<Material>(shader);
    material->setName(name);
    return material;
}

class MatUtilTest : public testing::Test {
protected:
    // `plain` is declared further down but has a default initialiser, so it already exists when
    // this body runs.
    MatUtilTest() {
        const Ref exchange = New<ExchangeMat>("rim", Action());
        // The look's material is set by hand, which makes index 0 usable without any loading.
        exchange->exchangeMat = MakeMaterial("rim", plain);
        // Assigning the whole list, not appending, fixes the index: look 0 is this one, and any
        // higher index is out of range until a test appends to the list.
        MatUtil::exchangeList = {exchange};
    }
    // The list is static and would otherwise carry this test's look into the next one.
    ~MatUtilTest() override { MatUtil::exchangeList.clear(); }

    // Adds a child of the character with the given material slots. The materials are set as shared
    // ones, so a test can compare them by identity afterwards; a null entry stands for an empty
    // slot.
    Ref<SkinnedMeshRenderer> Part(const std::string& name, std::vector<Ref<Material>> materials) {
        const Ref<SceneObject> part = SceneObject::Create(name);
        part->transform()->SetParent(character->transform());
        const Ref renderer = part->AddComponent<SkinnedMeshRenderer>();
        renderer->setSharedMaterials(materials);
        return renderer;
    }

    const Ref<Shader> plain = MakeShader("Test/Plain", "");
    // The tests count on these defaults: 3 is the old stencil value that a change must hand back,
    // and 1 the old shadow strength.
    const Ref<Shader> stenciled = MakeShader("Test/Stenciled", R"("_Stencil": 3, "_ShadowCasterStrength": 1)");
    const Ref<SceneObject> character = SceneObject::Create("character");
};

// Follows one look through exchange, way back, second exchange and clearing. Two parts share one
// material, so the test also shows that clones belong to a slot and not to a material.
TEST_F(MatUtilTest, ExchangesAndRestoresWhatWasWorn) {
    const Ref<Material> skin = MakeMaterial("skin", plain);
    const Ref<Texture2D> texture = New<Texture2D>(2, 2);
    skin->SetTexture("_MainTex", texture);
    const Ref<SkinnedMeshRenderer> body = Part("body", {skin, nullptr});
    const Ref<SkinnedMeshRenderer> arm = Part("arm", {skin});
    // An inactive part must be exchanged too; if the walk skipped it, the list below would hold
    // one renderer instead of two.
    arm->sceneObject()->SetActive(false);

    const auto changed = MatUtil::ExChangeTo(0, character);
    ASSERT_EQ(changed.size(), 2u);
    const Ref<Material> first = body->sharedMaterials()[0];
    const Ref<Material> second = arm->sharedMaterials()[0];
    EXPECT_NE(first, skin);
    // Both parts wore the same `skin`, yet each has a clone of its own.
    EXPECT_NE(first, second);
    // The clone takes over the name and main texture of the material it stands in for, not those
    // of the look, which is called "rim" and has no texture.
    EXPECT_EQ(first->name(), "skin");
    EXPECT_EQ(first->GetTexture("_MainTex"), texture);
    EXPECT_FALSE(body->sharedMaterials()[1]) << "an empty slot stays empty";

    MatUtil::ExChangeToOrigin(0, changed);
    EXPECT_EQ(body->sharedMaterials(), (std::vector<Ref<Material>>{skin, nullptr}));
    EXPECT_EQ(arm->sharedMaterials(), (std::vector<Ref<Material>>{skin}));

    // Taking the texture off the original tells reuse from a fresh copy: a newly made clone would
    // have no texture now, while a reused one still has the old one.
    skin->SetTexture("_MainTex", nullptr);
    MatUtil::ExChangeTo(0, character);
    EXPECT_EQ(body->sharedMaterials()[0], first) << "the free clones are used again";
    EXPECT_EQ(first->GetTexture("_MainTex"), texture) << "and keep their texture";
    // The clones are worn at this moment, so clearing must leave them alone; a destroyed object's
    // Ref would test false in the next check.
    MatUtil::Clear();
    EXPECT_TRUE(first) << "a clone in use is not destroyed";
    // The fixture's list holds one look, so index 1 is the first one past its end.
    EXPECT_THROW(MatUtil::ExChangeTo(1, character), RangeError);
    // Given back, so that the next test finds nothing kept.
    MatUtil::ExChangeToOrigin(0, changed);
}

// An exchange that cannot be completed must leave the renderers as they were and must remember no
// original. The second half looks for such a leftover by exchanging another character whose
// material has the same name.
TEST_F(MatUtilTest, AnExchangeThatFailsKeepsNothing) {
    // Without an `exchangeMat` this look has nothing to make clones from; it gets index 1.
    const Ref unloaded = New<ExchangeMat>("unloaded", Action());
    MatUtil::exchangeList.push_back(unloaded);
    const Ref<Material> first = MakeMaterial("skin", plain);
    const Ref<SkinnedMeshRenderer> body = Part("body", {first});
    EXPECT_THROW(MatUtil::ExChangeTo(1, character), Error);
    EXPECT_EQ(body->sharedMaterials()[0], first);

    // A free clone of the one name does not let the exchange of two through.
    const auto changed = MatUtil::ExChangeTo(0, character);
    // Hands the worn clone to the other look, so that look 1 now has exactly one free clone for
    // the name "skin" although its own material is still unset.
    unloaded->RecycleMat(body->sharedMaterials()[0]);
    MatUtil::ExChangeToOrigin(0, changed);
    // Now two parts need a clone named "skin" and only one is free. The exchange has to fail as a
    // whole: `body` may not end up with the one clone while `arm` goes without.
    Part("arm", {first});
    EXPECT_THROW(MatUtil::ExChangeTo(1, character), Error);
    EXPECT_EQ(body->sharedMaterials()[0], first);

    const Ref<SceneObject> other = SceneObject::Create("other");
    // The same name as `first` but another object, so an original left over from the failed
    // exchanges would show up here as the wrong material.
    const Ref<Material> second = MakeMaterial("skin", plain);
    const Ref part = SceneObject::Create("body");
    part->transform()->SetParent(other->transform());
    part->AddComponent<SkinnedMeshRenderer>()->setSharedMaterials({second});
    // The inner call runs first and its result goes straight into the way back, so this is one
    // complete round trip.
    MatUtil::ExChangeToOrigin(0, MatUtil::ExChangeTo(0, other));
    EXPECT_EQ(part->GetComponent<SkinnedMeshRenderer>()->sharedMaterials()[0], second)
        << "restored with its own material, not one that a failed exchange kept";
}

// A way back may arrive twice or without any exchange before it. The renderer then wears its own
// material, which must neither be replaced nor be filed among the free clones.
TEST_F(MatUtilTest, AWayBackWithoutALookLeavesTheCharactersOwnMaterials) {
    const Ref<Material> skin = MakeMaterial("skin", plain);
    struct Case {
        const char* what;
        /// How many exchanges come before the two ways back.
        int exchanges;
    };
    const Case cases[] = {{"a second way back", 1}, {"ways back without an exchange", 0}};
    for (const Case& test : cases) {
        const Ref<SkinnedMeshRenderer> body = Part("body", {skin, nullptr});
        // With 0 exchanges the loop below does not run and this list goes into the way back as it
        // is, naming a renderer that never wore a look.
        std::vector<Ref<SkinnedMeshRenderer>> changed = {body};
        for (int i = 0; i < test.exchanges; ++i)
            changed = MatUtil::ExChangeTo(0, character);
        MatUtil::ExChangeToOrigin(0, changed);
        // At this second call the slot already holds `skin` again in both cases.
        MatUtil::ExChangeToOrigin(0, changed);
        EXPECT_EQ(body->sharedMaterials(), (std::vector<Ref<Material>>{skin, nullptr})) << test.what;

        // The character's own material was not taken for a clone: another character gets a clone of the look.
        const Ref<SceneObject> other = SceneObject::Create("other");
        const Ref<SkinnedMeshRenderer> worn = other->AddComponent<SkinnedMeshRenderer>();
        // Same material and same name as before: had `skin` been filed as a free clone, this
        // exchange would hand it out and the slot would still hold `skin` afterwards.
        worn->setSharedMaterials({skin});
        const auto looks = MatUtil::ExChangeTo(0, other);
        EXPECT_NE(worn->sharedMaterials()[0], skin) << test.what;
        MatUtil::ExChangeToOrigin(0, looks);
        // By now the looks are given back and their clones are free, so clearing may destroy them.
        // `skin` would go with them if it had been mistaken for one.
        MatUtil::Clear();
        EXPECT_TRUE(skin) << test.what << ": destroyed with the clones";
        // The character is shared by all cases, so the part has to go before the next case adds
        // another "body".
        DestroyImmediate(body->sceneObject());
    }
}

TEST_F(MatUtilTest, EachCharacterGetsBackItsOwnMaterial) {
    // Characters wear private copies that keep their material's name; each way back must put back the character's own.
    struct Case {
        const char* what;
        /// Between the first character's exchange and the second's way back.
        std::function<void(const std::vector<Ref<SkinnedMeshRenderer>>& first)> between;
    };
    const Case cases[] = {
        {"ways back in the other order", {}},
        {"the first character given back wearing its look",
         [](const std::vector<Ref<SkinnedMeshRenderer>>& first) {
             // Empties the slot and then destroys the object, so the look is gone without a way
             // back. `me` tests false afterwards, which skips the first character's half of the
             // checks.
             first[0]->setSharedMaterials({nullptr});
             DestroyImmediate(first[0]->sceneObject());
         }},
    };
    for (const Case& test : cases) {
        // Two materials with one name: a record of originals kept by name alone could not tell
        // which character to give which.
        const Ref<Material> mine = MakeMaterial("skin", plain), yours = MakeMaterial("skin", plain);
        const Ref<SceneObject> me = SceneObject::Create("me"), you = SceneObject::Create("you");
        me->AddComponent<SkinnedMeshRenderer>()->setSharedMaterials({mine});
        you->AddComponent<SkinnedMeshRenderer>()->setSharedMaterials({yours});
        const auto first = MatUtil::ExChangeTo(0, me);
        const auto second = MatUtil::ExChangeTo(0, you);
        if (test.between)
            test.between(first);
        // The second character goes back first, although the first was exchanged earlier. Handing
        // out originals in the order they were stored would put `mine` here.
        MatUtil::ExChangeToOrigin(0, second);
        EXPECT_EQ(second[0]->sharedMaterials()[0], yours) << test.what;
        // False once the case has destroyed the first character; its renderers must not be used
        // then.
        if (me) {
            MatUtil::ExChangeToOrigin(0, first);
            EXPECT_EQ(first[0]->sharedMaterials()[0], mine) << test.what;
            DestroyImmediate(me);
        }
        DestroyImmediate(you);
    }
}

// The change functions return old values as a flat list with no names, so the list means something
// only together with the order of the walk. A reset must therefore meet the same materials in the
// same order.
TEST_F(MatUtilTest, ChangesComeBackInWalkingOrder) {
    const Ref<Material> a = MakeMaterial("a", stenciled);
    const Ref<Material> b = MakeMaterial("b", plain);
    const Ref<Material> c = MakeMaterial("c", stenciled);
    c->SetFloat("_Stencil", 5);
    Part("one", {a, nullptr, b});
    Part("two", {c});

    // Part "one" comes first with the default 3 of `a`, then "two" with the 5 set on `c`. The
    // empty slot and `b`, whose shader has no `_Stencil`, add no entry, so the list has two values
    // for four slots.
    EXPECT_EQ(MatUtil::ChangeStencil(character, 9), (std::vector<float>{3, 5}));
    EXPECT_EQ(b->GetFloat("_Stencil"), 0);
    // One value for two materials: `a` takes the 4, and `c` finds no entry and falls back to 1
    // instead of raising an error.
    MatUtil::ResetStencil(character, {4});
    EXPECT_EQ(a->GetFloat("_Stencil"), 4);
    EXPECT_EQ(c->GetFloat("_Stencil"), 1) << "past the end of the list";

    const std::vector<int> queues = MatUtil::ChangeRenderQueue(character, 3100);
    // Every material has a render queue, so `b` counts here as well and only the empty slot is
    // left out.
    EXPECT_EQ(queues.size(), 3u);
    EXPECT_EQ(b->renderQueue(), 3100);
    // Unlike the stencil reset, a list that is too short is an error here. It is raised on
    // reaching the second material, so `a` is already reset while `b` keeps 3100: the call does
    // not undo its first steps.
    EXPECT_THROW(MatUtil::ResetRenderQueue(character, {queues[0]}), RangeError);
    EXPECT_EQ(a->renderQueue(), queues[0]);
    EXPECT_EQ(b->renderQueue(), 3100);
    MatUtil::ResetRenderQueue(character, queues);
    EXPECT_EQ(c->renderQueue(), queues[2]);

    // The old values are the shader's default 1 for `a` and for `c`; `b` lacks the property and is
    // skipped.
    EXPECT_EQ(MatUtil::SetShadowCasterStrength(character, 0.5f), (std::vector<float>{1, 1}));
    EXPECT_EQ(c->GetFloat("_ShadowCasterStrength"), 0.5f);
}

// One property block serves all calls, so a value set for one renderer list travels along when the
// block is applied to the next.
TEST_F(MatUtilTest, TheSharedBlockCarriesEveryValueSetOnIt) {
    // The block lives as long as the process: an earlier test may have left a rim value in it.
    MatUtil::SetRimValue({}, 0);
    const Ref<SkinnedMeshRenderer> one = Part("one", {MakeMaterial("a", plain)});
    const Ref<SkinnedMeshRenderer> two = Part("two", {MakeMaterial("b", plain)});
    MatUtil::SetMatColorValue({one}, "_RimColor", {1, 0, 0, 1});
    // Writes only the rim value, but `two` receives the whole block and with it the red that was
    // set for `one`.
    MatUtil::SetRimValue({two}, 0.5f);
    const Ref block = New<MaterialPropertyBlock>();
    two->GetPropertyBlock(block);
    EXPECT_EQ(block->GetColor("_RimColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(block->GetFloat("_TranProgress"), 0.5f);
    // Reading replaces what `block` held, so the 0.5 read from `two` is gone. `one` got its copy
    // before the rim value was set and still shows 0.
    one->GetPropertyBlock(block);
    EXPECT_EQ(block->GetFloat("_TranProgress"), 0) << "applying copies the block";
}

// A NaN or infinity must be refused before anything is written, since both the materials and the
// shared block would carry it on into later draws.
TEST_F(MatUtilTest, ValuesThatAreNotFiniteAreRefusedBeforeAnyMaterialKeepsThem) {
    const Ref<Material> skin = MakeMaterial("skin", stenciled);
    const Ref<SkinnedMeshRenderer> body = Part("body", {skin});
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<Ref<SkinnedMeshRenderer>> list{body};
    const struct {
        const char* call;
        std::function<void(float)> run;
    } cases[] = {
        {"SetRimValue", [&](float bad) { MatUtil::SetRimValue(list, bad); }},
        {"SetMatColorValue",
         [&](float bad) {
             // Only the green channel is bad, so a test of the first channel alone would let the
             // colour through.
             MatUtil::SetMatColorValue(list, "_Color", {1, bad, 1, 1});
         }},
        {"SetMatFloatValue", [&](float bad) { MatUtil::SetMatFloatValue({body}, "_Stencil", bad); }},
        {"ChangeStencil", [&](float bad) { MatUtil::ChangeStencil(character, bad); }},
        {"SetShadowCasterStrength", [&](float bad) { MatUtil::SetShadowCasterStrength(character, bad); }},
    };
    for (const auto& c : cases)
        for (const float bad : {nan, inf}) {
            EXPECT_THROW(c.run(bad), ArgumentError) << c.call << " " << bad;
            // Checked after every call, including those aimed at other properties: the shader
            // defaults 3 and 1 must survive all ten runs.
            EXPECT_EQ(skin->GetFloat("_Stencil"), 3) << c.call;
            EXPECT_EQ(skin->GetFloat("_ShadowCasterStrength"), 1) << c.call;
        }
    // A valid call applies the shared block to `body`. Had one of the refused colours been stored
    // in it, the colour would arrive with this one.
    MatUtil::SetRimValue(list, 0.5f);
    const Ref block = New<MaterialPropertyBlock>();
    body->GetPropertyBlock(block);
    EXPECT_EQ(block->GetFloat("_TranProgress"), 0.5f);
    EXPECT_FALSE(std::isnan(block->GetColor("_Color").g)) << "the shared block kept no refused colour";
}

// With `true` the part gets a copy of the given material that shows the part's own main texture,
// and the replaced material is returned for the way back. With `false` the given material itself
// is put on and the copy is destroyed.
TEST_F(MatUtilTest, APartMaterialIsReplacedAndPutBack) {
    const Ref<Material> skin = MakeMaterial("skin", plain);
    const Ref<Texture2D> texture = New<Texture2D>(2, 2);
    skin->SetTexture("_MainTex", texture);
    const Ref<SkinnedMeshRenderer> head = Part("head", {skin});
    const Ref<Material> glow = MakeMaterial("glow", plain);

    // No part is called "tail", so there is nothing to replace and the result is empty.
    EXPECT_FALSE(MatUtil::ChangeMatReplaceMainTex(character, "tail", glow, true));
    EXPECT_EQ(MatUtil::ChangeMatReplaceMainTex(character, "head", glow, true), skin);
    const Ref<Material> copy = head->sharedMaterial();
    // The part wears a copy because the texture is written into it; writing it into `glow` would
    // change every other user of that material.
    EXPECT_NE(copy, glow);
    EXPECT_EQ(copy->GetTexture("_MainTex"), texture);
    // Nothing is returned here, because what the part wore was the temporary copy, and that no
    // longer exists after the call.
    EXPECT_FALSE(MatUtil::ChangeMatReplaceMainTex(character, "head", skin, false));
    EXPECT_EQ(head->sharedMaterial(), skin);
    EXPECT_FALSE(copy);
}

// A way back may destroy what the part wears only if that is a copy made by an earlier change. In
// both cases here the part wears the shared `skin` when it is put back with `glow`.
TEST_F(MatUtilTest, PuttingAPartBackDestroysOnlyTheCopyMadeForIt) {
    const Ref<Material> skin = MakeMaterial("skin", plain);
    const Ref<Material> glow = MakeMaterial("glow", plain);
    struct Case {
        const char* what;
        /// The changes made before the part is put back with `glow`: true for a change, false for a way back to skin.
        std::vector<bool> changes;
    };
    const Case cases[] = {
        {"without a change", {}},
        {"after a change and its way back", {true, false}},
    };
    for (const Case& test : cases) {
        const Ref<SkinnedMeshRenderer> head = Part("head", {skin});
        // A second user of `skin` shows the damage if the shared material is destroyed.
        const Ref<SkinnedMeshRenderer> other = Part("other", {skin});
        for (const bool change : test.changes)
            MatUtil::ChangeMatReplaceMainTex(character, "head", change ? glow : skin, change);
        EXPECT_FALSE(MatUtil::ChangeMatReplaceMainTex(character, "head", glow, false)) << test.what;
        EXPECT_EQ(head->sharedMaterial(), glow) << test.what;
        EXPECT_TRUE(skin) << test.what << ": the material that the parts share was destroyed";
        EXPECT_EQ(other->sharedMaterial(), skin) << test.what;
        // The next case looks a part up by the name "head" again, so this one must be gone by
        // then.
        DestroyImmediate(head->sceneObject());
        DestroyImmediate(other->sceneObject());
    }
}

TEST_F(MatUtilTest, AGroundGridIsMadeOnlyFromATemplateThatCanShowIt) {
    // The mesh builder is a replaceable hook. An empty mesh is enough here, since the test asks
    // only whether the mesh reaches the filter.
    MatUtil::lineGridMesh = [](const std::vector<Vector3>&, float) { return New<Mesh>(); };
    const auto grid = [](const Ref<SceneObject>& tmpl) {
        return MatUtil::DrawMatLineGrid({{0, 0, 0}, {1, 0, 1}}, 1, New<MaterialPropertyBlock>(), tmpl);
    };
    const Ref<SceneObject> good = SceneObject::Create("Grid");
    good->AddComponent<MeshFilter>();
    good->AddComponent<MeshRenderer>();
    const Ref<SceneObject> made = grid(good);
    EXPECT_TRUE(made->GetComponent<MeshFilter>()->sharedMesh);

    // Each of the two bad templates lacks exactly one component, so both requirements are tested
    // apart.
    const Ref<SceneObject> noFilter = SceneObject::Create("NoFilter");
    noFilter->AddComponent<MeshRenderer>();
    const Ref<SceneObject> noRenderer = SceneObject::Create("NoRenderer");
    noRenderer->AddComponent<MeshFilter>();
    for (const Ref<SceneObject>& bad : {noFilter, noRenderer}) {
        EXPECT_THROW(grid(bad), ArgumentError) << bad->name();
        // A copy of a template is named with "(Clone)" at its end. Finding one would mean that the
        // template was copied before the check failed and the copy was left in the scene.
        EXPECT_FALSE(SceneObject::Find(bad->name() + "(Clone)")) << bad->name() << ": no copy is left behind";
    }
    // The hook is static and would still be in place for later tests.
    MatUtil::lineGridMesh = {};
    for (const Ref<SceneObject>& object : {good, made, noFilter, noRenderer})
        DestroyImmediate(object);
}

TEST_F(MatUtilTest, ParticlesAreRecolouredThroughTheirOwnBlock) {
    const Ref<Shader> additive = MakeShader("Test/Additive", "");
    const Ref<Material> spark = MakeMaterial("spark", additive);
    spark->SetColor("_TintColor", Color(0.5f, 0.25f, 0, 1));
    // No tint is set on `soot`, and its shader declares none, so its colour reads as (0, 0, 0, 0):
    // the case in which a recolouring has no brightness to work from.
    const Ref<Material> soot = MakeMaterial("soot", additive);
    const Ref<ParticleRenderer> bright = SceneObject::Create("bright")->AddComponent<ParticleRenderer>();
    const Ref<ParticleRenderer> black = SceneObject::Create("black")->AddComponent<ParticleRenderer>();
    bright->transform()->SetParent(character->transform());
    black->transform()->SetParent(character->transform());
    bright->setSharedMaterial(spark);
    black->setSharedMaterial(soot);

    const Ref particle = ExchangeParticle::Create();
    // No renderers have been gathered yet, so the colour has nowhere to go and the blocks must
    // stay empty.
    particle->SetColor(Color::red());
    const Ref block = New<MaterialPropertyBlock>();
    bright->GetPropertyBlock(block);
    EXPECT_TRUE(block->isEmpty()) << "nothing before GetShaderMat";

    // Gathers the particle renderers below the character by shader name, together with the
    // property to recolour. From here on the colour and intensity calls reach them.
    particle->GetShaderMat(character, "Test/Additive", "_TintColor");
    particle->SetIntensity(1, 4);
    bright->GetPropertyBlock(block);
    EXPECT_GT(block->GetColor("_TintColor").r, 0.5f);
    black->GetPropertyBlock(block);
    EXPECT_EQ(block->GetColor("_TintColor"), Color(0, 0, 0, 0)) << "black stays black, without NaN";
    // Intensity 0 gives back the material's own colour, so the original has to be kept apart from
    // the recoloured value.
    particle->SetIntensity(0, 4);
    bright->GetPropertyBlock(block);
    EXPECT_EQ(block->GetColor("_TintColor"), Color(0.5f, 0.25f, 0, 1));
    particle->Dispose();
    // The material is shared, so the recolouring has to go through the renderer's block and leave
    // this value as it was.
    EXPECT_EQ(spark->GetColor("_TintColor"), Color(0.5f, 0.25f, 0, 1));
}

// The block is the object's own, but what it held for one effect must not reach the next one it recolours: that one
// would wear the first one's colour in place of its material's.
TEST_F(MatUtilTest, ARecolouringCarriesNothingOfTheEffectBefore) {
    const Ref<Shader> additive = MakeShader("Test/Additive", "");
    const Ref<Material> ember = MakeMaterial("ember", additive);
    ember->SetColor("_TintColor", Color(1, 0.5f, 0, 1));
    const Ref<Material> frost = MakeMaterial("frost", additive);
    frost->SetColor("_TintColor", Color(0, 0.5f, 1, 1));
    // Both effects are roots and not children of the character, so the test destroys them itself
    // at the end.
    const Ref<ParticleRenderer> fire = SceneObject::Create("fire")->AddComponent<ParticleRenderer>();
    const Ref<ParticleRenderer> ice = SceneObject::Create("ice")->AddComponent<ParticleRenderer>();
    fire->setSharedMaterial(ember);
    ice->setSharedMaterial(frost);

    const Ref particle = ExchangeParticle::Create();
    particle->GetShaderMat(fire->sceneObject(), "Test/Additive", "_TintColor");
    particle->SetColor(Color::red());
    // The same ExchangeParticle goes on to the next effect, so whatever it held for the fire must
    // be dropped by now.
    particle->Dispose();
    // Another property than for the fire: a `_TintColor` found on the ice can then come only from
    // the earlier effect.
    particle->GetShaderMat(ice->sceneObject(), "Test/Additive", "_Color");
    particle->SetColor(Color::blue());

    const Ref block = New<MaterialPropertyBlock>();
    ice->GetPropertyBlock(block);
    EXPECT_EQ(block->GetColor("_Color"), Color::blue());
    // Looks for the entry itself, because GetColor would return a value for an absent property
    // too.
    EXPECT_FALSE(block->values.Find(Shader::PropertyToID("_TintColor"))) << "the ice keeps its own tint";
    DestroyImmediate(fire->sceneObject());
    DestroyImmediate(ice->sceneObject());
}

TEST_F(MatUtilTest, TheHeatMapStartsFromAClearTarget) {
    EXPECT_FALSE(MatUtil::GenHeatMap(8, 8, {{4, 4, 2, 1}})) << "before the material has loaded";
    const Ref<Shader> heat =
        New<Shader>(ReadTextFile(Testing::SourcePath("sample/content/Arbor/Shaders/AllShader.ab/HeatMap.shader")));
    MatUtil::SetHeatMaterial(New<Material>(heat));

    // Leave something in the temporary that the heat map will be given.
    const Ref<RenderTexture> used = RenderTexture::GetTemporary(16, 16, 0, RenderTextureFormat::RHalf);
    Graphics::Blit(Texture2D::whiteTexture(), used);
    RenderTexture::ReleaseTemporary(used);

    // Without points nothing is drawn over the target, so a missing clear would show the white
    // from above as an alpha above 0.
    const Ref<RenderTexture> empty = MatUtil::GenHeatMap(16, 16, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(Graphics::Capture(empty)->GetPixel(8, 8).a, 0);

    const Ref<RenderTexture> map = MatUtil::GenHeatMap(16, 16, {{4, 4, 4, 1}});
    EXPECT_EQ(map->format(), RenderTextureFormat::ARGB32);
    const Ref<Texture2D> pixels = Graphics::Capture(map);
    EXPECT_GT(pixels->GetPixel(4, 4).a, 0.5f);
    EXPECT_GT(pixels->GetPixel(4, 4).r, 0.5f) << "hot";
    // This pixel is about 11.3 pixels from the point at (4, 4), out of its reach, so it stays
    // fully transparent.
    EXPECT_EQ(pixels->GetPixel(12, 12).a, 0);
    EXPECT_THROW(MatUtil::GenHeatMap(0, 16, {}), ArgumentError);
}

// A look that fails to load must still be counted, and counted once, or waiting for all looks
// would not end or would end early.
TEST(MatUtilLoadTest, EveryLookCountsOnceAndReleasingForgetsTheHeatMap) {
    Testing::LogCapture log;
    Testing::StartResourceManager({
        {"Rim.ab/Rim.asset", R"({"$type": "Material"})"},
        {"Heat.ab/Heat.asset", R"({"$type": "Material"})"},
    });
    DuckLoadMgr::Init();
    // In a process of its own the first look is the first text of the table, whose id is 0.
    MatUtil::matPath = {"Rim", "Missing", "Rim"};
    MatUtil::heatMatPath = "Heat";
    // Drops the static state that another test in the same process may have left, so that the
    // counts start afresh.
    MatUtil::ReleaseSpecialMat();
    MatUtil::Clear();

    MatUtil::LoadSpecialMat();
    // Nothing advances the loader on its own here: each turn has to call Update. The heat map is
    // part of the condition because its material loads apart from the looks.
    RunUntil([] {
        DuckLoadMgr::Instance()->Update(Time::unscaledDeltaTime());
        return MatUtil::init() && MatUtil::GenHeatMap(4, 4, {});
    });
    // Gives a second report of the failed load time to arrive; it would push the count past the
    // number of looks.
    StepFrames(3);
    EXPECT_EQ(MatUtil::loadCount(), MatUtil::loadNum()) << "the failed load counted once";
    EXPECT_TRUE(MatUtil::exchangeList[0]->exchangeMat);
    // The failed look keeps its place in the list without a material, so the looks after it keep
    // their indices.
    EXPECT_FALSE(MatUtil::exchangeList[1]->exchangeMat);

    MatUtil::ReleaseSpecialMat();
    // Releasing a second time has nothing left to release and must change nothing.
    MatUtil::ReleaseSpecialMat();
    EXPECT_FALSE(MatUtil::init());
    EXPECT_FALSE(MatUtil::GenHeatMap(4, 4, {}));
}

// A file that loads but is no material counts as a report too, so `init` still becomes true; the
// log names the path, once for each use.
TEST(MatUtilLoadTest, ALookOrHeatMaterialOfTheWrongKindIsNamed) {
    Testing::LogCapture log;
    Testing::StartResourceManager({{"Plain.ab/Plain.txt", "not a material"}});
    DuckLoadMgr::Init();
    MatUtil::matPath = {"Plain"};
    MatUtil::heatMatPath = "Plain";
    MatUtil::LoadSpecialMat();
    RunUntil([] {
        DuckLoadMgr::Instance()->Update(Time::unscaledDeltaTime());
        return MatUtil::init();
    });
    // The loop above waits only for the looks. These frames let the heat material report as well
    // before the log is counted.
    StepFrames(3);
    EXPECT_FALSE(MatUtil::exchangeList[0]->exchangeMat);
    EXPECT_FALSE(MatUtil::GenHeatMap(4, 4, {}));
    EXPECT_EQ(log.Count("The look Plain is no material"), 1);
    EXPECT_EQ(log.Count("The heat map's material Plain is no material"), 1);
    MatUtil::ReleaseSpecialMat();
}

TEST(MatUtilLoadTest, TheLooksAreReadyOnceEachHasReportedAlsoWhenThereAreNone) {
    Testing::LogCapture log;
    Testing::StartResourceManager({{"Heat.ab/Heat.asset", R"({"$type": "Material"})"}});
    DuckLoadMgr::Init();
    MatUtil::heatMatPath = "Heat";
    // No look, one that fails, and the same failing path twice: none of them yields a material,
    // yet each list must end up ready.
    const std::vector<std::string> lists[] = {{}, {"Missing"}, {"Missing", "Missing"}};
    for (const std::vector<std::string>& paths : lists) {
        MatUtil::matPath = paths;
        MatUtil::LoadSpecialMat();
        RunUntil([] {
            DuckLoadMgr::Instance()->Update(Time::unscaledDeltaTime());
            // `init` is left out of the condition on purpose of the check below: if it stayed
            // false, the test would fail there instead of waiting in the loop.
            return MatUtil::loadCount() == MatUtil::loadNum() && MatUtil::GenHeatMap(4, 4, {});
        });
        EXPECT_TRUE(MatUtil::init()) << paths.size() << " looks";
        // Also forgets the heat material, so the next list has to wait for it anew.
        MatUtil::ReleaseSpecialMat();
    }
}

} // namespace
} // namespace Vesk
