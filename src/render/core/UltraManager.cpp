#include "render/core/UltraManager.h"

namespace Vesk {

void UltraManager::setEnabled(bool enabled) {
    if (enabled == _enabled)
        return;
    if (_enabled)
        OnDisable();
    else
        OnEnable();
    _enabled = enabled;
}

void UltraManager::Detach(const UltraRenderPipelineContext& context) {
    const Ref self(this);
    if (_enabled) {
        // Marked off first, so that a failing hook does not leave it on.
        _enabled = false;
        OnDisable();
    }
    if (_ultraRPContext.get() == &context)
        _ultraRPContext = nullptr;
}

} // namespace Vesk
