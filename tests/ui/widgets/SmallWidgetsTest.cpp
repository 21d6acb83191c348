/*
 * Drives the small UI widgets frame by frame and checks what they leave on their texts, transforms
 * and listeners. Tests often set a widget's public clock or index just short of the moment of
 * interest and step one frame over it, so that they need not play a whole animation. Input comes
 * from a feed that the tests fill before stepping. Many cases cover the edges: numbers at the ends
 * of their types, widgets set before they wake, copies, and listeners that raise or destroy their
 * own object.
 */
#include "core/game/TimeHelper.h"
#include "platform/assets/Resources.h"
#include "platform/device/Input.h"
#include "platform/device/Time.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "ui/widgets/GuidAnim.h"
#include "ui/widgets/LuaTimer.h"
#include "ui/widgets/NumberChangeAnimation.h"
#include "ui/widgets/ShakeComponent.h"
#include "ui/widgets/ShakeImage.h"
#include "ui/widgets/SkillParticleScale.h"
#include "ui/widgets/UIStatus.h"
#include "ui/widgets/USpinModel.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

/// Frames that refresh the time cache first, as the game's frame does.
void Frames(int count, float seconds) {
    // The cache is refreshed after the step, so a widget that reads it advances by the time of the
    // frame before. Tests that count on a known step therefore run one short frame first.
    for (int i = 0; i < count; ++i) {
        StepFrames(1, seconds);
        TimeHelper::Update();
    }
}

TEST(NumberChangeAnimationTest, ACountSwellsAndEndsOnTheNumberAskedFor) {
    const Ref<Text> text = AddElement<Text>(MakeCanvas(), "Count");
    // The size a text has when the component is added is the one its counts start from and return
    // to.
    text->setFontSize(30);
    const Ref<NumberChangeAnimation> count = text->sceneObject()->AddComponent<NumberChangeAnimation>();
    count->SetTimeAndBigFont(0.5f, 40);
    count->SetNum(10, true);
    EXPECT_EQ(text->text(), "10") << "the first number shows at once";

    // Puts 0.01 s in the time cache, on which the helper below relies.
    Frames(1, 0.01f);
    count->SetNum(20, true);
    // Moves the count to the given second and returns the text and font size drawn there.
    const auto at = [&](float seconds) {
        // The frame adds the last frame's 0.01 s.
        count->animTime = seconds - 0.01f;
        Frames(1, 0.01f);
        return std::pair{text->text(), text->fontSize()};
    };
    // Of 10 to 20 in 0.5 s, 0.13 s gives 10 + 10 * 0.26 = 12.6, shown as 13, and 0.43 s gives
    // 18.6, shown as 19. The size is on its way up to 40 at the first and on its way back at the
    // second; past 0.5 s both stand at their final values.
    EXPECT_EQ(at(0.13f), std::pair(std::string("13"), 35));
    EXPECT_EQ(at(0.43f), std::pair(std::string("19"), 34));
    EXPECT_EQ(at(0.52f), std::pair(std::string("20"), 30));
    EXPECT_FALSE(count->isAnim);

    // From 20 the way down is 2147483667, more than an int holds, so the difference must not be
    // worked out as one.
    count->SetNum(-2147483647, true);
    at(0.2f);
    count->SetNum(20, true);
    EXPECT_FALSE(count->isAnim) << "asking for the number counted from ends the count there";
    EXPECT_EQ(text->text(), "20");
    EXPECT_EQ(text->fontSize(), 30);
}

