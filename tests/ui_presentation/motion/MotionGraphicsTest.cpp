/*
 * Tests the motion configs, the contents that schedule them, the players that gather contents, and
 * the stepper that moves clips. Most tests use one packed card whose values change evenly, step it
 * in quarter seconds and compare poses with hand-computed numbers. Playing a content queues its
 * configs behind their delays, and each config then starts tweens on its targets; stopping,
 * skipping and resetting act on those stages separately. Time scale is shared by the process, so
 * tests that change it set it back to 1.
 */
#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/device/Time.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Script.h"
#include "ui_presentation/motion/UIMGActiveAnimation.h"
#include "ui_presentation/motion/UIMGConfigChgSprite.h"
#include "ui_presentation/motion/UIMGConfigColorChg.h"
#include "ui_presentation/motion/UIMGConfigPlayer.h"
#include "ui_presentation/motion/UIMGConfigTranslate.h"
#include "ui_presentation/motion/UIMGItemListPreview.h"
#include "ui_presentation/motion/UIMGTLConfigPlayer.h"

#include <gtest/gtest.h>

namespace Vesk {

namespace {

using Translate = UIMGConfigTranslate;

// Packs a card and instantiates it, then runs one frame so that its components have woken before a
// test begins. Rise moves Y from 10 to 18 and scale from 2 to 3 in one second, Fade takes alpha to
// 1 in one second, and Blush tints blue to red in half a second. Their delays are 0, 0.5 and 1.
// Slide moves Arm's x from 0 to 4 in one second.
class MotionGraphics : public testing::Test {
protected:
    MotionGraphics() {
        // Rise has 9 for x and z but acts on Y alone, so a 9 in a position would show that an
        // inactive axis was written. The target list names index 0 twice, the second time with
        // nothing, and the first entry must stay in force.
        Testing::Pack({
            {"builtin.ab/Rise.asset", R"({"$type": "UIMGConfigTranslate", "datas": [
                {"active": true, "tweenType": "Pos", "activeVal": "Y", "isLocal": true, "duration": 1,
                 "startValue": [9, 10, 9], "endValue": [9, 18, 9], "usingCurve": "selection", "tweenEase": "Linear"},
                {"active": true, "tweenType": "Scale", "duration": 1, "startValue": [2, 2, 2], "endValue": [3, 3, 3]}]})"},
            {"builtin.ab/Fade.asset",
             R"({"$type": "UIMGConfigTweenAlpha", "m_endValue": 1, "m_duration": 1, "m_ease": "Linear"})"},
            {"builtin.ab/Blush.asset", R"({"$type": "UIMGConfigColorChg", "duration": 0.5,
                "m_ColorGradient": {"colorKeys": [["#0000FF", 0], ["#FF0000", 1]]}})"},
            {"builtin.ab/Slide.asset", R"({"$type": "AnimationClip", "curves": [
                {"property": "localPosition.x", "keys": [[0, 0, 4, 4], [1, 4, 4, 4]]}]})"},
            {"builtin.ab/Card.template", R"({"components": [
                {"$type": "UIMGConfigPlayer"},
                {"$type": "UIMGConfigContent", "m_CONFIGKEYWORD": "open", "m_configs": ["Rise", "Fade", "Blush"],
                 "delayParamList": [0, 0.5, 1], "targetTranList": [
                    [0, [{"transform": "@Face"}]], [1, [{"transform": "@Face"}]], [2, [{"transform": "@Face"}]], [0, []]]},
                {"$type": "UIMGPlayAnimation"}],
                "children": [{"name": "Face", "components": [{"$type": "RectTransform"}, {"$type": "Stage.UI.Image"}, {"$type": "CanvasGroup"}]},
                             {"name": "Arm", "components": [{"$type": "ClipAnimation", "clip": "Slide", "playAutomatically": false}]}]})"},
        });
        card = Instantiate(Resources::Load<SceneObject>("Card"));
        content = card->GetComponent<UIMGConfigContent>();
        clipPlayer = card->GetComponent<UIMGPlayAnimation>();
        face = card->transform()->Find("Face");
        arm = card->transform()->Find("Arm");
        clipPlayer->AddFinishCallback([this] { ++finishes; });
        Quarters(1);
    }

    // Four of these frames make one second, which keeps the expected values exact in floating
    // point.
    static void Quarters(int count) { StepFrames(count, 0.25f); }
    float Alpha() const { return face->GetComponent<CanvasGroup>()->alpha(); }
    Color Tint() const { return face->GetComponent<Image>()->color(); }

    Ref<SceneObject> card;
    Ref<UIMGConfigContent> content;
    Ref<UIMGPlayAnimation> clipPlayer;
    Ref<Transform> face;
    Ref<Transform> arm;
    int finishes = 0;
};

