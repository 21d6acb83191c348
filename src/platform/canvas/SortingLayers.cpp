/*
 * Looks names up in the setting's list, which is read anew on each call, and turns list positions
 * into signed distances from "Default".
 */
#include "platform/canvas/SortingLayers.h"

#include "platform/device/Settings.h"
#include "platform/io/Json.h"

#include <algorithm>

namespace Vesk {

namespace {

Json::Array Names() {
    const Json setting = Settings::Get("sortingLayers");
    return setting.IsNull() ? Json::Array{"Default", "TopLayer"} : setting.AsArray();
}

} // namespace

bool SortingLayers::Exists(std::string_view name) {
    const Json::Array names = Names();
    return std::ranges::find(names, name, &Json::AsString) != names.end();
}

int SortingLayers::NameToID(std::string_view name) {
    const Json::Array names = Names();
    const auto layer = std::ranges::find(names, name, &Json::AsString);
    const auto origin = std::ranges::find(names, "Default", &Json::AsString);
    if (layer == names.end())
        return 0;
    // In "Back", "Default", "Top", "Back" is -1 and "Top" is 1. Without "Default" counting starts
    // at 1, which keeps 0 for unknown names.
    return static_cast<int>(origin == names.end() ? layer - names.begin() + 1 : layer - origin);
}

} // namespace Vesk
