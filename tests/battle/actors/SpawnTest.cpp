/*
 * Runs battle actors through their whole life against in-memory resources: spawned, given a new
 * look, failed, given back while loading or from a callback, and taken out of the pool again. The
 * fixture starts the resource manager, then the pool and the actor factory, and then registers the
 * names whose ids the tests pass around. Spawn fills a descriptor and hands it to the actor; Until
 * and Frames then advance the frames and the pool by hand, and the callback's counter tells when a
 * load has ended. What is checked afterwards is mostly what was left behind: parts parked in the
 * pool, materials worn or destroyed, callbacks run twice, and traces of the last user on a reused
 * actor.
 */
#include "battle/actors/AnimLeg.h"
#include "battle/actors/CatMgr.h"
#include "battle/actors/Fish.h"
#include "battle/actors/Lion.h"
#include "battle/actors/Lynx.h"
#include "battle/actors/StateLegUtil.h"
#include "battle/appearance/DisappearPro.h"
#include "battle/appearance/ExchangeMat.h"
#include "battle/appearance/MatUtil.h"
#include "battle/combat/CatUtil.h"
#include "core/game/StrForCS.h"
#include "core/layers/LayerType.h"
#include "platform/animation/Animator.h"
#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "support/Script.h"
#include "world/pool/DuckDefine.h"
#include "world/pool/DuckLoadMgr.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

namespace Vesk {
namespace {

// The two props are where the weapons are expected to hang: weapon 1 on the first and weapon 2 on
// the second. Imp is built with the first prop alone, so its second weapon has no place to go.
constexpr const char* Bones = R"({"name": "Bip001", "children": [{"name": "Bip001 Prop1"}, {"name": "Bip001 Prop2"}]})";

// Builds the JSON of a body template. Empty `bones` also drop the comma before them, so the
// children array stays valid. With `animated` false the root's component list is empty, which is
// how Statue becomes a body that cannot take an animator controller.
std::string Model(const std::string& bones, bool animated = true) {
    return std::string(R"({"components": [)") + (animated ? R"({"$type": "Animator"})" : "") +
           R"(], "children": [{"name": "body", "components": [{"$type": "SkinnedMeshRenderer",
           "localBounds": {"center": [0, 1, 0], "extents": [0.5, 1, 0.25]}}]})" +
           (bones.empty() ? "" : ", " + bones) + "]}";
}

/// Runs `call` once, when its object is shown, as a script's component may.
class OnShown final : public Component {
public:
    std::function<void()> call;

private:
    void OnEnable() override {
        // The field is emptied before the call runs. The call may hide and show the object again
        // or give its actor back, and a nested OnEnable then finds nothing left to run. The local
        // keeps the function alive until it returns.
        if (const auto once = std::exchange(call, {}))
            once();
    }
};

