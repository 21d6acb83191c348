#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Object.h"

namespace Vesk {

/// Maps a bundle's path to the variant of it that suits the device.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResVarianter final : public Object {
public:
    /// By path without extension, the names of the variants from the lowest level up.
    using VariantInfo = OrderedMap<std::string, std::vector<std::string>>;

    void SetVariantInfo(VariantInfo info) { _resVarInfo = std::move(info); }
    void SetResVarLevel(int lvl) { _resVarLevel = lvl; }
    int GetResVarLevel() const { return _resVarLevel; }

    bool HasResVariant(const std::string& resPath) const { return _resVarInfo.contains(resPath); }
    /// The extension that the path gets, with its point: that of the nearest level, or ".ab".
    std::string GetResVariantName(const std::string& resPath) const;
    /// Appends that extension, unless the path has a point anywhere. Both drop "." segments and doubled slashes first.
    std::string ResPathVariant(const std::string& resPath) const;
    /// Replaces the path's extension with it.
    std::string ResPathCheckVariant(const std::string& resPath) const;

private:
    int _resVarLevel = 0;
    VariantInfo _resVarInfo;
};

} // namespace Vesk
