/*
 * Unpacks and writes zip archives for the updater. Both extraction loops skip folders, check an
 * entry's name before joining it to the target folder, and stream the entry through a temporary
 * file that is renamed over the target. They differ on failure: `ExtractAllEx` stops at the first
 * entry that fails and gives its caller no result, while `ExtractZipFile` goes on and answers -1
 * at the end. The public `ExtractZipFile` overloads form a chain, from file name to bytes to
 * archive, that ends in the private one with the loop.
 */
#include "launcher/update/ZipHelper.h"

#include "core/files/FileUtils.h"
#include "core/logging/ZLogger.h"
#include "launcher/update/GameUpdater.h"
#include "platform/io/File.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Text.h"
#include "resources/simple/GuardedCall.h"

#include <filesystem>

namespace Vesk {

namespace {

/// Logs a name that would leave the folder.
bool IsSafeName(const std::string& name) {
    if (IsSafeRelativePath(name))
        return true;
    ZLogger::Warning("[ZipHelper] {0} leaves the target folder, passed over", name);
    return false;
}

// Appending an absolute name to a path replaces the folder: "/game" with "/x" gives "/x". The name
// must therefore have passed `IsSafeName` before it comes here.
std::string Join(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

/// Streams an entry into its file through a temporary name, so that memory never holds more than a buffer of it, and
/// a failed write leaves the old file. Throws what went wrong.
void ExtractEntry(const ZipArchive& archive, size_t index, const std::string& path) {
    const std::string temporary = path + std::string(GameUpdater::EXTRACTFILE_TMPEXT);
    try {
        {
            // This inner scope ends the `File` before the rename, which on Windows can fail while
            // the file is open.
            File file(temporary, File::Mode::Overwrite);
            archive.ExtractTo(index, file);
        }
        std::filesystem::rename(temporary, path);
    } catch (...) {
        // With an error code the removal does not throw, so the caller gets the first failure and
        // not one from the cleanup.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

/// The same, for a caller that goes on with the next entry: the failure is logged.
bool TryExtractEntry(const ZipArchive& archive, size_t index, const std::string& path) {
    try {
        ExtractEntry(archive, index, path);
        return true;
    } catch (const std::exception& error) {
        ZLogger::Error("CreateBinFile Failed, file: {0}({1})", path, error.what());
        return false;
    }
}

} // namespace

std::optional<std::string> ZipArchiveExtensions::GetEntryStrContent(const ZipArchive& archive,
                                                                    const std::string& entryName) {
    // A missing entry gives no value, but an exception from reading one that exists goes on to the
    // caller.
    const std::optional<size_t> index = archive.Find(entryName);
    if (!index)
        return std::nullopt;
    const Bytes bytes = archive.Read(*index);
    return std::string(WithoutByteOrderMark(AsText(bytes)));
}

void ZipArchiveExtensions::ExtractAllEx(const ZipArchive& archive, const std::string& targetDir, OnProgress onProgress,
                                        const std::set<std::string>* skip) {
    try {
        int64_t total = 0;
        // The total counts skipped and unsafe entries too, while `written` does not. With files of
        // 60 and 40 compressed bytes and the second one skipped, the progress is 0.6 and then 1.
        if (onProgress)
            for (size_t i = 0; i < archive.size(); ++i)
                if (const ZipArchive::Entry entry = archive.At(i); !entry.isFolder)
                    total += entry.compressedSize;
        int64_t written = 0;
        for (size_t i = 0; i < archive.size(); ++i) {
            const ZipArchive::Entry entry = archive.At(i);
            if (entry.isFolder || (skip && skip->contains(entry.name)) || !IsSafeName(entry.name))
                continue;
            ExtractEntry(archive, i, Join(targetDir, entry.name));
            written += entry.compressedSize;
            // The total is 0 when all files have a compressed size of 0, and the test avoids
            // dividing by it. An exception from the callback also ends the extraction, since it
            // lands in the catch below.
            if (onProgress)
                onProgress(total > 0 ? static_cast<float>(written) / static_cast<float>(total) : 0);
        }
        if (onProgress)
            onProgress(1);
    } catch (const std::exception& error) {
        ZLogger::Error("解压zip出现异常，message: {0}", error.what());
    }
}

int ZipHelper::CreateZipFile(const std::string& dirPath, const std::string& zipFileName, const std::string& password,
                             int lvl, int mt) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(dirPath))
        if (item.is_regular_file())
            files.push_back(item.path());
    // Directory iteration has no fixed order; sorting makes the order of entries depend on the
    // paths alone.
    std::ranges::sort(files);
    ZipWriter writer(zipFileName);
    writer.SetCompression(mt, lvl);
    writer.SetPassword(password);
    // Entry names are relative, with forward slashes on every platform: "b/c.txt" for the file
    // "a/b/c.txt" below "a". Each file is read whole before it is added.
    for (const std::filesystem::path& file : files)
        writer.Add(std::filesystem::relative(file, dirPath).generic_string(), ReadFile(file.string()));
    writer.Commit();
    return 0;
}

int ZipHelper::ExtractZipFile(const std::string& dirPath, ZipArchive& archive, const std::string& password,
                              const OnExtract& onExtract) {
    try {
        archive.SetPassword(password);
        const size_t count = archive.size();
        bool complete = true;
        for (size_t i = 0; i < count; ++i) {
            const ZipArchive::Entry entry = archive.At(i);
            if (entry.isFolder)
                continue;
            // The name is tested first, so an unsafe one reaches no path or file. An entry that
            // fails here gets no progress call.
            if (!IsSafeName(entry.name) || !TryExtractEntry(archive, i, Join(dirPath, entry.name))) {
                complete = false;
                continue;
            }
            if (!onExtract)
                continue;
            // The share goes by position among all entries, folders included. If the first of four
            // entries is a folder, the first file reports 2/4 = 0.5; if the last one is a folder
            // or fails, 1 is not reported.
            const ExtractInfoData progress{static_cast<float>(i + 1) / static_cast<float>(count), entry.name,
                                           entry.compressedSize};
            // A callback that fails is logged and leaves the result alone, as its file is already
            // written.
            if (const auto error = GuardedCall(onExtract, progress))
                ZLogger::Error("ExtractZipFile extract {0} on extractProgress error({1})", entry.name, *error);
        }
        return complete ? 0 : -1;
    } catch (const std::exception& error) {
        ZLogger::Error("Extract Error({0})", error.what());
        return -1;
    }
}

int ZipHelper::ExtractZipFile(const std::string& dirPath, const std::optional<Bytes>& zipFileContent,
                              const std::string& password, OnExtract onExtract) {
    if (!zipFileContent) {
        ZLogger::Error("ExtractZipFile zipFileContent is null!");
        return -1;
    }
    try {
        // Opening the archive can throw before the private overload and its own catch are reached,
        // hence the try here. Passing the `ZipArchive` itself selects that overload.
        ZipArchive archive(*zipFileContent, "zipFileContent");
        return ExtractZipFile(dirPath, archive, password, onExtract);
    } catch (const std::exception& error) {
        ZLogger::Error("Extract Error({0})", error.what());
        return -1;
    }
}

int ZipHelper::ExtractZipFile(const std::string& dirPath, const std::string& zipFileName, const std::string& password,
                              OnExtract onExtract) {
    std::optional<Bytes> content;
    try {
        content = ReadFile(zipFileName);
    } catch (const std::exception& error) {
        ZLogger::Error("ExtractZipFile new FS {0} Error({1})", zipFileName, error.what());
        return -1;
    }
    const int result = ExtractZipFile(dirPath, content, password, std::move(onExtract));
    // The bytes overload does not know the file name, so this adds it to the log.
    if (result != 0)
        ZLogger::Error("ExtractZipFile Error ({0})", zipFileName);
    return result;
}

} // namespace Vesk