// Googletest makes a new fixture for each test, so the constructor runs every time, while the
// managers and the id tables it sets up are static and shared. Whatever a test changes in them
// must be set again here or put back by that test.
class SpawnTest : public testing::Test {
protected:
    SpawnTest() {
        // Hero and Knight have the same tree, so a swap between them changes the body and nothing
        // else. In Brain, `trigger` starts at -1 and the way into attack needs 1, the number that
        // attack is registered with below. The clip of spin loops between two equal keys, so it
        // plays on without moving the body.
        Testing::StartResourceManager({
            {"Hero.ab/Hero.template", Model(Bones)},
            {"Knight.ab/Knight.template", Model(Bones)},
            {"Imp.ab/Imp.template", Model(R"({"name": "Bip001 Prop1"})")},
            {"Statue.ab/Statue.template", Model(Bones, false)},
            {"Sword.ab/Sword.template", R"({"children": [{"name": "blade"}]})"},
            {"Skin.ab/Skin.asset", R"({"$type": "Material"})"},
            {"Brain.ab/Spin.asset", R"({"$type": "AnimationClip", "wrapMode": "Loop", "curves": [
                {"path": "body", "property": "localPosition.x", "keys": [[0, 0], [1, 0]]}]})"},
            {"Brain.ab/Brain.asset", R"({"$type": "AnimatorController",
                "parameters": [{"name": "trigger", "value": -1}, {"name": "speed"}],
                "states": [{"name": "stand", "blendParameter": "speed"}, {"name": "attack"},
                           {"name": "spin", "clip": "Spin"}],
                "anyStateTransitions": [{"to": "attack", "parameter": "trigger", "equals": 1}]})"},
        });
        DuckLoadMgr::Init();
        CatMgr::Init();
        StrForCS::AddStr("");
        // Zero stands for "no part" in Spawn and in the case tables, so none of these names may
        // have the id 0. Missing gets a valid id but has no resource above, so it passes the id
        // check and fails later, in the load.
        hero = StrForCS::AddStr("Hero");
        knight = StrForCS::AddStr("Knight");
        imp = StrForCS::AddStr("Imp");
        statue = StrForCS::AddStr("Statue");
        sword = StrForCS::AddStr("Sword");
        skin = StrForCS::AddStr("Skin");
        brain = StrForCS::AddStr("Brain");
        missing = StrForCS::AddStr("Missing");
        // The state table is static, so it is emptied before the states are added again. StandID
        // is static too and must be assigned after the Clear, because tests read it to name the
        // state in which an actor rests.
        StateLegUtil::Clear();
        StateLegUtil::StandID = StateLegUtil::Add("stand", 0);
        attack = StateLegUtil::Add("attack", 1);
        spin = StateLegUtil::Add("spin", 2);
    }
    ~SpawnTest() override { CatMgr::Instance()->Destroy(); }

    static CatMgr& Factory() { return *CatMgr::Instance(); }
    static DuckLoadMgr& Pool() { return *DuckLoadMgr::Instance(); }

    // Steps frames until the condition holds. The pool is updated before the condition is read, so
    // a load that ends in this pass is seen in the same pass. The condition is read many times and
    // should have no effects of its own.
    static void Until(const std::function<bool()>& condition) {
        RunUntil([&] {
            Pool().Update(Time::unscaledDeltaTime());
            return condition();
        });
    }

    // Steps a fixed number of frames of 0.02 seconds and gives the pool the same step. Tests use
    // it where nothing is expected to happen, and to pass a known time: Frames(3) is 0.06 seconds,
    // longer than the 0.01 delay of the fades below.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            StepFrames(1, 0.02f);
            Pool().Update(0.02f);
        }
    }

    /// The descriptor that scripts fill.
    static void Spawn(const Ref<Cat>& cat, int model, int weapon, int anim, Action callback) {
        const Ref<Fish> fish = Factory().GenFish();
        fish->modelPath = model;
        // A material goes with a model, so a spawn without a model asks for no material either.
        // AddStr is called again with a name that the constructor has already registered.
        fish->matPath = model == 0 ? 0 : StrForCS::AddStr("Skin");
        // One id fills both hands, so a spawn with a weapon needs both props on the body.
        fish->oneWeaponPath = fish->twoWeaponPath = weapon;
        fish->animPath = anim;
        fish->callback = std::move(callback);
        // The callback may run inside this call when there is nothing to load, so whatever it
        // captures must be ready before Spawn is called. A descriptor that is accepted goes back
        // to the factory cleared and must not be used after this line.
        cat->ReadyToWork(fish);
    }

    /// The ways a weapon that an actor loaded goes back to the pool: with the actor, for a new look without it, or with
    /// the parts dropped. `part` sends it back; `loaded` counts the actor's loads.
    struct WayBack {
        const char* what;
        std::function<void(const Ref<Lion>&, int& loaded)> part;
    };
    std::vector<WayBack> WaysBack() {
        return {
            {"the actor given back", [](const Ref<Lion>& lion, int&) { lion->Del(); }},
            {"a new look without the weapon",
             [this](const Ref<Lion>& lion, int& loaded) {
                 // The wait is for exactly 2, so the caller must have seen its first load end,
                 // with `loaded` at 1, before it uses this way back.
                 Spawn(lion, hero, 0, brain, [&] { ++loaded; });
                 Until([&] { return loaded == 2; });
             }},
            {"the parts dropped", [](const Ref<Lion>& lion, int&) { lion->Dispose(); }},
        };
    }

    // Members are built before the constructor's body runs, so the capture already exists while
    // the managers start.
    Testing::LogCapture log;
    int hero = 0, knight = 0, imp = 0, statue = 0, sword = 0, skin = 0, brain = 0, missing = 0, attack = 0, spin = 0;
};

TEST_F(SpawnTest, AWalkingActorIsAssembledSwappedAndPicked) {
    const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
    // Asked for before there is a body. The actor has to keep the request and play it once the
    // animator has arrived, which is checked after the load.
    lion->SetAnim(attack, -1);
    int loaded = 0;
    Spawn(lion, hero, sword, brain, [&] { ++loaded; });
    EXPECT_EQ(loaded, 0) << "instances come with the pool's frames";
    Until([&] { return loaded == 1; });

    const Ref<SceneObject> body = lion->model();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->transform()->parent() == lion->sceneObject()->transform());
    EXPECT_EQ(lion->weapon(1)->transform()->parent()->sceneObject()->name(), "Bip001 Prop1");
    EXPECT_EQ(lion->weapon(2)->transform()->parent()->sceneObject()->name(), "Bip001 Prop2");
    // Kept across the swap on purpose: after the second load this is the animator of the parked
    // body, and it must have lost its controller.
    const Ref<Animator> animator = body->GetComponent<Animator>();
    ASSERT_TRUE(animator->controller());
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().fullPathHash, attack) << "the early request is played";
    EXPECT_TRUE(lion->animLeg()->animReady());

    Spawn(lion, knight, sword, brain, [&] { ++loaded; });
    Until([&] { return loaded == 2; });
    EXPECT_TRUE(body->transform()->parent() == Pool().cachePool()) << "the old body went back";
    EXPECT_FALSE(animator->controller());
    EXPECT_TRUE(lion->weapon(1)->transform()->IsChildOf(lion->model()->transform()));

    const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    camera->sceneObject()->tag = "MainCamera";
    camera->transform()->setPosition({0, 1, -10});
    lion->PosTo({0, 0, 0});
    lion->BindCollider(1001);
    lion->setLayer(LayerType::Layer_Role_L());
    // The actor stands at the origin, so this world point lies half a unit above its feet.
    // Projecting it gives the pixel whose ray passes back through the same point and so through
    // the body. The pick must return the id given to BindCollider.
    const Vector3 screen = camera->WorldToScreenPoint({0, 0.5f, 0});
    EXPECT_EQ(CatUtil::RayCastOne({screen.x, screen.y}), 1001);
}