// A copy of a number that was set up keeps its sizes: taken again from the copied text, a copy made mid-swell ended its
// counts swollen, and one made at rest lost the swell it was given.
TEST(NumberChangeAnimationTest, ACopyOfASetUpNumberKeepsItsSizes) {
    const Ref<SceneObject> canvas = MakeCanvas();
    const Ref<Text> text = AddElement<Text>(canvas, "Count");
    text->setFontSize(30);
    const Ref<NumberChangeAnimation> count = text->sceneObject()->AddComponent<NumberChangeAnimation>();
    count->SetTimeAndBigFont(0.5f, 40);
    count->SetNum(10, false);
    const auto copyOf = [&] {
        return Instantiate(text->sceneObject(), canvas->transform())->GetComponent<NumberChangeAnimation>();
    };
    // This copy is made at size 30 after the set-up, so it has to bring the big size of 40 along.
    const Ref<NumberChangeAnimation> atRest = copyOf();
    count->SetNum(20, true);
    // The next frame brings the clock to 0.13 s, while the font is still growing.
    count->animTime = 0.12f;
    Frames(1, 0.01f);
    ASSERT_GT(text->fontSize(), 30);
    const Ref<NumberChangeAnimation> midSwell = copyOf();

    for (const Ref<NumberChangeAnimation>& copy : {atRest, midSwell}) {
        SCOPED_TRACE(copy == atRest ? "at rest" : "mid-swell");
        copy->SetNum(30, true);
        // One more frame makes it 0.30 s, where the swell is at its full 40.
        copy->animTime = 0.29f;
        Frames(1, 0.01f);
        EXPECT_EQ(copy->numTxt->fontSize(), 40);
        // Past the 0.5 s the count was given, so it ends: on 30 for both copies, not on the
        // swollen size the second was copied with.
        copy->animTime = 0.6f;
        Frames(1, 0.01f);
        EXPECT_EQ(std::pair(copy->numTxt->text(), copy->numTxt->fontSize()), std::pair(std::string("30"), 30));
        // Each copy has to write to its own text and not to the original's.
        EXPECT_NE(copy->numTxt, text);
    }
}

// Scripts fill a screen before they show it: a number and a status set under a hidden parent, before they first woke,
// were lost or forgotten once the screen was shown.
TEST(SmallWidgetsTest, ANumberAndAStatusSetUnderAHiddenScreenShowOnceItIsShown) {
    const Ref<SceneObject> screen = AddElement<RectTransform>(MakeCanvas(), "Screen")->sceneObject();
    // Hidden before anything is added, so the widgets below do not wake until the screen is shown.
    screen->SetActive(false);
    const Ref<Text> text = AddElement<Text>(screen, "Count");
    // This text must not win over the number set below when the component wakes.
    text->setText("0");
    text->setFontSize(30);
    const Ref<NumberChangeAnimation> count = text->sceneObject()->AddComponent<NumberChangeAnimation>();
    count->SetTimeAndBigFont(0.5f, 40);
    count->SetNum(1234, false);
    const Ref<UIStatus> status = AddElement<UIStatus>(screen, "Status");
    status->text = text;
    status->statusList = {{Color::red(), "", nullptr}, {Color::green(), "", nullptr}};
    // Set before the widget first wakes; waking must apply this choice rather than start over
    // without one.
    status->Set(1);

    screen->SetActive(true);
    Frames(1, 0.01f);
    EXPECT_EQ(std::pair(text->text(), text->fontSize()), std::pair(std::string("1234"), 30));
    EXPECT_EQ(status->current(), 1);
    EXPECT_EQ(text->color(), Color::green());
    // The swell asked for while hidden is kept.
    count->SetNum(1244, true);
    // The next frame brings the clock to 0.30 s, the top of the swell.
    count->animTime = 0.29f;
    Frames(1, 0.01f);
    EXPECT_EQ(text->fontSize(), 40);

    // A number that a script set before it gave the object its text shows once it wakes, with the swell it was given,
    // though the script does not set it again.
    const Ref<SceneObject> made = AddElement<RectTransform>(screen, "Made")->sceneObject();
    // The parent is shown by now, so this object is switched off itself to keep its components
    // from waking before its text exists.
    made->SetActive(false);
    const Ref<NumberChangeAnimation> early = made->AddComponent<NumberChangeAnimation>();
    early->SetTimeAndBigFont(0.5f, 40);
    early->SetNum(5, false);
    // A second number on the same object, so both write to the one text. It has a count under way
    // when the object wakes, while `early` has just a plain number.
    const Ref<NumberChangeAnimation> counting = made->AddComponent<NumberChangeAnimation>();
    counting->SetTimeAndBigFont(0.5f, 40);
    counting->SetNum(1, false);
    counting->SetNum(3, true);
    const Ref<Text> late = made->AddComponent<Text>();
    late->setText("0");
    late->setFontSize(30);
    made->SetActive(true);
    EXPECT_EQ(std::pair(late->text(), late->fontSize()), std::pair(std::string("5"), 30));
    // A count asked for before the text came swells from the text's size, not from none.
    counting->animTime = 0.29f;
    Frames(1, 0.01f);
    EXPECT_EQ(late->fontSize(), 40);
    // Ends the second count, so that the sizes from here on come from `early`.
    counting->SetNum(3, false);
    early->SetNum(7, true);
    early->animTime = 0.29f;
    Frames(1, 0.01f);
    EXPECT_EQ(late->fontSize(), 40);
    // Past the end of its 0.5 s, so the size has to be back at 30, the one the late text was
    // given.
    early->animTime = 0.6f;
    Frames(1, 0.01f);
    EXPECT_EQ(std::pair(late->text(), late->fontSize()), std::pair(std::string("7"), 30));
}

