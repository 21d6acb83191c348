#include "platform/io/File.h"

#include "platform/object/Format.h"
#include "platform/object/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace Vesk {

FileError::FileError(std::string_view operation, const std::string& path)
    : Error(Format("Could not {0} {1}: {2}", operation, path, std::generic_category().message(errno))) {}

File::File(std::string path, Mode mode, Access access) : _path(std::move(path)) {
    if (_path.find('\0') != _path.npos) {
        errno = EINVAL;
        throw FileError("open", _path);
    }
    int flags = O_RDONLY;
    if (mode != Mode::Read) {
        // The folder's own failure is the one to report: the open that would follow fails on the file, with a reason
        // that need not be the folder's.
        const std::filesystem::path folder = std::filesystem::path(_path).parent_path();
        if (std::error_code folderError;
            !folder.empty() && !std::filesystem::create_directories(folder, folderError) && folderError) {
            errno = folderError.value();
            throw FileError("make the folder of", _path);
        }
        flags = O_WRONLY | O_CREAT | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    }
    const bool ownerOnly = mode != Mode::Read && access == Access::OwnerOnly;
    _descriptor = open(_path.c_str(), flags | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (_descriptor < 0)
        throw FileError("open", _path);
    // A file that was there already keeps its mode through the open.
    if (ownerOnly && fchmod(_descriptor, 0600) != 0) {
        const int reason = errno;
        close(_descriptor);
        errno = reason;
        throw FileError("restrict", _path);
    }
}

File::~File() {
    close(_descriptor);
}

int64_t File::size() const {
    struct stat status {};
    if (fstat(_descriptor, &status) != 0)
        throw FileError("measure", _path);
    return status.st_size;
}

size_t File::Read(std::span<uint8_t> buffer) {
    size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t count = TEMP_FAILURE_RETRY(read(_descriptor, buffer.data() + filled, buffer.size() - filled));
        if (count < 0)
            throw FileError("read", _path);
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

void File::Write(ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(write(_descriptor, bytes.data(), bytes.size()));
        if (count < 0)
            throw FileError("write", _path);
        bytes = bytes.subspan(count);
    }
}

void File::Sync() {
    if (fdatasync(_descriptor) != 0)
        throw FileError("write", _path);
}

Bytes ReadFile(const std::string& path) {
    File file(path, File::Mode::Read);
    // The size is only a hint: the files under /proc report none.
    Bytes bytes(file.size() + 1);
    size_t filled = 0;
    while ((filled += file.Read(std::span(bytes).subspan(filled))) == bytes.size())
        bytes.resize(bytes.size() * 2 + 4096);
    bytes.resize(filled);
    return bytes;
}

std::string ReadTextFile(const std::string& path) {
    return std::string(WithoutByteOrderMark(AsText(ReadFile(path))));
}

void WriteFileAtomically(const std::string& path, ByteView bytes, std::string_view temporarySuffix,
                         File::Access access) {
    // Two clients on one folder, under one temporary name, would truncate each other's copy on its way, and the
    // second to rename would find the name gone: each process writes under a name of its own.
    WriteFileAtomicallyThrough(AtomicTemporaryPath(path, temporarySuffix), path, bytes, access);
}

std::string AtomicTemporaryPath(const std::string& path, std::string_view temporarySuffix) {
    return Format("{0}.{1}{2}", path, getpid(), temporarySuffix);
}

void WriteFileAtomicallyThrough(const std::string& temporary, const std::string& path, ByteView bytes,
                                File::Access access) {
    File file(temporary, File::Mode::Overwrite, access);
    try {
        file.Write(bytes);
        file.Sync();
        if (rename(temporary.c_str(), path.c_str()) != 0)
            throw FileError("replace", path);
    } catch (...) {
        // Whatever went wrong, the old file stands and no half-written copy is left beside it.
        unlink(temporary.c_str());
        throw;
    }
}

bool IsSafeRelativeFilePath(std::string_view path) {
    const std::string_view name = path.substr(path.find_last_of("/\\") + 1);
    return IsSafeRelativePath(path) && !name.empty() && name != "." && name != "..";
}

bool IsSafeRelativePath(std::string_view path) {
    const std::string slashed = Replace(path, "\\", "/");
    return !slashed.starts_with('/') && slashed.find('\0') == slashed.npos &&
           ('/' + slashed + '/').find("/../") == slashed.npos;
}

} // namespace Vesk
