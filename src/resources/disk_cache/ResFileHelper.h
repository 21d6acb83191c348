#pragma once

#include "platform/object/Containers.h"
#include "resources/disk_cache/ResFileInfo.h"

namespace Vesk {

/// A folder of at most so many files, which evicts the least recently used. Failures are logged, never thrown.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResFileHelper final : public Object {
public:
    /// The least real seconds between two timed saves of the index.
    static inline float CLEAN_TIME = 30;

    /// Creates the folder, and reconciles the index with what that holds.
    ResFileHelper(const std::string& resBaseDir, int maxCacheNum, const std::string& resFileInfoDirName,
                  const std::string& resFileInfoName);

    /// Reading and adding make a file the most recently used, and so does `UpdateFileInfo`.
    std::optional<Bytes> GetFileContent(const std::string& resFileName);
    bool AddFileContent(const std::string& resFileName, ByteView content);
    void UpdateFileInfo(const std::string& resFileName) { _resFileInfo->UpdateFileInfo(resFileName); }

    void DelFileContent(const std::string& resFileName) { _resFileInfo->DelFileAndInfo(resFileName); }
    /// Deletes every file. An index that cannot be saved at once is saved by a later `Update`.
    void Clean() { _resFileInfoChanged |= !_resFileInfo->Clean(true); }

    /// Once a frame: saves the index when a read or an addition has changed it and the time has come. A failed save is
    /// tried again when the time has come once more.
    void Update();

private:
    Ref<ResFileInfo> _resFileInfo;
    bool _resFileInfoChanged = false;
    float _lastedCleanTime = 0;
};

} // namespace Vesk