TEST(GuidAnimTest, TheFingerSlidesAndStartsOverAndShortPathsStayPut) {
    const Ref<SceneObject> finger = SceneObject::Create();
    const Ref<GuidAnim> guide = finger->AddComponent<GuidAnim>();
    guide->BeginDrag({0, 0, 0}, {12, 0, 0}, 5);
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        guide->Update();
        xs.push_back(finger->transform()->localPosition().x);
    }
    // The first update draws the start itself. Steps of 5 follow, and the next one, 15, would pass
    // the end at 12, so the finger goes back to 0.
    EXPECT_THAT(xs, testing::ElementsAre(0, 5, 10, 0));

    // The path is half a unit long, far less than one step.
    guide->BeginDrag({1, 1, 0}, {1.5f, 1, 0}, 5);
    guide->Update();
    guide->Update();
    EXPECT_EQ(finger->transform()->localPosition(), Vector3(1, 1, 0));
}

TEST(SmallWidgetsTest, NumbersFromAScriptBeyondTheirTypesAreRefusedOrWrap) {
    const Ref<Text> text = AddElement<Text>(MakeCanvas(), "Count");
    text->setFontSize(30);
    const Ref<NumberChangeAnimation> count = text->sceneObject()->AddComponent<NumberChangeAnimation>();
    // Shows 8 and 21: the value is rounded and the size goes up to the next whole number.
    count->SetText(7.5f, 20.2f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    // No int can hold these values or sizes: not a number, infinite, or beyond about 2.1e9. A
    // refused call must also leave the text as the last good one set it, which the check after the
    // loop shows.
    for (const auto& [value, size] : {std::pair{nan, 20.0f}, {infinity, 20.0f}, {1e30f, 20.0f}, {1, nan}, {1, 3e9f}})
        EXPECT_THROW(count->SetText(value, size), ArgumentError) << value << " " << size;
    EXPECT_EQ(std::pair(text->text(), text->fontSize()), std::pair(std::string("8"), 21));
    // A big size at either end of an int is as far from the text's own size as it says.
    int next = 0;
    // Held in 64 bits because the test's own differences, such as the lowest int less the text's
    // size, do not fit in 32.
    for (const int64_t big : {int64_t{std::numeric_limits<int>::min()}, int64_t{std::numeric_limits<int>::max()}}) {
        count->SetTimeAndBigFont(0.5f, static_cast<int>(big));
        count->SetNum(++next, true);
        EXPECT_FLOAT_EQ(count->delta2BigSize, static_cast<float>(big - count->minSize) / count->toBigTime) << big;
        EXPECT_FLOAT_EQ(count->delta2SmallSize, static_cast<float>(count->minSize - big) / count->toSmallTime) << big;
    }

    // So short a count has rates past a float's range, which a frame of no time, as while paused, multiplies by 0.
    count->SetTimeAndBigFont(1e-38f, 40);
    count->SetNum(std::numeric_limits<int>::max(), true);
    // With the scale at 0 a frame lasts no time. A rate that has become infinite times 0 is not a
    // number, which must reach neither the text nor the font size. Two frames are stepped because
    // the cache still holds an earlier time during the first.
    Time::setTimeScale(0);
    const LogCapture log;
    Frames(2, 0.1f);
    // The time scale is shared by the whole process, so it is put back before other tests run.
    Time::setTimeScale(1);
    EXPECT_EQ(log.lines(), std::vector<std::string>());
    // The size is the 30 from before the component was added, not the 21 that SetText gave the
    // text.
    EXPECT_EQ(std::pair(text->text(), text->fontSize()), std::pair(std::string("2147483647"), 30));

    // A speed at the top end of an int starts over at each frame rather than overflowing.
    const Ref<SceneObject> finger = SceneObject::Create();
    const Ref<GuidAnim> guide = finger->AddComponent<GuidAnim>();
    // The first update stands at 0; each later step passes 12 at once and goes back there.
    guide->BeginDrag({0, 0, 0}, {12, 0, 0}, std::numeric_limits<int>::max());
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        guide->Update();
        xs.push_back(finger->transform()->localPosition().x);
    }
    EXPECT_THAT(xs, testing::ElementsAre(0, 0, 0));
}

