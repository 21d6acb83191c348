#pragma once

#include "pathfinding/fixed/DetVector3.h"
#include "platform/io/Binary.h"
#include "platform/math/AnimationCurve.h"

namespace Vesk {

/// Reads a data file from start to end; docs/content.md has the byte forms. Reading past the end, or after `ReadDone`,
/// throws DataError. Scripts reach it as `LuaFile.LuaReader`, beside `LuaFile.FileParam`.
class SCRIPT_CLASS("Brenn.Plugins.Utils.LuaFile") LuaReader final : public Object {
public:
    explicit LuaReader(Vesk::Bytes bytes) : _bytes(std::move(bytes)) {}

    uint8_t ReadByte() { return _reader.Read<uint8_t>(); }
    int16_t ReadShort() { return _reader.Read<int16_t>(); }
    uint16_t ReadUShort() { return _reader.Read<uint16_t>(); }
    int32_t ReadInt() { return _reader.Read<int32_t>(); }
    uint32_t ReadUInt() { return _reader.Read<uint32_t>(); }
    int64_t ReadLong() { return _reader.Read<int64_t>(); }
    uint64_t ReadULong() { return _reader.Read<uint64_t>(); }
    float ReadFloat() { return _reader.Read<float>(); }
    double ReadDouble() { return _reader.Read<double>(); }
    bool ReadBool() { return ReadByte() != 0; }
    std::string ReadString() { return _reader.ReadString(); }
    /// Gives fewer when the data ends.
    Vesk::Bytes ReadBytes(int count);

    /// Characters are UTF-16 units, as the writer takes them. `ReadChars` gives a character beyond them as the two
    /// units of its pair, and `ReadChar` refuses one.
    uint16_t ReadChar();
    std::vector<uint16_t> ReadChars(int count);

    DetNumber ReadDetNumber() { return DetNumber::FromRaw(ReadLong()); }
    DetVector3 ReadDetVector3() { return {ReadDetNumber(), ReadDetNumber(), ReadDetNumber()}; }
    Ref<AnimationCurve> ReadCurve();

    /// All of the data, wherever the reader stands.
    PROPERTY SCRIPT_NAME("Bytes") const Vesk::Bytes& bytes() const { return _bytes; }
    PROPERTY bool fileOver() const { return remaining() == 0; }
    /// For checking a count before allocating by it.
    NO_SCRIPT size_t remaining() const { return _reader.remaining(); }

    void ReadDone() { _reader = BinaryReader({}); }

private:
    char32_t ReadCodePoint();

    const Vesk::Bytes _bytes;
    BinaryReader _reader{_bytes};
};

} // namespace Vesk
