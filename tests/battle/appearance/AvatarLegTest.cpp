/*
 * Loads small in-memory models, materials and shaders into one avatar part and checks what the
 * part wears, measures and cleans up. A cycle starts with ReadyToWork, goes on while the load
 * manager is updated until the owner hears OK, and ends with Knock and then Combine, which swaps
 * the new pieces in. Models and materials are shared through pools, so many cases hold on to a
 * renderer or material and look at it again after the part has let go.
 */
#include "battle/appearance/AvatarLeg.h"

#include "battle/actors/CatMgr.h"
#include "battle/appearance/AvatarInfo.h"
#include "battle/appearance/DisappearPro.h"
#include "core/game/StrForCS.h"
#include "platform/device/Time.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Renderer.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

#include <limits>

namespace Vesk {
namespace {

// The _Level of 2 is the value that overrides must return to, and _TintColor is what a fade writes
// to.
constexpr const char* Toon = R"({"name": "Test/Toon", "properties": {"_Level": 2, "_TintColor": [1, 1, 1, 1]}}
#glsl
#ifdef VERTEX
void main() { gl_Position = ObjectToClip(inPosition); }
#else
void main() { outColor = vec4(1); }
#endif
)";

// It declares no _TintColor, so a fade has nothing to write to on a material that uses it.
constexpr const char* Bare = R"({"name": "Test/Bare", "properties": {"_Level": 1}}
#glsl
#ifdef VERTEX
void main() { gl_Position = ObjectToClip(inPosition); }
#else
void main() { outColor = vec4(1); }
#endif
)";

// Only the Dressed model brings this shader with it, so its name tells the model's own material
// from one put on by the part.
constexpr const char* Weave = R"({"name": "Test/Weave", "properties": {}}
#glsl
#ifdef VERTEX
void main() { gl_Position = ObjectToClip(inPosition); }
#else
void main() { outColor = vec4(1); }
#endif
)";

/// The actor's side of a part: how far it is, and what it is told.
class Owner final : public Object, public ILen, public ILoad {
public:
    float GetLen(const Ref<Transform>&) override { return 0; }
    void OK() override { ++oks; }
    void Crash(const std::string&) override { ++crashes; }
    // Load compares this count before and after a request, so it must go up once the request is
    // finished.
    int oks = 0;
    int crashes = 0;
};

class AvatarLegTest : public testing::Test {
protected:
    AvatarLegTest() {
        Testing::StartResourceManager({
            {"Cube.ab/Cube.template", R"({"children": [{"name": "body", "components": [{"$type": "SkinnedMeshRenderer",
                "localBounds": {"center": [0, 0, 0], "extents": [0.5, 1, 0.25]}}]}]})"},
            {"Other.ab/Other.template", R"({"components": [{"$type": "SkinnedMeshRenderer"}]})"},
            {"Giant.ab/Giant.template", R"({"components": [{"$type": "SkinnedMeshRenderer",
                "localBounds": {"center": [0, 0, 0], "extents": [3e6, 1e7, 0.25]}}]})"},
            {"Skin.ab/Skin.asset", R"({"$type": "Material", "shader": "Toon"})"},
            {"Skin.ab/Toon.shader", Toon},
            {"Plain.ab/Plain.asset", R"({"$type": "Material", "shader": "Bare"})"},
            {"Plain.ab/Bare.shader", Bare},
            {"Dressed.ab/Dressed.template",
             R"({"components": [{"$type": "SkinnedMeshRenderer", "materials": ["Cloth"]}]})"},
            {"Dressed.ab/Cloth.asset", R"({"$type": "Material", "shader": "Weave"})"},
            {"Dressed.ab/Weave.shader", Weave},
        });
        // Both have already run once in the initializer of part, which comes before this body and
        // so before the resource manager was started.
        DuckLoadMgr::Init();
        CatMgr::Init();
        StrForCS::AddStr("");
        cube = StrForCS::AddStr("Cube");
        other = StrForCS::AddStr("Other");
        skin = StrForCS::AddStr("Skin");
        toon = StrForCS::AddStr("Test/Toon");
        giant = StrForCS::AddStr("Giant");
        plain = StrForCS::AddStr("Plain");
        dressed = StrForCS::AddStr("Dressed");
    }

    // The part goes back while its owner is still alive, since members are released after this
    // body.
    ~AvatarLegTest() override { part->Del(); }

    /// A cycle run to its end, then put together.
    void Load(int model, int material) {
        // The count is read before the request because ids that are already worn report OK within
        // the call. Read afterwards, it would wait for a second OK that never comes.
        const int before = owner->oks;
        part->ReadyToWork(model, material);
        RunUntil([&] {
            // Nothing else drives the load manager here, so without this call a pending load would
            // never finish.
            DuckLoadMgr::Instance()->Update(Time::unscaledDeltaTime());
            return owner->oks > before;
        });
        part->Knock();
        part->Combine();
    }

    Testing::LogCapture log;
    const Ref<Owner> owner = New<Owner>();
    // The one owner serves both as the source of distance and as the listener for the load, so it
    // has to be declared first.
    const Ref<AvatarLeg> part = (DuckLoadMgr::Init(), CatMgr::Init(), CatMgr::Instance()->GenAvatarFlag(owner, owner));
    int cube = 0, other = 0, skin = 0, toon = 0, giant = 0, plain = 0, dressed = 0;
};

