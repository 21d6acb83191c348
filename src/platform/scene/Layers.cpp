/*
 * Translates between layer names and indexes by a linear search in a list that is requested from
 * the settings again on each call.
 */
#include "platform/scene/Layers.h"

#include "platform/device/Settings.h"

namespace Vesk {
namespace {

constexpr size_t LayerCount = 32;

std::vector<std::string> Names() {
    const Json setting = Settings::Get("layers");
    // This default list has 20 entries, so `LayerToName` answers indexes 20 to 31 through its size
    // check.
    if (setting.IsNull())
        return {"Default",
                "TransparentFX",
                "Ignore Raycast",
                "",
                "Water",
                "UI",
                "",
                "",
                "UIPostEffect",
                "Map",
                "AdditiveScene",
                "UIModel",
                "Role",
                "Walkable",
                "Not Walkable",
                "Flyable",
                "Ex1",
                "Ex2",
                "NoCamera",
                "T4M"};
    std::vector<std::string> names;
    for (const Json& name : setting.AsArray())
        names.push_back(name.AsString());
    // Pads a short list with empty names and cuts a long one, so no index above 31 can be found.
    names.resize(LayerCount);
    return names;
}

} // namespace

int Layers::NameToLayer(const std::string& name) {
    const std::vector<std::string> names = Names();
    const auto found = std::ranges::find(names, name);
    // An empty name is refused, since it would otherwise match the first unnamed layer.
    return name.empty() || found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::string Layers::LayerToName(int layer) {
    const std::vector<std::string> names = Names();
    return layer >= 0 && layer < std::ssize(names) ? names[layer] : "";
}

} // namespace Vesk
