#pragma once

#include "platform/io/Binary.h"
#include "platform/io/File.h"

#include <memory>
#include <optional>
#include <stop_token>

struct zip;

namespace Vesk {

/// A zip archive opened for reading. Entry names are as the archive spells them and are not checked: a caller that
/// joins one to a folder passes it through `IsSafeRelativePath` first. One archive is for one thread at a time.
class ZipArchive {
public:
    struct Entry {
        std::string name;
        /// Uncompressed.
        int64_t size = 0;
        int64_t compressedSize = 0;
        bool isFolder = false;
    };

    /// Throws FileError for a file that cannot be read, and DataError for one that is no intact archive.
    explicit ZipArchive(const std::string& path);
    /// An archive held in memory; `name` only appears in errors. Throws DataError.
    ZipArchive(Bytes bytes, std::string name);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    size_t size() const;
    Entry At(size_t index) const;
    /// By the exact name.
    std::optional<size_t> Find(std::string_view name) const;
    /// For the encrypted entries; empty for none.
    void SetPassword(const std::string& password);

    /// Throws DataError when the entry is damaged, its checksum included. Memory grows with what the entry holds, not
    /// with the size it states.
    Bytes Read(size_t index) const;
    /// Streams the entry into a file, and gives its size. Throws DataError for damage and FileError for a failed write.
    /// A stop asked for on `stop` ends the copy between two blocks and gives -1; what was written is then a part only.
    int64_t ExtractTo(size_t index, File& destination, const std::stop_token& stop = {}) const;

private:
    ::zip* _archive = nullptr;
    std::string _path;
    Bytes _held;
};

/// Writes a zip archive, deflating each entry. Throws FileError or DataError when it cannot.
class ZipWriter {
public:
    explicit ZipWriter(const std::string& path);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    /// Drops what was not committed.
    ~ZipWriter();

    void Add(const std::string& name, ByteView bytes);
    /// For the entries added after it. `method` is 0 to store and 8 to deflate; `level` 1 to 9, 0 for the default.
    void SetCompression(int method, int level);
    /// Encrypts the entries added after it; empty for none.
    void SetPassword(const std::string& password);
    /// Dates the entries added after it, in seconds since 1970, in place of the time they were added: the same entries
    /// then make the same archive, byte for byte. No date before 1980 can stand in an archive.
    void SetTime(int64_t seconds);
    /// Writes the archive out.
    void Commit();

    /// Every file below a folder, named by its path relative to that folder with "/" between segments.
    static void CreateFromFolder(const std::string& folder, const std::string& path);

private:
    ::zip* _archive = nullptr;
    std::string _path;
    std::vector<Bytes> _held;
    int _method = 8;
    int _level = 0;
    std::string _password;
    std::optional<int64_t> _time;
};

} // namespace Vesk
