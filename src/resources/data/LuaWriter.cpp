/*
 * Gathers values in memory and gives them out in `WriteDone`, scrambled if the file is secret. The
 * writing methods reach the buffer through `Open`, which is the one place that refuses a closed
 * writer.
 */
#include "resources/data/LuaWriter.h"

#include "core/files/FileUtils.h"
#include "platform/object/Text.h"
#include "resources/data/XorCode.h"

namespace Vesk {

LuaWriter::LuaWriter(std::optional<std::string> path, bool secret, int key, int num)
    : _fileName(std::move(path)), _secret(secret), _key(key), _num(num) {
    if (secret)
        XorCode::CheckArguments(key, num);
}

BinaryWriter& LuaWriter::Open() {
    if (_isDone)
        throw Error("The writer is closed");
    return _writer;
}

void LuaWriter::WriteChars(const std::vector<uint16_t>& characters) {
    // The characters are UTF-16 units: a character beyond them is a pair, whose UTF-8 is the 4 bytes of the whole
    // character. Unit by unit, it became two replacement characters.
    std::u32string codePoints;
    for (size_t i = 0; i < characters.size(); ++i) {
        const char32_t unit = characters[i];
        const bool isPair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < characters.size() &&
                            characters[i + 1] >= 0xDC00 && characters[i + 1] < 0xE000;
        // The pair 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. `++i` consumes the
        // second half, so the loop does not see it again; a half without its partner is passed on
        // as it is.
        codePoints.push_back(isPair ? 0x10000 + ((unit - 0xD800) << 10) + (characters[++i] - 0xDC00) : unit);
    }
    WriteBytes(AsBytes(EncodeUtf8(codePoints)));
}

void LuaWriter::WriteDetVector3(DetVector3 vector) {
    for (const DetNumber component : {vector.x, vector.y, vector.z})
        WriteDetNumber(component);
}

void LuaWriter::WriteCurve(const Ref<AnimationCurve>& curve) {
    WriteUInt(curve->length());
    for (const Keyframe& key : curve->keys) {
        // `LuaReader::ReadCurve` reads the fields in this same order, so both must change
        // together.
        for (const float field : {key.time, key.value, key.inTangent, key.outTangent, key.inWeight, key.outWeight})
            WriteFloat(field);
        WriteInt(key.weightedMode);
    }
}

bool LuaWriter::WriteDone(Bytes& bytes) {
    // A second call throws in `Open` before `bytes` is touched. The writer closes before the file
    // is written, so a failed write does not open it again.
    bytes = _secret ? XorCode::Encode(Open().bytes, _key, _num) : Open().bytes;
    _isDone = true;
    return !_fileName || FileUtils::CreateBinFile(*_fileName, bytes);
}

} // namespace Vesk
