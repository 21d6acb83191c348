/*
 * Checks how fades run and how the occluder faders use them on walls that stand between a target
 * and the camera. StepFrames moves the clock by a chosen amount. The component tweens advance with
 * those frames, while the plain ones and the plain fader must also be updated by hand, so the two
 * kinds are driven differently throughout. The results are read from the material that a wall's
 * renderer holds at that moment: its alpha, the dithering keyword and the render queue. The
 * tweener tests begin fades directly, and the fader tests set them off by moving a target and
 * calling LateUpdate.
 */
#include "platform/assets/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Gizmos.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/object/Format.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/scene/ManualFrames.h"
#include "support/Allocations.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "world/fade/FadeTweens.h"
#include "world/fade/OccluderFader.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace Vesk {
namespace {

/// A unit box whose look lies on a child.
struct Wall {
    // The members below are initialised before this body runs, so the object, the renderer and the
    // material already exist here. The collider sits on the parent and the renderer on the child,
    // so a ray hits one object while the fade has to reach another.
    explicit Wall(Vector3 position) {
        object->transform()->setPosition(position);
        object->AddComponent<BoxCollider>();
        renderer->transform()->SetParent(object->transform(), false);
        renderer->setSharedMaterial(shared);
    }

    // Reads the material the renderer holds now, not the shared field. A fade leaves the shared
    // material as it was, so reading that one would go on giving 1 while the wall is faded.
    float alpha() const { return renderer->sharedMaterial()->color().a; }
    bool isDithered() const { return renderer->sharedMaterial()->IsKeywordEnabled("DITHERING_ON"); }

