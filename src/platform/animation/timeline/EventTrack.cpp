/*
 * Sends a clip's message to its target when the time span of a frame passes the clip's start. The
 * mixer that EventTrack makes reads the track's clips directly, so they need no playables of their
 * own.
 */
#include "platform/animation/timeline/EventTrack.h"

#include "platform/animation/timeline/Director.h"

namespace Vesk {

namespace {

class Mixer final : public Playable {
public:
    Mixer(Ref<Track> track, Ref<Director> director) : _track(std::move(track)), _director(std::move(director)) {}

    void ProcessFrame(const Frame& frame) override {
        // A message may stop the director, which ends this mixer and clears `_director`, so that
        // is tested again before each clip.
        for (size_t i = 0; i < _track->clips.size() && _director; ++i) {
            const Ref<EventClip> clip = As<EventClip>(_track->clips[i]);
            // The span leaves out its beginning and takes in its end: a start at 2 fires in the
            // frame from 1.9 to 2, and not again in the one from 2 to 2.1.
            if (!clip || clip->start <= frame.previousTime || clip->start > frame.time)
                continue;
            if (const Ref<SceneObject> target = clip->FindTarget(_director, _track))
                target->SendMessage(clip->message);
        }
    }

    void OnPlayableDestroy() override { _director = nullptr; }

private:
    const Ref<Track> _track;
    Ref<Director> _director;
};

} // namespace

Ref<SceneObject> EventClip::FindTarget(const Ref<Director>& director, const Ref<Track>& track) const {
    return target.empty() ? As<SceneObject>(director->GetBinding(track)) : director->sceneObject()->FindChild(target);
}

TypeRef EventTrack::bindingType() const {
    return &TypeOf<SceneObject>();
}

Ref<Playable> EventTrack::CreateMixer(Director& director) {
    return New<Mixer>(this, &director);
}

} // namespace Vesk
