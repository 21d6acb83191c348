#pragma once

#include "pathfinding/fixed/DetVector3.h"
#include "platform/io/Binary.h"
#include "platform/math/AnimationCurve.h"

#include <optional>

namespace Vesk {

/// Collects what LuaReader reads, and writes it out at the end. Writing after `WriteDone` throws. Scripts reach it as
/// `LuaFile.LuaWriter`.
class SCRIPT_CLASS("Brenn.Plugins.Utils.LuaFile") LuaWriter final : public Object {
public:
    /// A secret file is scrambled by XorCode with `key` and `num` stripes, which are checked at once.
    explicit LuaWriter(std::optional<std::string> path = std::nullopt, bool secret = false, int key = 0, int num = 0);

    void WriteByte(uint8_t value) { Open().Write<uint8_t>(value); }
    void WriteShort(int16_t value) { Open().Write<int16_t>(value); }
    void WriteUShort(uint16_t value) { Open().Write<uint16_t>(value); }
    void WriteInt(int32_t value) { Open().Write<int32_t>(value); }
    void WriteUInt(uint32_t value) { Open().Write<uint32_t>(value); }
    void WriteLong(int64_t value) { Open().Write<int64_t>(value); }
    void WriteULong(uint64_t value) { Open().Write<uint64_t>(value); }
    void WriteFloat(float value) { Open().Write<float>(value); }
    void WriteDouble(double value) { Open().Write<double>(value); }
    void WriteBool(bool value) { WriteByte(value); }
    void WriteString(std::string_view text) { Open().WriteString(text); }
    void WriteBytes(ByteView bytes) { Open().WriteBytes(bytes); }
    void WriteChar(uint16_t character) { WriteChars({character}); }
    void WriteChars(const std::vector<uint16_t>& characters);
    void WriteDetNumber(DetNumber number) { WriteLong(number.numer()); }
    void WriteDetVector3(DetVector3 vector);
    void WriteCurve(const Ref<AnimationCurve>& curve);

    /// What has been written so far, unscrambled.
    PROPERTY SCRIPT_NAME("Bytes") const Bytes& bytes() const { return _writer.bytes; }

    /// Writes the file, if there is a path. It hands out the file's bytes also when that fails.
    bool WriteDone(OUT Bytes& bytes);

private:
    BinaryWriter& Open();

    std::optional<std::string> _fileName;
    bool _secret;
    int _key;
    int _num;
    BinaryWriter _writer;
    bool _isDone = false;
};

} // namespace Vesk
