#include "launcher/driver/WriteInPlace.h"

#include "core/logging/ZLogger.h"
#include "net/download/SWDownloadFile.h"
#include "platform/io/File.h"

namespace Vesk {

bool WriteInPlace(const std::string& path, ByteView bytes) {
    try {
        WriteFileAtomically(path, bytes, SWDownloadFile::TMP_DOWNLOAD_SUFFIX);
        return true;
    } catch (const std::exception& error) {
        ZLogger::Error("CreateBinFile Failed, file: {0}({1})", path, error.what());
        return false;
    }
}

} // namespace Vesk
