#pragma once

#include "platform/scene/Component.h"
#include "render/post/PostEffectProfile.h"

namespace Vesk {

/// Applies a post-effect profile everywhere (global) or inside the colliders of its object, with a soft edge of
/// `blendDistance` (local). Volumes blend in ascending priority, so the highest has the last word.
class SCRIPT_CLASS("Brenn.Plugins.Extend") PostEffectVolume final : public Component {
public:
    PostEffectVolume() { SkipFrameCalls(); }

    Ref<PostEffectProfile> sharedProfile;
    bool isGlobal = false;
    /// Clamped to 0..1 when used.
    float weight = 1;
    /// World units, 0 or more.
    float blendDistance = 0;
    float priority = 0;

    /// The volume's own profile, made on first read from copies of the shared profile's settings.
    PATCHABLE PROPERTY const Ref<PostEffectProfile>& profile();
    /// Stores the profile as the volume's own, without a copy.
    PROPERTY void setProfile(const Ref<PostEffectProfile>& profile) { _internalProfile = profile; }
    /// The volume's own profile, else the shared one.
    NO_SCRIPT const Ref<PostEffectProfile>& profileRef() const {
        return _internalProfile ? _internalProfile : sharedProfile;
    }
    bool HasInstantiatedProfile() const { return _internalProfile != nullptr; }

private:
    void OnEnable() override;
    void OnDisable() override;

    Ref<PostEffectProfile> _internalProfile;
};

} // namespace Vesk
