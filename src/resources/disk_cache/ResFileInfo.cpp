/*
 * Keeps the names of a folder's files in `_resFileList`, from the least to the most recently used,
 * and in `_positions` the place of each name in that list. Both must change together: names enter
 * through `ListLast`, and whatever removes one removes it from both. The constructor loads the
 * saved order, and `RealFileClean` then matches it with the files that are really there. Lookups
 * and additions move a name to the end, so `RemoveFiles` evicts from the front.
 */
#include "resources/disk_cache/ResFileInfo.h"

#include "core/files/FileUtils.h"
#include "core/logging/ZLogger.h"
#include "platform/io/Binary.h"
#include "platform/io/File.h"

#include <sys/stat.h>

#include <filesystem>

namespace Vesk {

namespace {

constexpr std::string_view UnsafeName = "the name is empty or leaves the folder";

// The name is checked before the join, because `operator/` drops the folder when the right side is
// absolute.
std::optional<std::string> Combine(const std::string& folder, const std::string& name) {
    if (name.empty() || !IsSafeRelativePath(name))
        return std::nullopt;
    return (std::filesystem::path(folder) / name).string();
}

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).filename();
}

void SortByAccessTime(std::vector<std::string>& files) {
    // The times are taken once before sorting, so that they cannot change between comparisons. A
    // file whose `stat` fails gets time zero and sorts as the oldest.
    std::unordered_map<std::string, std::pair<time_t, long>> times;
    for (const std::string& file : files)
        if (struct stat status; stat(file.c_str(), &status) == 0)
            times[file] = {status.st_atim.tv_sec, status.st_atim.tv_nsec};
    std::ranges::stable_sort(files, {}, [&](const std::string& file) { return times[file]; });
}

} // namespace

// A negative `maxFileNum` becomes 0, where a plain conversion to size_t would allow nearly endless
// files. If the index path is refused, the list still works in memory, but each `Save` fails.
ResFileInfo::ResFileInfo(std::string resFileDir, const std::string& resFileInfoDirName,
                         const std::string& resFileInfoName, int maxFileNum)
    : _resFileDir(std::move(resFileDir)), _maxFileNum(static_cast<size_t>(std::max(maxFileNum, 0))) {
    const auto folder = Combine(_resFileDir, resFileInfoDirName);
    _resFileInfoPath = folder ? Combine(*folder, resFileInfoName).value_or("") : "";
    if (_resFileInfoPath.empty())
        ZLogger::Error("[ResFileHelper] {0}/{1}/{2} Path Combine error ({3})", _resFileDir, resFileInfoDirName,
                       resFileInfoName, UnsafeName);
    else if (FileUtils::IsFileExists(_resFileInfoPath))
        Load();
}

void ResFileInfo::Load() {
    try {
        const Bytes bytes = ReadFile(_resFileInfoPath);
        BinaryReader reader(bytes);
        // The names are stored oldest first, so listing each one last restores the order. A name
        // that occurs twice keeps its later place. When the data breaks off, the names read so far
        // stay.
        for (auto count = reader.Read<int32_t>(); count > 0; --count)
            ListLast(reader.ReadString());
    } catch (const std::exception& error) {
        ZLogger::Error("[ResFileHelper] Op {0} ResFileInfo failed ({1})", _resFileInfoPath, error);
    }
}

bool ResFileInfo::Save() const {
    BinaryWriter writer;
    writer.Write<int32_t>(static_cast<int32_t>(_resFileList.size()));
    for (const std::string& name : _resFileList)
        writer.WriteString(name);
    try {
        // Thrown into the handler below, so a refused path is logged and reported like a failed
        // write.
        if (_resFileInfoPath.empty())
            throw ArgumentError(std::string(UnsafeName));
        WriteFileAtomically(_resFileInfoPath, writer.bytes);
        return true;
    } catch (const std::exception& error) {
        ZLogger::Error("[ResFileHelper] Save {0} ResFileInfo failed ({1})", _resFileInfoPath, error);
        return false;
    }
}

bool ResFileInfo::RealFileClean() {
    // The order matters: names without a file go first, then surplus files are deleted and cut
    // from `files`, and only the files that are left are adopted.
    bool hasChanged = DropMissingNames();
    std::vector<std::string> files;
    try {
        files = FileUtils::ListFiles(_resFileDir);
    } catch (const std::exception& error) {
        ZLogger::Error("[ResFileHelper] {0} dir is not correct or can't get files({1})", _resFileDir, error);
        return true;
    }
    hasChanged |= DeleteSurplus(files);
    hasChanged |= AdoptUnlisted(files);
    // Gives false only when there was a change and saving it failed.
    return !hasChanged || Save();
}

bool ResFileInfo::DropMissingNames() {
    const size_t listed = _resFileList.size();
    for (auto name = _resFileList.begin(); name != _resFileList.end();) {
        const auto path = Combine(_resFileDir, *name);
        if (!path)
            ZLogger::Error("[ResFileHelper] (RealFileClean) error, {0}, {1} ({2})", _resFileDir, *name, UnsafeName);
        if (path && FileUtils::IsFileExists(*path)) {
            ++name;
        } else {
            // The position goes first, because erasing the list entry destroys the name used as
            // the key.
            _positions.erase(*name);
            name = _resFileList.erase(name);
        }
    }
    return _resFileList.size() < listed;
}

