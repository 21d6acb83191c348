#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Error.h"

#include <string>

// Any thread may use these. For folders, sizes and renaming there is std::filesystem.

namespace Vesk {

/// A file operation failed. The message names the path and the system's reason.
class FileError : public Error {
public:
    /// Takes the reason from errno.
    FileError(std::string_view operation, const std::string& path);
};

/// An open file, unbuffered. Every failure throws FileError.
class File {
public:
    /// The writing modes create the file and its folders.
    enum class Mode { Read, Overwrite, Append };
    /// Who may read and write a file that a writing mode opens: as the process's file-creation mask allows, or only its
    /// owner, whatever mode the file had before. Folders that a writing mode creates are not affected.
    enum class Access { Shared, OwnerOnly };

    File(std::string path, Mode mode, Access access = Access::Shared);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    int64_t size() const;

    /// Fills the buffer, unless the file ends first, and gives the number of bytes read.
    size_t Read(std::span<uint8_t> buffer);
    void Write(ByteView bytes);

    /// Waits until what was written has reached the disk.
    void Sync();

private:
    std::string _path;
    int _descriptor = -1;
};

Bytes ReadFile(const std::string& path);
/// Less a leading byte-order mark.
std::string ReadTextFile(const std::string& path);

/// Writes under a temporary name of this process's, `path` + "." + its process id + `temporarySuffix`, and renames that
/// over `path`, so that a kill leaves the old file or the new, and two processes that write it at once each put a
/// whole file there.
void WriteFileAtomically(const std::string& path, ByteView bytes, std::string_view temporarySuffix = ".tmp",
                         File::Access access = File::Access::Shared);
/// The temporary name under which `WriteFileAtomically` writes in this process.
std::string AtomicTemporaryPath(const std::string& path, std::string_view temporarySuffix = ".tmp");
/// The same through a temporary file of the caller's naming, which must lie on the same device as `path`.
void WriteFileAtomicallyThrough(const std::string& temporary, const std::string& path, ByteView bytes,
                                File::Access access = File::Access::Shared);

/// The check that every path from outside passes before it is joined to a folder: it is not absolute, and holds no
/// ".." segment and no NUL. A backslash counts as a separator.
bool IsSafeRelativePath(std::string_view path);
/// `IsSafeRelativePath`, and naming a file: not empty, nor ending in a separator, "." or "..", each of which names
/// the folder that the path is joined to, or one above it.
bool IsSafeRelativeFilePath(std::string_view path);

} // namespace Vesk
