#include "core/files/PathUtils.h"
#include "platform/device/Application.h"
#include "platform/device/Settings.h"
#include "platform/io/Binary.h"
#include "platform/io/Nrbf.h"
#include "platform/text/Base64.h"
#include "resources/data/LuaFile.h"
#include "resources/data/LuaWriter.h"
#include "resources/data/SerializerUtils.h"
#include "resources/data/XorCode.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace Vesk {

namespace {

/// Spells a stream: a character is one byte, an integer four, and a text comes after its length.
template <class... Fields>
Bytes Stream(const Fields&... fields) {
    BinaryWriter out;
    const auto put = [&]<class T>(const T& field) {
        if constexpr (std::is_arithmetic_v<T>)
            out.Write<T>(field);
        else
            out.WriteString(field);
    };
    put('\0'), put(1), put(-1), put(1), put(0);
    (put(fields), ...);
    put('\x0B');
    return out.bytes;
}

} // namespace

TEST(SerializerUtilsTest, ReadsAStreamAssembledByHand) {
    const std::string text = "[System.String, core, Version=4.0.0.0]";
    const std::string list = "System.Collections.Generic.List`1[" + text + "]";
    const std::string pair = "System.Collections.Generic.KeyValuePair`2[" + text + ",[" + list + "]]";
    const std::string comparer = "System.Collections.Generic.GenericEqualityComparer`1[" + text + "]";
    // Forward references, a shared text, reused class records, and a list with spare capacity.
    // clang-format off
    const Bytes stream = Stream(
        '\x04', 1, "System.Collections.Generic.Dictionary`2[" + text + ",[" + list + "]]", 4,
            "Version", "Comparer", "HashSize", "KeyValuePairs", '\0', '\3', '\0', '\3', '\x08', comparer, '\x08', pair + "[]",
            2, '\x09', 2, 3, '\x09', 3,
        '\x04', 2, comparer, 0,
        '\x07', 3, '\0', 1, 2, '\3', pair,
            '\x04', -4, pair, 2, "key", "value", '\1', '\3', list, '\x06', 5, "a.ab", '\x09', 6,
            '\x01', -7, -4, '\x06', 8, "b.ab", '\x09', 9,
        '\x04', 6, list, 3, "_items", "_size", "_version", '\6', '\0', '\0', '\x08', '\x08', '\x09', 10, 2, 2,
        '\x01', 9, 6, '\x09', 11, 0, 0,
        '\x11', 10, 4, '\x09', 8, '\x06', 12, "c.ab", '\x0D', '\2',
        '\x11', 11, 0);
    // clang-format on
    const SerializerUtils::TextLists expected = {{"a.ab", {"b.ab", "c.ab"}}, {"b.ab", {}}};
    EXPECT_EQ(SerializerUtils::ToTextLists(SerializerUtils::BinaryDerialize(stream)), expected);

    const Bytes written = SerializerUtils::BinarySerialize(expected).value();
    EXPECT_EQ(written.back(), 0x0B);
    EXPECT_EQ(SerializerUtils::ToTextLists(SerializerUtils::BinaryDerialize(written)), expected);
}

TEST(SerializerUtilsTest, RefusesWhatIsNotPlainAndFinite) {
    const std::pair<Bytes, const char*> cases[] = {
        {Stream('\x0C', 2, "game", '\x05', 1, "Stage.SceneObject", 0, 2), "Stage.SceneObject is not plain data"},
        {Stream('\x04', 1, "System.IO.FileInfo", 0), "System.IO.FileInfo is not plain data"},
        {Stream('\x10', 1, 1, '\x09', 1), "contains itself"},
        {Stream('\x10', 1, 0x7FFFFFFF, '\x0E', 0x7FFFFFFF), "far more data"},
        {Stream('\x10', 1, 1, '\x09', 2), "missing from the stream"},
    };
    for (const auto& [stream, reason] : cases) {
        const Testing::LogCapture log;
        EXPECT_TRUE(SerializerUtils::BinaryDerialize(stream).IsNone());
        EXPECT_EQ(log.Count(reason), 1) << reason;
    }
}

