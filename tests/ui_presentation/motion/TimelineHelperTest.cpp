/*
 * Drives TimelineDirectorHelper through playing, stopping, reversing, skipping, muting and
 * loading, and checks what its callers hear. The content is JSON, packed for a template or, in the
 * load tests, served by the resource manager. A helper wraps the director of a given object, or
 * makes an object of its own when created from a number, and that decides what goes with its last
 * release. Loads are counted: a LoadTimelineAsset is matched by one OnDestroy, and the timeline
 * stays until the count is back at 0. Frames have known lengths, so times and positions can be
 * compared as numbers.
 */
#include "platform/animation/ClipAnimation.h"
#include "platform/assets/Resources.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "support/Script.h"
#include "ui_presentation/motion/TimelineDirectorHelper.h"
#include "ui_presentation/motion/UIMGItemListPreview.h"
#include "ui_presentation/motion/UIMGPlayAnimation.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

// Runs x from 0 to 4 in one second. The tangents of 4 equal that slope, so the curve is a straight
// line and half a second gives 2.
constexpr const char* SlideClip = R"({"$type": "AnimationClip", "curves": [
    {"property": "localPosition.x", "keys": [[0, 0, 4, 4], [1, 4, 4, 4]]}]})";

/// Two fades of one panel, and an event track whose clip player is skipped.
constexpr const char* ShowTimeline = R"({"$type": "TimelineAsset", "tracks": [
    {"$type": "GroupTrack", "name": "FadeIn", "children": [{"$type": "AnimationTrack", "name": "Panel", "clips": [
        {"$type": "AnimationTrackClip", "duration": 1, "clip": "Slide"}]}]},
    {"$type": "GroupTrack", "name": "FadeOut", "children": [{"$type": "AnimationTrack", "name": "PanelOut", "clips": [
        {"$type": "AnimationTrackClip", "start": 1, "duration": 1, "clip": "Slide"}]}]},
    {"$type": "EventTrack", "name": "Card", "clips": [{"$type": "EventClip", "start": 0.5, "message": "Play"}]},
    {"$type": "EventTrack", "name": "Badge", "clips": [{"$type": "EventClip", "start": 0.5, "message": "Play"}]}]})";

class TimelineHelperTest : public testing::Test {
protected:
    // The bindings leave PanelOut out, so the second fade has no object to move and Panel keeps
    // the x that the first one gave it. Card and Badge carry different kinds of player, a clip
    // player and a config player, because a skip has to reach both.
    TimelineHelperTest() {
        Pack({
            {"builtin.ab/Slide.asset", SlideClip},
            {"builtin.ab/Show.asset", ShowTimeline},
            {"builtin.ab/Grow.asset",
             R"({"$type": "UIMGConfigTranslate", "datas": [{"active": true, "tweenType": "Scale",
                "duration": 1, "startValue": [1, 1, 1], "endValue": [3, 3, 3], "tweenEase": "Linear"}]})"},
            {"builtin.ab/Screen.template", R"({
                "components": [{"$type": "Director", "timeline": "Show", "playOnAwake": false,
                                "bindings": {"Panel": "@Panel", "Card": "@Card", "Badge": "@Badge"}}],
                "children": [{"name": "Panel", "components": [{"$type": "Animator"}]},
                             {"name": "Badge", "components": [{"$type": "UIMGConfigPlayer"},
                                 {"$type": "UIMGConfigContent", "m_configs": ["Grow"], "delayParamList": [0],
                                  "targetTranList": [[0, [{"transform": "@Badge"}]]]}]},
                             {"name": "Card", "components": [{"$type": "UIMGPlayAnimation"}],
                              "children": [{"name": "Arm", "components": [
                                  {"$type": "ClipAnimation", "clip": "Slide", "playAutomatically": false}]}]}]})"},
        });
    }

    Ref<SceneObject> MakeScreen() { return Instantiate(Resources::Load<SceneObject>("Screen")); }

    static float X(const Ref<SceneObject>& screen, std::string_view path) {
        return screen->transform()->Find(path)->localPosition().x;
    }
};

