#pragma once

#include "render/post/PostEffectSettings.h"

namespace Vesk {

/// A set of post-effect settings, at most one of each effect, that volumes apply.
class SCRIPT_CLASS("Brenn.Plugins.Extend") PostEffectProfile final : public Asset {
public:
    /// In the order they were added. Destroyed entries may linger until `RemoveMissing`.
    std::vector<Ref<PostEffectSettings>> settings;
    bool isDirty = true;

    /// Appends the object itself, not a copy. Throws "Effect already exists in the stack" when the profile holds
    /// settings of that exact effect.
    PATCHABLE Ref<PostEffectSettings> AddSettings(const Ref<PostEffectSettings>& effect);
    /// Makes new settings of the named effect, switched on, and appends them.
    PATCHABLE Ref<PostEffectSettings> AddSettings(std::string_view typeName);
    PATCHABLE bool HasSettings(std::string_view typeName) const;
    /// The first entry of that effect, or none.
    PATCHABLE Ref<PostEffectSettings> GetSetting(std::string_view typeName) const;
    /// The first entry that is a T or derives from T, or none.
    template <class T>
    NO_SCRIPT Ref<T> GetSetting() const {
        for (const Ref<PostEffectSettings>& effect : settings)
            if (const auto typed = As<T>(effect))
                return typed;
        return nullptr;
    }
    /// The first entry of exactly the class T.
    template <class T>
    NO_SCRIPT bool TryGetSettings(Ref<T>& found) const {
        for (const Ref<PostEffectSettings>& effect : settings)
            if (const PostEffectSettings* raw = effect.get(); raw && typeid(*raw) == typeid(T))
                return found = As<T>(effect), true;
        found = nullptr;
        return false;
    }
    template <class T>
    NO_SCRIPT Ref<T> AddSettings() {
        return As<T>(AddSettings(T::kTypeName));
    }

    /// Drops destroyed and empty entries.
    PATCHABLE void RemoveMissing();

private:
    /// A loaded profile drops the entries that content could not resolve, and keeps only the first of an effect that
    /// content names more than once.
    void OnFieldsLoaded() override;
};

} // namespace Vesk
