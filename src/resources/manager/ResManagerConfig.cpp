/*
 * Turns resource paths into file locations through PathUtils, and starts routines on the resource
 * manager's own core. The location functions here send the path through GetFilePath first, so a
 * missing extension is asserted before a folder is chosen.
 */
#include "resources/manager/ResManagerConfig.h"

#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"

namespace Vesk {

std::string ResManagerConfig::RESDOWNLOAD_TMPEXT() {
    return std::string(At(GameCommPaths::DownloadTMPSuffixs, 0));
}

std::string ResManagerConfig::DLCDOWNLOAD_TMPEXT() {
    return std::string(At(GameCommPaths::DownloadTMPSuffixs, 1));
}

std::string ResManagerConfig::FilePathCheckConvert(const std::string& resPath) {
    const size_t point = resPath.rfind(ExtPoint);
    // The last point decides: "UI/a.ab" has it at index 4 and passes, "UI/a" has none and fails,
    // and ".ab" fails because a point at index 0 leaves no name before it.
    ZLogger::Assert(point != std::string::npos && point > 0, "resource path \"{0}\" has no extension", resPath);
    return resPath;
}

std::string ResManagerConfig::GetSAResRealFilePath(const std::string& resPath) {
    return PathUtils::GetSAResRealFilePath(GetFilePath(resPath));
}

std::string ResManagerConfig::GetPDResRealFilePath(const std::string& resPath) {
    return PathUtils::GetPDResRealFilePath(GetFilePath(resPath));
}

std::string ResManagerConfig::GetAutoResRealFilePath(const std::string& resPath) {
    return PathUtils::GetAutoResRealFilePath(GetFilePath(resPath));
}

std::string ResManagerConfig::GetResURI(const std::string& resPath) {
    return PathUtils::GetAutoResURI(GetFilePath(resPath));
}

Ref<Task> ResManagerConfig::StartTask(const Routine& routine) {
    return CoroutineHelper::Instance()->StartCoroutine(coroutineName, routine);
}

} // namespace Vesk
