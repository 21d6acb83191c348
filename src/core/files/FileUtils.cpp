/*
 * Wraps file system calls so that most failures end as a log line and an empty result. Operations
 * run as lambdas inside `Attempt`, which catches what they throw; the four functions that create
 * or append to a file share `Write`, which picks between a replacement through a temporary file
 * and a direct write. The existence checks use error codes instead and stay silent, and
 * `ListFiles` lets its exceptions reach the caller. No state is kept between calls.
 */
#include "core/files/FileUtils.h"

#include "core/files/MD5Hash.h"
#include "core/logging/ZLogger.h"
#include "platform/io/File.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace Vesk {

namespace {

namespace fs = std::filesystem;

constexpr int64_t LargestSharedFile = 2147483646;

/// Logs a failure with the path and the reason, and gives false or nothing for it.
template <class F>
auto Attempt(std::string_view failure, const std::string& path, F operation) -> decltype(operation()) {
    // The operation's return type decides what a failure gives: `{}` is false for bool and an
    // empty optional for the others. Something thrown that is not a std::exception passes through.
    try {
        return operation();
    } catch (const std::exception& error) {
        ZLogger::Error(failure, path, error);
        return {};
    }
}

/// Beside the file, and cut to the length that a name may have.
std::string TemporaryPathFor(const std::string& path) {
    constexpr size_t LongestName = 255;
    constexpr std::string_view Suffix = ".tmp";
    const size_t slash = path.rfind('/');
    const size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    // A name of 255 bytes plus the 4 of the suffix makes 259, so 4 are cut and 251 + 4 fits again.
    // A name of up to 251 bytes is kept whole. The cut stays within the name, so the folder part
    // survives and the later rename stays in one folder.
    const size_t cut = nameLength + Suffix.size() > LongestName ? nameLength + Suffix.size() - LongestName : 0;
    return path.substr(0, path.size() - std::min(cut, nameLength)) + std::string(Suffix);
}

bool Write(std::string_view failure, const std::string& path, File::Mode mode, ByteView bytes) {
    return Attempt(failure, path, [&] {
        // A new file goes in under a temporary name, so that a write which fails half-way, on a full device for one,
        // leaves the old file and no part of the new; a reader that has the old one open keeps its content. A device
        // or a pipe is written as it stands.
        std::error_code unknown;
        // A status that cannot be read counts as a missing file. The write is then tried anyway
        // and meets the real error, which `Attempt` logs.
        const fs::file_status status = fs::status(path, unknown);
        if (mode == File::Mode::Overwrite && (!fs::exists(status) || fs::is_regular_file(status)))
            WriteFileAtomicallyThrough(TemporaryPathFor(path), path, bytes);
        else
            File(path, mode).Write(bytes);
        return true;
    });
}

// Polls up to 1000 times with 10 ms between, so it blocks the calling thread for about ten seconds
// at worst before it gives false.
bool WaitUntilGone(const std::string& dir) {
    for (int poll = 0; poll < FileUtils::DELETE_WAITTIMES; ++poll) {
        if (!FileUtils::IsDirExists(dir))
            return true;
        ZLogger::Info("DeleteDir deleting, dir: {0}", dir);
        std::this_thread::sleep_for(std::chrono::milliseconds(FileUtils::DELETE_WAITTIME));
    }
    return false;
}

void MoveWithoutReplacing(const std::string& source, const std::string& destination) {
    if (!FileUtils::IsFileExists(source))
        throw Error("The source is not a file");
    // The kernel checks for the destination and renames in one step, so a file that another
    // process creates in between is not overwritten.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // Between two file systems, or on one that does not know the flag.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS)
        throw FileError("move to", destination);
    // Without options `copy_file` throws when the destination exists, which keeps the no-replace
    // rule here too. The source goes last, so a copy that fails leaves it in place.
    fs::copy_file(source, destination);
    fs::remove(source);
}

} // namespace

bool FileUtils::IsDirExists(const std::string& dir) {
    std::error_code ignored;
    return fs::is_directory(dir, ignored);
}

