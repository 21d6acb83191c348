#include "render/post/PostEffectProfile.h"

#include "render/post/PostEffectTypes.h"

namespace Vesk {

Ref<PostEffectSettings> PostEffectProfile::AddSettings(const Ref<PostEffectSettings>& effect) {
    if (!effect)
        throw MissingObjectError("No settings to add to the profile");
    if (HasSettings(effect->typeName()))
        throw ArgumentError("Effect already exists in the stack");
    settings.push_back(effect);
    isDirty = true;
    return effect;
}

Ref<PostEffectSettings> PostEffectProfile::AddSettings(std::string_view typeName) {
    if (HasSettings(typeName))
        throw ArgumentError("Effect already exists in the stack");
    Ref<PostEffectSettings> effect = PostEffectTypes::Find(typeName).makeSettings();
    effect->setName(std::string(typeName));
    effect->enabled.value = true;
    settings.push_back(effect);
    isDirty = true;
    return effect;
}

bool PostEffectProfile::HasSettings(std::string_view typeName) const {
    return GetSetting(typeName) != nullptr;
}

Ref<PostEffectSettings> PostEffectProfile::GetSetting(std::string_view typeName) const {
    for (const Ref<PostEffectSettings>& effect : settings)
        if (effect && effect->typeName() == typeName)
            return effect;
    return nullptr;
}

void PostEffectProfile::RemoveMissing() {
    std::erase_if(settings, [](const Ref<PostEffectSettings>& effect) { return !effect; });
}

} // namespace Vesk
