/*
 * Exercises the lip-sync loader and the player that turns its timings into mouth animation,
 * against a few packed bundles. The tests load a package, step frames by hand until it counts as
 * loaded, then ask for model bytes or for a list of millisecond marks, which the player reads in
 * pairs as speaking intervals. The mouth tests build on the loader's fixture: they set a voice's
 * timeline, run one frame of no length and read what stands on track 2 of the skeleton. The loader
 * is a single shared object, so claims have to be given back between tests, or a package would
 * still be loaded when the next test begins.
 */
#include "platform/device/Clock.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "ui_presentation/media/LipSyncInfoLoadHelper.h"
#include "ui_presentation/media/SkeletonMouthShapePlayer.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

constexpr char Folder[] = "Arbor/Data/LipSyncData/";

// Packs two packages: Hero has timings for two lines and model bytes for one of them, while Broken
// has a string where a list of numbers belongs. Nothing is packed for Missing or Elsewhere, which
// the tests name to reach the failure paths.
class LipSyncTest : public Test {
protected:
    LipSyncTest() {
        Testing::StartResourceManager({
            {Format("{0}Hero/Hero.ab/Hero.txt", Folder), R"({"hello": [100, 400, 900, 1200, 1300], "bye": [0, 50]})"},
            {Format("{0}Hero/Hero.ab/hello.bytes", Folder), "model data"},
            {Format("{0}Broken/Broken.ab/Broken.txt", Folder), R"({"hello": "soon"})"},
        });
    }

    // The helper lives as long as the process, so the claims that a test left are given back.
    ~LipSyncTest() override {
        // Handles are gathered before any is disposed, because a Dispose that gives back the last
        // claim removes the container from afDic, and doing that inside the loops would invalidate
        // their iterators. It also reaches handles that a test dropped, since the container's
        // dictionary still holds them.
        std::vector<Ref<LipSyncInfoLoadHandle>> handles;
        for (const auto& [name, container] : helper->afDic())
            for (const auto& [handle, callback] : container->loadCompleteCallbackDic)
                handles.push_back(handle);
        for (const Ref<LipSyncInfoLoadHandle>& handle : handles)
            handle->Dispose();
    }

    /// Waits for the package, and a frame more for whatever a late completion would do.
    void LoadUntilLoaded(const std::string& package) {
        // Packages load over several frames, so frames of 0.05 seconds run until this one is in. A
        // package whose bundle fails ends the wait too, because it counts as loaded.
        RunUntil([&] { return helper->IsInfoPackageLoaded(package); }, 0.05f);
        StepFrames(3);
    }

    const Ref<LipSyncInfoLoadHelper> helper = LipSyncInfoLoadHelper::Instance();
    // Members are set up before the constructor's body runs, so the capture is already listening
    // when the resource manager starts. Counts in the tests cover the whole life of the fixture.
    const Testing::LogCapture log;
};

TEST_F(LipSyncTest, HandlesShareAPackageAndTheLastOneUnloadsIt) {
    int first = 0, second = 0;
    const Ref one = helper->LoadLipSyncInfo("Hero", [&] { ++first; });
    // The package arrives in a later frame, so a handle is not loaded when the call that made it
    // returns.
    EXPECT_FALSE(one->IsLoaded());
    LoadUntilLoaded("Hero");
    EXPECT_EQ(first, 1);
    const Ref two = helper->LoadLipSyncInfo("Hero", [&] { ++second; });
    EXPECT_EQ(second, 1) << "a loaded package calls back before the load returns";

    EXPECT_EQ(helper->GetModelLipSyncInfo("Hero", "hello"),
              Bytes(std::string_view("model data").begin(), std::string_view("model data").end()));
    // This query is what fills jsonDic, which is checked next. The five marks come back as
    // written, including the odd last one; pairing them is left to the mouth player.
    EXPECT_THAT(helper->GetSkeletonLipSyncInfo("Hero", "hello"), Optional(ElementsAre(100, 400, 900, 1200, 1300)));
    EXPECT_TRUE(helper->afDic().at("Hero")->jsonDic.has_value()) << "parsed once, then kept";
    EXPECT_THAT(helper->afDic().at("Hero")->jsonDic->begin()->first, "hello") << "in the file's order";

    one->Dispose();
    EXPECT_TRUE(two->IsLoaded());
    // A handle disposed twice gives back one claim. The second call comes while the other handle
    // still holds the package, and the end state must be the same as if it had not been made.
    one->Dispose();
    two->Dispose();
    EXPECT_FALSE(two->IsLoaded());
    EXPECT_TRUE(helper->afDic().empty());
    EXPECT_EQ(helper->GetModelLipSyncInfo("Hero", "hello"), std::nullopt);
    // The count of one belongs to the query just above, made after the unload. Asking a handle
    // whether it is loaded adds no warning.
    EXPECT_EQ(log.Count("未加载完成：Hero"), 1);
    EXPECT_EQ(first, 1);
}