    const Ref<Material> shared = New<Material>(Shader::unlit());
    const Ref<SceneObject> object = SceneObject::Create("Wall");
    const Ref<MeshRenderer> renderer = SceneObject::Create("Look")->AddComponent<MeshRenderer>();
};

TEST(TweenerTest, EasesByEachMethod) {
    // The values at a quarter and at three quarters, in the order of the methods.
    const float expected[][2] = {
        {0.25f, 0.75f},     {0.0761f, 0.6173f},  {0.3827f, 0.9239f},  {0.0908f, 0.9092f}, {0.4727f, 0.9727f},
        {0.0273f, 0.5273f}, {0.1172f, 0.8828f},  {-0.0641f, 0.1826f}, {0.8174f, 1.0641f}, {-0.0997f, 1.0997f},
        {0.0318f, 0.3386f}, {0.6614f, 0.9682f},  {0.0670f, 0.9330f},  {0.0156f, 0.4219f}, {0.5781f, 0.9844f},
        {0.0625f, 0.9375f}, {-0.0055f, 0.0884f}, {0.9116f, 1.0055f},  {0.0120f, 0.9880f}, {0.0045f, 0.1758f},
        {0.8232f, 0.9945f}, {0.0156f, 0.9844f},  {0.0625f, 0.5625f},  {0.4375f, 0.9375f}, {0.125f, 0.875f}};
    // The method's number is its row in the table, so the rows must keep the order of the
    // enumeration. A value outside 0 to 1 is intended where a curve overshoots: row 7 dips to
    // -0.0641 at a quarter, and row 8 rises to 1.0641 at three quarters.
    for (int method = 0; method < 25; ++method) {
        const auto ease = [=](float t) { return ApplyTweenMethod(TweenMethod(method), t, false); };
        EXPECT_NEAR(ease(0.25f), expected[method][0], 2e-4) << method;
        EXPECT_NEAR(ease(0.75f), expected[method][1], 2e-4) << method;
        EXPECT_NEAR(ease(0), 0, 1e-4) << method;
        // The end at 1 is given about ten times the room of the start at 0, so a curve may stop up
        // to about a thousandth short of it.
        EXPECT_NEAR(ease(1), 1, 1.1e-3) << method;
    }
}

TEST(TweenerTest, LoopsTurnsRoundAndWaitsOutItsDelay) {
    const Wall wall({});
    // Seven frames of 0.25 s make 1.75 s. The delay takes 0.5 s of that, which leaves 1.25 lengths
    // of a run of one second. A loop wraps this to a factor of 0.25, and a ping-pong, a quarter of
    // the way back from 1, stands at 0.75.
    for (const auto& [style, factor] : {std::pair{TweenStyle::Loop, 0.25f}, {TweenStyle::PingPong, 0.75f}}) {
        const Ref<TweenDitherNoMono> tween = TweenDitherNoMono::Begin(wall.object, 1, 0, true);
        tween->style = style;
        tween->delay = 0.5f;
        for (int frame = 0; frame < 7; ++frame) {
            StepFrames(1, 0.25f);
            tween->Update();
        }
        EXPECT_FLOAT_EQ(tween->tweenFactor(), factor);
        // The second pass begins on a wall that the first one left at alpha 0.75, yet it still has
        // to run from 1. At factor 0.75 that gives 0.25, where a start from 0.75 would give about
        // 0.19.
        EXPECT_FLOAT_EQ(wall.alpha(), 1 - factor);
    }
    // A run of no length has to set its end value inside Begin, since no frame or update follows
    // before the alpha is read.
    TweenDitherNoMono::Begin(wall.object, 0, 0.5f, true);
    EXPECT_EQ(wall.alpha(), 0.5f);
}

TEST(TweenerTest, EachEndRunsItsOwnCallbacksOnce) {
    StepFrames();
    const Ref<TweenDitherNoMono> outer = New<TweenDitherNoMono>(), inner = New<TweenDitherNoMono>();
    std::string calls;
    // Records whose callback is running. The inner tween ends in the middle of the outer one's
    // callbacks, so the outer one must be the current tween again by the time this is called, or a
    // question mark lands in the string.
    const Action last = [&] { calls += TweenerNoMono::Current() == outer ? "c" : "?"; };
    inner->AddFinishedCallback([&] { calls += "b"; });
    outer->AddFinishedCallback([&] {
        calls += "a";
        inner->PlayReverse();
    });
    outer->AddFinishedCallback(last);
    outer->AddFinishedCallback(last);
    // No update is called here: PlayReverse alone has to bring the tween to its end and run the
    // callbacks. The second call adds nothing to the string, because callbacks are dropped once
    // they have run. The action added twice is also heard only once, which gives "abc" and not
    // "abcc".
    outer->PlayReverse();
    outer->PlayReverse();
    EXPECT_EQ(calls, "abc");
    EXPECT_FALSE(outer->enabled());
    EXPECT_FALSE(TweenerNoMono::Current());

    // One that raises is logged, and the others still hear the end.
    Testing::LogCapture log;
    outer->AddFinishedCallback([] { throw Error("a script's finished callback broke"); });
    // It has to be added again, as the earlier end used it up. It comes after the callback that
    // throws, so the extra "c" shows that the exception did not cut the list short.
    outer->AddFinishedCallback(last);
    outer->PlayReverse();
    EXPECT_EQ(calls, "abcc");
    EXPECT_EQ(log.Count("a script's finished callback broke"), 1);
    EXPECT_FALSE(TweenerNoMono::Current());
}

// A run whose steps add up to exactly its length ends in the step that reaches the end, going either way: it is
// sampled there as finished once, and its callbacks run then, not a frame later with the same value again.
TEST(TweenerTest, ARunThatLandsExactlyOnItsEndFinishesInThatStep) {
    // Both the length of 0.5 s and the step of 0.25 s are exact in binary, so two steps give a
    // factor of exactly 1 or 0. That is why the checks below compare for equality and not within a
    // tolerance.
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        const Wall wall({});
        const Ref<TweenDitherNoMono> tween = TweenDitherNoMono::Begin(wall.object, 0.5f, 0, true);
        if (!forward) {
            tween->setTweenFactor(1);
            // PlayReverse can step the run by itself. A frame of zero seconds gives it no time to
            // use up, so the whole way back is left to the two frames below.
            StepFrames(1, 0);
            tween->PlayReverse();
        }
        int ended = 0;
        tween->AddFinishedCallback([&] { ++ended; });
        for (int frame = 0; frame < 2; ++frame) {
            StepFrames(1, 0.25f);
            tween->Update();
        }
        EXPECT_EQ(tween->tweenFactor(), forward ? 1 : 0);
        EXPECT_EQ(wall.alpha(), forward ? 0 : 1);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(tween->enabled());
    }
}

