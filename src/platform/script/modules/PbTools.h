#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Object.h"

#include <bit>

// The sub-modules of "pb", for scripts that work on the wire format themselves.

namespace Vesk {

/// "pb.io": whole binary files.
class SCRIPT_CLASS("Stage.Pb") PbIo {
public:
    static Bytes read(const std::string& path);
    static void dump(const std::string& path, ByteView bytes);
};

/// "pb.conv": between a value and the integer that stands for it on the wire.
class SCRIPT_CLASS("Stage.Pb") PbConv {
public:
    static int64_t encode_sint64(int64_t value) { return (static_cast<uint64_t>(value) << 1) ^ (value >> 63); }
    static int64_t decode_sint64(int64_t wire) { return (static_cast<uint64_t>(wire) >> 1) ^ -(wire & 1); }
    static int64_t encode_sint32(int32_t value) { return encode_sint64(value); }
    static int64_t decode_sint32(uint32_t wire) { return decode_sint64(wire); }
    static uint32_t encode_float(float value) { return std::bit_cast<uint32_t>(value); }
    static float decode_float(uint32_t wire) { return std::bit_cast<float>(wire); }
    static int64_t encode_double(double value) { return std::bit_cast<int64_t>(value); }
    static double decode_double(int64_t wire) { return std::bit_cast<double>(wire); }
};

/// "pb.buffer": writes wire values one after another.
class SCRIPT_CLASS("Stage.Pb") PbBuffer : public Object {
public:
    void varint(int64_t value);
    void fixed32(uint32_t value) { WriteFixed(value, 4); }
    void fixed64(int64_t value) { WriteFixed(value, 8); }
    /// With its length in front.
    void bytes(ByteView value);

    Bytes result() const { return _bytes; }
    void reset() { _bytes.clear(); }

private:
    void WriteFixed(uint64_t value, int size);

    Bytes _bytes;
};

/// "pb.slice": reads what a buffer writes. Reading past the end throws DataError.
class SCRIPT_CLASS("Stage.Pb") PbSlice : public Object {
public:
    explicit PbSlice(Bytes bytes) : _bytes(std::move(bytes)) {}

    int64_t varint();
    uint32_t fixed32() { return static_cast<uint32_t>(ReadFixed(4)); }
    int64_t fixed64() { return static_cast<int64_t>(ReadFixed(8)); }
    Bytes bytes();

    int64_t remaining() const { return std::ssize(_bytes) - static_cast<int64_t>(_position); }

private:
    ByteView Take(uint64_t size);
    uint64_t ReadFixed(int size);

    Bytes _bytes;
    size_t _position = 0;
};

} // namespace Vesk