TEST_F(TimelineHelperTest, ATemplatePlaysSkipsReversesAndResets) {
    const Ref<SceneObject> screen = MakeScreen();
    const auto helper = TimelineDirectorHelper::Create(screen);
    int finishes = 0, reversed = 0;
    // The callbacks add 1 and 10, so the sum tells which of them ran: 11 means each of them once.
    helper->InitEvents([&] { ++finishes; });
    helper->AddEvents([&] { finishes += 10; });
    StepFrames();

    helper->OnPlay();
    // Two frames of 0.25 bring the time to 0.5, half of the one second slide from 0 to 4, so x is
    // 2.
    StepFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(X(screen, "Panel"), 2);
    EXPECT_TRUE(helper->GetPlayState());
    helper->OnSkipEventTrack(false);
    EXPECT_FLOAT_EQ(X(screen, "Card/Arm"), 4) << "the bound clip player is skipped to its end";
    EXPECT_EQ(screen->transform()->Find("Badge")->localScale(), Vector3(3, 3, 3)) << "and so is the config player";

    // True leaves the finish callbacks out of this stop; false in the next one runs them.
    helper->OnStop(true);
    EXPECT_EQ(finishes, 0);
    helper->OnPlay();
    helper->OnStop(false);
    EXPECT_EQ(finishes, 11) << "each callback once a stop";

    // The second request replaces the first before a frame has passed. The 100 of the first must
    // never arrive, and the play starts from the timeline's end at 2 seconds.
    helper->SetReverse([&] { reversed += 100; });
    helper->SetReverse([&] { ++reversed; });
    EXPECT_DOUBLE_EQ(helper->GetCurTime(), 2);
    StepFrames(20, 0.25f);
    EXPECT_EQ(reversed, 1) << "the replaced play ends without its action";
    EXPECT_DOUBLE_EQ(helper->GetCurTime(), 0);
    EXPECT_FLOAT_EQ(X(screen, "Panel"), 0);

    // The reset leaves the panel in its end pose, x = 4, while the time reads 0 again. It runs no
    // finish callback, so the sum stays 11.
    helper->OnReset(true);
    EXPECT_DOUBLE_EQ(helper->GetCurTime(), 0) << "a stop forgets the time";
    EXPECT_FLOAT_EQ(X(screen, "Panel"), 4);
    EXPECT_EQ(finishes, 11);

    helper->OnMuteOtherGroups("FadeIn");
    const auto& tracks = helper->director()->timeline()->tracks;
    EXPECT_FALSE(tracks[0]->children[0]->muted);
    EXPECT_TRUE(tracks[1]->children[0]->muted);
    EXPECT_FALSE(tracks[1]->muted) << "a group passes the flag to its tracks";
    // True clears the muted flag here, so the argument says that the group is to play, not that it
    // is to be silent.
    helper->OnMuteGroup("FadeOut", true);
    EXPECT_FALSE(tracks[1]->children[0]->muted);
}

// Skips the same two players by two routes, the helper's event tracks and a UIMGItemListPreview.
// In both the card's callback throws in the middle; the error must be logged once and the badge
// still reach its end scale of 3.
TEST_F(TimelineHelperTest, AFinishCallbackThatRaisesDuringASkipLeavesNoPlayerUnskipped) {
    using Skip = void (*)(const Ref<SceneObject>& screen);
    const Skip byTimeline = [](const Ref<SceneObject>& screen) {
        TimelineDirectorHelper::Create(screen)->OnSkipEventTrack(true);
    };
    const Skip byList = [](const Ref<SceneObject>& screen) {
        const auto list = screen->AddComponent<UIMGItemListPreview>();
        list->AddToPlayList(screen->transform()->Find("Card")->sceneObject(), 1);
        list->AddToPlayList(screen->transform()->Find("Badge")->sceneObject(), 0);
        list->SkipListStatus(true);
    };
    for (const auto& [name, skip] : {std::pair("timeline", byTimeline), std::pair("list", byList)}) {
        const Ref<SceneObject> screen = MakeScreen();
        const auto card = screen->transform()->Find("Card")->GetComponent<UIMGPlayAnimation>();
        card->AddFinishCallback([] { throw Error("a script's error"); });
        StepFrames(1, 0.1f);
        card->Play();
        StepFrames(1, 0.1f);
        const LogCapture log;
        skip(screen);
        EXPECT_EQ(log.Count("a script's error"), 1) << name;
        EXPECT_FLOAT_EQ(X(screen, "Card/Arm"), 4) << name;
        EXPECT_EQ(screen->transform()->Find("Badge")->localScale(), Vector3(3, 3, 3))
            << "the player after the one that raised is skipped too, by the " << name;
        DestroyImmediate(screen);
    }
}