// Links are followed. A folder, a device or a pipe gives false, as does a path that cannot be
// examined.
bool FileUtils::IsFileExists(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

std::optional<std::string> FileUtils::GetFileDir(const std::string& path) {
    // Works on the text alone and never looks at the disk: "a/b.txt" gives "a", and "b.txt" gives
    // an empty string, which is not the same as none.
    return Attempt("GetFileDir failed, file: {0}({1})", path, [&] {
        if (path.empty() || path.find('\0') != std::string::npos)
            throw ArgumentError("The path is not valid");
        return std::optional(fs::path(path).parent_path().string());
    });
}

float FileUtils::GetFileSize(const std::string& path) {
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    // On failure `file_size` gives the largest uintmax_t, so the error code has to decide, not the
    // size.
    return error ? 0 : static_cast<float>(size);
}

std::optional<std::string> FileUtils::GenFileMD5(const std::string& path) {
    // An empty token can never ask for a stop, so none from here means a missing file or a logged
    // failure.
    return GenFileMD5(path, {});
}

std::optional<std::string> FileUtils::GenFileMD5(const std::string& path, const std::stop_token& stop) {
    if (!IsFileExists(path))
        return std::nullopt;
    return Attempt("GenFileMD5 Failed, file: {0}({1})", path, [&] {
        File file(path, File::Mode::Read);
        return MD5Hash::Get(file, stop);
    });
}

bool FileUtils::CreateDir(const std::string& dir) {
    return Attempt("CreateDir Failed, dir: {0}({1})", dir, [&] {
        // Its result tells whether a folder was newly made and is ignored, since one that already
        // exists counts as success.
        fs::create_directories(dir);
        return true;
    });
}

bool FileUtils::DeleteFile(const std::string& path) {
    return Attempt("DeleteFile Failed, file: {0}({1})", path, [&] {
        // A folder at this path is left alone, and the call still gives true.
        if (IsFileExists(path))
            fs::remove(path);
        return true;
    });
}

bool FileUtils::ClearFolderInTheWay(const std::string& path) {
    std::error_code error;
    // The link itself is examined, not its target, so a link to a folder does not count as a
    // folder and is left as it is.
    if (!fs::is_directory(fs::symlink_status(path, error)))
        return true;
    // Sub-folders alone do not matter: a tree "a/b" without files can go, while one file in "a/b"
    // keeps all of it. That case returns without a log line.
    for (fs::recursive_directory_iterator at(path, error), end; !error && at != end; at.increment(error))
        if (!at->is_directory(error))
            return false;
    // A listing that breaks off ends the loop as well. Removing the tree then could destroy files
    // that were not reached, hence the check.
    if (!error)
        fs::remove_all(path, error);
    if (error) {
        ZLogger::Error("A folder stands where the file {0} goes, and cannot be removed({1})", path, error.message());
        return false;
    }
    ZLogger::Warning("An empty folder stood where the file {0} goes: removed", path);
    return true;
}

bool FileUtils::DeleteDir(const std::string& dir, bool isSync) {
    if (!IsDirExists(dir)) {
        ZLogger::Warning("DeleteDir not exist dir, dir： {0}", dir);
        return true;
    }
    return Attempt("DeleteDir Failed, dir: {0}({1})", dir, [&] {
        fs::remove_all(dir);
        return !isSync || WaitUntilGone(dir);
    });
}

bool FileUtils::ClearDir(const std::string& dir) {
    if (!IsDirExists(dir)) {
        ZLogger::Warning("ClearDir not exist dir, dir: {0}", dir);
        return true;
    }
    return Attempt("ClearDir Failed, dir: {0}({1})", dir, [&] {
        // The folder itself stays. The first entry that cannot be removed ends the loop, and what
        // was removed before it is gone.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
        return true;
    });
}

bool FileUtils::MoveFile(const std::string& source, const std::string& destination) {
    // Both paths are joined into one because `Attempt` has room for a single path in its message.
    return Attempt("MoveFile Failed, {0}({1})", source + "->" + destination, [&] {
        MoveWithoutReplacing(source, destination);
        return true;
    });
}

bool FileUtils::CreateTxtFile(const std::string& path, std::string_view text) {
    return Write("CreateTxtFile Failed, file: {0}({1})", path, File::Mode::Overwrite, AsBytes(text));
}

bool FileUtils::CreateBinFile(const std::string& path, ByteView bytes) {
    return Write("CreateBinFile Failed, file: {0}({1})", path, File::Mode::Overwrite, bytes);
}

// Appending goes straight to the file, without the temporary one that protects an overwrite.
bool FileUtils::AppendTextFile(const std::string& path, std::string_view text) {
    return Write("AppendTextFile Failed, file: {0}({1})", path, File::Mode::Append, AsBytes(text));
}

bool FileUtils::AppendBinFile(const std::string& path, ByteView bytes) {
    return Write("AppendBinFile Failed, file: {0}({1})", path, File::Mode::Append, bytes);
}

std::optional<std::string> FileUtils::ReadTxtFromFile(const std::string& path) {
    return Attempt("ReadTxtFromFile Failed, file: {0}({1})", path, [&] { return std::optional(ReadTextFile(path)); });
}

std::optional<Bytes> FileUtils::ReadBinFromFile(const std::string& path) {
    return Attempt("ReadBinFromFile Failed, file: {0}({1})", path, [&] { return std::optional(ReadFile(path)); });
}

std::optional<std::string> FileUtils::ReadTxtFromShareRWFile(const std::string& path) {
    // Reads just as `ReadTxtFromFile` does and differs in the log text; the size limits of the
    // binary version below do not apply.
    return Attempt("ReadTxtFromShareRWFile Failed, file: {0}({1})", path,
                   [&] { return std::optional(ReadTextFile(path)); });
}

std::optional<Bytes> FileUtils::ReadBinFromShareRWFile(const std::string& path) {
    return Attempt("ReadBinFromShareRWFile Failed, file: {0}({1})", path, [&]() -> std::optional<Bytes> {
        const int64_t size = File(path, File::Mode::Read).size();
        // Both cases give none without a log line. The limit is two bytes below 2 GiB, so
        // 2147483647 bytes are already too many.
        if (size == 0 || size > LargestSharedFile)
            return std::nullopt;
        return ReadFile(path);
    });
}

std::vector<std::string> FileUtils::ListFiles(const std::string& dir, std::string_view pattern, bool descend) {
    std::string glob;
    for (const char c : pattern) {
        // To fnmatch "[" opens a set and a backslash escapes. Both are escaped to stand for
        // themselves, so "a[1]*" becomes "a\[1]*" and finds "a[1].png", not "a1.png".
        if (c == '[' || c == '\\')
            glob += '\\';
        glob += c;
    }

    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator entry(dir), end; entry != end; ++entry) {
        // Must be repeated for each entry, because advancing the iterator turns recursion on
        // again.
        if (!descend)
            entry.disable_recursion_pending();
        if (entry->is_regular_file() && fnmatch(glob.c_str(), entry->path().filename().c_str(), 0) == 0)
            paths.push_back(entry->path().string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace Vesk
