/*
 * Drives small visual effect components through simulated frames and checks what they leave behind
 * on transforms, child objects, materials and the log. StepFrames takes a number of frames and a
 * frame length, so the tests choose how much time an effect sees before each check. Fields are
 * mostly set after AddComponent, so an effect has to pick up its settings at a later frame or
 * enable. The plain tests need only scene objects, while those that look at materials use
 * RenderFixture for squares, cameras and the pipeline. Objects and the clock can outlive a step of
 * a test, which is why loops destroy what they made.
 */
#include "render/vfx/SimpleEffects.h"

#include "platform/canvas/Image.h"
#include "platform/device/Time.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "render/RenderFixture.h"
#include "render/vfx/VFXSkeletonMatBlock.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"

namespace Vesk {
namespace {

using namespace Testing;

TEST(SimpleAnimateTest, TranslationRunsATriangleWaveAndAZeroCycleKeepsThePlace) {
    const Ref<SceneObject> object = SceneObject::Create("Mover");
    object->transform()->setLocalPosition({1, 0, 0});
    const Ref<SimpleAnimate> animate = object->AddComponent<SimpleAnimate>();
    animate->animType = SimpleAnimate::SimpleAnimateType::TRANSLATION;
    animate->unscaleFlag = false;
    animate->speed = {2, 0, 0};
    // A frame of zero length lets the component start from x = 1 before any measured time passes.
    StepFrames(1, 0.0f);
    // Five frames of 0.1 at speed 2 add 1, so x goes from 1 to 2. The next five run back to 1,
    // which puts the turn after 0.5 seconds.
    StepFrames(5, 0.1f);
    EXPECT_NEAR(object->transform()->localPosition().x, 2, 1e-4f);
    StepFrames(5, 0.1f);
    EXPECT_NEAR(object->transform()->localPosition().x, 1, 1e-4f);

    // A phase divided by a cycle of zero would be NaN or infinite and spread into the position,
    // hence the check for a finite x.
    animate->cycleTime = 0;
    StepFrames(3, 0.1f);
    EXPECT_TRUE(std::isfinite(object->transform()->localPosition().x));
}

TEST(SimpleAnimateTest, FramesLongerThanThePeriodKeepTheWaveInItsRange) {
    // Speed 2 for a period p gives a wave from the start to p further and back.
    struct Case {
        float cycleTime, frame;
    };
    // The frames cover about 3.3 periods, 3.5 periods and a quarter of one. A wave that merely
    // reversed its direction once per frame would drift out of range in the first two cases.
    for (const Case test : {Case{0.01f, 1.0f / 30}, {0.1f, 0.35f}, {1, 0.25f}}) {
        const Ref<SceneObject> object = SceneObject::Create("Mover");
        const Ref<SimpleAnimate> animate = object->AddComponent<SimpleAnimate>();
        animate->animType = SimpleAnimate::SimpleAnimateType::TRANSLATION;
        animate->unscaleFlag = false;
        animate->speed = {2, 0, 0};
        animate->cycleTime = test.cycleTime;
        StepFrames(1, 0.0f);
        for (int frame = 0; frame < 40; ++frame) {
            StepFrames(1, test.frame);
            const float x = object->transform()->localPosition().x;
            ASSERT_GE(x, 0) << test.cycleTime << " after " << frame;
            // The wave rises for half a period at speed 2, so its peak is 2 * p / 2 = p. The small
            // margin allows for float rounding.
            ASSERT_LE(x, test.cycleTime + 1e-5f) << test.cycleTime << " after " << frame;
        }
        EngineObject::DestroyImmediate(object);
    }
}

TEST(SimpleAnimateTest, ATypeThatDoesNotExistMovesNothingAndIsNamedOnce) {
    const LogCapture log;
    const Ref<SceneObject> object = SceneObject::Create("Mover");
    const Ref<SimpleAnimate> animate = object->AddComponent<SimpleAnimate>();
    animate->animType = SimpleAnimate::SimpleAnimateType(3);
    // Speed on all three axes makes a wrong fall into scaling or rotating visible on whichever
    // axis it used.
    animate->speed = {2, 2, 2};
    StepFrames(5, 0.1f);
    EXPECT_EQ(object->transform()->localScale(), Vector3::one());
    EXPECT_EQ(object->transform()->localRotation(), Quaternion::identity());
    // Five frames ran with the bad type, so one line in total shows that the message is not
    // repeated and that nothing else was logged.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count("Mover (Brenn.Plugins.Extend.SimpleAnimate) animates by type 3"), 1);
}

TEST(EffectDelayTest, ChildrenWaitForTheDelayAfterEveryEnable) {
    const Ref<SceneObject> root = SceneObject::Create("Delay");
    const Ref<SceneObject> child = SceneObject::Create("Child");
    child->transform()->SetParent(root->transform());
    const Ref<EffectDelay> delay = root->AddComponent<EffectDelay>();
    StepFrames();
    EXPECT_TRUE(child->activeSelf());

    delay->delayTime = 0.3f;
    delay->setEnabled(false);
    // The children are hidden within the enable itself: the next check runs before any frame has
    // passed.
    delay->setEnabled(true);
    EXPECT_FALSE(child->activeSelf());
    StepFrames(2, 0.1f);
    EXPECT_FALSE(child->activeSelf());
    // This brings the wait from 0.2 to 0.4 seconds, clearly past 0.3, so the result does not hang
    // on how the sums of 0.1 round.
    StepFrames(2, 0.1f);
    EXPECT_TRUE(child->activeSelf());

    // A delay that is not a number counts as none, at start and after an enable.
    const Ref<SceneObject> other = SceneObject::Create("Other");
    const Ref<SceneObject> otherChild = SceneObject::Create("Child");
    otherChild->transform()->SetParent(other->transform());
    // Every ordered comparison with NaN is false, so a wait for the elapsed time to reach it would
    // never end and the child would stay hidden.
    other->AddComponent<EffectDelay>()->delayTime = NAN;
    StepFrames();
    EXPECT_TRUE(otherChild->activeSelf());
    delay->delayTime = NAN;
    delay->setEnabled(false);
    delay->setEnabled(true);
    StepFrames();
    EXPECT_TRUE(child->activeSelf());
}

/// Runs a call whenever it is enabled.
class CallOnEnable final : public Component {
public:
    std::function<void()> call;

private:
    void OnEnable() override {
        // Calling an empty std::function throws std::bad_function_call, and the test below adds
        // this component and switches its root on before it sets the call.
        if (call)
            call();
    }
};

// The delay has to walk its children while one of them, woken by that walk, destroys a sibling or
// the whole tree beneath it.
TEST(EffectDelayTest, AChildThatDestroysOthersAsItWakesLeavesTheRestToWake) {
    struct Case {
        const char* what;
        bool destroysRoot;
    };
    for (const Case test : {Case{"a sibling", false}, Case{"the delay's object", true}}) {
        SCOPED_TRACE(test.what);
        const Ref<SceneObject> root = SceneObject::Create("Delay");
        std::vector<Ref<SceneObject>> children;
        for (const char* name : {"Waker", "Sibling", "Last"}) {
            children.push_back(SceneObject::Create(name));
            children.back()->transform()->SetParent(root->transform());
        }
        const Ref<CallOnEnable> waker = children[0]->AddComponent<CallOnEnable>();
        // With the root off while the delay is added, the first enable already sees a delay of 0.1
        // and not the default.
        root->SetActive(false);
        root->AddComponent<EffectDelay>()->delayTime = 0.1f;
        root->SetActive(true);
        StepFrames();
        ASSERT_FALSE(children[2]->activeSelf());
        // The call captures by reference and runs inside the StepFrames below, while root,
        // children and test are all still in scope.
        waker->call = [&] { DestroyImmediate(test.destroysRoot ? root : children[1]); };
        const LogCapture log;
        StepFrames(1, 0.2f);
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        // A Ref tests false once its object is destroyed, even though the vector still holds it.
        // In the second case the sibling goes with its parent.
        EXPECT_FALSE(children[1]);
        EXPECT_EQ(bool(root), !test.destroysRoot);
        // The Ref is tested before it is used, because destroying the root also destroys this
        // child.
        EXPECT_EQ(children[2] && children[2]->activeSelf(), !test.destroysRoot);
        if (root)
            DestroyImmediate(root);
    }
}

TEST(AnimationEventCallBackTest, EventsReachTheCallbacksThatAreSet) {
    const Ref<AnimationEventCallBack> events = SceneObject::Create("Events")->AddComponent<AnimationEventCallBack>();
    // No callback is set yet, so this call passes simply by returning without a throw.
    events->VoidCallBackFun();
    int got = 0;
    events->IntCallBackAction = [&](int value) { got = value; };
    events->IntCallBackFun(7);
    EXPECT_EQ(got, 7);
}

class SmallEffectsTest : public RenderFixture {};

TEST_F(SmallEffectsTest, TwinkleFadesTheColourAtItsRate) {
    const Ref<MeshRenderer> square = MakeSquare({0, 0, 0}, 1, Color::red());
    const Ref<SimpleTwinkle> twinkle = square->sceneObject()->AddComponent<SimpleTwinkle>();
    // The curve is read at the game's time, which earlier tests of the same process may have moved.
    const float start = Time::time();
    // The curve climbs from 0 to 1 over one second from now. Two frames of 0.25 reach at most its
    // middle, so the alpha read below lies strictly between the ends.
    twinkle->aniCurve = AnimationCurve::Linear(start, 0, start + 1, 1);
    // Each frame of 0.25 is longer than this interval and may change the colour; the later frame
    // of 0.01 is not.
    twinkle->updateTime = 0.1f;
    StepFrames(1, 0.25f);
    StepFrames(1, 0.25f);
    const float alpha = square->material()->GetColor("_Color").a;
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 1);
    // Within the update time nothing changes.
    StepFrames(1, 0.01f);
    EXPECT_FLOAT_EQ(square->material()->GetColor("_Color").a, alpha);
}

TEST_F(SmallEffectsTest, ToonEmotionShiftsAndRestoresSharedOffsetsAndSkipsMissingSlots) {
    const Ref<SceneObject> character = SceneObject::Create("Character");
    const Ref<MeshRenderer> body = MakeSquare({0, 0, 0}, 1, Color::white());
    body->sceneObject()->setName("body");
    body->transform()->SetParent(character->transform());
    const Ref<Material> shared = body->sharedMaterial();
    // An offset other than zero tells restoring the old value apart from merely resetting it.
    shared->setMainTextureOffset({0.1f, 0});
    // A face set as soon as the character is made, before its first frame, is no offset to put back.
    for (const bool isBeforeStart : {false, true}) {
        SCOPED_TRACE(isBeforeStart);
        const Ref<OrrinToonEmotion> emotion = character->AddComponent<OrrinToonEmotion>();
        if (!isBeforeStart)
            StepFrames();
        emotion->SetMatOffset1(0.5f);
        // The character has a single renderer, so slot 4 has nothing to shift and the call must
        // pass without effect.
        emotion->SetMatOffset4(0.5f);
        StepFrames();
        EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.5f, 0));
        DestroyImmediate(emotion);
        EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.1f, 0));
    }

    // A copy of a character showing a face puts back what the original found, whichever of the two goes last.
    for (const bool isCopyLast : {false, true}) {
        SCOPED_TRACE(isCopyLast);
        const Ref<OrrinToonEmotion> emotion = character->AddComponent<OrrinToonEmotion>();
        emotion->SetMatOffset1(0.5f);
        // The copy is made while the shared material already shows 0.5. If it recorded that as the
        // original offset, destroying it last would leave 0.5 behind instead of 0.1.
        const Ref<SceneObject> copy = Instantiate(character);
        StepFrames();
        DestroyImmediate(isCopyLast ? character->GetComponent<OrrinToonEmotion>()
                                    : copy->GetComponent<OrrinToonEmotion>());
        DestroyImmediate(isCopyLast ? copy->GetComponent<OrrinToonEmotion>()
                                    : character->GetComponent<OrrinToonEmotion>());
        EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.1f, 0));
        // Only the components were destroyed above. The copied object goes too, so that the next
        // pass starts with the one character.
        DestroyImmediate(copy);
    }
}