TEST_F(LipSyncTest, ACallbackThatRaisesKeepsNoOtherUserFromHearingOfTheLoad) {
    int heard = 0;
    // The returned handle is dropped at once, yet the callback still runs, because the container
    // keeps the handle as the key of its callback.
    helper->LoadLipSyncInfo("Hero", [] { throw Error("a script's error"); });
    helper->LoadLipSyncInfo("Hero", [&] { ++heard; });
    LoadUntilLoaded("Hero");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(log.Count("a script's error"), 1);
}

TEST_F(LipSyncTest, ACompletionActsOnlyOnTheContainerThatOwnsItsFile) {
    int stale = 0, fresh = 0;
    const Ref gone = helper->LoadLipSyncInfo("Hero", [&] { ++stale; });
    // Disposed while the file is still loading: the container goes, but the load under way may
    // still complete. The next call makes a second container under the same name, and that late
    // completion must not be taken for its own.
    gone->Dispose();
    const Ref again = helper->LoadLipSyncInfo("Hero", [&] { ++fresh; });
    LoadUntilLoaded("Hero");
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(fresh, 1) << "the first file's completion neither marks the new container nor calls it back";
    EXPECT_TRUE(helper->GetSkeletonLipSyncInfo("Hero", "bye").has_value());
}

TEST_F(LipSyncTest, ACallbackThatUnloadsItsPackageLeavesNoClaimBehind) {
    const Ref first = helper->LoadLipSyncInfo("Hero", nullptr);
    LoadUntilLoaded("Hero");
    // Hero is loaded, so the callback runs inside this call and gives back the first claim midway.
    // By the time the call returns the dictionary must be empty, with no entry left for the second
    // handle.
    const Ref second = helper->LoadLipSyncInfo("Hero", [&] { first->Dispose(); });
    EXPECT_TRUE(helper->afDic().empty());
    // The second handle outlives its package here, so its Dispose has to cope with a container
    // that is no longer there.
    second->Dispose();
    EXPECT_FALSE(helper->IsInfoPackageLoaded("Hero"));
}

TEST_F(LipSyncTest, BadOrMissingTimingsWarnAndGiveNothing) {
    helper->LoadLipSyncInfo("Hero", nullptr);
    helper->LoadLipSyncInfo("Broken", nullptr);
    helper->LoadLipSyncInfo("Missing", nullptr);
    LoadUntilLoaded("Hero");
    LoadUntilLoaded("Broken");
    LoadUntilLoaded("Missing");
    EXPECT_TRUE(helper->IsInfoPackageLoaded("Missing")) << "a package whose bundle failed counts as loaded";
    // Each query fails for its own reason and logs its own message: a loaded package without that
    // line, timings that do not parse, a bundle that gave no timings, and a package that was not
    // asked for.
    EXPECT_EQ(helper->GetSkeletonLipSyncInfo("Hero", "later"), std::nullopt);
    EXPECT_EQ(helper->GetSkeletonLipSyncInfo("Broken", "hello"), std::nullopt);
    EXPECT_EQ(helper->GetSkeletonLipSyncInfo("Missing", "hello"), std::nullopt);
    EXPECT_EQ(helper->GetSkeletonLipSyncInfo("Elsewhere", "hello"), std::nullopt);
    EXPECT_EQ(log.Count("Hero找不到later："), 1);
    EXPECT_EQ(log.Count("json解析失败: Broken"), 1);
    EXPECT_EQ(log.Count("json获取失败: Missing"), 1);
    EXPECT_EQ(log.Count("未加载完成：Elsewhere"), 1);
}

