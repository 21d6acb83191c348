#include "resources/data/LuaReader.h"

#include "platform/object/Text.h"

namespace Vesk {

namespace {

size_t CheckCount(int count) {
    if (count < 0)
        throw ArgumentError("A count must not be negative");
    return count;
}

} // namespace

Bytes LuaReader::ReadBytes(int count) {
    const ByteView block = _reader.ReadBytes(std::min(CheckCount(count), remaining()));
    return {block.begin(), block.end()};
}

uint16_t LuaReader::ReadChar() {
    const uint8_t first = ReadByte();
    if (first >= 0xF0)
        throw DataError("A character is longer than three bytes");
    const size_t following = first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    const std::string encoded = std::string(1, static_cast<char>(first)).append(AsText(_reader.ReadBytes(following)));
    return static_cast<uint16_t>(DecodeUtf8(encoded).front());
}

std::vector<uint16_t> LuaReader::ReadChars(int count) {
    std::vector<uint16_t> characters;
    while (characters.size() < CheckCount(count))
        characters.push_back(ReadChar());
    return characters;
}

Ref<AnimationCurve> LuaReader::ReadCurve() {
    auto curve = New<AnimationCurve>();
    for (uint32_t left = ReadUInt(); left > 0; --left) {
        Keyframe key{ReadFloat(), ReadFloat(), ReadFloat(), ReadFloat()};
        key.inWeight = ReadFloat();
        key.outWeight = ReadFloat();
        key.weightedMode = ReadInt();
        curve->keys.push_back(key);
    }
    // A file may list the keys in any order, and the curve is only evaluated right with them in the order of their
    // times.
    curve->SortKeys();
    return curve;
}

} // namespace Vesk
