/*
 * Keeps the files of a cache folder in step with the index in ResFileInfo. `_resFileInfoChanged`
 * remembers that the index still has to be saved, which `Update` does later, so reads and
 * additions do not each write it.
 */
#include "resources/disk_cache/ResFileHelper.h"

#include "core/files/FileUtils.h"
#include "core/game/TimeHelper.h"

namespace Vesk {

ResFileHelper::ResFileHelper(const std::string& resBaseDir, int maxCacheNum, const std::string& resFileInfoDirName,
                             const std::string& resFileInfoName) {
    FileUtils::CreateDir(resBaseDir);
    _resFileInfo = New<ResFileInfo>(resBaseDir, resFileInfoDirName, resFileInfoName, maxCacheNum);
    // False means that the reconciled index could not be saved, so `Update` has to try again.
    _resFileInfoChanged = !_resFileInfo->RealFileClean();
}

std::optional<Bytes> ResFileHelper::GetFileContent(const std::string& resFileName) {
    const auto path = _resFileInfo->GetExistFilePath(resFileName);
    auto content = path ? FileUtils::ReadBinFromFile(*path) : std::nullopt;
    _resFileInfoChanged |= content.has_value();
    return content;
}

bool ResFileHelper::AddFileContent(const std::string& resFileName, ByteView content) {
    const auto path = _resFileInfo->GetAddFilePath(resFileName);
    if (!path)
        return false;
    if (!FileUtils::CreateBinFile(*path, content)) {
        // `GetAddFilePath` has listed the name already, so a failed write takes it off again.
        _resFileInfo->DelFileInfo(resFileName);
        return false;
    }
    // Runs after the write, with the new name last in the list, so older files are evicted first.
    _resFileInfo->RemoveFiles(false);
    _resFileInfoChanged = true;
    // A cache that may hold no file at all has evicted this one at once.
    return FileUtils::IsFileExists(*path);
}

void ResFileHelper::Update() {
    const float now = TimeHelper::curRealTime();
    if (!_resFileInfoChanged || now - _lastedCleanTime <= CLEAN_TIME)
        return;
    // Set before the outcome is known, so a failing save is not repeated each frame.
    _lastedCleanTime = now;
    _resFileInfoChanged = !_resFileInfo->Save();
}

} // namespace Vesk