TEST_F(AvatarLegTest, AModelIsMeasuredOnceAndWearsItsMaterial) {
    Load(cube, skin);
    ASSERT_TRUE(part->model());
    const Ref<AvatarInfo> info = part->model()->GetComponent<AvatarInfo>();
    // Sizes are kept in thousandths. The extent of 1 in y is half the height, which gives 2000,
    // and the extent of 0.5 in x gives a radius of 500. CalcSize turns them back into 2 and 1/2.
    EXPECT_EQ(info->height, 2000);
    EXPECT_EQ(info->radius, 500);
    part->CalcSize();
    EXPECT_EQ(part->height(), DetNumber(2));
    EXPECT_EQ(part->radius(), DetNumber(1, 2));
    EXPECT_EQ(info->render->sharedMaterial(), part->mat());

    // The same ids again: done within the call, and nothing to swap.
    const int before = owner->oks;
    part->ReadyToWork(cube, skin);
    EXPECT_EQ(owner->oks, before + 1);
    EXPECT_FALSE(part->load());

    // Nothing: done at once, and the swap empties the part.
    const Ref<SceneObject> model = part->model();
    part->ReadyToWork(0, 0);
    EXPECT_TRUE(part->load());
    part->Knock();
    part->Combine();
    EXPECT_FALSE(part->model());
    EXPECT_FALSE(info->render->sharedMaterial()) << "the parked model wears nothing";

    // The same instance again keeps what was found and measured.
    info->height = 7;
    Load(cube, skin);
    EXPECT_EQ(part->model(), model);
    EXPECT_EQ(part->model()->GetComponent<AvatarInfo>()->height, 7);
}

TEST_F(AvatarLegTest, AnIdOfNeitherPartIsAskedForWhenTheOtherIsRefused) {
    Load(cube, skin);
    const Ref<SceneObject> worn = part->model();
    // Each pair joins an id that can be loaded with one that cannot, in both orders. Both have to
    // be checked before either is requested, or the good half would be left loading.
    const std::pair<int, int> refused[] = {{other, 9999}, {other, -1}, {9999, skin}, {-1, skin}};
    for (const auto& [model, material] : refused) {
        EXPECT_THROW(part->ReadyToWork(model, material), ArgumentError) << model << ", " << material;
        EXPECT_TRUE(part->done()) << model << ", " << material;
        EXPECT_EQ(part->model(), worn);
    }
    // The other model was never asked for: a request of the same ids again starts a load, and nothing has come.
    const int before = owner->oks;
    part->ReadyToWork(cube, skin);
    EXPECT_EQ(owner->oks, before + 1);
    EXPECT_FALSE(part->load());
}

TEST_F(AvatarLegTest, AMaterialOfTheWrongKindIsNamedAndTheModelKeepsItsOwn) {
    // Content that points the material at a model: the part goes on without one, and says so.
    Load(cube, other);
    ASSERT_TRUE(part->model());
    EXPECT_FALSE(part->mat());
    EXPECT_EQ(owner->crashes, 0);
    EXPECT_EQ(log.Count("[AvatarLeg] Other is not a material"), 1);
}

TEST_F(AvatarLegTest, AModelTooLargeToMeasureInThousandthsStaysAtTheLargestSize) {
    Load(giant, 0);
    const Ref<AvatarInfo> info = part->model()->GetComponent<AvatarInfo>();
    // The height is 2e7 units, or 2e10 thousandths, and the radius comes to 3e9. Both exceed the
    // int limit of 2147483647, where a plain conversion would be undefined. Converted back, the
    // limit is about 2147483 units, hence the bound of 2000000 below.
    EXPECT_EQ(info->height, std::numeric_limits<int>::max());
    EXPECT_EQ(info->radius, std::numeric_limits<int>::max());
    part->CalcSize();
    EXPECT_GT(part->height(), DetNumber(2000000));
}