TEST(TweenerTest, AFactorThatIsNoNumberIsRefusedAndTheRunStillEnds) {
    const Wall wall({});
    const Ref<TweenDitherNoMono> tween = TweenDitherNoMono::Begin(wall.object, 0.5f, 0, true);
    int ended = 0;
    tween->AddFinishedCallback([&] { ++ended; });
    StepFrames(1, 0.25f);
    tween->Update();
    // One frame of 0.25 s has brought the run of 0.5 s to a factor of 0.5, and the refused value
    // must leave it there. Infinity, unlike a value that is no number, is accepted and clamped to
    // 1.
    EXPECT_THROW(tween->setTweenFactor(std::numeric_limits<float>::quiet_NaN()), ArgumentError);
    EXPECT_FLOAT_EQ(tween->tweenFactor(), 0.5f);
    tween->setTweenFactor(std::numeric_limits<float>::infinity());
    EXPECT_EQ(tween->tweenFactor(), 1);
    tween->setTweenFactor(0.5f);
    // One frame would be enough to get from 0.5 to the end. The other three show that the callback
    // is not run again.
    for (int frame = 0; frame < 4; ++frame) {
        StepFrames(1, 0.25f);
        tween->Update();
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(wall.alpha(), 0);
}

// Content and scripts hand these over as numbers. A method that does not exist eases linearly, and a style that does
// not exist runs once, so that the run ends and its callbacks hear it; either is logged once, naming the faded object.
TEST(TweenerTest, AMethodOrStyleThatDoesNotExistIsLoggedOnceAndTheRunStillEnds) {
    struct Case {
        const char* what;
        TweenMethod method;
        TweenStyle style;
    };
    // The loop over the methods in the first tweener test covers 0 to 24, so 25 is the first
    // number past them. The last case gets both wrong at once and still has to log a single line.
    for (const Case one :
         {Case{"method", TweenMethod(25), TweenStyle::Once}, Case{"style", TweenMethod::Linear, TweenStyle(3)},
          Case{"both", TweenMethod(-1), TweenStyle(-1)}}) {
        SCOPED_TRACE(one.what);
        const Wall wall({});
        const Testing::LogCapture log;
        const Ref<TweenDitherNoMono> tween = TweenDitherNoMono::Begin(wall.object, 1, 0, true);
        tween->method = one.method;
        tween->style = one.style;
        int ended = 0;
        tween->AddFinishedCallback([&] { ++ended; });
        // Eight frames of 0.25 s are twice the length of the run, so a style that kept repeating
        // would still be enabled at the end. After the second frame half the time has passed, and
        // an alpha of 0.5 there shows linear easing.
        for (int frame = 0; frame < 8; ++frame) {
            StepFrames(1, 0.25f);
            tween->Update();
            if (frame == 1)
                EXPECT_FLOAT_EQ(wall.alpha(), 0.5f);
        }
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(tween->enabled());
        EXPECT_EQ(wall.alpha(), 0);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.Count("Wall"), 1);
    }
}

TEST(TweenerTest, FadedObjectsCanBeCopied) {
    const Wall wall({});
    TweenAlpha::Begin(wall.object, 1, 0.5f, true);
    TweenDither::Begin(wall.object, 1, 0.5f, true, true);
    const Ref<SceneObject> copy = Instantiate(wall.object);
    EXPECT_TRUE(copy->GetComponent<TweenAlpha>());
    EXPECT_TRUE(copy->GetComponent<TweenDither>());
}

