/*
 * Finds a pass's setting by its exact class, not a base class, skipping empty fields.
 */
#include "render/core/UltraRendererProfile.h"

namespace Vesk {

UltraRendererSetting* UltraRendererProfile::Find(const std::type_info& type) const {
    for (UltraRendererSetting* setting : All())
        if (setting && typeid(*setting) == type)
            return setting;
    return nullptr;
}

} // namespace Vesk
