/*
 * Maps a resource path to its variant, then answers where that variant lies or whether it is
 * installed. The path, URL and existence lookups all resolve through `GetVariantResPath` first, so
 * they agree on one name. The choice rests on `UMainData::extraResType`, read afresh at each call
 * and kept nowhere here.
 */
#include "launcher/update/ExtraResVariantUtil.h"

#include "core/files/PathUtils.h"
#include "core/game/UMainData.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/update/GameUpdater.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

int ExtraResVariantUtil::extraResType() {
    return UMainData::extraResType;
}

void ExtraResVariantUtil::setExtraResType(int type) {
    UMainData::extraResType = type;
}

std::string ExtraResVariantUtil::GetVariantResPath(const std::string& resPath) {
    const size_t dot = resPath.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return ResManager::Instance()->ResPathVariant(resPath);
    const std::string_view name = std::string_view(resPath).substr(0, dot);
    const std::string_view extension = std::string_view(resPath).substr(dot);
    // A dot in a folder name counts too: "a.b/c" gives the extension ".b/c", which is no video,
    // and comes back unchanged.
    if (!IsVideo(extension))
        return resPath;
    const size_t mark = name.rfind('_');
    // A path already tagged is kept even against the current setting, so resolving a video twice
    // adds no second tag.
    if (mark != std::string_view::npos && mark > 0) {
        const std::string_view tag = name.substr(mark);
        if (tag == "_HD" || tag == "_SD")
            return resPath;
    }
    std::string candidate = std::string(name).append(WantsHD() ? "_HD" : "_SD").append(extension);
    // With type 1, "cg/intro.mp4" becomes "cg/intro_HD.mp4" if the server lists it.
    return GameVersionMgr::Instance()->IsServerResExist(candidate) ? candidate : resPath;
}

std::string ExtraResVariantUtil::GetVariantFilePath(const std::string& resPath) {
    return PathUtils::GetAutoResRealFilePath(GetVariantResPath(resPath));
}

std::string ExtraResVariantUtil::GetVariantUrl(const std::string& resPath) {
    std::string url;
    GameUpdater::GetResDownloadInfo(GetVariantResPath(resPath), url);
    return url;
}

std::string ExtraResVariantUtil::GetVariantFilePathOrUrl(const std::string& resPath) {
    const std::string variant = GetVariantResPath(resPath);
    if (GameVersionMgr::Instance()->IsLocalResExist(variant))
        return PathUtils::GetAutoResRealFilePath(variant);
    // Takes the original path because `GetVariantUrl` resolves it itself; `variant` would pass
    // through the choice twice.
    return GetVariantUrl(resPath);
}

bool ExtraResVariantUtil::LocalResExist(const std::string& resPath) {
    return GameVersionMgr::Instance()->IsLocalResExist(GetVariantResPath(resPath));
}

} // namespace Vesk