TEST_F(SpawnTest, FailedPartsStillCallBackOnceAndLeaveAnAnchor) {
    struct Case {
        const char* what;
        int model, weapon, anim;
        const char* logged;
    };
    // The first case fails before there is a body. In the other two the body arrives and a later
    // part fails: Imp lacks the second prop, and Statue has no animator for the controller.
    const Case cases[] = {
        {"missing model", missing, 0, 0, "load Missing crash"},
        {"missing bone", imp, sword, 0, "has no bone Bip001 Prop2 for the weapon"},
        {"missing animator", statue, 0, brain, "no animator controller, or the body has no animator"},
    };
    for (const Case& test : cases) {
        const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
        // A scale other than 1 shows that the anchor's size is scaled as well. An actor without
        // parts has height 2 and radius 1, so 3 gives the 6 and 3 expected below.
        lion->setScale(DetNumber(3));
        int loaded = 0;
        bool hadModel = false;
        // The model is looked at inside the callback because a failed actor is cleared after it.
        // With Imp the callback still sees the body, and a few frames later the model is gone.
        Spawn(lion, test.model, test.weapon, test.anim, [&] {
            ++loaded;
            hadModel = static_cast<bool>(lion->model());
        });
        Until([&] { return loaded > 0; });
        // The wait ends at the first callback, so these extra frames are what would reveal a
        // second one.
        Frames(3);
        EXPECT_EQ(loaded, 1) << test.what;
        EXPECT_EQ(hadModel, test.model != missing) << test.what;
        EXPECT_FALSE(lion->model()) << test.what;
        EXPECT_EQ(lion->height(), DetNumber(6)) << test.what;
        EXPECT_EQ(lion->radius(), DetNumber(3)) << test.what;
        EXPECT_EQ(lion->sceneObject()->children().size(), 0u) << test.what;
        EXPECT_GE(log.Count(test.logged), 1) << test.what;
        lion->Del();
    }

    const Ref<Lynx> lynx = As<Lynx>(Factory().GenCat(2));
    int landed = 0;
    Spawn(lynx, 0, 0, 0, [&] { ++landed; });
    EXPECT_EQ(landed, 1) << "nothing to load: assembled within the call";
    EXPECT_EQ(lynx->height(), DetNumber(2)) << "and, without a model, disposed";
}

TEST_F(SpawnTest, AnIdOutsideTheStringTableIsRefusedBeforeAnythingChanges) {
    const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
    lion->SetShader(0, false, false);
    int loaded = 0;
    Spawn(lion, hero, sword, brain, [&] { ++loaded; });
    Until([&] { return loaded == 1; });
    const Ref<SceneObject> body = lion->model();
    const Ref<Renderer> renderer = body->GetComponentInChildren<Renderer>();
    // Held to compare identity later: a refused shader must leave the very same material on the
    // renderer, not an equal copy.
    const Ref<Material> worn = renderer->sharedMaterial();
    const Ref<Lynx> lynx = As<Lynx>(Factory().GenCat(2));

    // This is 1048576, far more than the handful of names registered here. The -1 in the table
    // covers the other end of the range.
    const int unknown = 1 << 20;
    struct Case {
        const char* what;
        Ref<Cat> actor;
        std::function<void(Fish&)> spoil;
    };
    // Each case spoils one field of a descriptor that is otherwise valid, so the field named in
    // the error must be the spoiled one. Lynx has a case of its own because it is another kind of
    // actor.
    const Case cases[] = {
        {"modelPath", lion, [&](Fish& fish) { fish.modelPath = unknown; }},
        {"matPath", lion, [&](Fish& fish) { fish.matPath = -1; }},
        {"animPath", lion, [&](Fish& fish) { fish.animPath = unknown; }},
        {"oneWeaponMatPath", lion, [&](Fish& fish) { fish.oneWeaponMatPath = unknown; }},
        {"twoWeaponPath", lion, [&](Fish& fish) { fish.twoWeaponPath = unknown; }},
        {"modelPath", lynx, [&](Fish& fish) { fish.modelPath = unknown; }},
    };
    for (const Case& test : cases) {
        const Ref<Fish> fish = Factory().GenFish();
        fish->modelPath = knight;
        fish->matPath = skin;
        fish->animPath = brain;
        // Adds 100 rather than 1, so a refused load that calls back anyway gives 101 and cannot
        // pass for the first load.
        fish->callback = [&] { loaded += 100; };
        test.spoil(*fish);
        // Counted after the descriptor was taken out and before the call. The same number
        // afterwards means that the refusal did not hand it back, so the recycling at the end of
        // the loop happens once.
        const size_t free = Factory().FreeFish();
        try {
            test.actor->ReadyToWork(fish);
            ADD_FAILURE() << test.what << " was taken";
        } catch (const ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find(test.what), std::string::npos) << error.what();
        }
        EXPECT_TRUE(fish->callback) << test.what << ": the descriptor is the caller's still";
        EXPECT_EQ(Factory().FreeFish(), free) << test.what;
        // Gives a load that was wrongly begun before the refusal time to arrive and replace the
        // body.
        Frames(20);
        EXPECT_EQ(loaded, 1) << test.what;
        EXPECT_EQ(lion->model(), body) << test.what;
        EXPECT_EQ(lion->weapon(1)->transform()->parent()->sceneObject()->name(), "Bip001 Prop1") << test.what;
        Factory().RecycleFish(fish);
    }

    // A shader that the part could not name later is refused when it is chosen, before and after a load.
    EXPECT_THROW(lion->SetShader(unknown, false, false), ArgumentError);
    EXPECT_THROW(lion->SetBurn(unknown, 1, 0), ArgumentError);
    EXPECT_EQ(renderer->sharedMaterial(), worn);
    EXPECT_FALSE(body->GetComponent<DisappearPro>());
    // This actor has no body when the bad shader is refused. The load that follows shows that the
    // refused id was not remembered and applied to the new part.
    const Ref<Lion> other = As<Lion>(Factory().GenCat(1));
    EXPECT_THROW(other->SetShader(unknown, true, false), ArgumentError);
    int otherLoaded = 0;
    Spawn(other, knight, 0, brain, [&] { ++otherLoaded; });
    Until([&] { return otherLoaded == 1; });
    EXPECT_TRUE(other->model());
    for (const Ref<Cat>& actor : {Ref<Cat>(lion), Ref<Cat>(lynx), Ref<Cat>(other)})
        actor->Del();
}

