#pragma once

#include "platform/animation/timeline/Track.h"
#include "render/post/PostEffectProfile.h"
#include "render/post/PostEffectVolume.h"

namespace Vesk {

/// What a post-effect clip does while a director plays it: it owns the hidden global volume that applies the clip's
/// profile. As a track's mixer it has the clips' behaviours as inputs, and hands each volume its clip's blend weight.
class PostEffectBehaviour final : public Playable {
public:
    /// Each input's volume takes the input's weight. A clip's own behaviour has no inputs.
    PATCHABLE void ProcessFrame(const Frame& frame) override;
    /// Destroys the volume and its object; the profile belongs to the clip.
    PATCHABLE void OnPlayableDestroy() override;

    Ref<PostEffectVolume> postEffectVolume;
};

/// A stretch of a cut-scene over which a profile fades in and out by the clip's blend weight. Its volume has priority
/// 1, so volumes above 1 win over cut-scenes.
class SCRIPT_CLASS("Brenn.Plugins.Extend") PostEffectClip final : public TimelineClip {
public:
    /// None gives a volume that the blend skips.
    Ref<PostEffectProfile> postEffectProfile;

    /// A behaviour, copied from the clip's template, with a new global volume that applies the profile itself.
    PATCHABLE NO_SCRIPT Ref<Playable> CreatePlayable(Director& director) override;

private:
    Ref<PostEffectBehaviour> _template = New<PostEffectBehaviour>();
};

/// A track of PostEffectClips. It wants nothing bound.
class SCRIPT_CLASS("Brenn.Plugins.Extend") PostEffectTrack final : public Track {
public:
    PATCHABLE NO_SCRIPT Ref<Playable> CreateMixer(Director& director) override;
};

/// Declared for content that names it; it does nothing.
class PostEffectMixerBehaviour final : public Playable {};

} // namespace Vesk
