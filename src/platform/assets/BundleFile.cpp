/*
 * Turns a bundle into bytes and back. The stored form is a signature, a CRC-32 of the body, then
 * the body itself: the bundle's name, followed by path, meta, data length and data of each entry
 * until the input ends. No entry count is stored, and Parse has to read in the order in which
 * Serialize writes.
 */
#include "platform/assets/BundleFile.h"

#include <zlib.h>

namespace Vesk {
namespace {

constexpr std::string_view Signature = "VeskBundle1\n";

uint32_t ChecksumOf(ByteView bytes) {
    return static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

} // namespace

std::string_view BundleEntry::FileName() const {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    return std::string_view(path).substr(path.rfind('/') + 1);
}

std::string_view BundleEntry::BareName() const {
    return FileName().substr(0, FileName().rfind('.'));
}

std::string_view BundleEntry::Extension() const {
    return FileName().substr(BareName().size());
}

BundleFile BundleFile::Parse(ByteView bytes) {
    if (!AsText(bytes).starts_with(Signature))
        throw DataError("It is not a bundle");
    BinaryReader reader(bytes.subspan(Signature.size()));
    // The reader is past the checksum here, so what remains is just the body that Serialize
    // summed.
    if (const auto checksum = reader.Read<uint32_t>(); checksum != ChecksumOf(bytes.last(reader.remaining())))
        throw DataError("The bundle is damaged");

    BundleFile file{reader.ReadString()};
    while (reader.remaining() > 0) {
        BundleEntry& entry = file.entries.emplace_back();
        entry.path = reader.ReadString();
        entry.meta = reader.ReadString();
        const ByteView data = reader.ReadBytes(reader.Read<uint64_t>());
        entry.data.assign(data.begin(), data.end());
    }
    return file;
}

Bytes BundleFile::Serialize() const {
    BinaryWriter body;
    body.WriteString(name);
    for (const BundleEntry& entry : entries) {
        body.WriteString(entry.path);
        body.WriteString(entry.meta);
        body.Write<uint64_t>(entry.data.size());
        body.WriteBytes(entry.data);
    }

    BinaryWriter file;
    file.WriteBytes(AsBytes(Signature));
    file.Write<uint32_t>(ChecksumOf(body.bytes));
    file.WriteBytes(body.bytes);
    return std::move(file.bytes);
}

} // namespace Vesk
