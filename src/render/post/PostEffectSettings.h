#pragma once

#include "platform/scene/Asset.h"
#include "render/post/UltraParameterOverride.h"

#include <string_view>
#include <vector>

namespace Vesk {

class PostEffectRenderContext;

/// The values of one post effect. Its parameters are listed base first, in declaration order, so two settings of one
/// class match index by index, which the volume blend relies on. `enabled` is always parameter 0.
class SCRIPT_CLASS("Brenn.Plugins.Extend") PostEffectSettings : public Asset {
public:
    /// Takes part in blending.
    bool active = true;
    BoolParameter enabled{false, true};

    /// Every parameter of the object, built on first use.
    PATCHABLE NO_SCRIPT const std::vector<UltraParameterOverride*>& parameters();
    NO_SCRIPT virtual bool IsEnabledAndSupported(const PostEffectRenderContext& context) const { return enabled.value; }

    /// Sets every override flag, or every one but `enabled`'s.
    PATCHABLE void SetAllOverridesTo(bool state, bool excludeEnabled = true);
    /// The fold of the parameters' hashes from 17 by 23.
    PATCHABLE int32_t GetHash();

    /// The effect's short name, by which the facade finds it.
    virtual std::string_view typeName() const = 0;
    /// A deep copy with its own parameters.
    virtual Ref<PostEffectSettings> Copy() const = 0;

    /// Calls each parameter's hook.
    PATCHABLE void OnEnableParameters();
    PATCHABLE void OnDisableParameters();

protected:
    PostEffectSettings() = default;

    /// Content has filled the parameters: they get their hooks, as those of settings made in code do.
    void OnFieldsLoaded() override { OnEnableParameters(); }
    PostEffectSettings(const PostEffectSettings& other) : Asset(), active(other.active), enabled(other.enabled) {}

    /// Appends the class's own parameters, after those of its base.
    virtual void CollectParameters(std::vector<UltraParameterOverride*>& list) {}

private:
    friend class PostEffectManager;

    std::vector<UltraParameterOverride*> _parameters;
    /// A value of this object that is not a number has been logged; it is told once, not every frame.
    bool _nonFiniteReported = false;
};

/// The `Copy` and name of an effect class T, which derives from this.
template <class T>
class PostEffectSettingsOf : public PostEffectSettings {
public:
    Ref<PostEffectSettings> Copy() const override {
        // The copy lists its own fields, and gets curves of its own.
        const Ref<T> copy = New<T>(static_cast<const T&>(*this));
        for (UltraParameterOverride* parameter : copy->parameters())
            parameter->Unshare();
        return copy;
    }
};

} // namespace Vesk
