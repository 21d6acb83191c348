#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/animation/timeline/Track.h"

namespace Vesk {

class SCRIPT_CLASS("Stage") AnimationTrackClip final : public TimelineClip {
public:
    Ref<AnimationClip> clip;
};

/// Plays AnimationTrackClips on the object of the animator that is bound, over whatever that animator plays itself.
/// Before the first clip it holds that clip's first pose, and after each clip its last.
class SCRIPT_CLASS("Stage") AnimationTrack final : public Track {
public:
    NO_SCRIPT TypeRef bindingType() const override;
    NO_SCRIPT Ref<Playable> CreateMixer(Director& director) override;
};

} // namespace Vesk