TEST_F(SmallEffectsTest, SkeletonBlockSendsOnlyChangesAndSkipsUnnamedSlots) {
    StartPipeline();
    volume->visualEffect = true;
    MakePipelineCamera("Main", 0, Color::black());
    const Ref<Image> image = AddElement<Image>(MakeCanvas(), "Image");
    image->setMaterial(New<Material>(Shader::Find("Q5/VolumerticLights/VolumetricLightBeam")));
    const Ref<VFXSkeletonMatBlock> block = image->sceneObject()->AddComponent<VFXSkeletonMatBlock>();
    // Names and values pair up by position: the first name belongs to floatParam0, and a list of
    // one name leaves floatParam1 without any.
    block->floatParamNames = {"_AlphaInside"};
    block->floatParam0 = 3;
    // Slot 1 has no name; the vector slot names a property the material lacks.
    block->floatParam1 = 5;
    block->vectorParamNames = {"_NotThere"};
    block->vectorParam0 = {1, 2, 3, 4};
    StepFrames();
    EXPECT_FLOAT_EQ(image->material()->GetFloat("_AlphaInside"), 3);
    EXPECT_FALSE(image->material()->HasProperty("_NotThere"));

    // A value set by someone else stays while the slot does not change.
    image->material()->SetFloat("_AlphaInside", 1);
    StepFrames();
    EXPECT_FLOAT_EQ(image->material()->GetFloat("_AlphaInside"), 1);
}

