#include "platform/io/ZipArchive.h"

#include "platform/object/Format.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>

namespace Vesk {
namespace {

std::string Describe(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

/// Only the record that ends the central directory, which says that there are no entries.
constexpr uint8_t EmptyArchive[22] = {'P', 'K', 5, 6};

std::string Describe(zip_t* archive) {
    return zip_strerror(archive);
}

/// Closes an entry on every path out.
struct OpenEntry {
    zip_file_t* file;
    ~OpenEntry() {
        if (file)
            zip_fclose(file);
    }
};

} // namespace

ZipArchive::ZipArchive(const std::string& path) : _path(path) {
    if (!std::filesystem::is_regular_file(path)) {
        errno = ENOENT;
        throw FileError("open", path);
    }
    int code = 0;
    _archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        throw DataError(Format("{0} is no intact zip archive: {1}", path, Describe(error)));
    }
}

ZipArchive::ZipArchive(Bytes bytes, std::string name) : _path(std::move(name)), _held(std::move(bytes)) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(_held.data(), _held.size(), 0, &error);
    if (source)
        _archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!_archive) {
        if (source)
            zip_source_free(source);
        throw DataError(Format("{0} is no intact zip archive: {1}", _path, Describe(error)));
    }
    zip_error_fini(&error);
}

void ZipArchive::SetPassword(const std::string& password) {
    zip_set_default_password(_archive, password.empty() ? nullptr : password.c_str());
}

ZipArchive::~ZipArchive() {
    if (_archive)
        zip_discard(_archive);
}

size_t ZipArchive::size() const {
    return static_cast<size_t>(std::max<zip_int64_t>(0, zip_get_num_entries(_archive, 0)));
}

ZipArchive::Entry ZipArchive::At(size_t index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index >= size() || zip_stat_index(_archive, index, 0, &stat) != 0)
        throw DataError(Format("{0} has no entry {1}", _path, index));
    Entry entry;
    entry.name = stat.name ? stat.name : "";
    entry.size = (stat.valid & ZIP_STAT_SIZE) ? static_cast<int64_t>(stat.size) : 0;
    entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? static_cast<int64_t>(stat.comp_size) : 0;
    entry.isFolder = entry.name.ends_with('/');
    return entry;
}

std::optional<size_t> ZipArchive::Find(std::string_view name) const {
    const zip_int64_t index = zip_name_locate(_archive, std::string(name).c_str(), 0);
    if (index < 0)
        return std::nullopt;
    return static_cast<size_t>(index);
}

Bytes ZipArchive::Read(size_t index) const {
    const Entry entry = At(index);
    OpenEntry open{zip_fopen_index(_archive, index, 0)};
    if (!open.file)
        throw DataError(Format("{0}: {1} cannot be opened: {2}", _path, entry.name, Describe(_archive)));
    // The size the archive states is not trusted with memory: the bytes grow as they arrive, so that an entry which
    // claims gigabytes and holds little takes little.
    constexpr int64_t FirstChunk = 256 * 1024;
    Bytes bytes(static_cast<size_t>(std::min(entry.size, FirstChunk)));
    zip_int64_t total = 0;
    while (total < entry.size) {
        if (total == std::ssize(bytes))
            bytes.resize(static_cast<size_t>(std::min<int64_t>(entry.size, 2 * total)));
        const zip_int64_t read =
            zip_fread(open.file, bytes.data() + total, static_cast<zip_uint64_t>(std::ssize(bytes) - total));
        if (read <= 0)
            throw DataError(Format("{0}: {1} is damaged: {2}", _path, entry.name, zip_file_strerror(open.file)));
        total += read;
    }
    // Reading on to the end is what checks the entry's checksum.
    uint8_t extra;
    if (zip_fread(open.file, &extra, 1) != 0)
        throw DataError(Format("{0}: {1} is damaged: {2}", _path, entry.name, zip_file_strerror(open.file)));
    return bytes;
}

int64_t ZipArchive::ExtractTo(size_t index, File& destination, const std::stop_token& stop) const {
    const Entry entry = At(index);
    OpenEntry open{zip_fopen_index(_archive, index, 0)};
    if (!open.file)
        throw DataError(Format("{0}: {1} cannot be opened: {2}", _path, entry.name, Describe(_archive)));
    std::vector<uint8_t> buffer(256 * 1024);
    int64_t total = 0;
    while (true) {
        if (stop.stop_requested())
            return -1;
        const zip_int64_t read = zip_fread(open.file, buffer.data(), buffer.size());
        if (read < 0)
            throw DataError(Format("{0}: {1} is damaged: {2}", _path, entry.name, zip_file_strerror(open.file)));
        if (read == 0)
            break;
        destination.Write(ByteView(buffer.data(), static_cast<size_t>(read)));
        total += read;
    }
    if (total != entry.size)
        throw DataError(Format("{0}: {1} gave {2} of {3} bytes", _path, entry.name, total, entry.size));
    return total;
}

ZipWriter::ZipWriter(const std::string& path) : _path(path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int code = 0;
    _archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        throw DataError(Format("{0} cannot be created: {1}", path, Describe(error)));
    }
}

ZipWriter::~ZipWriter() {
    if (_archive)
        zip_discard(_archive);
}

void ZipWriter::Add(const std::string& name, ByteView bytes) {
    // The archive reads its sources only at the commit.
    _held.emplace_back(bytes.begin(), bytes.end());
    zip_source_t* source = zip_source_buffer(_archive, _held.back().data(), _held.back().size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(_archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (source)
            zip_source_free(source);
        throw DataError(Format("{0}: {1} cannot be added: {2}", _path, name, Describe(_archive)));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(_archive, entry, _method == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(_level)) != 0 ||
        (!_password.empty() && zip_file_set_encryption(_archive, entry, ZIP_EM_AES_256, _password.c_str()) != 0) ||
        (_time && zip_file_set_mtime(_archive, entry, static_cast<time_t>(*_time), 0) != 0))
        throw DataError(Format("{0}: {1} cannot be set up: {2}", _path, name, Describe(_archive)));
}

void ZipWriter::SetCompression(int method, int level) {
    _method = method;
    _level = std::clamp(level, 0, 9);
}

void ZipWriter::SetPassword(const std::string& password) {
    _password = password;
}

void ZipWriter::SetTime(int64_t seconds) {
    _time = seconds;
}

void ZipWriter::Commit() {
    // The library writes no file for an archive of no entries, and removes the one that was there.
    if (zip_get_num_entries(_archive, 0) == 0) {
        zip_discard(std::exchange(_archive, nullptr));
        WriteFileAtomically(_path, EmptyArchive);
        return;
    }
    if (zip_close(_archive) != 0)
        throw DataError(Format("{0} cannot be written: {1}", _path, Describe(_archive)));
    _archive = nullptr;
    _held.clear();
}

void ZipWriter::CreateFromFolder(const std::string& folder, const std::string& path) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files.push_back(item.path());
    std::ranges::sort(files);
    ZipWriter writer(path);
    for (const std::filesystem::path& file : files)
        writer.Add(std::filesystem::relative(file, folder).generic_string(), ReadFile(file.string()));
    writer.Commit();
}

} // namespace Vesk
