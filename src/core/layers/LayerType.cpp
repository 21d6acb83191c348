#include "core/layers/LayerType.h"

#include <array>

namespace Vesk {

int LayerType::GetMask(const std::optional<std::vector<std::string>>& layerNames) {
    int mask = 0;
    if (layerNames)
        for (const std::string& name : *layerNames)
            mask |= Layers::Bit(GetLayer(name));
    return mask;
}

int& LayerType::IndexOf(size_t row) {
    // From the names as they ship, whatever a script has written to the name fields meanwhile.
    static std::array indices = {GetLayer("Default"),
                                 GetLayer("TransparentFX"),
                                 GetLayer("Ignore Raycast"),
                                 GetLayer("Water"),
                                 GetLayer("UI"),
                                 GetLayer("UIPostEffect"),
                                 GetLayer("Map"),
                                 GetLayer("AdditiveScene"),
                                 GetLayer("UIModel"),
                                 GetLayer("Role"),
                                 GetLayer("Walkable"),
                                 GetLayer("Not Walkable"),
                                 GetLayer("Flyable"),
                                 GetLayer("Ex1"),
                                 GetLayer("Ex2"),
                                 GetLayer("NoCamera"),
                                 GetLayer("T4M")};
    return indices[row];
}

} // namespace Vesk
