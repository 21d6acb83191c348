/*
 * Keeps one record for each path being upgraded, with its item and a flag for whether loading has
 * begun. Adding a record takes a reference and removing it gives that reference back, so
 * ResManager::DelCacheRes leaves the item alone in between.
 */
#include "resources/manager/ResUpRICTLoadHelper.h"

#include "core/logging/ZLogger.h"

namespace Vesk {

void ResUpRICTLoadHelper::AddUpRICTLoadTask(const std::string& resPath, const Ref<ResItem>& curRI) {
    // The reference is taken only when the record is new. A repeated call would otherwise add one
    // that the single removal never gives back.
    if (_upRICTLoadData.try_emplace(resPath, UpRICTLoadInfo{curRI}).second)
        curRI->AddRef();
}

void ResUpRICTLoadHelper::EndUpRICTLoadTask(const std::string& resPath) {
    // Taking the record out of the map keeps its item alive in the local node until the reference
    // has been released.
    const auto record = _upRICTLoadData.extract(resPath);
    if (!record)
        return;
    const UpRICTLoadInfo& info = record.mapped();
    ZLogger::Assert(info.loadingState, "[RM.RURLH.EURLT] {0} should in loadingState({1})", resPath, info.loadingState);
    info.resItem->ReleaseRef();
}

void ResUpRICTLoadHelper::DropUpRICTLoadTask(const std::string& resPath) {
    if (const auto record = _upRICTLoadData.extract(resPath))
        record.mapped().resItem->ReleaseRef();
}

Ref<ResItem> ResUpRICTLoadHelper::GetUpRICTResItem(const std::string& resPath) const {
    const UpRICTLoadInfo* info = FindValue(_upRICTLoadData, resPath);
    return info ? info->resItem : nullptr;
}

bool ResUpRICTLoadHelper::GetUpRICTLoadTaskLoadState(const std::string& resPath) const {
    const UpRICTLoadInfo* info = FindValue(_upRICTLoadData, resPath);
    return info && info->loadingState;
}

bool ResUpRICTLoadHelper::SetUpRICTLoadTaskLoadState(const std::string& resPath, bool lState) {
    UpRICTLoadInfo* info = FindValue(_upRICTLoadData, resPath);
    if (info)
        info->loadingState = lState;
    return info != nullptr;
}

} // namespace Vesk