// Covers two moments for each speed: a bad speed at the request, which throws before anything is
// touched, and a bad speed set during the play, which ends it with a logged error and no call of
// the action.
TEST_F(TimelineHelperTest, ReversePlayRefusesASpeedThatNeverReachesTheStart) {
    const Ref<SceneObject> screen = MakeScreen();
    const auto helper = TimelineDirectorHelper::Create(screen);
    const LogCapture log;
    int reversed = 0;
    for (const float speed : {0.0f, -1.0f, NAN, INFINITY}) {
        helper->OnPlay();
        helper->SetTime(0.5f, false);
        helper->speed = speed;
        EXPECT_THROW(helper->SetReverse([&] { ++reversed; }), ArgumentError) << speed;
        EXPECT_DOUBLE_EQ(helper->GetCurTime(), 0.5) << "nothing changed before the check: " << speed;
        EXPECT_TRUE(helper->GetPlayState()) << speed;

        // A script may change the speed while it plays backwards.
        helper->speed = 1;
        helper->SetReverse([&] { ++reversed; });
        // The play starts at 2, and two frames of 0.25 at speed 1 take it to 1.5, where the bad
        // speed then ends it.
        StepFrames(2, 0.25f);
        helper->speed = speed;
        StepFrames(20, 0.25f);
        EXPECT_DOUBLE_EQ(helper->GetCurTime(), 1.5) << "the play ends where it was: " << speed;
        helper->speed = 1;
        StepFrames(20, 0.25f);
        EXPECT_DOUBLE_EQ(helper->GetCurTime(), 1.5) << "and does not start again: " << speed;
    }
    EXPECT_EQ(reversed, 0);
    // One message for each of the four speeds comes from the play that was ended; the refusals at
    // the request are thrown instead.
    EXPECT_EQ(log.Count("Reverse play needs a speed above 0"), 4);

    helper->SetReverse([&] { ++reversed; });
    StepFrames(20, 0.25f);
    EXPECT_EQ(reversed, 1) << "a good speed plays to the start again";
}

// Scripts may stop every task of the host, the reverse play with it, or destroy its core: a play asked for then
// only forgets the stopped reverse play, which stopped again on a core that is gone logged an error.
TEST_F(TimelineHelperTest, APlayAfterTheReversePlayWasStoppedFromOutsideStopsNothingAgain) {
    const Ref<SceneObject> screen = MakeScreen();
    const auto helper = TimelineDirectorHelper::Create(screen);
    StepFrames();
    const LogCapture log;
    helper->SetReverse([] {});
    StepFrames(1, 0.25f);
    CoroutineHelper::Instance()->DestroyCoroutineCore(BaseCoroutineHelper::DEFAULT_COROUTINEHELPER);
    helper->OnPlay();
    StepFrames(2, 0.25f);
    helper->OnStop(true);
    EXPECT_EQ(log.Count("StopCoroutine with error"), 0) << "a stopped play is not stopped again";
}

TEST_F(TimelineHelperTest, ATimeThatIsNotFiniteIsRefusedAndTheTimeStays) {
    const Ref<SceneObject> screen = MakeScreen();
    const auto helper = TimelineDirectorHelper::Create(screen);
    for (const float time : {NAN, INFINITY, -INFINITY}) {
        helper->SetTime(0.5f, true);
        EXPECT_THROW(helper->SetTime(time, false), ArgumentError) << time;
        EXPECT_DOUBLE_EQ(helper->GetCurTime(), 0.5) << time;
    }
}

TEST_F(TimelineHelperTest, DestroyingTheTemplateAtAnyFrameIsClean) {
    // Frame counts from 0 to 11 in steps of 0.25 destroy the screen at 0 to 2.75 seconds, so
    // before, during and after the 2 second timeline. Odd counts do it during or after a reverse
    // play. The helper outlives the screen each time, and its calls must then pass without effect,
    // with a duration of 0.
    for (int frames = 0; frames < 12; ++frames) {
        const Ref<SceneObject> screen = MakeScreen();
        const auto helper = TimelineDirectorHelper::Create(screen);
        helper->AddEvents([] {});
        helper->OnPlay();
        if (frames % 2)
            helper->SetReverse([] {});
        StepFrames(frames, 0.25f);
        DestroyImmediate(screen);
        helper->OnSkipEventTrack(true);
        helper->SetTime(0.5f, true);
        StepFrames(3, 0.25f);
        helper->OnDestroy();
        EXPECT_DOUBLE_EQ(helper->GetDuration(), 0);
    }
}

