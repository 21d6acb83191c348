/*
 * Gathers pointers to the object's own parameters into one list on first use, and runs the
 * override flags, the hash and the hooks over it.
 */
#include "render/post/PostEffectSettings.h"

namespace Vesk {

const std::vector<UltraParameterOverride*>& PostEffectSettings::parameters() {
    if (_parameters.empty()) {
        _parameters.push_back(&enabled);
        CollectParameters(_parameters);
    }
    return _parameters;
}

void PostEffectSettings::SetAllOverridesTo(bool state, bool excludeEnabled) {
    for (UltraParameterOverride* parameter : parameters())
        if (!excludeEnabled || parameter != &enabled)
            parameter->overrideState = state;
}

int32_t PostEffectSettings::GetHash() {
    // Unsigned, because the product wraps for long lists and signed overflow would be undefined. A
    // single parameter hashing to 5 gives 17 * 23 + 5 = 396.
    uint32_t hash = 17;
    for (const UltraParameterOverride* parameter : parameters())
        hash = hash * 23u + uint32_t(parameter->GetHash());
    return int32_t(hash);
}

void PostEffectSettings::OnEnableParameters() {
    for (UltraParameterOverride* parameter : parameters())
        parameter->OnEnable();
}

void PostEffectSettings::OnDisableParameters() {
    // Reads the field directly, so settings whose list was never built are left alone.
    for (UltraParameterOverride* parameter : _parameters)
        parameter->OnDisable();
}

} // namespace Vesk
