/*
 * Decides which listed resources concern this device and how many bytes the server's configuration
 * gives for the single files. The two collecting calls turn a content level into a state of 0, 1
 * or 2 and pass both to the version manager, which does the collecting. Levels come from the local
 * configuration and sizes from the server's, read anew on each call.
 */
#include "launcher/update/GameVersionMgrHelper.h"

#include "core/files/GameCommPaths.h"
#include "launcher/update/ExtraResVariantUtil.h"
#include "platform/object/Text.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

namespace {

int LocalLevel(const std::string& key) {
    return ParseInt(GameVersionMgr::Instance()->GetLocalConfigValue(key).value_or("")).value_or(0);
}

/// The configured number of that key, when there is one.
std::optional<int64_t> ConfiguredSize(const std::string& key) {
    const auto value = GameVersionMgr::Instance()->GetServerConfigValue(key);
    if (!value || value->empty())
        return std::nullopt;
    return ParseInt64(*value);
}

/// The sizes come from the server: their sum wraps rather than overflows, as the version list's sums do.
int64_t Add(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

} // namespace

int GameVersionMgrHelper::GetCurrentDLC() {
    return LocalLevel("dlcVersion");
}

int GameVersionMgrHelper::GetMaxDLC() {
    return LocalLevel("dlcMaxVersion");
}

bool GameVersionMgrHelper::NeedCheckUpdate(const std::string& filePath) {
    const size_t dot = filePath.rfind('.');
    // Without an extension there is nothing to match against a variant, so the file stays in the
    // update.
    if (dot == std::string::npos || dot == 0)
        return true;
    const std::string name = filePath.substr(0, dot);
    const std::string extension = filePath.substr(dot);
    const auto baseRule = [&] {
        const Ref<ResManager> resources = ResManager::Instance();
        return !resources->HasResVariant(name) || extension == resources->GetResVarName(name);
    };
    if (!ExtraResVariantUtil::IsVideo(extension))
        return baseRule();
    const size_t mark = name.rfind('_');
    if (mark != std::string::npos && mark > 0) {
        // With HD wanted, a video named intro_SD yields the tag SD and is dropped; intro_HD or an
        // untagged name still has to pass the base rule.
        const std::string tag = name.substr(mark + 1);
        if (tag == (ExtraResVariantUtil::WantsHD() ? "SD" : "HD"))
            return false;
    }
    return baseRule();
}

void GameVersionMgrHelper::CollectNeedToUpdateGameReses(GameVersionMgr::Resources& list, int64_t& size) {
    const int level = GetCurrentDLC();
    // The zero test comes first because two unrecorded levels are both 0 and would otherwise count
    // as the maximum, state 2. With a maximum of 3, level 1 gives 1 and level 3 gives 2.
    const int state = level <= 0 ? 0 : level == GetMaxDLC() ? 2 : 1;
    GameVersionMgr::Instance()->CollectNeedToUpdateGameReses(list, size, level, state);
}

void GameVersionMgrHelper::CollectDLCNeedToUpdateGameReses(int dlc, GameVersionMgr::Resources& list, int64_t& size) {
    GameVersionMgr::Instance()->CollectNeedToUpdateGameReses(list, size, dlc, dlc == GetMaxDLC() ? 2 : 1);
}

bool GameVersionMgrHelper::GetSingleFilesSize(int64_t& size) {
    size = 0;
    const Ref<GameMajorVersion> major = GameVersionMgr::Instance()->localMajorVer();
    if (!major)
        return false;
    const std::string key = "singleFileSize_" + major->version;
    const auto base = ConfiguredSize(key);
    if (!base)
        return false;
    // Only this base value decides the result; a variant or video share that is missing adds 0.
    size = *base;
    const int level = ResManager::Instance()->GetResVarLevel();
    for (const auto& [name, order] : GameCommPaths::variantSequence)
        if (order == level)
            size = Add(size, ConfiguredSize(key + name).value_or(0));
    size = Add(size, ConfiguredSize(key + (ExtraResVariantUtil::WantsHD() ? "HDMV" : "SDMV")).value_or(0));
    return true;
}

} // namespace Vesk