// A copy of a wall made while it faded back in took the run's ends but not the end of the dithering that the run was
// to bring: at alpha 1, it stayed dithered in the dithering queue for good.
TEST(TweenerTest, ACopyMadeDuringAFadeInEndsItsDithering) {
    const Wall wall({});
    // The first fade has no length and puts the wall at 0.2 at once. The second starts from there
    // and takes a second to reach 1, so after five frames of 0.1 s it is still under way, which
    // the two assertions confirm before the copy is made.
    TweenDither::Begin(wall.object, 0, 0.2f, true);
    TweenDither::Begin(wall.object, 1, 1, true, true);
    StepFrames(5, 0.1f);
    const float reached = wall.object->GetComponent<TweenDither>()->value();
    ASSERT_GT(reached, 0.2f);
    ASSERT_LT(reached, 1);

    const Ref<SceneObject> copy = Instantiate(wall.object);
    const Ref<TweenDither> fade = copy->GetComponent<TweenDither>();
    ASSERT_EQ(fade->RendererList().size(), 1u);
    // The material is taken while the copy is still fading, so the checks after the run look at
    // the same one that was dithered.
    const Ref<Material> material = fade->RendererList()[0]->sharedMaterial();
    // The 2.1 s are more than the full second of the run, so the copy ends whether it carries on
    // from where it stood or starts over.
    StepFrames(21, 0.1f);
    EXPECT_EQ(fade->value(), 1);
    EXPECT_FALSE(fade->enabled());
    EXPECT_FALSE(material->IsKeywordEnabled("DITHERING_ON"));
    EXPECT_EQ(material->renderQueue(), material->shader->renderQueue());
}

// Neither the value a fade stands at nor its reach over the children was stored: a layout could give neither, and
// a copy of a wall faded over its children stood opaque again and, reaching only its own renderer, faded nothing.
// Then the value that a layout gave reached the renderers only at the next fade: a wall authored half faded drew
// opaque until something faded it, and then jumped.
TEST(TweenerTest, ALayoutGivesWhereAFadeStandsAndItsReachAndACopyKeepsThem) {
    const auto layout = [](const char* fade, const char* current) {
        // Doubled braces come out of Format as single ones. The tweener is authored disabled, so a
        // value that shows up on the material was applied without any run.
        return Format(R"({{"components": [{{"$type": "{0}"{1}, "includeChildren": true, "enabled": false}}],
                          "children": [{{"components": [{{"$type": "MeshRenderer", "materials": ["Glass"]}}]}}]}})",
                      fade, current);
    };
    // The glass has an alpha of its own, hexadecimal 80, which is 128 of 255 or about 0.502. It
    // differs from both 0.25 and 1, so the alpha tells whether a fade has touched the material.
    Testing::Pack({{"builtin.ab/Glass.asset", R"({"$type": "Material", "colors": {"_Color": "#FFFFFF80"}})"},
                   {"builtin.ab/Alpha.template", layout("TweenAlpha", R"(, "current": 0.25)")},
                   {"builtin.ab/Dither.template", layout("TweenDither", R"(, "current": 0.25)")},
                   {"builtin.ab/Untouched.template", layout("TweenDither", "")}});
    const Wall wall({});
    TweenAlpha::Begin(wall.object, 0, 0.25f, true);
    struct Case {
        const char* made;
        Ref<FadeTweener> fade;
        float value;
        float alpha;
        bool isDithered;
    };
    const auto loaded = [](const char* name) {
        return Instantiate(Resources::Load<SceneObject>(name))->GetComponent<FadeTweener>();
    };
    // The layout without a current value reports 1 but must leave the glass at its own alpha: a
    // default is not written to the renderers. Only the dithered layout that gives a value turns
    // the keyword on.
    for (const auto& [made, fade, value, alpha, isDithered] :
         {Case{"by a layout", loaded("Alpha"), 0.25f, 0.25f, false},
          Case{"dithered by a layout", loaded("Dither"), 0.25f, 0.25f, true},
          Case{"at the default", loaded("Untouched"), 1, 128 / 255.0f, false},
          Case{"as a copy", Instantiate(wall.object)->GetComponent<FadeTweener>(), 0.25f, 0.25f, false}}) {
        StepFrames();
        EXPECT_EQ(fade->value(), value) << made;
        EXPECT_TRUE(fade->includeChildren()) << made;
        ASSERT_EQ(fade->RendererList().size(), 1u) << made;
        const Ref<Material> material = fade->RendererList()[0]->sharedMaterial();
        EXPECT_FLOAT_EQ(material->color().a, alpha) << made;
        EXPECT_EQ(material->IsKeywordEnabled("DITHERING_ON"), isDithered) << made;
    }
}