TEST_F(SpawnTest, ACallbackMayBeginTheNextLoad) {
    struct Case {
        const char* what;
        uint8_t kind;
        int first, then;
        const char* model;
    };
    const Case cases[] = {
        {"a fallback after a failed model", 1, missing, hero, "Hero(Clone)"},
        {"the same failed model again", 1, missing, missing, ""},
        {"another model after a good one", 1, hero, knight, "Knight(Clone)"},
        {"a jumping actor's fallback", 2, missing, hero, "Hero(Clone)"},
        {"a model after a jumping actor without one", 2, 0, hero, "Hero(Clone)"},
    };
    for (const Case& test : cases) {
        const Ref<Cat> cat = Factory().GenCat(test.kind);
        int first = 0, then = 0;
        // The second load begins while the first is still being finished. What the actor does
        // after the callback, such as clearing a failed look, must not touch the new load: with
        // missing and then hero, Hero has to remain. For a jumping actor without a model this
        // happens inside the outer Spawn.
        Spawn(cat, test.first, 0, brain, [&] {
            ++first;
            Spawn(cat, test.then, 0, brain, [&] { ++then; });
        });
        Until([&] { return then > 0; });
        Frames(20);
        EXPECT_EQ(first, 1) << test.what;
        EXPECT_EQ(then, 1) << test.what;
        const Ref<SceneObject> model = test.kind == 1 ? As<Lion>(cat)->model() : As<Lynx>(cat)->model();
        EXPECT_EQ(model ? model->name() : "", test.model) << test.what;
        if (!*test.model)
            EXPECT_EQ(cat->height(), DetNumber(2)) << test.what << ": the failed actor is an anchor";
        cat->Del();
    }
}

TEST_F(SpawnTest, PrivateMaterialsDoNotGoBackToThePoolWithTheParts) {
    // Each case sends the weapon back to the pool while the actor wears private materials.
    for (const WayBack& c : WaysBack()) {
        const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
        int loaded = 0;
        Spawn(lion, hero, sword, brain, [&] { ++loaded; });
        Until([&] { return loaded == 1; });
        // A weapon that brings a material of its own, which the part does not manage.
        const Ref<SceneObject> weapon = lion->weapon(1);
        const Ref<MeshRenderer> renderer = weapon->AddComponent<MeshRenderer>();
        const Ref<Material> own = New<Material>();
        renderer->setSharedMaterial(own);
        lion->setClearRenderMaterial(true);
        // Switching private materials on has replaced what the renderer wears by a copy, and `own`
        // is what has to come back.
        const Ref<Material> copy = renderer->sharedMaterial();
        ASSERT_NE(copy, own);
        c.part(lion, loaded);
        EXPECT_EQ(renderer->sharedMaterial(), own) << c.what;
        // The test still holds this reference, so testing false means that the material itself was
        // destroyed, not merely taken off.
        EXPECT_FALSE(copy) << c.what;
        EXPECT_EQ(weapon->transform()->parent(), Pool().cachePool()) << c.what << ": parked for the next wearer";
        lion->Del();
        // The weapon stays in the pool and may be handed to the next case, which adds a renderer
        // of its own, so this one must not stay on it.
        DestroyImmediate(renderer);
    }
}