TEST_F(MotionGraphics, ConfigsStartAfterTheirDelaysAndDisablingDropsOnlyThosePending) {
    std::string heard;
    content->AddOnPlayListener([&](const std::string& keyword) { heard = keyword; });
    card->GetComponent<UIMGConfigPlayer>()->Play();
    EXPECT_EQ(heard, "open");
    // Even a config with no delay starts in the next frame, not inside Play.
    EXPECT_TRUE(content->tweenList.empty());

    Quarters(3);
    // Rise has run 0.75 of its second: 10 + 8 * 0.75 = 16. Fade's delay ends in the second frame
    // and its tween moves in that same frame, so two frames give an alpha of 0.5.
    EXPECT_EQ(face->localPosition(), Vector3(0, 16, 0));
    EXPECT_EQ(Alpha(), 0.5f);
    // Disabled at 0.75 seconds, before Blush's delay of 1 is over. Rise and Fade have started and
    // run to their ends, while the tint stays white.
    content->setEnabled(false);
    Quarters(8);
    EXPECT_EQ(face->localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(Alpha(), 1);
    EXPECT_EQ(Tint(), Color::white());
}

TEST_F(MotionGraphics, AListenerThatRaisesKeepsNeitherTheOtherListenersNorTheNextContentFromPlaying) {
    const Ref<UIMGConfigContent> second = card->AddComponent<UIMGConfigContent>();
    second->m_configs = {Resources::Load<UIMGConfig>("Fade")};
    second->delayParamList = {0};
    second->targetsDict[0] = {{"face", face}};
    std::vector<std::string> heard;
    content->AddOnPlayListener([](const std::string&) { throw Error("a script's error"); });
    content->AddOnPlayListener([&](const std::string& keyword) { heard.push_back(keyword); });
    second->AddOnPlayListener([&](const std::string&) { heard.push_back("second"); });
    const auto player = card->GetComponent<UIMGConfigPlayer>();
    // The player gathered its contents when it woke, so one added afterwards is unknown to it
    // until the list is refreshed.
    player->RefreshContentList();
    const Testing::LogCapture log;
    player->Play();
    // The first listener's error is caught and logged for that listener, so the next listener and
    // the next content still get their turn.
    EXPECT_EQ(log.Count("a script's error"), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"open", "second"}));
    Quarters(1);
    EXPECT_EQ(second->tweenList.size(), 1u) << "the second content plays";
}

TEST_F(MotionGraphics, StopKillsTweensButNotDelaysAndScriptsResetAndSkip) {
    content->Play();
    Quarters(1);
    content->Stop();
    Quarters(8);
    // Rise was killed after a quarter: 10 + 8 * 0.25 = 12. Blush was still waiting at that moment,
    // so it plays later and ends red.
    EXPECT_EQ(face->localPosition().y, 12);
    EXPECT_EQ(Tint(), Color::red());

    Testing::Script script;
    script.Set("player", card->GetComponent<UIMGConfigPlayer>());
    // Called by name from a script, so the names in these strings must match what is exposed to
    // scripts. Reset puts targets at their start values, and skip puts them at their end values.
    script.Run("player:ResetContentStatus()");
    EXPECT_EQ(face->localPosition(), Vector3(0, 10, 0));
    EXPECT_EQ(Alpha(), 0);
    script.Run("player:Skip()");
    EXPECT_EQ(face->localPosition(), Vector3(0, 18, 0));
    EXPECT_EQ(Alpha(), 1);

    // The gradient runs towards its position 0 here, so the tint ends at the blue key instead of
    // the red one.
    Resources::Load<UIMGConfigColorChg>("Blush")->PlayColorGradient(0, face);
    Quarters(2);
    EXPECT_EQ(Tint(), Color::blue());
}