TEST_F(TimelineHelperTest, AFinishCallbackThatRaisesLetsTheOthersRunAndTheTeardownEnd) {
    const auto helper = TimelineDirectorHelper::Create(3);
    int finishes = 0;
    // The raising callback is registered first, so the count of the one behind it shows that the
    // error ended only its own callback.
    helper->InitEvents([] { throw Error("a script's error"); });
    helper->AddEvents([&] { ++finishes; });
    const Ref<SceneObject> created = helper->director()->sceneObject();
    const Testing::LogCapture log;
    helper->OnPlay();
    helper->OnStop(false);
    EXPECT_EQ(finishes, 1);
    // OnDestroy stops the director once more with the callbacks in place, which gives the second
    // count and the second logged error.
    helper->OnDestroy();
    EXPECT_EQ(finishes, 2);
    EXPECT_EQ(log.Count("a script's error"), 2);
    EXPECT_FALSE(created) << "the object that the helper made went with its last reference";
}

// A stop that leaves the finish callbacks out took them away for its length, and lost them for good when another
// listener of the director raised out of it.
TEST_F(TimelineHelperTest, AStopWithoutCallbacksKeepsThemWhenAnotherListenerOfTheDirectorRaises) {
    const auto helper = TimelineDirectorHelper::Create(MakeScreen());
    int finishes = 0, raises = 1;
    helper->AddEvents([&] { ++finishes; });
    // Only the first stop raises. The second one then has to reach exactly one finish callback,
    // neither lost nor registered twice.
    helper->director()->stopped += [&](const Ref<Director>&) {
        if (raises-- > 0)
            throw Error("a script's listener");
    };
    const Testing::LogCapture log;
    helper->OnPlay();
    helper->OnStop(true);
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(log.Count("a script's listener"), 1);
    helper->OnPlay();
    helper->OnStop(false);
    EXPECT_EQ(finishes, 1);
}

// Both helpers listen to the one director of the screen, and releasing one may take away its own
// callbacks only. The sum is 1 + 10 = 11 after the release, 12 after the next stop, and 12 + 1 +
// 100 = 113 once another callback is added.
TEST_F(TimelineHelperTest, AHelperLetGoOfLeavesTheOtherHelpersOfItsDirectorTheirFinishCallbacks) {
    for (const bool isDestroyed : {false, true}) {
        const Ref<SceneObject> screen = MakeScreen();
        const auto kept = TimelineDirectorHelper::Create(screen);
        const auto gone = TimelineDirectorHelper::Create(screen);
        int finishes = 0;
        kept->AddEvents([&] { ++finishes; });
        gone->AddEvents([&] { finishes += 10; });
        isDestroyed ? gone->OnDestroy() : gone->OnDispose();
        EXPECT_EQ(finishes, 11) << "letting go stops the director once, " << isDestroyed;
        kept->OnStop(false);
        EXPECT_EQ(finishes, 12) << isDestroyed;
        kept->AddEvents([&] { finishes += 100; });
        kept->OnStop(false);
        EXPECT_EQ(finishes, 113) << isDestroyed;
    }
}

TEST_F(TimelineHelperTest, TracksAreMutedByTheIndexesOfATable) {
    const auto helper = TimelineDirectorHelper::Create(MakeScreen());
    Script script;
    helper->OnMuteTracksByIdx(script.Run("return {1, 3}").Get<Ref<LuaTable>>());
    std::vector<bool> muted;
    for (const Ref<Track>& track : helper->director()->timeline()->GetOutputTracks())
        muted.push_back(track->muted);
    EXPECT_THAT(muted, testing::ElementsAre(true, false, true, false)) << "the two animation and two event tracks";

    // The fifty entries of 99 fit none of the four tracks, and the 0 comes too late to count,
    // because the table is read only up to its 50th entry.
    helper->OnMuteTracksByIdx(
        script.Run("local t = {} for i = 1, 50 do t[i] = 99 end t[51] = 0 return t").Get<Ref<LuaTable>>());
    EXPECT_TRUE(helper->director()->timeline()->GetOutputTracks()[0]->muted) << "the 51st entry is not seen";
}

