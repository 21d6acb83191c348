#include "core/versions/ReleaseInTheWay.h"

#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/io/LockFile.h"

#include <algorithm>
#include <filesystem>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

/// Whether an update or a download put a file there: one that the installed list records, or one of its temporary
/// copies.
bool IsOwnFile(const GameVersionMgr& versions, const std::string& path) {
    fs::path file(path);
    // A download with neither digest nor size keeps the address it came from in a record beside its part.
    if (file.extension() == ".src")
        file.replace_extension();
    // A running download holds a lock file beside its part. One that nobody holds was left by a client that died
    // while it downloaded, and nothing else would ever remove it; one that is held belongs to a download under way.
    if (file.extension() == ".lock") {
        if (LockFile::IsHeld(PathUtils::GetPDResRealFilePath(path)))
            return false;
        file.replace_extension();
    }
    const std::string extension = file.extension().string();
    return versions.IsLocalResExist(path) ||
           std::ranges::find(GameCommPaths::DownloadTMPSuffixs, extension) != GameCommPaths::DownloadTMPSuffixs.end();
}

} // namespace

void ClearOlderReleaseInTheWay(const std::string& filePath, std::string_view tag) {
    const Ref versions = GameVersionMgr::Instance();
    std::error_code error;
    for (size_t slash = filePath.find('/'); slash != std::string::npos; slash = filePath.find('/', slash + 1)) {
        const std::string folder = filePath.substr(0, slash);
        const fs::file_status status = fs::symlink_status(PathUtils::GetPDResRealFilePath(folder), error);
        if (!fs::exists(status) || fs::is_directory(status))
            continue;
        if (versions->IsServerResExist(folder) || !IsOwnFile(*versions, folder)) {
            ZLogger::Warning("{0} {1} goes below the file {2}", tag, filePath, folder);
            return;
        }
        if (fs::remove(PathUtils::GetPDResRealFilePath(folder), error); error) {
            ZLogger::Warning("{0} the file where the folder of {1} goes cannot be removed({2})", tag, filePath,
                             error.message());
            return;
        }
        versions->DelLocalResVer(folder);
        ZLogger::Warning("{0} {1} is a folder now: the older file of its name is removed", tag, folder);
        break;
    }

    const std::string local = PathUtils::GetPDResRealFilePath(filePath);
    if (!fs::is_directory(fs::symlink_status(local, error)))
        return;
    std::vector<std::string> held;
    for (fs::recursive_directory_iterator at(local, error), end; !error && at != end; at.increment(error)) {
        if (at->is_directory(error))
            continue;
        const std::string path = filePath + "/" + at->path().lexically_relative(local).generic_string();
        if (versions->IsServerResExist(path) || !IsOwnFile(*versions, path)) {
            ZLogger::Warning("{0} {1} goes where the folder of {2} stands", tag, filePath, path);
            return;
        }
        held.push_back(path);
    }
    if (!error)
        fs::remove_all(local, error);
    if (error) {
        ZLogger::Warning("{0} the folder where {1} goes cannot be removed({2})", tag, filePath, error.message());
        return;
    }
    for (const std::string& path : held)
        versions->DelLocalResVer(path);
    ZLogger::Warning("{0} {1} is a file again: the older folder of its name and its {2} files are removed", tag,
                     filePath, held.size());
}

} // namespace Vesk
