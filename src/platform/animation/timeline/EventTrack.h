#pragma once

#include "platform/animation/timeline/Track.h"

namespace Vesk {

class SceneObject;

/// Sends a message to an object when a running director passes the clip's start. Jumps and evaluations send nothing.
class SCRIPT_CLASS("Stage") EventClip final : public TimelineClip {
public:
    /// The object's path from the director's object; empty for the object that is bound to the track.
    std::string target;
    /// The method to call on its components.
    std::string message = "Play";

    /// None when there is no such object.
    Ref<SceneObject> FindTarget(const Ref<Director>& director, const Ref<Track>& track) const;
};

/// A track of EventClips, to which a scene object is bound.
class SCRIPT_CLASS("Stage") EventTrack : public Track {
public:
    NO_SCRIPT TypeRef bindingType() const override;
    NO_SCRIPT Ref<Playable> CreateMixer(Director& director) override;
};

} // namespace Vesk