TEST(SerializerUtilsTest, ScriptsSaveAndLoadTables) {
    const Testing::LogCapture log;
    Testing::Script().Run(R"(
        local S, path = native.SerializerUtils, native.PathUtils.root .. "/new/saved"
        check.equal(S.LoadFile(path), nil)
        for _, value in ipairs {7, "text", {list = {1, 2.5, true, {"a"}}, sparse = {[5] = math.mininteger}, empty = {}}} do
            S.SaveFile(value, path)
            check.equal(S.LoadFile(path), value)
        end
        local cycle = {}
        cycle[1] = cycle
        S.SaveFile(cycle, path)
        check.equal(S.LoadFile(path).list[2], 2.5)
        check.equal(S.BinarySerialize({print}), nil)
    )");
    EXPECT_EQ(log.Count("序列化对象失败"), 2);
}

TEST(SerializerUtilsTest, ATableIsWrittenInTheOrderOfItsKeysWhateverItsHistory) {
    // Lua walks a table in an order of its own, which the order of insertion and each run's hash seed change: a
    // game that saved the same data twice got other bytes each time.
    Testing::Script script;
    script.Run(R"(
        up, down, grown = {}, {}, {}
        for i = 1, 40 do up["k" .. i] = i end
        for i = 40, 1, -1 do down["k" .. i] = i end
        for i = 1, 80 do grown["k" .. i] = i end
        for i = 41, 80 do grown["k" .. i] = nil end
        sparse = {[30] = "c", [2] = "a", [7] = "b"}
    )");
    {
        // A table of both kinds of keys is refused for its text key, whichever key Lua gives first.
        const Testing::LogCapture log;
        script.Run(R"(check.equal(native.SerializerUtils.BinarySerialize({[10] = 1, x = 2, [20] = 3}), nil))");
        EXPECT_EQ(log.Count("integer expected, got string"), 1);
    }
    const auto written = [&](const std::string& table) {
        return script.Run("return native.SerializerUtils.BinarySerialize(" + table + ")").Get<std::string>();
    };
    Nrbf::TextMap byName;
    std::vector<std::string> names;
    for (int i = 1; i <= 40; ++i)
        names.push_back("k" + std::to_string(i));
    std::ranges::sort(names);
    for (const std::string& name : names)
        byName[name] = int64_t(std::stoi(name.substr(1)));
    const Nrbf::IntegerMap byNumber = {{2, std::string("a")}, {7, std::string("b")}, {30, std::string("c")}};

    const auto asText = [](const Bytes& bytes) { return std::string(AsText(bytes)); };
    for (const char* table : {"up", "down", "grown"})
        EXPECT_EQ(written(table), asText(Nrbf::Write(byName))) << table;
    EXPECT_EQ(written("sparse"), asText(Nrbf::Write(byNumber)));
}

TEST(XorCodeTest, RotatesMixesAndStripesWithTheConfiguredTable) {
    Bytes table(256);
    std::iota(table.begin(), table.end(), 0);
    Settings::Set("scramble.table", EncodeBase64(table));
    EXPECT_EQ(XorCode::Encode(Bytes{0x10, 0x20, 0x30, 0x40, 0x50}, 255, 2), (Bytes{0xBF, 0x11, 0x33, 0x50, 0x22}));

    for (const size_t length : {0, 1, 2, 7, 300, (1 << 24) + 1}) {
        Bytes data(length);
        std::iota(data.begin(), data.end(), 1);
        EXPECT_TRUE(XorCode::Decode(XorCode::Encode(data, INT32_MAX, 3), INT32_MAX, 3) == data) << length;
    }
    EXPECT_THROW(XorCode::Encode(table, 1, 0), ArgumentError);
    EXPECT_THROW(XorCode::Decode(table, -1, 1), ArgumentError);
    const std::string path = Application::persistentDataPath() + "/secret.bytes";
    EXPECT_THROW(New<LuaWriter>(path, true, 7, 0), ArgumentError);
    EXPECT_THROW(LuaFile::ReadSecretFromFile(path, -1, 1), ArgumentError);
    EXPECT_FALSE(std::filesystem::exists(path)) << "a writer with no stripes must not store an empty file";
}