TEST_F(MotionGraphics, BadIndexesAndTargetsWithoutTheirPartsAreLogged) {
    const Testing::LogCapture log;
    // Puts a null config at index 3, which has no delay and no targets either.
    content->m_configs.push_back(nullptr);
    DestroyImmediate(face->GetComponent<CanvasGroup>());
    DestroyImmediate(face->GetComponent<Image>());
    content->Play();
    content->Stop(5);
    content->Skip(3);
    // One second is enough for both delays, so Fade and Blush each reach Face after the component
    // they need has been removed.
    Quarters(4);
    // From here the target itself is gone. The skip and the play that follow add no line to the
    // log.
    DestroyImmediate(face->sceneObject());
    Quarters(4);
    content->Skip();
    content->Play(0);
    New<UIMGConfigChgSprite>()->Play({{"arm", arm}});
    clipPlayer->clipName = "Missing";
    clipPlayer->SkipAniStatus(false);
    const auto pathPlayer = card->AddComponent<UIMGTLConfigPlayer>();
    // Slide exists, but as an animation clip and not a config, so it is reported like a missing
    // path. The second request for Missing adds no further line.
    for (const char* path : {"Missing", "Slide", "Missing"})
        pathPlayer->Play(path);
    // The whole log is compared, so an extra, repeated or reordered message fails as well.
    EXPECT_EQ(
        log.lines(),
        (std::vector<std::string>{
            "UIMGConfigContent => Play(), index: 3 no in targetDict", "UIMGConfig => Stop(): index: 5 is out of range",
            "UIMGConfig => Skip(): config[3] is null", "UIMGConfig => the target Face has no CanvasGroup",
            "UIMGConfig => the target Face has no Image", "UIMGConfig => the target Arm has no Image",
            "UIMGActiveAnimation => Arm has no clip Missing", "UIMGTLConfigPlayer => Card(Clone) has no config Missing",
            "UIMGTLConfigPlayer => Card(Clone) has no config Slide"}));
}

TEST_F(MotionGraphics, RelativeMovesWriteIntoTheAsset) {
    const Ref<Translate> config = New<Translate>();
    const Ref<Translate::TweenData> move = config->GetTweenData(Translate::TweenType::Pos);
    const UIMGConfig::Targets targets{{"", arm}};
    move->active = move->relativeMove = move->toTheEnd = true;
    move->endValue = {0, 100, 0};
    arm->setPosition({5, 5, 0});
    // Three entries come back although Pos is the one kind that is active.
    EXPECT_EQ(config->Play(targets)->size(), 3u);
    Quarters(4);
    config->Skip(targets);
    // The relative move of 100 is applied twice, by the play and again by the skip: 5 + 100 + 100
    // = 205. The start written back into the config is where the target stood before the play.
    EXPECT_EQ(arm->position(), Vector3(5, 205, 0));
    EXPECT_EQ(move->startValue, Vector3(5, 5, 0));

    move->toTheEnd = false;
    config->Play(targets);
    // Without toTheEnd the stored start also counts as an offset: (5, 205) plus (5, 5) is (10,
    // 210). The target is placed there inside Play, before any frame has run.
    EXPECT_EQ(arm->position(), Vector3(10, 210, 0));
    Quarters(4);
    // The end value now holds a position in the world, so playing changes the config for whoever
    // uses it next.
    EXPECT_EQ(arm->position(), move->endValue);
}

TEST_F(MotionGraphics, ThePathPlayerReturnsItsTargetToTheSnapshot) {
    // This player has no target set and the test has not yet added a UIMGSystem, so the call has
    // nothing to record and must just return.
    card->AddComponent<UIMGTLConfigPlayer>()->RecordStatus();
    SceneObject::Create()->AddComponent<UIMGSystem>();
    const auto player = card->AddComponent<UIMGTLConfigPlayer>();
    player->targets[0].transform = arm;
    player->RecordStatus();
    // A path that finds no config must leave the recorded snapshot as it was.
    player->Play("Missing");
    player->Play("Rise");
    Quarters(1);
    EXPECT_EQ(arm->localPosition().y, 12);
    player->ResetStatus();
    // The extra frame would show a tween that survived the reset, since Rise has three quarters of
    // its run left. The scale is checked too, because Rise set it as well.
    Quarters(1);
    EXPECT_EQ(arm->localPosition(), Vector3::zero());
    EXPECT_EQ(arm->localScale(), Vector3::one());
}

