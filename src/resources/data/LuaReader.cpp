/*
 * Reads the forms that take more than one fixed-size value: counted bytes, UTF-8 characters and
 * animation curves. All of them advance the one position of `_reader`, so the calls must follow
 * the order in which the data was written. `ReadChar` and `ReadChars` share `ReadCodePoint`, and
 * bytes consumed before a throw are not put back.
 */
#include "resources/data/LuaReader.h"

#include "platform/object/Text.h"

namespace Vesk {

namespace {

size_t CheckCount(int count) {
    // Checked before the conversion to size_t, which would turn -1 into the largest count there
    // is.
    if (count < 0)
        throw ArgumentError("A count must not be negative");
    return count;
}

} // namespace

Bytes LuaReader::ReadBytes(int count) {
    const ByteView block = _reader.ReadBytes(std::min(CheckCount(count), remaining()));
    return {block.begin(), block.end()};
}

char32_t LuaReader::ReadCodePoint() {
    const uint8_t first = ReadByte();
    if (first >= 0xF5)
        throw DataError("A byte that starts no character");
    // The first byte tells how many follow: 0xE4 gives 2, so three bytes are decoded together.
    const size_t following = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    const std::string encoded = std::string(1, static_cast<char>(first)).append(AsText(_reader.ReadBytes(following)));
    return DecodeUtf8(encoded).front();
}

uint16_t LuaReader::ReadChar() {
    const char32_t character = ReadCodePoint();
    if (character > 0xFFFF)
        throw DataError("A character of two units does not fit in one");
    return static_cast<uint16_t>(character);
}

std::vector<uint16_t> LuaReader::ReadChars(int count) {
    const size_t wanted = CheckCount(count);
    std::vector<uint16_t> characters;
    // Nothing is reserved by `count`, so a count far beyond the data ends in DataError and not in
    // a huge allocation.
    while (characters.size() < wanted) {
        const char32_t character = ReadCodePoint();
        if (character <= 0xFFFF) {
            characters.push_back(static_cast<uint16_t>(character));
            continue;
        }
        // A character beyond the 16-bit units counts as the two units of its pair.
        if (characters.size() + 1 == wanted)
            throw DataError("The last character asked for is the first half of a pair");
        // U+1F600 leaves 0xF600 after the subtraction: the upper bits 0x3D give 0xD83D, the lower
        // ten bits 0x200 give 0xDE00.
        characters.push_back(static_cast<uint16_t>(0xD800 + ((character - 0x10000) >> 10)));
        characters.push_back(static_cast<uint16_t>(0xDC00 + ((character - 0x10000) & 0x3FF)));
    }
    return characters;
}

Ref<AnimationCurve> LuaReader::ReadCurve() {
    auto curve = New<AnimationCurve>();
    for (uint32_t left = ReadUInt(); left > 0; --left) {
        // Braces evaluate from left to right, so the four floats are read in file order.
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
