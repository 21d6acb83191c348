#include "resources/manager/ResVarianter.h"

#include "resources/manager/ResManagerConfig.h"

namespace Vesk {

std::string ResVarianter::GetResVariantName(const std::string& resPath) const {
    const auto* names = FindValue(_resVarInfo, resPath);
    if (!names || names->empty())
        return ResManagerConfig::GetDefaultExtName();
    return "." + At(*names, std::clamp<int64_t>(_resVarLevel, 0, std::ssize(*names) - 1));
}

std::string ResVarianter::ResPathVariant(const std::string& resPath) const {
    return resPath.find('.') == std::string::npos ? resPath + GetResVariantName(resPath) : resPath;
}

std::string ResVarianter::ResPathCheckVariant(const std::string& resPath) const {
    const std::string bare = resPath.substr(0, resPath.rfind('.'));
    return bare + GetResVariantName(bare);
}

} // namespace Vesk
