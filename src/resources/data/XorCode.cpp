/*
 * Scrambles bytes in three steps: rotation by half the length, XOR with a table of 256 bytes, and
 * dealing into stripes. `Decode` undoes them in reverse order. Both sides need the same key,
 * stripe count and table, since the output records none of them.
 */
#include "resources/data/XorCode.h"

#include "platform/device/Settings.h"
#include "platform/object/Format.h"
#include "platform/text/Base64.h"

#include <random>

namespace Vesk {

namespace {

constexpr size_t TableLength = 256;
constexpr int DefaultKey = 113;
constexpr uint32_t DefaultTableSeed = 0x5645534B;

Bytes DefaultTable() {
    // The standard fixes this generator's output, so every build has the same table.
    std::mt19937 generator(DefaultTableSeed);
    Bytes table(TableLength);
    // Keeps the low 8 bits of each 32-bit output.
    for (uint8_t& entry : table)
        entry = static_cast<uint8_t>(generator());
    return table;
}

Bytes Table() {
    // The fallback is built once, but the setting is read at each call, so a changed table counts
    // from the next call on.
    static const Bytes fallback = DefaultTable();
    const std::string setting = Settings::GetString("scramble.table");
    Bytes table = setting.empty() ? fallback : DecodeBase64(setting);
    if (table.size() != TableLength)
        throw DataError(Format("The setting scramble.table must hold {0} bytes", TableLength));
    return table;
}

/// Visits the positions of stripe 0, then those of stripe 1, and so on.
template <class F>
void ForEachStriped(size_t length, size_t stripes, F visit) {
    // Length 5 with 2 stripes visits 0, 2, 4, 1, 3. The bound by `length` skips stripes that would
    // hold nothing.
    for (size_t stripe = 0; stripe < std::min(stripes, length); ++stripe)
        for (size_t position = stripe; position < length; position += stripes)
            visit(position);
}

} // namespace

int XorCode::Key() {
    return static_cast<int>(Settings::GetInteger("scramble.key", DefaultKey));
}

// The key is added to an unsigned index, where a negative one would wrap, and zero stripes would
// visit no position at all.
void XorCode::CheckArguments(int key, int codenum) {
    if (key < 0)
        throw ArgumentError(Format("The key must not be negative, but is {0}", key));
    if (codenum < 1)
        throw ArgumentError(Format("There must be at least one stripe, not {0}", codenum));
}

Bytes XorCode::XorCodeFunc(Bytes bodyData, int key) {
    CheckArguments(key, 1);
    const Bytes table = Table();
    // The table repeats: with key 250, byte 6 uses entry 0 again.
    for (size_t i = 0; i < bodyData.size(); ++i)
        bodyData[i] ^= table[(key + i) % TableLength];
    return bodyData;
}

Bytes XorCode::Encode(ByteView bytes, int key, int codenum) {
    CheckArguments(key, codenum);
    Bytes rotated(bytes.size());
    // For an odd length the two rotations must differ: here "abcde" turns by 3 into "deabc", and
    // `Decode` turns that by 2 back into "abcde".
    std::rotate_copy(bytes.begin(), bytes.begin() + (bytes.size() + 1) / 2, bytes.end(), rotated.begin());
    const Bytes mixed = XorCodeFunc(std::move(rotated), key);

    Bytes striped;
    striped.reserve(mixed.size());
    ForEachStriped(mixed.size(), codenum, [&](size_t position) { striped.push_back(mixed[position]); });
    return striped;
}

Bytes XorCode::Decode(ByteView bytes, int key, int codenum) {
    CheckArguments(key, codenum);
    Bytes mixed(bytes.size());
    auto next = bytes.begin();
    // The same walk as in `Encode`, now writing to the positions that were read there.
    ForEachStriped(mixed.size(), codenum, [&](size_t position) { mixed[position] = *next++; });

    Bytes plain = XorCodeFunc(std::move(mixed), key);
    std::rotate(plain.begin(), plain.begin() + plain.size() / 2, plain.end());
    return plain;
}

} // namespace Vesk