TEST_F(SpawnTest, AMaterialThatAPartPutsOnOverPrivateOnesStaysThePartsOwn) {
    // The fade of a burn gives the body a copy from the material pool after the actor took private copies: it is the
    // part's, not one of the actor's copies, whether they are switched off or the actor is given back.
    const struct {
        const char* what;
        bool givenBack;
    } cases[] = {{"private materials switched off", false}, {"the actor given back", true}};
    for (const auto& c : cases) {
        const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
        int loaded = 0;
        Spawn(lion, hero, 0, brain, [&] { ++loaded; });
        Until([&] { return loaded == 1; });
        const Ref<SceneObject> model = lion->model();
        const Ref<Renderer> body = model->GetComponentsInChildren<Renderer>(true).at(0);
        lion->setClearRenderMaterial(true);
        // The fade starts after 0.01 seconds and lasts 1. Three frames make 0.06 seconds, so it is
        // under way when the material is read. The five frames in the other branch bring it to
        // 0.16, still far from the end, so alpha must have gone down.
        lion->SetBurn(skin, 1, 0.01f);
        Frames(3);
        const Ref<Material> fading = body->sharedMaterial();
        ASSERT_TRUE(fading);
        if (c.givenBack) {
            lion->Del();
            EXPECT_EQ(model->transform()->parent(), Pool().cachePool()) << c.what;
            EXPECT_FALSE(body->sharedMaterial()) << c.what << ": a parked model wears nothing";
        } else {
            lion->setClearRenderMaterial(false);
            EXPECT_EQ(body->sharedMaterial(), fading) << c.what;
            const float alpha = fading->GetColor("_TintColor").a;
            Frames(5);
            EXPECT_LT(fading->GetColor("_TintColor").a, alpha) << c.what << ": the fade goes on";
            lion->Del();
        }
        EXPECT_TRUE(fading) << c.what << ": the part's copy goes back to its pool";
    }
}

TEST_F(SpawnTest, AModelThatGoesBackMidLookShowsItsOwnMaterialsToItsNextWearer) {
    const Ref rim = New<ExchangeMat>("rim", Action());
    rim->exchangeMat = New<Material>();
    // The list is static and is read by index: the 0 passed to ExChangeTo and ExChangeToOrigin
    // below is this entry. It is cleared at the end of the test so that the entry does not stay
    // for others.
    MatUtil::exchangeList = {rim};
    // Each case sends the weapon back to the pool while the actor shows a look, before the script's way back.
    for (const WayBack& c : WaysBack()) {
        const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
        int loaded = 0;
        Spawn(lion, hero, sword, brain, [&] { ++loaded; });
        Until([&] { return loaded == 1; });
        // A renderer that the weapon's part does not manage.
        const Ref<SceneObject> weapon = lion->weapon(1);
        const Ref renderer = weapon->AddComponent<SkinnedMeshRenderer>();
        const Ref<Material> own = New<Material>();
        // The clone is filed under the material's name, so the same name is used below to ask for
        // it back.
        own->setName("steel");
        renderer->setSharedMaterial(own);
        const auto looked = MatUtil::ExChangeTo(0, lion->sceneObject());
        const Ref<Material> clone = renderer->sharedMaterial();
        ASSERT_NE(clone, own);
        c.part(lion, loaded);
        EXPECT_EQ(weapon->transform()->parent(), Pool().cachePool()) << c.what << ": parked for the next wearer";
        EXPECT_EQ(renderer->sharedMaterial(), own) << c.what;
        // The parts went back while the look was on, so the renderer already has its own material
        // again. A script that still holds `looked` may undo the look later, when the weapon could
        // belong to someone else, and that must change nothing.
        MatUtil::ExChangeToOrigin(0, looked);
        EXPECT_EQ(renderer->sharedMaterial(), own) << c.what << ": the script's late way back changes nothing";
        EXPECT_EQ(rim->GetExchangeMat("steel", nullptr), clone) << c.what << ": the clone went back to its pool";
        lion->Del();
        DestroyImmediate(renderer);
    }
    MatUtil::exchangeList.clear();
}

TEST_F(SpawnTest, ACallbackThatRaisesIsLoggedAndTheActorStillFinishes) {
    const Ref<Lion> failed = As<Lion>(Factory().GenCat(1));
    const Ref<Lion> other = As<Lion>(Factory().GenCat(1));
    int loaded = 0;
    Spawn(failed, missing, 0, 0, [&] {
        ++loaded;
        throw Error("the script's callback broke");
    });
    // Loads alongside the actor whose callback throws. The wait for 2 ends only if the exception
    // did not stop the other load.
    Spawn(other, hero, 0, 0, [&] { ++loaded; });
    Until([&] { return loaded == 2; });
    Frames(3);
    EXPECT_EQ(log.Count("the script's callback broke"), 1);
    EXPECT_EQ(failed->height(), DetNumber(2)) << "the failed actor was still cleared";
    EXPECT_FALSE(failed->model());

    const Ref<Cat> anchor = Factory().GenCat(0);
    // There is nothing to load, so the callback runs inside Spawn. An exception that was not
    // caught there would leave this call and end the test.
    Spawn(anchor, 0, 0, 0, [] { throw Error("an anchor's callback broke"); });
    EXPECT_EQ(log.Count("an anchor's callback broke"), 1);
}

TEST_F(SpawnTest, ActorsMayBeGivenBackWhileLoadingAndFromTheirCallbacks) {
    const Ref<Lion> early = As<Lion>(Factory().GenCat(1));
    bool called = false;
    Spawn(early, hero, sword, brain, [&] { called = true; });
    early->Del();
    // Long enough for the parts to arrive. They must find that their actor has gone and must not
    // call back.
    Frames(10);
    EXPECT_FALSE(called);

    // The callback gives its actor back and takes the same one out again for the next spawn.
    Ref<Lion> again;
    int spawns = 0;
    const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
    Spawn(lion, hero, sword, brain, [&] {
        ++spawns;
        // The actor is given back in the middle of finishing its own load and is at once in use
        // again. The rest of that finishing step must notice this and leave the second load alone.
        lion->Del();
        again = As<Lion>(Factory().GenCat(1));
        Spawn(again, knight, sword, brain, [&] { ++spawns; });
    });
    Until([&] { return spawns == 2; });
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->model());
    // An actor with a body reads 1 here and one without parts reads 2, so this also shows that the
    // first load's end did not clear the second.
    EXPECT_EQ(again->height(), DetNumber(1));

    const Ref<Lynx> lynx = As<Lynx>(Factory().GenCat(2));
    Spawn(lynx, hero, 0, 0, [&] { lynx->Del(); });
    Until([&] { return lynx->isPooled(); });
    Frames(3);
}