TEST_F(TimelineHelperTest, WithoutADirectorNothingHappens) {
    const LogCapture log;
    const auto helper = TimelineDirectorHelper::Create(SceneObject::Create("Bare"));
    EXPECT_EQ(log.Count("TimelineDirectorHelper Bare has no PlayableDirector"), 1);
    helper->OnPlay();
    helper->SetReverse([] { ADD_FAILURE(); });
    helper->OnMuteOtherGroups("FadeIn");
    StepFrames(3);
    EXPECT_FALSE(helper->GetPlayState());
    EXPECT_EQ(helper->GetDuration(), 0);
}

class TimelineLoadTest : public testing::Test {
protected:
    // Show.ab holds the timeline beside the clip it uses, while Clip.ab holds a plain clip, which
    // serves as an asset of the wrong type. Helpers created from a number put their object under
    // URoot, so that is created here first.
    TimelineLoadTest() {
        StartResourceManager({
            {"Arbor/UI/Timeline/Show.ab/Slide.asset", SlideClip},
            {"Arbor/UI/Timeline/Show.ab/Show.asset", ShowTimeline},
            {"Arbor/UI/Timeline/Clip.ab/Clip.asset", SlideClip},
        });
        SceneObject::Create("URoot");
    }
};

TEST_F(TimelineLoadTest, TheAssetIsCountedAndALoadFailsAgainForEveryCaller) {
    const auto helper = TimelineDirectorHelper::Create(7);
    const Ref<SceneObject> made = SceneObject::Find("URoot/TimelineSystem/7");
    ASSERT_TRUE(made);
    int successes = 0, errors = 0;
    helper->LoadTimelineAsset(
        "Arbor/UI/Timeline/Show.ab", [&] { ++successes; }, [&] { ++errors; });
    helper->LoadTimelineAsset(
        "Arbor/UI/Timeline/Show.ab", [&] { ++successes; }, [&] { ++errors; });
    EXPECT_EQ(successes, 0) << "the second hears how the first load ends";
    RunUntil([&] { return successes == 2; });
    EXPECT_NEAR(helper->GetDuration(), 2, 1e-9);

    // Two loads were counted, so the first release keeps the timeline. The second brings the count
    // to 0 and takes the helper's own object along.
    helper->OnDestroy();
    EXPECT_TRUE(helper->director()->timeline());
    helper->OnDestroy();
    EXPECT_FALSE(helper->director());
    EXPECT_FALSE(made);

    const LogCapture log;
    const auto failing = TimelineDirectorHelper::Create(8);
    failing->LoadTimelineAsset(
        "Arbor/UI/Timeline/Missing.ab", [&] { ++successes; }, [&] { ++errors; });
    RunUntil([&] { return errors == 1; });
    // The failure is known by now, so this caller hears it inside the call, with no frames in
    // between. It still adds to the count, which therefore reads 2.
    failing->LoadTimelineAsset(
        "Arbor/UI/Timeline/Missing.ab", [&] { ++successes; }, [&] { ++errors; });
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(failing->_refCount, 2);

    // Cached now, so the next helper hears at once, inside the load, and may let go of it there.
    const auto keeper = TimelineDirectorHelper::Create(10);
    keeper->LoadTimelineAsset(
        "Arbor/UI/Timeline/Show.ab", [&] { ++successes; }, nullptr);
    RunUntil([&] { return successes == 3; });
    const auto quick = TimelineDirectorHelper::Create(11);
    // The callback destroys the helper in the middle of its own load, so LoadTimelineAsset has to
    // bear that the director is gone once the callback returns.
    quick->LoadTimelineAsset(
        "Arbor/UI/Timeline/Show.ab", [&] { quick->OnDestroy(); }, nullptr);
    EXPECT_FALSE(quick->director());
    EXPECT_TRUE(keeper->director()->timeline()) << "the cached asset stays with its other holder";

    const auto other = TimelineDirectorHelper::Create(9);
    // Success means that the bundle loaded, not that it held a timeline: the callback runs, yet
    // the director stays without one. The binding further down then has no track to go to and must
    // pass without effect.
    other->LoadTimelineAsset(
        "Arbor/UI/Timeline/Clip.ab", [&] { ++successes; }, nullptr);
    RunUntil([&] { return successes == 4; });
    EXPECT_FALSE(other->director()->timeline()) << "a clip is no timeline";
    other->AddGameObjectBinding("Panel", SceneObject::Create());

    // The helpers let go of their loads, as their views would: a bundle they held would stay cached for the next test.
    keeper->OnDestroy();
    other->OnDestroy();
}

