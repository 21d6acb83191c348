/*
 * Registers the volume with the manager while it is enabled, and makes its private profile on
 * first request.
 */
#include "render/post/PostEffectVolume.h"

#include "render/post/PostEffectManager.h"

namespace Vesk {

const Ref<PostEffectProfile>& PostEffectVolume::profile() {
    if (!_internalProfile) {
        Ref<PostEffectProfile> own = New<PostEffectProfile>();
        if (sharedProfile)
            for (const Ref<PostEffectSettings>& effect : sharedProfile->settings)
                if (effect)
                    own->settings.push_back(effect->Copy());
        // Stored only once every copy is made, so if a Copy throws, the next call starts afresh.
        _internalProfile = std::move(own);
    }
    return _internalProfile;
}

void PostEffectVolume::OnEnable() {
    PostEffectManager::Instance()->Register(Ref<PostEffectVolume>(this));
}

void PostEffectVolume::OnDisable() {
    PostEffectManager::Instance()->Deregister(Ref<PostEffectVolume>(this));
}

} // namespace Vesk