TEST_F(SpawnTest, ScriptsSpawnAndGiveBackActors) {
    Testing::Script script;
    // The ids are formatted into the script. `lion` and `loaded` are globals so that the later
    // chunks can read them, while the locals end with this chunk. The callback counts the direct
    // children of the actor: the body is one, and the weapon hangs deeper, under a bone, so the
    // result is 1.
    script.Run(Format(R"(
        local factory = native.CatMgr.Instance
        lion = factory:GenCat(1)
        local fish = factory:GenFish()
        fish.modelPath, fish.matPath, fish.animPath, fish.oneWeaponPath = {0}, {1}, {2}, {3}
        fish.callback = function() loaded = lion.sceneObject.transform.childCount end
        lion:ReadyToWork(fish)
        assert(fish.callback == nil, "the descriptor went back cleared")
        assert(native.typeof(lion) == native.Lion)
    )",
                      hero, skin, brain, sword));
    Until([&] { return !script.Run("return loaded").IsNone(); });
    // A second Del must be accepted quietly, while reading a property of an actor that was given
    // back must raise.
    script.Run(R"(
        check.equal(loaded, 1)
        lion:Del()
        lion:Del()
        check.fails("given back", function() return lion.name end)
    )");
}

// A summary of the world that can be compared between rounds: a leaked object raises `objects`,
// and a material left on any renderer raises `materials`.
struct Census {
    /// Outside the pool's cache root, and the distinct materials worn anywhere.
    size_t objects = 0;
    size_t materials = 0;
    /// Models and spares that the pool keeps.
    int parked = 0;
};

// Walks every scene from its roots. Below the pool's cache root it does not descend as elsewhere:
// parked models are counted once, as its children, and are searched for worn materials, hidden
// renderers included, but add nothing to `objects`. The set makes a material shared by several
// renderers count once.
Census Count() {
    Census census;
    std::unordered_set<Ref<Material>> materials;
    const Ref<Transform> cache = DuckLoadMgr::Instance()->cachePool();
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const Ref<SceneObject>&)> visit = [&](const Ref<SceneObject>& object) {
        if (object->transform() == cache) {
            census.parked = cache->childCount();
        } else {
            ++census.objects;
        }
        if (const Ref<Renderer> renderer = object->GetComponent<Renderer>())
            for (const Ref<Material>& material : renderer->sharedMaterials())
                if (material)
                    materials.insert(material);
        for (const Ref<SceneObject>& child : object->children())
            if (object->transform() != cache)
                visit(child);
            else
                for (const Ref<Renderer>& renderer : child->GetComponentsInChildren<Renderer>(true))
                    for (const Ref<Material>& material : renderer->sharedMaterials())
                        if (material)
                            materials.insert(material);
    };
    for (const Ref<SceneObject>& root : SceneManager::AllRoots())
        visit(root);
    census.materials = materials.size();
    return census;
}

TEST_F(SpawnTest, ChurnLevelsOffAndARecycledActorLooksFresh) {
    std::mt19937 random(1228);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const int models[] = {hero, knight, imp, missing, 0};
    std::vector<Ref<Cat>> live;
    const auto round = [&] {
        // Every round starts from the same seed, so the rounds can be compared with each other.
        // The callbacks draw from the same generator as the loop.
        random.seed(1228);
        for (int frame = 0; frame < 150; ++frame) {
            if (pick(2) == 0 || live.empty()) {
                const Ref<Cat> cat = Factory().GenCat(uint8_t(1 + pick(2)));
                cat->BindCollider(frame);
                if (const Ref<Lion> lion = As<Lion>(cat)) {
                    lion->SetShader(0, true, pick(2) == 0);
                    lion->SetAnim(attack, 2);
                }
                Spawn(cat, models[pick(5)], pick(2) ? sword : 0, brain, [&, cat] {
                    // `cat` is captured by value because the local ends with this pass of the
                    // loop, while the callback may come frames later.
                    if (const Ref<Lion> lion = As<Lion>(cat); lion && pick(4) == 0)
                        lion->SetBurn(skin, 0.1f, 0.05f);
                    // An actor that gives itself back here stays listed in `live`, even when the
                    // callback ran inside Spawn, before push_back. Del is therefore called on it
                    // again later and must put up with that.
                    if (pick(6) == 0)
                        cat->Del();
                });
                live.push_back(cat);
            } else {
                const size_t victim = size_t(pick(int(live.size())));
                live[victim]->Del();
                live.erase(live.begin() + std::ptrdiff_t(victim));
            }
            Frames(1);
        }
        for (const Ref<Cat>& cat : live)
            cat->Del();
        live.clear();
        // Lets loads that were still on their way arrive and be put away before the world is
        // counted.
        Frames(20);
        EXPECT_EQ(Factory().catPool()->childCount(), 0);
        return Count();
    };
    // The first round fills the pool's caches; from then on the same churn leaves the same world.
    // Outside the pool nothing is left over, and the pool keeps no more than its limits allow.
    const Census first = round();
    for (int i = 0; i < 5; ++i) {
        const Census later = round();
        EXPECT_EQ(later.objects, first.objects) << "round " << i;
        EXPECT_EQ(later.materials, 0u) << "no parked model wears a material";
        EXPECT_LE(later.parked, DuckDefine::cacheMaxLimit + 20 + 4) << "round " << i;
    }

    // Taken after hundreds of spawns, so it is expected to be a used actor. The checks go through
    // what the churn left on such actors: parts, layer, the early animation request and the
    // collider's head object.
    const Ref<Lion> fresh = As<Lion>(Factory().GenCat(1));
    EXPECT_EQ(fresh->sceneObject()->children().size(), 0u);
    EXPECT_FALSE(fresh->headGo());
    EXPECT_FALSE(fresh->model());
    EXPECT_EQ(fresh->lpos(), DetVector3(0, 0, 0));
    EXPECT_EQ(fresh->ldir(), DetVector3(0, 0, -1));
    EXPECT_EQ(fresh->sceneObject()->transform()->localScale(), Vector3::one());
    EXPECT_EQ(fresh->layer(), 0);
    EXPECT_TRUE(fresh->visible() && fresh->fixPos && !fresh->forceLoad && !fresh->moving());
    EXPECT_EQ(fresh->animLeg()->hash(), 0);
    EXPECT_FALSE(fresh->animLeg()->animReady());
}

