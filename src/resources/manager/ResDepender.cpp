/*
 * Flattens the dependency lists into one set, so that asking whether a path is needed by another
 * takes a single lookup.
 */
#include "resources/manager/ResDepender.h"

namespace Vesk {

void ResDepender::SetDependInfo(DependInfo info) {
    _resDepInfo = std::move(info);
    // Replaces a set that exists already, so paths added through AddDependedRes before a second
    // call are gone.
    _resDependSet.emplace();
    for (const auto& [path, dependencies] : _resDepInfo)
        _resDependSet->insert(dependencies.begin(), dependencies.end());
}

void ResDepender::AddDependedRes(const std::string& resPath) {
    if (_resDependSet)
        _resDependSet->insert(resPath);
}

std::optional<std::vector<std::string>> ResDepender::GetResDepList(const std::string& resPath) const {
    const auto* dependencies = FindValue(_resDepInfo, resPath);
    return dependencies ? std::optional(*dependencies) : std::nullopt;
}

} // namespace Vesk