TEST(TweenerTest, ScriptsReachTheRenderersAndTheDithering) {
    const Wall wall({});
    // The only renderer is now on an inactive child. A fade that leaves children out therefore
    // finds nothing, and one that includes them must find it all the same.
    wall.renderer->sceneObject()->SetActive(false);
    const Ref<TweenDither> own = TweenDither::Begin(wall.object, 1, 0.5f);
    EXPECT_FALSE(own->includeChildren());
    EXPECT_TRUE(own->RendererList().empty()) << "the wall has no renderer of its own";

    const Ref<TweenDitherNoMono> tween = TweenDitherNoMono::Begin(wall.object, 1, 0.5f, true);
    ASSERT_EQ(tween->RendererList().size(), 1u) << "inactive children count";
    EXPECT_TRUE(tween->includeChildren());
    // The two callbacks are called directly, without a run, to show that each one switches both
    // the keyword and the render queue. The end comes first, so the start has to bring the
    // dithering back.
    tween->EndCallback();
    EXPECT_FALSE(wall.isDithered());
    EXPECT_EQ(wall.renderer->sharedMaterial()->renderQueue(), wall.shared->shader->renderQueue());
    tween->StartCallback();
    EXPECT_TRUE(wall.isDithered());
    EXPECT_EQ(wall.renderer->sharedMaterial()->renderQueue(), 2450);
}

// The camera stands at z -10 and the hero begins at the origin, so the line between them goes
// through the wall at (0, 0, -5). With the hero at (10, 0, 0) the middle of that line is (5, 0,
// -5), which is where the other wall stands. Moving the hero is thus enough to choose which wall
// is in the way.
class OccluderFaderTest : public testing::Test {
protected:
    OccluderFaderTest() { camera->transform()->setPosition({0, 0, -10}); }

    const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    const Ref<Transform> hero = SceneObject::Create("Hero")->transform();
    const Wall between{{0, 0, -5}};
    const Wall beside{{5, 0, -5}};
};

TEST_F(OccluderFaderTest, AWallInTheWayFadesAndReturns) {
    const auto fader = New<WallTransparentNoMonoUtils>(camera);
    fader->AddTarget(hero);
    // The same target is added twice on purpose, and the steps below still expect one ordinary
    // fade.
    fader->AddTarget(hero);
    int64_t allocations = 0;
    const auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            StepFrames(1, 0.05f);
            // Taking the count off before the two calls and adding it after them sums up what the
            // fader allocates and leaves out what StepFrames does.
            allocations -= Testing::AllocationCount();
            fader->LateUpdate();
            fader->Update();
            allocations += Testing::AllocationCount();
        }
    };
    run(3);
    EXPECT_NEAR(between.alpha(), 0.85f, 1e-4);
    // The first frames, in which the fade is set up, may allocate. The count starts afresh here,
    // so only the frames of a fade already under way have to do without. At this point the alpha
    // is 0.85, halfway from 1 to 0.7.
    allocations = 0;
    run(5);
    EXPECT_EQ(allocations, 0);
    EXPECT_FLOAT_EQ(between.alpha(), 0.7f);
    EXPECT_TRUE(between.isDithered());
    EXPECT_EQ(between.renderer->sharedMaterial()->renderQueue(), 2450);
    // The material that other objects may share keeps its alpha, so the fade worked on one that
    // belongs to this renderer.
    EXPECT_EQ(between.shared->color().a, 1);
    EXPECT_EQ(beside.alpha(), 1);

    hero->setPosition({10, 0, 0});
    run(8);
    EXPECT_EQ(between.alpha(), 1);
    EXPECT_FALSE(between.isDithered());
    EXPECT_TRUE(beside.isDithered());

    // Nothing is compared after this. The fader has to keep running when its target is destroyed,
    // and again when a wall that it had faded is destroyed too.
    DestroyImmediate(hero->sceneObject());
    run(2);
    DestroyImmediate(beside.object);
    run(8);
}

