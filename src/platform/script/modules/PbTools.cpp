/*
 * Encodes and decodes Protocol Buffers wire values in memory, and reads or writes whole files.
 * PbBuffer appends each value to its byte list, and PbSlice must read them back in the same order.
 * The reads share one position, which moves only in Take, after its bounds check.
 */
#include "platform/script/modules/PbTools.h"

#include "platform/io/Binary.h"
#include "platform/io/File.h"

namespace Vesk {

Bytes PbIo::read(const std::string& path) {
    return ReadFile(path);
}

void PbIo::dump(const std::string& path, ByteView bytes) {
    WriteFileAtomically(path, bytes);
}

void PbBuffer::varint(int64_t value) {
    // As unsigned, a negative value shifts down to zero and ends after 10 bytes. 300 becomes 0xAC
    // 0x02.
    auto rest = static_cast<uint64_t>(value);
    for (; rest >= 0x80; rest >>= 7)
        _bytes.push_back(static_cast<uint8_t>(rest | 0x80));
    _bytes.push_back(static_cast<uint8_t>(rest));
}

void PbBuffer::bytes(ByteView value) {
    varint(std::ssize(value));
    _bytes.insert(_bytes.end(), value.begin(), value.end());
}

void PbBuffer::WriteFixed(uint64_t value, int size) {
    for (int index = 0; index < size; ++index)
        _bytes.push_back(static_cast<uint8_t>(value >> (8 * index)));
}

int64_t PbSlice::varint() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const uint64_t byte = Take(1)[0];
        value |= (byte & 0x7F) << shift;
        if (byte < 0x80)
            return static_cast<int64_t>(value);
    }
    throw DataError("A varint is longer than 10 bytes");
}

Bytes PbSlice::bytes() {
    const ByteView taken = Take(varint());
    return {taken.begin(), taken.end()};
}

ByteView PbSlice::Take(uint64_t size) {
    // Comparing with what is left cannot overflow, and a negative length from varint arrives here
    // as a huge number and throws.
    if (size > _bytes.size() - _position)
        throw DataError("The slice ends inside a value");
    return ByteView(_bytes).subspan(std::exchange(_position, _position + size), size);
}

uint64_t PbSlice::ReadFixed(int size) {
    uint64_t value = 0;
    std::memcpy(&value, Take(size).data(), size);
    return value;
}

} // namespace Vesk