TEST_F(SpawnTest, AFadeTouchesNothingWhileItsPartLoadsAnotherLook) {
    // A fade whose delay ends while its part is loading would tint the old material, which another actor shares, and
    // would leave its shader to the next look. Each case lets the fade begin, or run to its end, during the load.
    struct Case {
        const char* what;
        float time;
    };
    const Case cases[] = {{"begun during the load", 10}, {"ended during the load", 0.02f}};
    for (const Case& c : cases) {
        const Ref<Lion> fading = As<Lion>(Factory().GenCat(1));
        const Ref<Lion> bystander = As<Lion>(Factory().GenCat(1));
        int loaded = 0;
        Spawn(fading, hero, 0, 0, [&] { ++loaded; });
        Spawn(bystander, hero, 0, 0, [&] { ++loaded; });
        Until([&] { return loaded == 2; });
        // Both actors asked for the same material, so the bystander's renderer shows whether the
        // fade tints the shared one.
        const Ref<Material> shared = bystander->model()->GetComponentInChildren<Renderer>()->sharedMaterial();
        const Color before = shared->GetColor(DisappearPro::colorName);

        // Both cases wait 0.01 seconds. With a time of 10 the fade has begun but is far from over
        // after the 0.06 seconds below, and with 0.02 it would be over at 0.03, still during the
        // load.
        fading->SetBurn(skin, c.time, 0.01f);
        Spawn(fading, knight, 0, 0, [&] { ++loaded; });
        Frames(3);
        // If the next look had already arrived, the colour check would say nothing about a fade
        // during a load, so the test stops here.
        ASSERT_EQ(loaded, 2) << c.what << ": the next look must still be on its way";
        EXPECT_EQ(shared->GetColor(DisappearPro::colorName), before) << c.what;
        Until([&] { return loaded == 3; });
        EXPECT_EQ(fading->model()->GetComponentInChildren<Renderer>()->sharedMaterial(), shared)
            << c.what << ": the next look wears what a new spawn would";
        EXPECT_FALSE(fading->model()->GetComponent<DisappearPro>()) << c.what;
        fading->Del();
        bystander->Del();
    }
}

TEST_F(SpawnTest, ObjectsListedOnAPartLeaveWithThePart) {
    // A part that goes back to the pool may be the next actor's: the animation must leave what is listed on it shown
    // and alone, and keep switching the objects that the actor still has.
    struct Case {
        const char* what;
        std::function<void(const Ref<Lion>&, int& loaded)> drop;
    };
    const Case cases[] = {
        {"a new look",
         [&](const Ref<Lion>& lion, int& loaded) {
             Spawn(lion, knight, 0, brain, [&] { ++loaded; });
             Until([&] { return loaded == 2; });
         }},
        {"the parts dropped", [](const Ref<Lion>& lion, int&) { lion->Dispose(); }},
    };
    for (const Case& c : cases) {
        const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
        int loaded = 0;
        Spawn(lion, hero, 0, brain, [&] { ++loaded; });
        Until([&] { return loaded == 1; });
        lion->Update();
        const Ref<SceneObject> onPart = lion->model()->transform()->Find("Bip001")->sceneObject();
        const Ref<SceneObject> own = SceneObject::Create("mark");
        own->transform()->SetParent(lion->sceneObject()->transform());
        // Both objects are listed for the attack while the actor stands, so both are hidden at
        // once. One belongs to the body and goes back with it, the other belongs to the actor and
        // stays.
        for (const Ref<SceneObject>& object : {onPart, own})
            lion->SetShowGo(attack, object);
        ASSERT_FALSE(onPart->activeSelf());

        c.drop(lion, loaded);
        EXPECT_TRUE(onPart->activeSelf()) << c.what;
        // Plays the state that would show the listed objects and then the one that would hide
        // them. The object on the parked part must stay shown through both. The order matters: the
        // actor ends up standing, so its own object is hidden when it is checked below.
        for (const int state : {attack, StateLegUtil::StandID}) {
            lion->PlayAnim(state, 0, -1);
            Frames(1);
            lion->Update();
            EXPECT_TRUE(onPart->activeSelf()) << c.what;
        }
        // The actor's own object stays listed: standing hides it, and giving the actor back shows it.
        EXPECT_FALSE(own->activeSelf()) << c.what;
        lion->Del();
        EXPECT_TRUE(own->activeSelf()) << c.what;
        DestroyImmediate(own);
    }
}

