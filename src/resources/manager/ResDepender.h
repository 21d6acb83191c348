#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Object.h"

#include <optional>
#include <unordered_set>

namespace Vesk {

/// Knows which bundles a bundle needs, and which must stay open because others need them.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResDepender final : public Object {
public:
    /// By path with extension, the paths that it depends on.
    using DependInfo = OrderedMap<std::string, std::vector<std::string>>;

    /// The listed dependencies become the depended set as they are written, without the variant step.
    void SetDependInfo(DependInfo info);
    /// Has no effect before `SetDependInfo`.
    void AddDependedRes(const std::string& resPath);

    std::optional<std::vector<std::string>> GetResDepList(const std::string& resPath) const;
    bool IsDependedRes(const std::string& resPath) const { return _resDependSet && _resDependSet->contains(resPath); }

private:
    DependInfo _resDepInfo;
    std::optional<std::unordered_set<std::string>> _resDependSet;
};

} // namespace Vesk
