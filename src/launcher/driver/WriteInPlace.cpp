#include "launcher/driver/WriteInPlace.h"

#include "core/logging/ZLogger.h"
#include "net/download/SWDownloadFile.h"
#include "platform/io/File.h"

#include <filesystem>

namespace Vesk {

bool ClearFolderInTheWay(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(path, error)))
        return true;
    for (fs::recursive_directory_iterator at(path, error), end; !error && at != end; at.increment(error))
        if (!at->is_directory(error))
            return false;
    if (!error)
        fs::remove_all(path, error);
    if (error) {
        ZLogger::Error("A folder stands where the file {0} goes, and cannot be removed({1})", path, error.message());
        return false;
    }
    ZLogger::Warning("An empty folder stood where the file {0} goes: removed", path);
    return true;
}

bool WriteInPlace(const std::string& path, ByteView bytes, std::string_view temporarySuffix) {
    // A folder that cannot be made (a read-only data folder, a file in its place) is the cause worth naming: the write
    // itself would only say that the file has no folder.
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folderError);
    if (folderError) {
        ZLogger::Error("CreateBinFile Failed, file: {0}({1})", path, folderError.message());
        return false;
    }
    ClearFolderInTheWay(path);
    ClearFolderInTheWay(path + std::string(temporarySuffix));
    try {
        WriteFileAtomically(path, bytes, temporarySuffix);
        return true;
    } catch (const std::exception& error) {
        ZLogger::Error("CreateBinFile Failed, file: {0}({1})", path, error.what());
        return false;
    }
}

bool WriteInPlace(const std::string& path, ByteView bytes) {
    return WriteInPlace(path, bytes, SWDownloadFile::TMP_DOWNLOAD_SUFFIX);
}

} // namespace Vesk