// A pose recorded while the card's screen was hidden, before the player first woke, was dropped.
// A content skipped or reset under a hidden screen, before it first woke, knew none of its targets yet, and a player
// none of its contents, and they left them as they were.
TEST_F(MotionGraphics, AContentUnderAHiddenScreenSkipsAndResetsItsTargets) {
    const Ref<SceneObject> screen = SceneObject::Create("Screen");
    // Cards made under an inactive parent do not wake, so nothing has yet been prepared when the
    // calls below come. Skip must give Rise's end values and reset its start values all the same.
    screen->SetActive(false);
    const Ref<SceneObject> hidden = Instantiate(Resources::Load<SceneObject>("Card"), screen->transform());
    const Ref<UIMGConfigContent> later = hidden->GetComponent<UIMGConfigContent>();
    const Ref<Transform> hiddenFace = hidden->transform()->Find("Face");
    later->Skip();
    EXPECT_EQ(hiddenFace->localPosition().y, 18);
    EXPECT_EQ(hiddenFace->localScale(), Vector3(3, 3, 3));
    later->ResetConfigStatus();
    EXPECT_EQ(hiddenFace->localPosition().y, 10);
    EXPECT_EQ(hiddenFace->localScale(), Vector3(2, 2, 2));

    // So does a player of the contents, whose list was still empty.
    const Ref<SceneObject> other = Instantiate(Resources::Load<SceneObject>("Card"), screen->transform());
    other->GetComponent<UIMGConfigPlayer>()->Skip();
    EXPECT_EQ(other->transform()->Find("Face")->localPosition().y, 18);
}

// A player stopped while its object was being put together, before it woke and before its contents came, still takes
// them when it wakes.
TEST_F(MotionGraphics, APlayerStoppedBeforeItsContentsCameTakesThemAtItsWake) {
    const Ref<SceneObject> made = SceneObject::Create("Made");
    // Inactive from the start, so adding a component does not wake it.
    made->SetActive(false);
    const Ref<UIMGConfigPlayer> player = made->AddComponent<UIMGConfigPlayer>();
    // Stopping walks the list of contents while it is still empty. That must not mark the list as
    // complete, or the content added next would be left out at the wake.
    player->Stop();
    const Ref<UIMGConfigContent> added = made->AddComponent<UIMGConfigContent>();
    made->SetActive(true);
    ASSERT_EQ(player->contentList.size(), 1u);
    EXPECT_EQ(player->contentList[0], added);
}

// A clip player looks for its clip before its first frame: played or skipped sooner, as soon as its card was made or
// under a hidden screen, it had none and did nothing.
TEST_F(MotionGraphics, AClipPlayerPlaysAndSkipsBeforeItsFirstFrame) {
    for (const bool isHidden : {false, true}) {
        SCOPED_TRACE(isHidden);
        const Ref<SceneObject> screen = SceneObject::Create("Screen");
        screen->SetActive(!isHidden);
        const Ref<SceneObject> made = Instantiate(Resources::Load<SceneObject>("Card"), screen->transform());
        const Ref<UIMGPlayAnimation> player = made->GetComponent<UIMGPlayAnimation>();
        const Ref<Transform> madeArm = made->transform()->Find("Arm");
        // The hidden card is skipped and then shown, and the visible one is played in the very
        // frame it was made. Both must end at the clip's last value, 4.
        if (isHidden) {
            player->SkipAniStatus(false);
            screen->SetActive(true);
        } else {
            player->Play();
        }
        // 1.25 seconds cover the whole clip of one second. For the skipped card they also show
        // that its first frame does not reset the pose.
        Quarters(5);
        EXPECT_EQ(madeArm->localPosition().x, 4);
    }
}

TEST_F(MotionGraphics, ThePathPlayerRecordsUnderAHiddenScreen) {
    SceneObject::Create()->AddComponent<UIMGSystem>();
    card->SetActive(false);
    // Added to an inactive card, so the player has not woken when it records. The odd pose (3, 4)
    // tells a true snapshot from a default zero.
    const auto player = card->AddComponent<UIMGTLConfigPlayer>();
    player->targets[0].transform = arm;
    arm->setLocalPosition({3, 4, 0});
    player->RecordStatus();
    card->SetActive(true);
    player->Play("Rise");
    Quarters(1);
    player->ResetStatus();
    EXPECT_EQ(arm->localPosition(), Vector3(3, 4, 0));
}

