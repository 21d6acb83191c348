/*
 * Timelines from packed content or built in code are played frame by frame or evaluated at a set
 * time, and the tests read the poses, events, blend weights and stops that come of it.
 * MakeDirector supplies a two-second timeline whose event reaches the Director on Bell as a Stop
 * message, so a listener to that director's stop counts the rings. The counted types make up a
 * custom track and keep count of the playables that are alive.
 */
#include "platform/animation/timeline/Director.h"

#include "platform/assets/Resources.h"
#include "platform/scene/ManualFrames.h"
#include "support/Content.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Vesk {

namespace {

// Slide moves x from 1 to 5 between 0.5 and 1.5 seconds of the timeline, on a track inside a group
// that is bound to Box by its name. The event clip of 2 seconds sets the whole length.
Ref<Director> MakeDirector() {
    Testing::Pack({
        {"builtin.ab/Slide.asset", R"({"$type": "AnimationClip", "curves": [
            {"property": "localPosition.x", "keys": [[0, 1, 4, 4], [1, 5, 4, 4]]}]})"},
        {"builtin.ab/Intro.asset", R"({"$type": "TimelineAsset", "tracks": [
            {"$type": "GroupTrack", "children": [{"$type": "AnimationTrack", "name": "Move", "clips": [
                {"$type": "AnimationTrackClip", "start": 0.5, "duration": 1, "clip": "Slide"}]}]},
            {"$type": "EventTrack", "clips": [{"$type": "EventClip", "duration": 2, "target": "Bell", "message": "Stop"}]}]})"},
        {"builtin.ab/Stage.template", R"({
            "components": [{"$type": "Director", "timeline": "Intro", "bindings": {"Move": "@Box"}}],
            "children": [{"name": "Box", "components": [{"$type": "Animator"}]},
                         {"name": "Bell", "components": [{"$type": "Director"}]}]})"},
    });
    return Instantiate(Resources::Load<SceneObject>("Stage"))->GetComponent<Director>();
}

TEST(Director, HoldsPosesAroundAClipSendsEventsOnceARunAndWraps) {
    const Ref<Director> director = MakeDirector();
    const Ref<Transform> box = director->transform()->Find("Box");
    int rings = 0;
    int stops = 0;
    director->transform()->Find("Bell")->GetComponent<Director>()->stopped += [&](const Ref<Director>&) { ++rings; };
    // Stopping again from inside the listener must not raise the event a second time, or this
    // would call itself without end.
    director->stopped += [&](const Ref<Director>& stopping) { ++stops, stopping->Stop(); };

    // Evaluate poses the timeline without sending its events.
    director->Evaluate();
    EXPECT_EQ(rings, 0);
    // The frames end at 0.25, 0.5 and so on up to 2. x holds 1 until the clip starts, gains 1 a
    // frame, and holds 5 once the clip ends at 1.5. The stop comes with the last frame and not
    // before.
    for (const float x : {1, 1, 2, 3, 4, 5, 5, 5}) {
        EXPECT_EQ(stops, 0);
        StepFrames(1, 0.25f);
        EXPECT_FLOAT_EQ(box->localPosition().x, x);
    }
    EXPECT_EQ(std::pair(rings, stops), std::pair(1, 1));

    director->wrapMode = DirectorWrapMode::Loop;
    director->Play();
    // These frames make 2.75 seconds: one whole run and 0.75 of the next. Each of the two runs
    // rings once, and wrapping is not a stop.
    StepFrames(11, 0.25f);
    EXPECT_EQ(std::pair(rings, stops), std::pair(3, 1));
    EXPECT_EQ(director->time(), 0.75);

    director->wrapMode = DirectorWrapMode::Hold;
    // From 0.75 this would reach 3.5, so the time is held at the end while the play goes on.
    StepFrames(11, 0.25f);
    EXPECT_EQ(director->time(), 2);
    EXPECT_TRUE(director->isPlaying());
}

struct CountedPlayable : Playable {
    static inline int alive = 0;
    CountedPlayable() { ++alive; }
    // Counts the callback and not the destructor, so a playable that is ended twice makes the
    // count fall too low.
    void OnPlayableDestroy() override { --alive; }
};

struct CountedClip : TimelineClip {
    explicit CountedClip(double from) { start = from, duration = 2; }
    Ref<Playable> CreatePlayable(Director&) override { return New<CountedPlayable>(); }
};

struct CountedTrack : Track {
    Ref<Playable> CreateMixer(Director&) override { return mixer = New<CountedPlayable>(); }
    Ref<Playable> mixer;
};

TEST(Director, CustomTracksGetBlendWeightsAndTheirPlayablesEndOnce) {
    const Ref<CountedTrack> track = New<CountedTrack>();
    track->clips = {New<CountedClip>(0), New<CountedClip>(1)};
    const Ref<Director> director = SceneObject::Create()->AddComponent<Director>();
    director->setTimeline(New<TimelineAsset>());
    director->timeline()->tracks = {track};

    // The clips run from 0 to 2 and from 1 to 3. A quarter of the way through their shared second,
    // the first has faded to 0.75. The three playables are the mixer and one for each clip.
    director->setTime(1.25);
    director->Evaluate();
    EXPECT_EQ(CountedPlayable::alive, 3);
    EXPECT_EQ(track->mixer->inputs[0].weight, 0.75f);
    EXPECT_EQ(track->mixer->inputs[1].weight, 0.25f);

    // Muting ends the playables. After unmuting, Evaluate makes them anew, so that destroying the
    // director has some to end.
    track->muted = true;
    director->Evaluate();
    EXPECT_EQ(CountedPlayable::alive, 0);
    track->muted = false;
    director->Evaluate();
    DestroyImmediate(director);
    EXPECT_EQ(CountedPlayable::alive, 0);
}

