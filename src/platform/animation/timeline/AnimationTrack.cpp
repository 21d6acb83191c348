/*
 * Samples the clips of a track into a pose at the director's time and applies it to the bound
 * animator's object. The mixer does this work itself, from the track's clips, and keeps its pose
 * between frames so that clips are bound once.
 */
#include "platform/animation/timeline/AnimationTrack.h"

#include "platform/animation/Animator.h"

namespace Vesk {

namespace {

class Mixer final : public Playable {
public:
    explicit Mixer(Ref<Track> track) : _track(std::move(track)) {}

    void ProcessFrame(const Frame& frame) override {
        const Ref<Animator> animator = As<Animator>(frame.binding);
        if (!animator || _track->clips.empty())
            return;
        // The pose holds targets in the previous animator's tree, so a new binding has to start
        // from an empty one.
        if (std::exchange(_boundId, animator->GetInstanceID()) != animator->GetInstanceID())
            _pose.Clear();

        const double time = HeldTime(frame.time);
        for (int i = 0; i < std::ssize(_track->clips); ++i)
            if (const auto clip = As<AnimationTrackClip>(_track->clips[i]))
                _pose.Add(*animator->sceneObject(), clip->clip, static_cast<float>(time - clip->start),
                          _track->WeightOf(i, time));
        _pose.Apply();
    }

private:
    /// The time itself inside a clip, and otherwise the edge whose pose is held.
    double HeldTime(double time) const {
        // Needs at least one clip. With clips over 1 to 3 and 5 to 6, time 0 gives 1, time 4 gives
        // 3, and 5.5 stays 5.5.
        double held = _track->clips.front()->start;
        for (const Ref<TimelineClip>& clip : _track->clips)
            if (clip->start <= time)
                held = std::max(held, std::min(time, clip->end()));
        return held;
    }

    const Ref<Track> _track;
    int _boundId = 0;
    Pose _pose;
};

} // namespace

TypeRef AnimationTrack::bindingType() const {
    return &TypeOf<Animator>();
}

Ref<Playable> AnimationTrack::CreateMixer(Director&) {
    return New<Mixer>(this);
}

} // namespace Vesk