TEST_F(SpawnTest, AnObjectThatGivesItsActorBackAsItIsShownEndsTheStepQuietly) {
    // An object that the animation hides while the actor stands, and that gives the actor back when it is shown: by
    // the actor's tick as it leaves the stand, or as the old look is taken off for a new one or dropped.
    struct Case {
        const char* what;
        std::function<void(const Ref<Lion>&, int& loaded)> show;
    };
    const Case cases[] = {
        {"its tick",
         [&](const Ref<Lion>& lion, int&) {
             lion->PlayAnim(attack, 0, -1);
             Frames(1);
             lion->Update();
         }},
        {"a new look",
         [&](const Ref<Lion>& lion, int& loaded) {
             Spawn(lion, knight, 0, brain, [&] { ++loaded; });
             // The wait is for the actor to be given back, not for the callback: taking off the
             // old look shows the object, which gives the actor back, so the load is abandoned and
             // `loaded` stays at 1. The frames after it give a stray callback time to appear.
             Until([&] { return lion->isPooled(); });
             Frames(5);
         }},
        {"its parts dropped", [](const Ref<Lion>& lion, int&) { lion->Dispose(); }},
    };
    for (const Case& c : cases) {
        const Ref<Lion> lion = As<Lion>(Factory().GenCat(1));
        int loaded = 0;
        Spawn(lion, hero, sword, brain, [&] { ++loaded; });
        Until([&] { return loaded == 1; });
        lion->Update();
        const Ref<SceneObject> shown = SceneObject::Create("shown");
        lion->SetUnshowGo(StateLegUtil::StandID, shown);
        ASSERT_FALSE(shown->activeSelf());
        // The object is hidden at this point, so OnEnable does not run when the component is added
        // and the call can still be set. Showing the object is what sets it off.
        shown->AddComponent<OnShown>()->call = [&] { lion->Del(); };
        EXPECT_NO_THROW(c.show(lion, loaded)) << c.what;
        EXPECT_TRUE(lion->isPooled()) << c.what;
        EXPECT_EQ(loaded, 1) << c.what;
        EXPECT_EQ(log.Count("is none"), 0) << c.what << ": no step went on without its parts";
        DestroyImmediate(shown);
    }
}

TEST_F(SpawnTest, AGivenBackActorIsHandedOutAsIfNew) {
    // Each case leaves something on a walking actor before it is given back, and reads it from the next spawn, which
    // takes that actor and its drivers again, and from a spawn that is made new.
    struct Case {
        const char* what;
        std::function<void(Lion&)> use;
        // Returns text so that values of different types, or several at once, are compared in the
        // same way for each case.
        std::function<std::string(Lion&)> read;
    };
    const Case cases[] = {
        {"a looping state",
         [&](Lion& lion) {
             int loaded = 0;
             Spawn(Ref(&lion), hero, 0, brain, [&] { ++loaded; });
             Until([&] { return loaded == 1; });
             lion.PlayAnim(spin, 0, -1);
             Frames(1);
             lion.Update();
             // Makes sure that the trace is really there before the actor is given back; otherwise
             // the comparison would pass without proving anything.
             ASSERT_TRUE(lion.loopAnim());
         },
         [](Lion& lion) { return Format("{0}", lion.loopAnim()); }},
        {"a recorded walk",
         [](Lion& lion) {
             lion.RecordMoveDistance(true);
             lion.Shift({5, 0, 0}, 2, {});
             for (int tick = 0; tick < 3; ++tick)
                 lion.Update();
         },
         [](Lion& lion) { return Format("{0} {1}", lion.recordMove(), lion.moveDistance().ToString()); }},
        {"no mirror", [](Lion& lion) { lion.useMirror = false; },
         [](Lion& lion) { return Format("{0}", lion.useMirror); }},
        {"no view between ticks", [](Lion& lion) { lion.updateMoveShow = false; },
         [](Lion& lion) { return Format("{0}", lion.updateMoveShow); }},
    };
    for (const Case& c : cases) {
        // Empty pools, so that the second spawn takes what the first gave back and the third makes everything anew.
        Factory().Destroy();
        CatMgr::Init();
        const Ref<Lion> used = As<Lion>(Factory().GenCat(1));
        c.use(*used);
        used->Del();
        const Ref<Lion> again = As<Lion>(Factory().GenCat(1));
        // Confirms that the actor was really reused, which the comparison depends on. It is still
        // out when `fresh` is taken, so the factory has none to reuse and must make a new one.
        ASSERT_EQ(again, used);
        const Ref<Lion> fresh = As<Lion>(Factory().GenCat(1));
        EXPECT_EQ(c.read(*again), c.read(*fresh)) << c.what;
        again->Del();
        fresh->Del();
    }
}

} // namespace
} // namespace Vesk