TEST(GuidAnimTest, ASpeedBelowZeroIsRefusedAndZeroHoldsTheFingerAtTheStart) {
    const Ref<SceneObject> finger = SceneObject::Create();
    const Ref<GuidAnim> guide = finger->AddComponent<GuidAnim>();
    // A valid path is running first, so the checks in the loop see what a refused call leaves
    // behind.
    guide->BeginDrag({0, 0, 0}, {12, 0, 0}, 5);
    guide->Update();
    // Taken as it came, such a speed sent the finger away from the path, never to start over.
    for (const int speed : {-1, -5, std::numeric_limits<int>::min()}) {
        EXPECT_THAT(
            [&] {
                guide->BeginDrag({0, 0, 0}, {12, 0, 0}, speed);
            },
            testing::ThrowsMessage<ArgumentError>(testing::HasSubstr(std::to_string(speed))));
        for (int i = 0; i < 4; ++i) {
            guide->Update();
            EXPECT_GE(finger->transform()->localPosition().x, 0) << speed << " " << i;
            EXPECT_LE(finger->transform()->localPosition().x, 12) << speed << " " << i;
        }
    }
    // Zero is allowed. Starting at 3 rather than 0 tells a finger held at the start from one left
    // at the origin.
    guide->BeginDrag({3, 0, 0}, {12, 0, 0}, 0);
    for (int i = 0; i < 3; ++i) {
        guide->Update();
        EXPECT_EQ(finger->transform()->localPosition().x, 3) << i;
    }
}

TEST(SmallWidgetsTest, StatusesShakesAndTimers) {
    const Ref<Text> label = AddElement<Text>(MakeCanvas(), "Label");
    const Ref<UIStatus> status = label->sceneObject()->AddComponent<UIStatus>();
    status->text = label;
    status->statusList = {{Color::red(), "On", nullptr}, {Color::green(), "", nullptr}};
    // The two entries have the indices 0 and 1, so 2 is ignored and no status is current.
    status->Set(2);
    EXPECT_EQ(status->current(), -1);
    status->Set(0);
    // The second entry has an empty text, which keeps the "On" of the first while its colour still
    // applies.
    status->Set(1);
    EXPECT_EQ(label->text(), "On");
    EXPECT_EQ(label->color(), Color::green());

    const Ref<ShakeComponent> shake = SceneObject::Create()->AddComponent<ShakeComponent>();
    int shakes = 0;
    shake->Init([&] { ++shakes; });
    // The frames at 0.2 give the reading to jump from. Of the two frames at 1 the first sees the
    // jump and the second sees no change, so one shake is counted.
    InputFeed::SetAcceleration({0, 0.2f, 0});
    StepFrames(2);
    InputFeed::SetAcceleration({0, 1, 0});
    StepFrames(2);
    EXPECT_EQ(shakes, 1);

    const Ref<SceneObject> doomed = SceneObject::Create();
    doomed->AddComponent<LuaTimer>()->timer = 0.1f;
    // Three frames make 0.06 s, short of the timer's 0.1; five more make 0.16, past it, and the
    // object is destroyed. The reference then turns false.
    StepFrames(3, 0.02f);
    EXPECT_TRUE(doomed);
    StepFrames(5, 0.02f);
    EXPECT_FALSE(doomed);
}

