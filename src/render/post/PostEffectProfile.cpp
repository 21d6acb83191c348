/*
 * Keeps a list of effect settings with at most one entry per type name among those added through
 * AddSettings or loaded from content. Both AddSettings overloads ask HasSettings first, which
 * rests on GetSetting's linear search, then append and raise isDirty. Loading ends in
 * OnFieldsLoaded, which must drop empty entries before it can compare names.
 */
#include "render/post/PostEffectProfile.h"

#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "render/post/PostEffectTypes.h"

#include <algorithm>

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
    // Find throws for an unregistered name before the list is touched, so a failed call leaves the
    // profile as it was.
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

void PostEffectProfile::OnFieldsLoaded() {
    RemoveMissing();
    // A later entry of the same effect would win the blend, while scripts find and edit the first.
    std::vector<std::string_view> seen;
    // The views in seen come only from entries that stay, so none hangs on an entry being erased.
    // Given effects a, b, a, the third is logged and dropped, and a, b remain in order.
    std::erase_if(settings, [&](const Ref<PostEffectSettings>& effect) {
        if (std::ranges::find(seen, effect->typeName()) == seen.end()) {
            seen.push_back(effect->typeName());
            return false;
        }
        Console::LogError(Format("Post-effect profile {0} names {1} more than once; only the first is kept", name(),
                                 effect->typeName()));
        return true;
    });
}

} // namespace Vesk