TEST(Director, ClipsThatContentListsOutOfOrderAreTakenInTheOrderOfTheirStarts) {
    Testing::Pack({{"builtin.ab/Muddle.asset", R"({"$type": "TimelineAsset", "tracks": [{"$type": "GroupTrack",
        "children": [{"$type": "EventTrack", "name": "Bells", "clips": [
            {"$type": "EventClip", "start": 1, "duration": 2}, {"$type": "EventClip", "start": 0, "duration": 2}]}]}]})"}});
    const Testing::LogCapture log;
    const Ref<TimelineAsset> timeline = Resources::Load<TimelineAsset>("Muddle");
    const Ref<Track> track = timeline->GetOutputTracks().at(0);
    EXPECT_EQ(track->clips[0]->start, 0);
    // Where the two overlap, each fades into the other.
    EXPECT_EQ(std::pair(track->WeightOf(0, 1.5), track->WeightOf(1, 1.5)), std::pair(0.5f, 0.5f));
    EXPECT_EQ(log.Count("Muddle (Stage.TimelineAsset) lists the clips of its track \"Bells\" out of"), 1);
}

// Scripts reach the tracks' lists: a group made to hold itself, or one above it, or groups nested past the bound, are
// refused by every walk with an error, where they would have run the walk out of stack.
TEST(Director, GroupsThatHoldThemselvesOrLieTooDeepAreRefused) {
    const Ref<Director> director = SceneObject::Create()->AddComponent<Director>();
    director->setTimeline(New<TimelineAsset>());
    // Wraps one track in the given number of groups and returns the outermost. The clip runs from
    // 1 to 3, hence the duration of 3 below.
    const auto chain = [&](int depth) {
        Ref<Track> track = New<Track>();
        track->clips = {New<CountedClip>(1)};
        for (int i = 0; i < depth; ++i) {
            const Ref<GroupTrack> group = New<GroupTrack>();
            group->children = {track};
            track = group;
        }
        director->timeline()->tracks = {track};
        return track;
    };
    chain(TimelineAsset::MaxDepth);
    EXPECT_EQ(director->timeline()->duration(), 3);
    EXPECT_EQ(director->timeline()->GetOutputTracks().size(), 1u);
    director->Evaluate();

    for (const bool isCycle : {false, true}) {
        // The cycle takes two groups, the inner one holding the outer, so a check for a group that
        // directly holds itself would miss it.
        const Ref<Track> top = chain(isCycle ? 2 : TimelineAsset::MaxDepth + 1);
        if (isCycle)
            top->children[0]->children.push_back(top);
        EXPECT_THROW(director->timeline()->duration(), Error) << isCycle;
        EXPECT_THROW(director->timeline()->GetOutputTracks(), Error) << isCycle;
        EXPECT_THROW(director->Evaluate(), Error) << isCycle;
        // What holds itself is never freed.
        top->children[0]->children.clear();
    }
}

// A playing director whose groups a script tangled gave the same error every frame, and never ended.
TEST(Director, APlayThatATangledTimelineRefusesEndsWithOneError) {
    const Ref<Director> director = MakeDirector();
    int stops = 0;
    director->stopped += [&](const Ref<Director>&) { ++stops; };
    director->Play();
    StepFrames(1, 0.25f);
    const Ref<Track> group = director->timeline()->tracks[0];
    for (const bool isMuted : {false, true}) {
        SCOPED_TRACE(isMuted ? "muted" : "heard");
        group->muted = isMuted;
        // The group comes to hold itself after the director has begun to play. Muting it does not
        // spare it the check.
        group->children.push_back(group);
        Testing::LogCapture log;
        director->Play();
        StepFrames(5, 0.25f);
        EXPECT_EQ(log.Count("groups deep"), 1);
        EXPECT_FALSE(director->isPlaying());
        EXPECT_EQ(stops, isMuted ? 2 : 1);
        // Undoes the cycle, which would otherwise keep the group alive and carry over into the
        // next round.
        group->children.pop_back();
    }
}

// One listener that raised kept the later ones from hearing of the stop, at the end of a play as in a script's call.
TEST(Director, AStopListenerThatRaisesLeavesTheOthersTheirCall) {
    const Ref<Director> director = MakeDirector();
    int stops = 0;
    director->stopped += [](const Ref<Director>&) { throw Error("a script's listener"); };
    director->stopped += [&](const Ref<Director>&) { ++stops; };
    const Testing::LogCapture log;
    director->Play();
    // Ten frames make 2.5 seconds, past the end at 2, so this stop comes from the play itself and
    // the second from the call. The error is logged both times and does not leave Stop.
    StepFrames(10, 0.25f);
    EXPECT_FALSE(director->isPlaying());
    director->Play();
    director->Stop();
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(log.Count("a script's listener"), 2);
}

} // namespace

} // namespace Vesk