// Counts the files in the folder, not the names in the list, and picks by access time, which
// unlisted files have too.
bool ResFileInfo::DeleteSurplus(std::vector<std::string>& files) {
    if (files.size() <= _maxFileNum)
        return false;
    SortByAccessTime(files);
    // With 5 files and a limit of 3 this points at index 2, so the two files accessed longest ago
    // are deleted.
    const auto firstKept = files.end() - static_cast<ptrdiff_t>(_maxFileNum);
    for (auto file = files.begin(); file != firstKept; ++file) {
        std::error_code failure;
        std::filesystem::remove(*file, failure);
        if (failure)
            ZLogger::Error("[ResFileHelper] Delete {0} error ({1})", *file, failure.message());
        else
            Unlist(NameOf(*file));
    }
    // Cuts off also a file that could not be deleted, so `AdoptUnlisted` does not list it anew.
    files.erase(files.begin(), firstKept);
    return true;
}

bool ResFileInfo::AdoptUnlisted(const std::vector<std::string>& files) {
    const size_t listed = _resFileList.size();
    for (const std::string& file : files)
        if (const std::string name = NameOf(file); !IsListed(name))
            ListLast(name);
    return _resFileList.size() > listed;
}

std::optional<std::string> ResFileInfo::GetCombineFilePath(const std::string& name) const {
    auto path = Combine(_resFileDir, name);
    if (!path)
        ZLogger::Error("[ResFileHelper] (GetCombineFilePath) {0} Path Combile error ({1})", name, UnsafeName);
    return path;
}

std::optional<std::string> ResFileInfo::GetExistFilePath(const std::string& name) {
    // Taken off first, so that a name whose file is gone stays off the list. When the file exists,
    // `ListLast` below makes it the most recently used.
    Unlist(name);
    auto path = GetCombineFilePath(name);
    if (!path || !FileUtils::IsFileExists(*path))
        return std::nullopt;
    ListLast(name);
    return path;
}

bool ResFileInfo::CheckFileState(const std::string& name) {
    // A refused name stops here, under this method's own message, and leaves the list untouched.
    if (Combine(_resFileDir, name))
        return GetExistFilePath(name).has_value();
    ZLogger::Error("[ResFileHelper] (CheckFileState) {0} Path Combile error ({1})", name, UnsafeName);
    return false;
}

std::optional<std::string> ResFileInfo::GetAddFilePath(const std::string& name) {
    auto path = GetCombineFilePath(name);
    // Lists the name before there is a file. The caller must then write the file, or call
    // `DelFileInfo` if that fails.
    if (path)
        ListLast(name);
    return path;
}

void ResFileInfo::AddFileInfo(const std::string& name) {
    ZLogger::Assert(!IsListed(name));
    ListLast(name);
}

void ResFileInfo::DelFileInfo(const std::string& name) {
    // The name is expected to be listed; `Unlist` both removes it and gives whether it was there.
    ZLogger::Assert(Unlist(name));
}

void ResFileInfo::DelFileAndInfo(const std::string& name) {
    if (const auto path = GetCombineFilePath(name))
        FileUtils::DeleteFile(*path);
    Unlist(name);
}

void ResFileInfo::UpdateFileInfo(const std::string& name) {
    // A name that is not listed is not added here, so this cannot list a file that was never
    // stored.
    if (Unlist(name))
        ListLast(name);
    else
        ZLogger::Warning("[ResFileHelper] (UpdateFileInfo) {0} not exist in list", name);
}

int ResFileInfo::RemoveFiles(bool isAll) {
    const size_t listed = _resFileList.size();
    // The number of names to go: 5 listed with a limit of 3 gives 2, and `isAll` gives 5. In the
    // loop `index` is the place of `older`, here 1 and then 0.
    size_t index = listed - (isAll ? 0 : std::min(listed, _maxFileNum));
    // From the newest of those that go to the oldest.
    for (auto name = std::next(_resFileList.begin(), static_cast<ptrdiff_t>(index)); index-- > 0;) {
        const auto older = std::prev(name);
        const auto path = Combine(_resFileDir, *older);
        if (!path) {
            ZLogger::Error("[ResFileHelper] (curidx:{0}){1} Path Combile error ({2})", index, *older, UnsafeName);
        } else if (FileUtils::DeleteFile(*path)) {
            _positions.erase(*older);
            _resFileList.erase(older);
            // `name` stays where it is, since its predecessor is now the next older entry.
            continue;
        }
        // Steps over a name whose file could not be deleted. It stays listed, so a later call
        // tries it again.
        name = older;
    }
    return static_cast<int>(listed - _resFileList.size());
}

bool ResFileInfo::Unlist(const std::string& name) {
    // `extract` takes the entry out of the map but keeps its list iterator usable, so the name is
    // erased without searching the list.
    const auto entry = _positions.extract(name);
    if (entry)
        _resFileList.erase(entry.mapped());
    return !entry.empty();
}

void ResFileInfo::ListLast(const std::string& name) {
    // Prevents a second entry for the same name. `name` must not refer to a string inside the
    // list, which this would destroy before it is used below.
    Unlist(name);
    // `_positions` holds iterators while other names come and go, so the list must be a container
    // whose iterators survive that, such as std::list.
    _positions.emplace(name, _resFileList.insert(_resFileList.end(), name));
}

bool ResFileInfo::Clean(bool isAll) {
    // With nothing removed there is nothing to save, and that counts as success.
    return RemoveFiles(isAll) == 0 || Save();
}

} // namespace Vesk
