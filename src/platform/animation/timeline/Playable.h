#pragma once

#include "platform/scene/EngineObject.h"

#include <vector>

namespace Vesk {

/// What a track or a clip does while one director runs it. Timelines are shared, so whatever changes lives here.
/// A track's playable is its mixer, and has the playables of the track's clips as its inputs.
class Playable : public Object {
public:
    struct Input {
        /// None for a clip that needs no playable.
        Ref<Playable> playable;
        /// The clip's blend weight at the frame that is being processed.
        float weight = 0;
    };

    struct Frame {
        double time;
        /// The time of the last frame, when the director has run from there to here; equal to `time` after a jump.
        double previousTime;
        /// What the director binds to the track; may be none.
        Ref<EngineObject> binding;
    };

    /// At each evaluation: on the inputs that have weight, and then on their mixer.
    virtual void ProcessFrame(const Frame& frame) {}
    /// Once: when the director stops, or the track is muted.
    virtual void OnPlayableDestroy() {}

    /// One for each clip, in the track's order.
    std::vector<Input> inputs;
};

} // namespace Vesk