TEST_F(MotionGraphics, ClipsStepInUnscaledTimeToggleAndNotifyOnce) {
    // Game time stands still, yet the clip moves, because the stepper counts unscaled time until
    // it is told otherwise.
    Time::setTimeScale(0);
    clipPlayer->playDirection = Direction::Toggle;
    clipPlayer->Play();
    Quarters(3);
    EXPECT_EQ(arm->localPosition().x, 3);
    // The toggle turns round where the clip stands: three quarters forward gave 3, and one quarter
    // back gives 2.
    clipPlayer->Play();
    Quarters(1);
    EXPECT_EQ(arm->localPosition().x, 2);
    clipPlayer->SetUseUnscaleTime(false);
    // On scaled time with a scale of 0 the clip stays at 2.
    Quarters(1);
    EXPECT_EQ(arm->localPosition().x, 2);

    Time::setTimeScale(1);
    // The direction is backward at this point, so the skip goes to 0 and not to 4. The finish
    // callback comes with a later frame rather than inside the call, and comes once.
    clipPlayer->SkipAni();
    EXPECT_EQ(finishes, 0);
    Quarters(3);
    EXPECT_EQ(arm->localPosition().x, 0);
    EXPECT_EQ(finishes, 1);
}

TEST_F(MotionGraphics, ALoopNeverNotifiesAndAnInactiveTargetPlaysOnlyOnRequest) {
    arm->sceneObject()->SetActive(false);
    clipPlayer->isloop = true;
    clipPlayer->Play();
    // By default, playing on an inactive target leaves it inactive; EnableThenPlay is what
    // switches it on.
    EXPECT_FALSE(arm->sceneObject()->activeSelf());
    clipPlayer->ifDisabledOnPlay = EnableCondition::EnableThenPlay;
    clipPlayer->Play();
    // 2.25 seconds of a one-second loop leave a quarter of a round, so x is 4 * 0.25 = 1. The two
    // rounds completed on the way report no finish.
    Quarters(9);
    EXPECT_EQ(arm->localPosition().x, 1);
    clipPlayer->SkipAniStatus(false);
    Quarters(2);
    EXPECT_EQ(arm->localPosition().x, 4);
    EXPECT_EQ(finishes, 0);

    clipPlayer->clipName = "Missing";
    clipPlayer->ResetAniStatus(true);
    // With no clip to move there is nothing to wait for, but the caller is still told that the
    // skip is over.
    clipPlayer->SkipAni();
    EXPECT_EQ(finishes, 1);
    clipPlayer->target = nullptr;
    // A null target must be passed over without an error.
    clipPlayer->SkipAniStatus(true);
}

TEST_F(MotionGraphics, ANumberThatIsNoDirectionIsLoggedAndPlaysNothing) {
    // Numbers above, below and just beside the named directions, as content or scripts could store
    // them in the enum.
    for (const int direction : {5, -3, 2}) {
        const Testing::LogCapture log;
        clipPlayer->playDirection = static_cast<Direction>(direction);
        clipPlayer->Play();
        Quarters(2);
        EXPECT_EQ(arm->localPosition().x, 0) << direction;
        clipPlayer->SkipAniStatus(true);
        clipPlayer->ResetAniStatus(true);
        Quarters(1);
        EXPECT_EQ(arm->localPosition().x, 0) << direction;
        EXPECT_EQ(finishes, 0) << direction;
        // Play, skip and reset log one message each. The capture is made anew for each number, so
        // the counts do not add up.
        EXPECT_EQ(log.Count("is no direction"), 3) << direction;
    }
}