TEST_F(AvatarLegTest, OverridesAreTakenBackBeforeTheMaterialGoes) {
    Load(cube, skin);
    const Ref<Material> material = part->mat();
    ASSERT_EQ(material->GetInt("_Level"), 2);
    // The override is written to the material the part wears, which others may share, so letting
    // go of the part has to restore the 2.
    part->SetInt("_Level", 5);
    EXPECT_EQ(material->GetInt("_Level"), 5);
    part->Dispose();
    EXPECT_EQ(material->GetInt("_Level"), 2);

    Load(cube, skin);
    part->SetInt("_Level", 5);
    // Only the model changes here. The material stays on, and the override must stay with it.
    Load(other, skin);
    EXPECT_EQ(material->GetInt("_Level"), 5) << "the override goes with the part to the new model";
    part->Del();
    EXPECT_EQ(material->GetInt("_Level"), 2);
}

TEST_F(AvatarLegTest, TheVariantIsChosenAtOnceOnlyWithAMaterial) {
    // There is no material yet, so the choice is only remembered and takes effect in the load that
    // follows.
    part->SetShader(toon, false, false);
    Load(cube, skin);
    const Ref<Renderer> renderer = part->model()->GetComponent<AvatarInfo>()->render;
    const Ref<Material> own = part->mat();
    EXPECT_EQ(renderer->sharedMaterial(), own) << "the choice made before the load";
    part->SetShader(0, true, false);
    EXPECT_NE(part->mat(), own) << "swapped at once";
    EXPECT_EQ(renderer->sharedMaterial(), part->mat());

    // Without a material only the choice is kept, and nothing is assigned.
    Load(cube, 0);
    EXPECT_FALSE(part->mat());
    // The renderer found earlier still belongs to the worn model, so it would show it if a variant
    // were assigned without a material.
    part->SetShader(toon, false, true);
    EXPECT_FALSE(part->mat());
    EXPECT_FALSE(renderer->sharedMaterial());
}

// A look that names no material shows the model as it came, whatever an earlier look had put on it, on this part or
// on another that had the same pooled model before.
TEST_F(AvatarLegTest, AModelWornWithoutAMaterialWearsTheOneItCameWith) {
    Load(dressed, 0);
    const Ref<Renderer> renderer = part->model()->GetComponent<AvatarInfo>()->render;
    // The model's own material has to be read before a skin covers it, as it is the reference for
    // every later comparison.
    const Ref<Material> cloth = renderer->sharedMaterial();
    ASSERT_TRUE(cloth);
    EXPECT_EQ(cloth->shader->name(), "Test/Weave");

    Load(dressed, skin);
    EXPECT_EQ(renderer->sharedMaterial(), part->mat());
    Load(dressed, 0);
    EXPECT_EQ(renderer->sharedMaterial(), cloth) << "the same model, its material left out";

    Load(dressed, skin);
    // This sends the model to the pool while it wears the skin. Its own material must be back on
    // before the next look takes the same instance.
    part->Dispose();
    Load(dressed, 0);
    EXPECT_EQ(part->model()->GetComponent<AvatarInfo>()->render, renderer) << "the pooled model is taken again";
    EXPECT_EQ(renderer->sharedMaterial(), cloth) << "the pooled model, its material left out";
}

TEST_F(AvatarLegTest, EveryFadeComesOffWithTheModel) {
    Load(cube, skin);
    const Ref<SceneObject> model = part->model();
    part->SetBurn(toon, 1, 0.5f);
    // A second identical fade adds its own component and does not replace the first, so the
    // cleanup must remove every one it finds.
    part->SetBurn(toon, 1, 0.5f);
    EXPECT_EQ(model->GetComponents<DisappearPro>().size(), 2u);
    part->Dispose();
    EXPECT_TRUE(model->GetComponents<DisappearPro>().empty());
}