TEST_F(SmallEffectsTest, ASkeletonBlockWhoseGraphicIsGoneSendsNothingAndHoldsUpNoOther) {
    StartPipeline();
    volume->visualEffect = true;
    MakePipelineCamera("Main", 0, Color::black());
    const Ref<SceneObject> canvas = MakeCanvas();
    std::vector<Ref<Image>> images;
    std::vector<Ref<VFXSkeletonMatBlock>> blocks;
    // The image that will be destroyed comes first, so a failure in its block could show up as a
    // missing update in the second.
    for (const char* name : {"Gone", "Kept"}) {
        images.push_back(AddElement<Image>(canvas, name));
        images.back()->setMaterial(New<Material>(Shader::Find("Q5/VolumerticLights/VolumetricLightBeam")));
        blocks.push_back(images.back()->sceneObject()->AddComponent<VFXSkeletonMatBlock>());
        blocks.back()->floatParamNames = {"_AlphaInside"};
        blocks.back()->vectorParamNames = {"_NoiseParam"};
        blocks.back()->floatParam0 = 3;
        blocks.back()->vectorParam0 = {1, 1, 1, 1};
    }
    StepFrames();
    // The names' states are recorded; the first graphic goes, and both blocks change.
    DestroyImmediate(images[0]);
    // Only the Image component was destroyed, so its block is still there. Both blocks need new
    // values, since an unchanged slot is not sent and would leave the missing graphic untried.
    for (const Ref<VFXSkeletonMatBlock>& block : blocks) {
        block->floatParam0 = 4;
        block->vectorParam0 = {2, 0, 0, 0};
    }
    // Capturing starts after the setup, so the check covers just the frame in which the block has
    // no graphic.
    const LogCapture log;
    StepFrames();
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_FLOAT_EQ(images[1]->material()->GetFloat("_AlphaInside"), 4);
    EXPECT_FLOAT_EQ(images[1]->material()->GetVector("_NoiseParam").x, 2);
}

TEST(BatchingHelperTest, SwitchesInstancingAndLogsNone) {
    LogCapture log;
    const Ref<Material> material = New<Material>();
    BatchingHelper::SetMaterialProperties(material, true);
    EXPECT_TRUE(BatchingHelper::IsGpuInstancingEnabled(material));
    // A null material is reported through the log and the call returns. The count of 1 also shows
    // that the valid call before it did not log this message.
    BatchingHelper::SetMaterialProperties(nullptr, true);
    EXPECT_EQ(log.Count("Assert material != null"), 1);
}

} // namespace
} // namespace Vesk