TEST(DataFileTest, PrimitivesHaveTheirByteForms) {
    Testing::Script().Run(R"(
        local writer, long = native.LuaWriter(), ("x"):rep(200)
        local key = native.Keyframe(1, 2, 3, 4)
        key.outWeight, key.weightedMode = 0.5, 2
        writer:WriteString(long)
        writer:WriteBool(true)
        writer:WriteShort(-2)
        writer:WriteChars({0x41, 0x4F60})
        writer:WriteDetVector3(native.DetVector3(1, 2, 3))
        writer:WriteCurve(native.AnimationCurve({key}))
        local ok, bytes = writer:WriteDone()
        check.equal(bytes, "\xC8\1" .. long .. "\1\xFE\xFFA你" .. string.pack("<i8i8i8I4ffffffI4", 1e4, 2e4, 3e4, 1, 1, 2, 3, 4, 0, 0.5, 2))
        check.fails("closed", writer.WriteByte, writer, 1)

        local reader = native.LuaReader(bytes .. "end")
        check.equal({reader:ReadString(), reader:ReadBool(), reader:ReadShort(), reader:ReadChars(2)}, {long, true, -2, {0x41, 0x4F60}})
        check.equal(reader:ReadDetVector3(), native.DetVector3(1, 2, 3))
        check.equal(reader:ReadCurve().keys[1].outWeight, 0.5)
        check.equal({reader:ReadBytes(1 << 30), reader.fileOver, #reader.Bytes}, {"end", true, #bytes + 3})
        check.equal(pcall(reader.ReadByte, reader), false)

        -- A character beyond the 16-bit units is a pair of them, and its UTF-8 is 4 bytes.
        local emoji = native.LuaWriter()
        emoji:WriteChars({0x41, 0xD83D, 0xDE00, 0x42})
        local _, paired = emoji:WriteDone()
        check.equal(paired, "A\xF0\x9F\x98\x80B")
        check.equal(native.LuaReader(paired):ReadChars(4), {0x41, 0xD83D, 0xDE00, 0x42})
        local single = native.LuaReader("\xF0\x9F\x98\x80")
        check.fails("two units", single.ReadChar, single)
        local short = native.LuaReader(paired)
        check.fails("first half of a pair", short.ReadChars, short, 2)
    )");
}

// Read in the order of the file, a curve from 1 back to 0 gave 0 at its middle instead of 5.
TEST(DataFileTest, ACurveListedOutOfOrderIsReadInOrder) {
    Testing::Script().Run(R"(
        local bytes = string.pack("<I4" .. ("ffffffI4"):rep(3), 3, 1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 20, 0, 0, 0, 0, 0)
        local curve = native.LuaReader(bytes):ReadCurve()
        check.equal({curve.keys[1].time, curve.keys[2].time, curve.keys[3].time}, {0, 1, 2})
        check.equal({curve:Evaluate(0.5), curve:Evaluate(1.5)}, {5, 15})
    )");
}

TEST(DataFileTest, ScriptsReachTheReaderAndWriterInsideLuaFile) {
    Testing::Script().Run(R"(
        local LuaFile = native.Brenn.Plugins.Utils.LuaFile
        check.equal({LuaFile.LuaReader, LuaFile.LuaWriter}, {native.LuaReader, native.LuaWriter})
        local writer = LuaFile.LuaWriter(nil, true, 5, 2)
        writer:WriteString("hi")
        local _, bytes = writer:WriteDone()
        check.equal(LuaFile.ReadFromData(native.XorCode.Decode(bytes, 5, 2)):ReadString(), "hi")
        check.equal(native.typeof(LuaFile.LuaReader("")), LuaFile.LuaReader)
    )");
}

} // namespace Vesk
