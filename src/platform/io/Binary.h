#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Error.h"

#include <bit>
#include <cstring>
#include <string>

namespace Vesk {

static_assert(std::endian::native == std::endian::little);

/// Data is cut short or does not follow its format.
class DataError : public Error {
public:
    using Error::Error;
};

/// Reads little-endian values from untrusted bytes that it does not own. Reading past the end throws DataError.
class BinaryReader {
public:
    explicit BinaryReader(ByteView bytes) : _rest(bytes) {}

    size_t remaining() const { return _rest.size(); }

    ByteView ReadBytes(uint64_t count);

    template <class T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>)
    T Read() {
        T value;
        std::memcpy(&value, ReadBytes(sizeof value).data(), sizeof value);
        return value;
    }

    /// Seven bits to a byte, lowest first, in at most five bytes.
    uint32_t ReadVarInt();
    /// UTF-8 after its length as a variable integer.
    std::string ReadString();

private:
    ByteView _rest;
};

/// Writes what BinaryReader reads.
class BinaryWriter {
public:
    void WriteBytes(ByteView data) { bytes.insert(bytes.end(), data.begin(), data.end()); }

    template <class T>
        requires std::is_arithmetic_v<T>
    void Write(std::type_identity_t<T> value) {
        WriteBytes({reinterpret_cast<const uint8_t*>(&value), sizeof value});
    }

    void WriteVarInt(uint32_t value);
    void WriteString(std::string_view text);

    Bytes bytes;
};

} // namespace Vesk