TEST_F(AvatarLegTest, AFadeSwitchesAfterItsDelayAndRemovesItself) {
    Load(cube, skin);
    const Ref<SceneObject> model = part->model();
    // As an actor holds it, out of the pool's hidden cache.
    model->transform()->SetParent(SceneObject::Create("actor")->transform(), false);
    part->SetBurn(toon, 0.5f, 0);
    StepFrames(1, 0.25f);
    // The material is read after the frame that makes the switch, and the reference is kept so
    // that its colour can still be read once the fade has removed itself.
    const Ref<Material> faded = part->mat();
    EXPECT_EQ(faded->GetColor("_TintColor"), Color(1, 1, 1, 0.5f));
    // The first frame switched and showed alpha 0.5. The fade of half a second then takes two
    // frames of 0.25, which lower it to 0.25 and to 0.
    StepFrames(1, 0.25f);
    EXPECT_EQ(faded->GetColor("_TintColor"), Color(1, 1, 1, 0.25f));
    StepFrames(1, 0.25f);
    EXPECT_EQ(faded->GetColor("_TintColor"), Color(1, 1, 1, 0));
    EXPECT_TRUE(model->GetComponents<DisappearPro>().empty());

    const Ref<BurnPro> burn = model->AddComponent<BurnPro>();
    // A negative delay skips the waiting frame, so the first step already counts: 0.25 of 1 second
    // gives a cutout of 0.25, and the fourth frame reaches 1.
    burn->Init(part, toon, nullptr, 1, -1);
    std::vector<float> cutouts;
    for (int frame = 0; frame < 4; ++frame) {
        StepFrames(1, 0.25f);
        cutouts.push_back(part->mat()->GetFloat("_Cutout"));
    }
    EXPECT_EQ(cutouts, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    // The reference tests false once its component has been destroyed, so the burn removed itself
    // in the frame that completed it.
    EXPECT_FALSE(burn);
}

TEST_F(AvatarLegTest, AFadeInAShaderWithoutATintIsNamedOnce) {
    // Content that gives the part a shader without the tint fades nothing that shows; the fade still runs out.
    for (const int material : {plain, skin}) {
        Load(cube, material);
        const Ref<SceneObject> model = part->model();
        model->transform()->SetParent(SceneObject::Create("actor")->transform(), false);
        part->SetBurn(toon, 0.5f, -1);
        // Four frames make a full second, twice the length of the fade, so it has run out whether
        // or not anything was written.
        StepFrames(4, 0.25f);
        EXPECT_TRUE(model->GetComponents<DisappearPro>().empty());
        part->Dispose();
    }
    // This count spans both passes, so it also shows that the material with a tint raised no
    // message.
    EXPECT_EQ(log.Count("which has no _TintColor"), 1);
    EXPECT_EQ(log.Count("A fade of Cube(Clone) wears Test/Bare, which has no _TintColor"), 1);
}

TEST_F(AvatarLegTest, AnEffectStartedWithoutADelayWritesToACopyOfItsOwn) {
    // The shared material is the loaded asset that every actor of that look wears, for as long as it stays loaded.
    const struct {
        const char* what;
        std::function<void()> start;
        const char* property;
    } cases[] = {
        {"a fade", [&] { part->SetBurn(toon, 1, -1); }, "_TintColor"},
        {"a burn", [&] { part->model()->AddComponent<BurnPro>()->Init(part, toon, nullptr, 1, -1); }, "_Cutout"},
    };
    for (const auto& c : cases) {
        Load(cube, skin);
        part->model()->transform()->SetParent(SceneObject::Create("actor")->transform(), false);
        // The shared material and its values are recorded before the effect starts, because
        // afterwards the part wears a different one.
        const Ref<Material> shared = part->mat();
        const Color tint = shared->GetColor("_TintColor");
        const float cutout = shared->GetFloat("_Cutout");
        c.start();
        StepFrames(2, 0.25f);
        EXPECT_NE(part->mat(), shared) << c.what;
        EXPECT_EQ(shared->GetColor("_TintColor"), tint) << c.what;
        EXPECT_EQ(shared->GetFloat("_Cutout"), cutout) << c.what;
        // Half a second into an effect of one second the cutout is above 0 and the tint's alpha is
        // below 0.5, so a copy that was made but never written would fail.
        const bool written = std::string(c.property) == "_Cutout" ? part->mat()->GetFloat("_Cutout") > 0
                                                                  : part->mat()->GetColor("_TintColor").a < 0.5f;
        EXPECT_TRUE(written) << c.what << ": the copy shows the effect";
        part->Dispose();
    }

    Load(cube, skin);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A fade that is not finite would never run out. It is refused before a component is added,
    // while a finite negative delay stays allowed.
    for (const auto& [time, delay] : {std::pair{nan, 0.0f}, {inf, 0.0f}, {-inf, 0.0f}, {1.0f, nan}})
        EXPECT_THROW(part->SetBurn(toon, time, delay), ArgumentError) << time << " after " << delay;
    EXPECT_TRUE(part->model()->GetComponents<DisappearPro>().empty());
}

} // namespace
} // namespace Vesk