TEST_F(OccluderFaderTest, AWallHitAgainWhileItFadesBackStaysDitheredUntilItIsLeft) {
    const struct {
        const char* fader;
        Ref<OccluderFader> made;
        std::function<void()> step;
    } cases[] = {
        {"plain", New<WallTransparentNoMonoUtils>(camera), {}},
        {"components", New<WallTransparentUtils>(camera), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fader);
        c.made->AddTarget(hero);
        const auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                StepFrames(1, 0.05f);
                c.made->LateUpdate();
                // The cast gives null for the component fader, whose tweens advance within
                // StepFrames. The plain fader has to be updated by hand.
                if (const auto plain = As<WallTransparentNoMonoUtils>(c.made))
                    plain->Update();
            }
        };
        hero->setPosition({});
        run(10);
        ASSERT_TRUE(between.isDithered());
        // Out of the way for a moment, then behind the wall again before it is back.
        hero->setPosition({10, 0, 0});
        // Two frames are too few for the wall to get back to 1, so the next hit meets a fade in
        // progress. The end of the dithering that belonged to the way back must not take effect
        // after that.
        run(2);
        hero->setPosition({});
        run(10);
        EXPECT_FLOAT_EQ(between.alpha(), 0.7f);
        EXPECT_TRUE(between.isDithered());
        EXPECT_EQ(between.renderer->sharedMaterial()->renderQueue(), 2450);
        hero->setPosition({10, 0, 0});
        run(10);
        EXPECT_EQ(between.alpha(), 1);
        EXPECT_FALSE(between.isDithered());
        // Both faders work on the same wall and hero, so this one lets go of its target before the
        // next takes over.
        c.made->RemoveTarget(hero);
    }
}