TEST_F(MotionGraphics, AListFinishesAfterItsLastGap) {
    const auto list = SceneObject::Create()->AddComponent<UIMGItemListPreview>();
    for (const int kind : {99, 1, 2, 0})
        list->AddToPlayList(card, kind);
    // Four were added and three kept: a kind the list cannot use is left out at once and takes up
    // no gap later.
    ASSERT_EQ(list->m_playList.size(), 3u);

    int ends = 0;
    list->AddFinishCallback([&] { ++ends; });
    list->m_delayTime = -1;
    // A negative gap plays nothing and reports no end, which is why the count below is still 0 and
    // then exactly 1.
    list->ExcutePlayList();
    list->m_delayTime = 0.5f;
    list->ExcutePlayList();
    // Three entries with gaps of 0.5 seconds end at 1.5. Five quarters are 1.25, so the sixth
    // brings the end.
    Quarters(5);
    EXPECT_EQ(ends, 0);
    EXPECT_GT(arm->localPosition().x, 0);
    Quarters(1);
    EXPECT_EQ(ends, 1);
    list->m_delayTime = 0;
    // Without gaps the whole list runs inside the call, and the end is reported before it returns.
    list->ExcutePlayList();
    EXPECT_EQ(ends, 2);
}

// Content may list the keys of a curve or gradient out of the order of their times, and a config only eases or tints
// right with them in order: it takes them so, and names each such field.
TEST(MotionGraphicsContent, CurvesAndGradientsThatContentListsOutOfOrderAreTakenInOrderAndNamed) {
    const Testing::LogCapture log;
    Testing::Pack({{"builtin.ab/Curved.asset", R"({"$type": "UIMGConfigTranslate", "datas": [
        {"active": true, "tweenType": "Pos", "activeVal": "X", "isLocal": true, "duration": 1, "endValue": [8, 0, 0],
         "usingCurve": "AnimCurve", "curve": {"keys": [[1, 1, 1, 1], [0, 0, 1, 1]]}}]})"},
                   {"builtin.ab/Flush.asset", R"({"$type": "UIMGConfigColorChg", "duration": 1,
        "m_ColorGradient": {"colorKeys": [["#FF0000", 1], ["#0000FF", 0]]}})"}});
    const Ref<SceneObject> target = SceneObject::Create("Target");
    const Ref<Image> image = target->AddComponent<Image>();
    Resources::Load<Translate>("Curved")->Play({{"", target->transform()}});
    Resources::Load<UIMGConfigColorChg>("Flush")->Play({{"", target->transform()}});
    StepFrames(2, 0.25f);
    // In the right order the curve is a straight line, so half the time gives half of 8.
    EXPECT_FLOAT_EQ(target->transform()->localPosition().x, 4);
    // The tint is eased rather than even: after half the time it is three quarters of the way from
    // blue to red.
    EXPECT_EQ(image->color(), Color(0.75f, 0, 0.25f, 1));
    for (const char* field : {"UIMGConfigTranslate) lists the keys of its curve of Pos out of",
                              "UIMGConfigColorChg) lists the keys of its m_ColorGradient out of"})
        EXPECT_GE(log.Count(field), 1) << field;
}

