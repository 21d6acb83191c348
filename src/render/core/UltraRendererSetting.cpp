/*
 * Stores the enabled flag first, then validates when switching on.
 */
#include "render/core/UltraRendererSetting.h"

namespace Vesk {

void UltraRendererSetting::setEnabled(bool enabled) {
    _enabled = enabled;
    if (enabled)
        OnValidate();
}

} // namespace Vesk