TEST(ShakeComponentTest, OnlyAJumpBetweenTwoReadingsIsAShake) {
    const Ref<ShakeComponent> shake = SceneObject::Create()->AddComponent<ShakeComponent>();
    int shakes = 0;
    // Held still with its top end down when armed: the first reading has none before it to jump from.
    InputFeed::SetAcceleration({0, 0.9f, 0});
    shake->Init([&] { ++shakes; });
    StepFrames(3);
    EXPECT_EQ(shakes, 0);

    // Tilted up while its view is hidden: no jump between two frames that it saw.
    InputFeed::SetAcceleration({0, -0.5f, 0});
    // The component sees -0.5 in this frame. Remembered across the hidden time, it would turn the
    // 0.9 read on showing into a jump of 1.4.
    StepFrames(1);
    shake->sceneObject()->SetActive(false);
    InputFeed::SetAcceleration({0, 0.9f, 0});
    StepFrames(2);
    shake->sceneObject()->SetActive(true);
    StepFrames(2);
    EXPECT_EQ(shakes, 0);

    // Going down from 0.9 to -0.5 is as large a change as the one back up, and it is not counted.
    InputFeed::SetAcceleration({0, -0.5f, 0});
    StepFrames(1);
    InputFeed::SetAcceleration({0, 0.9f, 0});
    StepFrames(2);
    EXPECT_EQ(shakes, 1) << "a jump seen from frame to frame still is one";
}

TEST(LuaTimerTest, ADelayThatIsNoNumberEndsAtOnceAndAnEndlessOneNever) {
    const float inf = std::numeric_limits<float>::infinity();
    // Not a number compares false with everything, so a plain test for time left or time up could
    // keep such a timer for good. Minus infinity is over from the start, and plus infinity never
    // runs out however many frames are taken from it.
    for (const auto& [delay, isKept] : {std::pair(std::nanf(""), false), {-inf, false}, {inf, true}}) {
        const Ref<SceneObject> object = SceneObject::Create();
        object->AddComponent<LuaTimer>()->timer = delay;
        StepFrames(2, 0.02f);
        EXPECT_EQ(bool(object), isKept) << delay;
        // Removes the object that was kept; for the other delays it is gone already.
        DestroyImmediate(object);
    }
}

TEST(ShakeImageTest, AWobbleRunsThroughItsAnglesAndStandsStraightAfter) {
    const Ref<ShakeImage> shake = SceneObject::Create()->AddComponent<ShakeImage>();
    // Gives the time cache a step of 0.01 s before the wobble starts.
    Frames(1, 0.01f);
    shake->Play();
    float largest = 0;
    // Runs until the wobble sets its clock back to 0, at most 40 frames. The first pass is let
    // through because the clock has not moved yet.
    for (int i = 0; i < 40 && shake->isStart && (i == 0 || shake->shakeTime > 0); ++i) {
        Frames(1, 0.01f);
        const float z = shake->transform()->localEulerAngles().z;
        // Euler angles are read from 0 to 360, so a lean of -20 comes back as 340 and would
        // otherwise count as the largest.
        largest = std::max(largest, z > 180 ? z - 360 : z);
    }
    EXPECT_NEAR(largest, 20, 0.01f);
    EXPECT_EQ(shake->shakeTime, 0) << "the twelve angles took less than the frames allowed";
    EXPECT_EQ(shake->transform()->localRotation(), Quaternion::identity());
}