// A caller that let go twice took the count below 0: the next caller then counted for nothing, and never heard of its
// load.
TEST_F(TimelineLoadTest, LettingGoAgainLeavesTheNextCallersTheirAsset) {
    const Ref<SceneObject> screen = SceneObject::Create("Screen");
    // The director belongs to the test's own object, so the last release takes only the timeline
    // from it and the same helper can load again.
    const Ref<Director> director = screen->AddComponent<Director>();
    const auto helper = TimelineDirectorHelper::Create(screen);
    int loaded = 0;
    const auto load = [&] {
        helper->LoadTimelineAsset(
            "Arbor/UI/Timeline/Show.ab", [&] { ++loaded; }, nullptr);
    };
    load();
    RunUntil([&] { return loaded == 1; });
    helper->OnDestroy();
    // One release more than there were loads. The count must stay at 0: from -1 the two loads
    // below would bring it only to 1, and the first release after them would already drop the
    // timeline.
    helper->OnDestroy();
    EXPECT_EQ(helper->_refCount, 0);
    EXPECT_FALSE(director->timeline());

    load();
    load();
    RunUntil([&] { return loaded == 3; });
    helper->OnDestroy();
    EXPECT_TRUE(director->timeline()) << "the other caller still plays it";
    helper->OnDestroy();
    EXPECT_FALSE(director->timeline());
    DestroyImmediate(screen);
}

TEST_F(TimelineLoadTest, EveryCallerOfALoadUnderWayHearsOnceHowItEnds) {
    const LogCapture log;
    for (const auto& [path, isLoaded] :
         {std::pair("Arbor/UI/Timeline/Show.ab", true), std::pair("Arbor/UI/Timeline/Missing.ab", false)}) {
        const auto helper = TimelineDirectorHelper::Create(13);
        const Ref<SceneObject> panel = SceneObject::Create("Panel");
        std::vector<std::string> heard;
        for (const char* caller : {"first", "second", "third"})
            helper->LoadTimelineAsset(
                path,
                [&, caller] {
                    heard.push_back(std::string(caller) + " loaded");
                    // The panel starts without an Animator. Binding it to an animation track adds
                    // one, which shows that the timeline was already in place when the callback
                    // ran.
                    helper->AddGameObjectBinding("Panel", panel);
                },
                [&, caller] { heard.push_back(std::string(caller) + " failed"); });
        RunUntil([&] { return heard.size() >= 3; });
        StepFrames(2);
        const std::string outcome = isLoaded ? " loaded" : " failed";
        EXPECT_THAT(heard, ElementsAre("first" + outcome, "second" + outcome, "third" + outcome)) << path;
        if (isLoaded)
            EXPECT_TRUE(panel->GetComponent<Animator>()) << "the callers bound the panel to its track";
        for (int i = 0; i < 3; ++i)
            helper->OnDestroy();
    }
}

/// A timeline in bundles of their own, so that each load is the first of its bundle, and one more that stays cached.
class TimelineLetGoTest : public testing::Test {
protected:
    // Each bundle has its own copy of the clip and the timeline. A bundle loaded before could be
    // answered from the cache, and most cases below need a load that is still under way.
    TimelineLetGoTest() {
        Sources sources;
        for (const char* bundle : {"A", "B", "C", "D", "Kept"}) {
            sources.emplace_back(Format("Arbor/UI/Timeline/{0}.ab/Slide.asset", bundle), SlideClip);
            sources.emplace_back(Format("Arbor/UI/Timeline/{0}.ab/{0}.asset", bundle), ShowTimeline);
        }
        StartResourceManager(sources);
    }
};