// Adds a face with a skeleton and a mouth player, plus a voice of 1500 ms. The base fixture is
// built first, so the bundles are there when this constructor loads Hero, and the timings are
// ready before a test plays a line.
class MouthShapeTest : public LipSyncTest {
protected:
    MouthShapeTest() {
        skeleton->animationNames = {"idle", "talk"};
        helper->LoadLipSyncInfo("Hero", nullptr);
        LoadUntilLoaded("Hero");
    }

    std::string Mouth() const {
        // Track 2 is where the player puts the mouth unless lipAniTrackIndex says otherwise.
        // "none" means that the track has no entry, which differs from "<empty>", the entry that
        // fades the mouth out.
        const Ref<TrackEntry> entry = skeleton->AnimationState()->GetCurrent(2);
        return entry ? entry->animationName() : "none";
    }
    /// Moves the voice's timeline to `milliseconds` and lets the player see it.
    void At(int milliseconds) {
        voice->setTimelinePosition(milliseconds);
        // A frame of zero length lets the player read the new position without moving animation
        // mixes along.
        StepFrames(1, 0);
    }

    const Ref<SceneObject> object = SceneObject::Create("Face");
    const Ref<SkeletonGraphic> skeleton = object->AddComponent<SkeletonGraphic>();
    const Ref<SkeletonMouthShapePlayer> player = object->AddComponent<SkeletonMouthShapePlayer>();
    const Ref<VoiceEventInstance> voice = VoiceEventInstance::Create("event:/voice/hello", 1500);
};

// For the marks 100, 400, 900, 1200, 1300 the mouth speaks from 100 to 400 and from 900 to 1200.
// So 250 talks, 600 lies in the gap, 1200 is still inside, and 1350 is silent because 1300 has no
// partner.
TEST_F(MouthShapeTest, TheMouthFollowsTheSpeakingIntervalsUntilTheLineEnds) {
    voice->start();
    player->PlayMouthShape(voice, "Hero", "hello", "talk", std::nullopt);
    ASSERT_TRUE(player->isPlayingMouthShape());
    At(250);
    EXPECT_EQ(Mouth(), "talk");
    EXPECT_TRUE(skeleton->AnimationState()->GetCurrent(2)->loop());
    At(600);
    EXPECT_EQ(Mouth(), "<empty>");
    EXPECT_FLOAT_EQ(skeleton->AnimationState()->GetCurrent(2)->mixDuration(), 0.2f);
    At(1200);
    EXPECT_EQ(Mouth(), "talk") << "an interval's end still counts";
    At(1350);
    EXPECT_EQ(Mouth(), "<empty>") << "the odd value at the end opens no interval";
    // Twenty frames of 0.02 are 0.4 seconds, twice the mix of 0.2, after which the track is
    // cleared.
    StepFrames(20, 0.02f);
    EXPECT_EQ(Mouth(), "none") << "the empty animation's mix is over";
    At(1500);
    EXPECT_FALSE(player->isPlayingMouthShape()) << "the line is over";
    // 300 lies inside the first interval, so a player that was still following the voice would
    // open the mouth again.
    At(300);
    EXPECT_EQ(Mouth(), "none");
}

TEST_F(MouthShapeTest, AStoppedVoiceAnUnknownLineOrADisabledPlayerLeavesTheMouthAlone) {
    voice->start();
    player->PlayMouthShape(voice, "Hero", "missing", "talk", std::nullopt);
    EXPECT_FALSE(player->isPlayingMouthShape());
    EXPECT_EQ(log.Count("Hero找不到missing："), 1);

    player->PlayMouthShape(voice, "Hero", "hello", "talk", "idle");
    At(250);
    EXPECT_EQ(Mouth(), "talk");
    voice->stop(true);
    StepFrames(1, 0);
    EXPECT_FALSE(player->isPlayingMouthShape()) << "stopping counts as stopped";

    voice->start();
    player->PlayMouthShape(voice, "Hero", "hello", "talk", "idle");
    // Disabling ends the line even though the voice goes on; at 250 the mouth would otherwise be
    // speaking.
    player->setEnabled(false);
    At(250);
    EXPECT_FALSE(player->isPlayingMouthShape());
    voice->release();
    EXPECT_EQ(voice->getTimelinePosition(), 0);
}