TEST(ShakeImageTest, AnAngleIndexThatAScriptSetOutsideTheAnglesEndsTheWobble) {
    const Ref<ShakeImage> shake = SceneObject::Create()->AddComponent<ShakeImage>();
    Frames(1, 0.01f);
    // With twelve angles the valid indices are 0 to 11. These are the nearest values outside and
    // the two ends of an int, where stepping the index or using it unchecked would go wrong.
    for (const int index : {-1, 12, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        shake->Play();
        // One frame gets the wobble going before its index is replaced, so the check for a
        // straight image is about ending a running one.
        Frames(1, 0.01f);
        shake->angleIndex = index;
        Frames(1, 0.01f);
        EXPECT_EQ(shake->angleIndex, 0) << index;
        EXPECT_EQ(shake->shakeTime, 0) << index;
        EXPECT_EQ(shake->transform()->localRotation(), Quaternion::identity()) << index;
    }
}

TEST(SkillParticleScaleTest, EveryParticleSystemBelowTakesTheScale) {
    const Ref<SceneObject> skill = SceneObject::Create();
    const Ref<SceneObject> sparks = SceneObject::Create();
    // Parented with its local transform kept, so the child's scale is still 1 when the factor is
    // set.
    sparks->transform()->SetParent(skill->transform(), false);
    sparks->AddComponent<ParticleSystem>();
    skill->AddComponent<SkillParticleScale>()->SetScale(2);
    EXPECT_EQ(sparks->transform()->localScale(), Vector3(2, 2, 2));
}

// The systems were those found at wake: a system moved under the effect later never took its scale, and one moved
// to another effect went on taking this one's.
TEST(SkillParticleScaleTest, TheScaleReachesTheSystemsBelowWhenItIsSet) {
    const auto make = [](const char* name) {
        const Ref<SceneObject> object = SceneObject::Create(name);
        object->AddComponent<ParticleSystem>();
        return object;
    };
    const Ref<SceneObject> skill = SceneObject::Create("Skill");
    const Ref<SceneObject> other = SceneObject::Create("Other");
    const Ref<SceneObject> sparks = make("Sparks");
    sparks->transform()->SetParent(skill->transform(), false);
    // Added while Sparks is the one system below. Hit comes and Sparks goes after this, so a list
    // taken now would be wrong on both counts.
    const Ref<SkillParticleScale> scale = skill->AddComponent<SkillParticleScale>();

    const Ref<SceneObject> hit = make("Hit");
    hit->transform()->SetParent(skill->transform(), false);
    sparks->transform()->SetParent(other->transform(), false);
    scale->SetScale(2);
    EXPECT_EQ(hit->transform()->localScale(), Vector3(2, 2, 2)) << "moved in after wake";
    EXPECT_EQ(sparks->transform()->localScale(), Vector3(1, 1, 1)) << "moved out to another effect";
}

// Its scale was not stored: content could not author one, and a copy of a scaled effect took itself for unscaled, so
// that setting it back to 1 left its systems at the original's scale.
TEST(SkillParticleScaleTest, AnAuthoredScaleAppliesAndACopyKnowsItsScale) {
    // The scale of 3 stands in the content alone; no script calls SetScale before the first check.
    Pack({{"builtin.ab/Skill.template", R"({"components": [{"$type": "SkillParticleScale", "scaleSize": 3}],
        "children": [{"name": "Sparks", "components": [{"$type": "ParticleSystem"}]}]})"}});
    const Ref<SceneObject> authored = Instantiate(Resources::Load<SceneObject>("Skill"));
    EXPECT_EQ(authored->transform()->GetChild(0)->localScale(), Vector3(3, 3, 3));

    // The copied child arrives already at 3. The copy must know that its own scale is 3, or
    // setting 1 looks like no change and the child keeps 3.
    const Ref<SceneObject> copy = Instantiate(authored);
    copy->GetComponent<SkillParticleScale>()->SetScale(1);
    EXPECT_EQ(copy->transform()->GetChild(0)->localScale(), Vector3(1, 1, 1));
}

TEST(USpinModelTest, ADragTurnsTheModelAndOnlyMovesRightOrUpSpoilATap) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<USpinModel> spin =
        AddElement<Image>(root, "Stage", {0, 0, 200, 200})->sceneObject()->AddComponent<USpinModel>();
    // The move runs from the second point to the first. Five to the left still counts as a tap,
    // while five to the right or four up does not.
    EXPECT_FALSE(spin->IgnoreClick({45, 50}, {50, 50}));
    EXPECT_TRUE(spin->IgnoreClick({55, 50}, {50, 50}));
    EXPECT_TRUE(spin->IgnoreClick({50, 54}, {50, 50}));

    int taps = 0;
    spin->onClick += [&] { ++taps; };
    const Ref<SceneObject> model = SceneObject::Create("Model");
    spin->SetTarget(model->transform(), nullptr);
    Tap({100, 100});
    // The drag goes right from 100 to 160 in steps of 10, a frame for each so that every move is
    // seen. Released there it is no tap, so the count stays at the 1 from Tap.
    InputFeed::Press(0, {100, 100});
    StepFrames(1);
    for (int x = 110; x <= 160; x += 10) {
        InputFeed::Move(0, {static_cast<float>(x), 100});
        StepFrames(1);
    }
    InputFeed::Release(0);
    StepFrames(3);
    EXPECT_EQ(taps, 1);
    const float turned = model->transform()->localEulerAngles().y;
    // Angles read from 0 to 360, so one above 180 is a turn the other way: 340 counts as 20.
    EXPECT_GT(turned > 180 ? 360 - turned : turned, 10) << "dragging right turns it the other way round";
}

TEST(USpinModelTest, EveryListenerHearsATapThoughOneBeforeItRaises) {
    const Testing::LogCapture log;
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<USpinModel> spin =
        AddElement<Image>(root, "Stage", {0, 0, 200, 200})->sceneObject()->AddComponent<USpinModel>();
    std::vector<std::string> heard;
    spin->onClick += [&] {
        heard.push_back("first");
        // The error must stop neither the second listener nor the frame; it ends up in the log
        // once.
        throw Error("the first listener raised");
    };
    spin->onClick += [&] { heard.push_back("second"); };
    Tap({100, 100});
    EXPECT_THAT(heard, testing::ElementsAre("first", "second"));
    EXPECT_EQ(log.Count("the first listener raised"), 1);
}

TEST(USpinModelTest, ALayoutsTriggerEntriesRunBeforeItsOwnHandlingAndMayCloseTheView) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<USpinModel> spin =
        AddElement<Image>(root, "Stage", {0, 0, 200, 200})->sceneObject()->AddComponent<USpinModel>();
    std::vector<std::string> seen;
    spin->onClick += [&] { seen.push_back("tap"); };
    // Adds a trigger entry that notes its name and, if asked, destroys the object it belongs to.
    // Name and flag are captured by value because the callback runs long after this call has
    // returned, while `seen` and `spin` outlive the taps.
    const auto entry = [&](EventTriggerType kind, std::string name, bool closes) {
        const Ref<EventTrigger::Entry> added = New<EventTrigger::Entry>();
        added->eventID = kind;
        added->callback += [&seen, name, closes, &spin](Ref<PointerEvent>) {
            seen.push_back(name);
            if (closes)
                EngineObject::DestroyImmediate(spin->sceneObject());
        };
        spin->triggers.push_back(added);
    };
    entry(EventTriggerType::PointerDown, "down", false);
    entry(EventTriggerType::PointerClick, "click", false);
    // The click entry comes before the widget's own tap listener, for the same release.
    Tap({100, 100});
    EXPECT_THAT(seen, testing::ElementsAre("down", "click", "tap"));

    seen.clear();
    entry(EventTriggerType::Drag, "drag", true);
    InputFeed::Press(0, {100, 100});
    StepFrames(1);
    // The drag entry destroys the widget in the middle of its own event handling. After the
    // callback returns, the widget must not go on to use its parts, or the step raises.
    InputFeed::Move(0, {160, 100});
    EXPECT_NO_THROW(StepFrames(1));
    InputFeed::Release(0);
    StepFrames(2);
    // The "down" entry from above is still in place. The release finds no widget any more, so
    // neither "click" nor "tap" follows.
    EXPECT_THAT(seen, testing::ElementsAre("down", "drag"));
    EXPECT_FALSE(spin);
}

} // namespace
} // namespace Vesk
