/*
 * Takes values off the front of a view that shrinks with each read, and appends them to a growing
 * byte vector when writing. Reads go through ReadBytes, whose length check comes before the view
 * moves.
 */
#include "platform/io/Binary.h"

namespace Vesk {

ByteView BinaryReader::ReadBytes(uint64_t count) {
    if (count > _rest.size())
        throw DataError("Unable to read beyond the end of the data");
    const ByteView bytes = _rest.first(count);
    _rest = _rest.subspan(count);
    return bytes;
}

uint32_t BinaryReader::ReadVarInt() {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const uint32_t byte = Read<uint8_t>();
        value |= (byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
    throw DataError("A variable integer is longer than five bytes");
}

std::string BinaryReader::ReadString() {
    return std::string(AsText(ReadBytes(ReadVarInt())));
}

void BinaryWriter::WriteVarInt(uint32_t value) {
    // 300 goes out as 0xAC 0x02: its low seven bits, 0x2C, with the continuation bit, then 300 >>
    // 7 = 2.
    for (; value >= 0x80; value >>= 7)
        bytes.push_back(static_cast<uint8_t>(value | 0x80));
    bytes.push_back(static_cast<uint8_t>(value));
}

void BinaryWriter::WriteString(std::string_view text) {
    WriteVarInt(static_cast<uint32_t>(text.size()));
    WriteBytes(AsBytes(text));
}

} // namespace Vesk
