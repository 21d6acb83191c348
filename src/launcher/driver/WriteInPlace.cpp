#include "launcher/driver/WriteInPlace.h"

#include "core/files/FileUtils.h"
#include "core/logging/ZLogger.h"
#include "net/download/SWDownloadFile.h"
#include "platform/io/File.h"

#include <filesystem>

namespace Vesk {

bool WriteInPlace(const std::string& path, ByteView bytes, std::string_view temporarySuffix) {
    // A folder that cannot be made (a read-only data folder, a file in its place) is the cause worth naming: the write
    // itself would only say that the file has no folder.
    std::error_code folderError;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folderError);
    if (folderError) {
        ZLogger::Error("CreateBinFile Failed, file: {0}({1})", path, folderError.message());
        return false;
    }
    FileUtils::ClearFolderInTheWay(path);
    FileUtils::ClearFolderInTheWay(AtomicTemporaryPath(path, temporarySuffix));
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