// A record in content names its type and what it changes; what it leaves out is what a record of that type starts
// with: every axis, local space and a run of one second.
TEST(MotionGraphicsContent, ARecordThatLeavesFieldsOutTakesTheDefaultsOfItsType) {
    Testing::Pack({{"builtin.ab/Bare.asset", R"({"$type": "UIMGConfigTranslate", "datas": [
        {"active": true, "tweenType": "Pos", "endValue": [4, 8, 12]},
        {"active": true, "tweenType": "Rotate", "endValue": [0, 90, 0]},
        {"active": true, "tweenType": "Scale", "startValue": [1, 1, 1], "endValue": [3, 3, 3]}]})"}});
    const Ref<SceneObject> parent = SceneObject::Create("Parent");
    // The parent is moved and turned, so a move made in world space would end at a different local
    // position from the one expected below.
    parent->transform()->setPosition(Vector3(100, 0, 0));
    parent->transform()->setEulerAngles(Vector3(0, 0, 90));
    const Ref<SceneObject> target = SceneObject::Create("Target");
    target->transform()->SetParent(parent->transform(), false);
    const Ref<Translate> config = Resources::Load<Translate>("Bare");
    for (const Ref<Translate::TweenData>& record : config->datas) {
        EXPECT_EQ(record->activeVal, Translate::ValType::All) << int(record->tweenType);
        EXPECT_TRUE(record->isLocal) << int(record->tweenType);
        EXPECT_EQ(record->duration, 1) << int(record->tweenType);
    }

    config->Play({{"", target->transform()}});
    StepFrames(2, 0.25f);
    const Vector3 half = target->transform()->localPosition();
    EXPECT_GT(half.x, 0);
    EXPECT_LT(half.x, 4) << "half-way after half a second";
    // Z has further to go than Y, 12 against 8, so this shows both axes moving in proportion and
    // not x alone.
    EXPECT_GT(half.z, half.y);
    EXPECT_GT(target->transform()->localScale().x, 1);
    EXPECT_LT(target->transform()->localScale().x, 3);
    // With the two frames before, 1.25 seconds have passed, enough for the default run of one
    // second.
    StepFrames(3, 0.25f);
    EXPECT_EQ(target->transform()->localPosition(), Vector3(4, 8, 12)) << "moved in the parent's space";
    EXPECT_NEAR(target->transform()->localEulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(target->transform()->localScale(), Vector3(3, 3, 3));

    // A record that scripts make without a type still starts from nothing.
    const Ref blank = New<Translate::TweenData>();
    EXPECT_EQ(blank->activeVal, Translate::ValType::None);
    EXPECT_FALSE(blank->isLocal);
    EXPECT_EQ(blank->duration, 0);
}

// Content may give the stepper an animator, which advanced on its own as well as by the stepper's steps: the game's
// time was added to the stepper's, so a play forward ran at twice the speed, or nine times at a time scale of 8, and a
// play backward stood still and never finished.
TEST(MotionStepper, AnAnimatorMovesByTheSteppersClockAlone) {
    Testing::Pack({
        {"builtin.ab/Open.asset", R"({"$type": "AnimationClip", "curves": [
            {"path": "", "property": "localPosition.x", "keys": [[0, 0, 4, 4], [1, 4, 4, 4]]}]})"},
        {"builtin.ab/Opener.asset", R"({"$type": "AnimatorController", "states": [{"name": "open", "clip": "Open"}]})"},
        {"builtin.ab/Door.template", R"({"components": [{"$type": "Animator", "controller": "Opener"}]})"},
    });
    struct Case {
        float timeScale;
        bool useUnscaleTime;
        Direction direction;
        float halfway;
    };
    // The clip covers 4 units in a second, so a quarter second gives 1 forward, or 4 - 1 = 3
    // backward, whatever the time scale when unscaled time is used. On scaled time a scale of 2
    // doubles that to 2, and a scale of 0 gives 0.
    for (const Case& c : {Case{1, true, Direction::Forward, 1}, Case{8, true, Direction::Forward, 1},
                          Case{0, true, Direction::Reverse, 3}, Case{1, true, Direction::Reverse, 3},
                          Case{2, false, Direction::Forward, 2}, Case{0, false, Direction::Forward, 0}}) {
        SCOPED_TRACE(Format("time scale {0}, direction {1}", c.timeScale, static_cast<int>(c.direction)));
        const Ref<SceneObject> door = Instantiate(Resources::Load<SceneObject>("Door"));
        const Ref<UIMGActiveAnimation> stepper = door->AddComponent<UIMGActiveAnimation>();
        // The animator has to be handed over before Play, so that the stepper drives it from the
        // first step.
        stepper->m_Animator = door->GetComponent<Animator>();
        stepper->useUnscaleTime = c.useUnscaleTime;
        int finishes = 0;
        stepper->onFinished = [&] { ++finishes; };
        Time::setTimeScale(c.timeScale);
        stepper->Play("open", c.direction);
        StepFrames(2, 0.125f);
        EXPECT_FLOAT_EQ(door->transform()->localPosition().x, c.halfway) << "a quarter of a second in";
        EXPECT_EQ(finishes, 0);
        // A clip on stopped time does not reach its end, so there is no finish to check.
        if (c.timeScale == 0 && !c.useUnscaleTime)
            continue;
        if (c.direction == Direction::Reverse) {
            // Stopping a backward play part-way puts it at its end, 0, and reports the finish once
            // by the next frame.
            stepper->Stop();
            StepFrames();
            EXPECT_FLOAT_EQ(door->transform()->localPosition().x, 0) << "stopped";
            EXPECT_EQ(finishes, 1);
            continue;
        }
        // One more second makes 1.25 in all, past the clip's end at both time scales in use here.
        StepFrames(8, 0.125f);
        EXPECT_FLOAT_EQ(door->transform()->localPosition().x, c.direction == Direction::Forward ? 4 : 0);
        EXPECT_EQ(finishes, 1);
    }
    Time::setTimeScale(1);
}

} // namespace

} // namespace Vesk