TEST_F(OccluderFaderTest, AFadeOfNoTimeTakesTheWallAwayAndBackAtOnceAndEndsItsDithering) {
    // A negative length has to behave just like zero.
    for (const float seconds : {0.0f, -1.0f}) {
        const struct {
            const char* fader;
            Ref<OccluderFader> made;
        } cases[] = {
            {"plain", New<WallTransparentNoMonoUtils>(camera)},
            {"components", New<WallTransparentUtils>(camera)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(Format("{0} fader, {1} s", c.fader, seconds));
            c.made->_tweenDuration = seconds;
            c.made->AddTarget(hero);
            const auto run = [&] {
                StepFrames(1, 0.05f);
                c.made->LateUpdate();
                if (const auto plain = As<WallTransparentNoMonoUtils>(c.made))
                    plain->Update();
            };
            hero->setPosition({});
            // The frame is stepped before LateUpdate, so no further frame can move the component
            // fader's tween. The wall must be at its end value by the time the calls in this one
            // pass return.
            run();
            EXPECT_FLOAT_EQ(between.alpha(), 0.7f);
            EXPECT_TRUE(between.isDithered());
            hero->setPosition({10, 0, 0});
            run();
            EXPECT_EQ(between.alpha(), 1);
            // Left on, the wall stayed in the dithered queue for good, though it was back.
            EXPECT_FALSE(between.isDithered());
            EXPECT_EQ(between.renderer->sharedMaterial()->renderQueue(), between.shared->shader->renderQueue());
            c.made->RemoveTarget(hero);
        }
    }
}

TEST_F(OccluderFaderTest, MarksTheFirstRaysStartForADebugView) {
    const auto fader = New<WallTransparentNoMonoUtils>(camera);
    // Without a target there is no ray, so nothing may be drawn.
    fader->OnDrawGizmos();
    EXPECT_TRUE(Gizmos::TakeWireSpheres().empty());
    fader->AddTarget(hero);
    fader->_targetPosOffset = {0, 1, 0};
    fader->OnDrawGizmos();
    const auto spheres = Gizmos::TakeWireSpheres();
    ASSERT_EQ(spheres.size(), 1u);
    // The ray starts at the target and not at the camera: the hero at the origin plus the offset
    // of (0, 1, 0) gives this centre.
    EXPECT_EQ(spheres[0].center, Vector3(0, 1, 0));
    EXPECT_EQ(spheres[0].radius, 0.2f);
    EXPECT_EQ(spheres[0].color, Color(0, 1, 1));
}

TEST_F(OccluderFaderTest, TheComponentFaderFiltersByTagAndRestoresOnDispose) {
    // This wall is on the same line between hero and camera, so only its missing tag can keep it
    // from fading.
    const Wall untagged({0, 0, -3});
    between.object->tag = "Roof";
    for (const bool blends : {true, false}) {
        const auto fader = New<WallTransparentUtils>(camera);
        fader->_useBlend = blends;
        fader->_tag = "Roof";
        fader->AddTarget(hero);
        fader->LateUpdate();
        StepFrames(10, 0.05f);
        EXPECT_FLOAT_EQ(between.alpha(), 0.7f);
        // Blending and dithering exclude each other: both reach the alpha of 0.7, but only the
        // fader that does not blend sets the keyword.
        EXPECT_EQ(between.isDithered(), !blends);
        EXPECT_EQ(untagged.alpha(), 1);

        // LateUpdate is not called again after this, so the frames alone have to carry the wall
        // back to 1, although the hero is still behind it.
        fader->Dispose();
        StepFrames(10, 0.05f);
        EXPECT_EQ(between.alpha(), 1);
        EXPECT_FALSE(between.isDithered());
    }
}

TEST_F(OccluderFaderTest, ARayTakesAsManyHitsAsItsCountAllowsWhateverTheCount) {
    // Walls from z -9.5 to -1 between the hero and the camera, one of them the fixture's at -5.
    std::vector<std::unique_ptr<Wall>> row;
    // At i = 4 the position would be -5.5, which is left out because the fixture's wall already
    // stands about there. That leaves eight walls here and nine in all.
    for (int i = 0; i < 9; ++i)
        if (float z = -9.5f + i; z != -5.5f)
            row.push_back(std::make_unique<Wall>(Vector3(0, 0, z)));
    const struct {
        int count;
        // The number of walls expected is the smaller of the count and nine: 12 and the largest
        // int both give 9, and 0 gives none.
        size_t dithered;
    } cases[] = {{std::numeric_limits<int>::max(), 9}, {3, 3}, {0, 0}, {12, 9}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const auto fader = New<WallTransparentNoMonoUtils>(camera);
        fader->SetRaycastHitsCachedCount(c.count);
        fader->AddTarget(hero);
        fader->LateUpdate();
        // No frame is stepped between LateUpdate and this count, so a wall has to be dithered as
        // soon as its fade begins.
        size_t dithered = between.isDithered() ? 1 : 0;
        for (const auto& wall : row)
            dithered += wall->isDithered() ? 1 : 0;
        EXPECT_EQ(dithered, c.dithered);
        // The last wall of the row is at z -1.5, the closest to the hero. Had the ray started at
        // the camera, a count of three would have left it out.
        if (c.dithered == 3)
            EXPECT_TRUE(row.back()->isDithered()) << "the hits nearest the hero are taken";
        // With a count of 0 the ray hits nothing more, so ten frames bring the walls back. Without
        // this the next case would also count walls still dithered from this one.
        fader->SetRaycastHitsCachedCount(0);
        for (int frame = 0; frame < 10; ++frame) {
            StepFrames(1, 0.05f);
            fader->LateUpdate();
            fader->Update();
        }
    }
}

} // namespace
} // namespace Vesk