TEST_F(TimelineLetGoTest, LettingGoOfALoadUnderWayTellsItsCallersAndTheNextLoadWorks) {
    const auto keeper = TimelineDirectorHelper::Create(14);
    int kept = 0;
    keeper->LoadTimelineAsset(
        "Arbor/UI/Timeline/Kept.ab", [&] { ++kept; }, nullptr);
    RunUntil([&] { return kept == 1; });

    using LetGo = void (*)(TimelineDirectorHelper&);
    const LetGo clear = [](TimelineDirectorHelper& helper) { helper.OnClearAsset(); };
    const LetGo destroy = [](TimelineDirectorHelper& helper) {
        helper.OnDestroy();
        helper.OnDestroy();
    };
    // One way of letting go and what the two callers hear from it. Clearing the asset tells the
    // waiting callers that they failed, as in A, whereas releasing both loads, as in C, tells them
    // nothing.
    struct Case {
        std::string bundle;
        /// Done by the first caller in its callback when set, else at once after both calls.
        LetGo letGo;
        bool isInCallback;
        std::vector<std::string> heard;
        // True for the cached case alone, where the second caller's load comes after the clearing
        // and so survives it.
        bool isLoaded;
    };
    const LogCapture log;
    for (const auto& [bundle, letGo, isInCallback, heard, isLoaded] : {
             Case{"A", clear, false, {"1 failed", "2 failed"}, false},
             Case{"B", clear, true, {"1 loaded", "2 failed"}, false},
             // Cached, the first caller hears inside its call, so that the second asks anew.
             Case{"Kept", clear, true, {"1 loaded", "2 loaded"}, true},
             Case{"C", destroy, false, {}, false},
         }) {
        const Ref<SceneObject> screen = SceneObject::Create("Screen");
        const Ref<Director> director = screen->AddComponent<Director>();
        const auto helper = TimelineDirectorHelper::Create(screen);
        const std::string path = Format("Arbor/UI/Timeline/{0}.ab", bundle);
        std::vector<std::string> told;
        for (const char* caller : {"1", "2"})
            helper->LoadTimelineAsset(
                path,
                [&, caller] {
                    told.push_back(std::string(caller) + " loaded");
                    // Only the first callback lets go; without the size check the second caller of
                    // the cached case would clear its own timeline again.
                    if (isInCallback && told.size() == 1)
                        letGo(*helper);
                },
                [&, caller] { told.push_back(std::string(caller) + " failed"); });
        if (!isInCallback) {
            ASSERT_TRUE(told.empty()) << bundle << " is still loading";
            letGo(*helper);
        }
        // Nothing more comes once the load is let go of.
        RunUntil([&] { return told.size() >= heard.size(); });
        // For C the wait above ends at once, as nothing is expected, so these frames are what
        // gives a late callback the chance to appear.
        StepFrames(30);
        EXPECT_EQ(told, heard) << bundle;
        EXPECT_EQ(bool(director->timeline()), isLoaded) << bundle;

        told.clear();
        helper->LoadTimelineAsset(
            "Arbor/UI/Timeline/D.ab", [&] { told.push_back("again loaded"); }, [&] { told.push_back("again failed"); });
        RunUntil([&] { return !told.empty(); });
        EXPECT_EQ(told, std::vector<std::string>{"again loaded"}) << bundle;
        EXPECT_TRUE(director->timeline()) << bundle;
        helper->OnDestroy();
        DestroyImmediate(screen);
    }
}

TEST_F(TimelineLoadTest, ClearingTheAssetForgetsAFailedLoad) {
    const auto helper = TimelineDirectorHelper::Create(12);
    const LogCapture log;
    // One helper goes through a failure, a success and a failure. Each round ends by clearing the
    // asset, so the next caller hears how its own load ends, and the duration is 0 again in the
    // third round although the second had a timeline.
    for (const auto& [path, isLoaded] :
         {std::pair("Arbor/UI/Timeline/Missing.ab", false), std::pair("Arbor/UI/Timeline/Show.ab", true),
          std::pair("Arbor/UI/Timeline/Missing.ab", false)}) {
        int successes = 0, errors = 0;
        helper->LoadTimelineAsset(
            path, [&] { ++successes; }, [&] { ++errors; });
        RunUntil([&] { return successes + errors > 0; });
        EXPECT_EQ(successes, isLoaded ? 1 : 0) << path;
        EXPECT_EQ(helper->GetDuration() > 0, isLoaded) << path;
        helper->OnClearAsset();
    }
}

} // namespace
} // namespace Vesk