TEST_F(MouthShapeTest, ALineThatEndsWhileTheMouthSpeaksClosesItAndLeavesAnyOtherPose) {
    // The mouth animation loops, and went on talking in silence for as long as the face showed.
    const Ref<VoiceEventInstance> shorter = VoiceEventInstance::Create("event:/voice/short", 300);
    struct Case {
        const char* ending;
        Ref<VoiceEventInstance> line;
        std::function<void()> end;
    };
    const std::vector<Case> cases{
        {"a stop", voice, [&] { voice->stop(true); }},
        {"a release", voice, [&] { voice->release(); }},
        {"times that run past the sound", shorter, [] { Clock::Advance(0.1); }},
    };
    for (const auto& [ending, line, end] : cases) {
        // The first two cases share one voice, so the stop comes before the release and the line
        // is started afresh for each case.
        line->start();
        player->PlayMouthShape(line, "Hero", "hello", "talk", std::nullopt);
        line->setTimelinePosition(250);
        StepFrames(1, 0);
        ASSERT_EQ(Mouth(), "talk") << ending;
        end();
        StepFrames(1, 0);
        EXPECT_FALSE(player->isPlayingMouthShape()) << ending;
        EXPECT_EQ(Mouth(), "<empty>") << ending;
        StepFrames(20, 0.02f);
        EXPECT_EQ(Mouth(), "none") << ending;
    }

    const Ref<VoiceEventInstance> other = VoiceEventInstance::Create("event:/voice/other", 1500);
    other->start();
    player->PlayMouthShape(other, "Hero", "hello", "talk", "idle");
    other->setTimelinePosition(600);
    // The pose goes onto the player's own track just before the voice stops, with no frame
    // between. When the player closes the line it must see that the current entry is not its own
    // and leave it.
    skeleton->AnimationState()->SetAnimation(2, "idle", false);
    other->stop(false);
    StepFrames(1, 0);
    EXPECT_EQ(Mouth(), "idle") << "a pose set by another stays";
}

TEST_F(MouthShapeTest, APlayerAddedBeforeItsSkeletonMovesItsMouth) {
    const Ref<SceneObject> face = SceneObject::Create("Later");
    // The skeleton does not exist yet when the player is added, so a lookup made just once at that
    // moment would find nothing to move.
    const Ref<SkeletonMouthShapePlayer> early = face->AddComponent<SkeletonMouthShapePlayer>();
    const Ref<SkeletonGraphic> later = face->AddComponent<SkeletonGraphic>();
    later->animationNames = {"talk"};
    voice->start();
    early->PlayMouthShape(voice, "Hero", "hello", "talk", std::nullopt);
    At(250);
    const Ref<TrackEntry> mouth = later->AnimationState()->GetCurrent(2);
    EXPECT_EQ(mouth ? mouth->animationName() : "none", "talk");
    voice->stop(true);
    StepFrames(1, 0);
    EXPECT_FALSE(early->isPlayingMouthShape()) << "the line is over";
}

TEST_F(MouthShapeTest, AMouthThatTheSkeletonCannotTakeStopsThePlayerWithOneWarning) {
    // It raised in every frame, and so never reached the end of the line either.
    struct Case {
        const char* animation;
        int track;
        const char* warned;
    };
    for (const Case& c :
         {Case{"sing", 2, "The skeleton has no animation \"sing\""}, Case{"talk", -1, "A skeleton has no track -1"}}) {
        voice->start();
        player->lipAniTrackIndex = c.track;
        player->PlayMouthShape(voice, "Hero", "hello", c.animation, std::nullopt);
        // Both positions fall in the first speaking interval, so a player that had not stopped
        // after the first failure would try again and warn twice.
        At(250);
        At(300);
        EXPECT_FALSE(player->isPlayingMouthShape()) << c.warned;
        EXPECT_EQ(log.Count(c.warned), 1) << c.warned;
        voice->stop(true);
    }
}

} // namespace
} // namespace Vesk
