/*
 * Turns Lua tables and text lists into plain NRBF data, writes that to bytes or files, and reads
 * it back. On the way out everything passes `ToPlainData`, which recurses with `TableToPlainData`
 * through nested tables; on the way in the result of `Nrbf::Read` is handed on unchanged. The same
 * conversion bakes ".lists" assets, whose loader only wraps the baked bytes in a TextAsset.
 */
#include "resources/data/SerializerUtils.h"

#include "core/files/FileUtils.h"
#include "core/logging/ZLogger.h"
#include "platform/assets/AssetFormat.h"
#include "platform/assets/TextAsset.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/io/Nrbf.h"
#include "platform/script/LuaValue.h"

namespace Vesk {

namespace {

// The outermost table has depth 0, so 33 levels pass and the next is refused. Without a limit, a
// table that contains itself would recurse until the stack ran out.
constexpr int MaxTableDepth = 32;

Any ToPlainData(const Any& object, int depth = 0);

template <class Map>
Map TableToMap(const LuaTable& table, const std::vector<Any>& keys, int depth) {
    Map map;
    // The depth grows only here, once for each step into a table's values.
    for (const Any& key : keys)
        map[key.Get<typename Map::key_type>()] = ToPlainData(table.Get<Any>(key), depth + 1);
    return map;
}

/// Lua walks a table in an order of its own, which the history of the table and each run's hash seed change, so the
/// keys go in order: the same data is then written as the same bytes. Integers come before texts, so that a table with
/// both is refused for its first text key; keys of other kinds keep their places behind them.
std::vector<Any> OrderedKeys(const LuaTable& table) {
    using Rank = std::tuple<int, int64_t, std::string>;
    const auto rank = [](const Any& key) {
        if (key.type() == &TypeOf<int64_t>())
            return Rank{0, key.Get<int64_t>(), {}};
        if (key.type() == &TypeOf<std::string>())
            return Rank{1, 0, key.Get<std::string>()};
        return Rank{2, 0, {}};
    };
    std::vector<std::pair<Rank, Any>> ranked;
    // `std::move` is only a cast, so `rank` still sees the whole key, whichever argument is
    // evaluated first.
    for (Any& key : table.Keys())
        ranked.emplace_back(rank(key), std::move(key));
    std::ranges::stable_sort(ranked, {}, &std::pair<Rank, Any>::first);
    std::vector<Any> keys;
    for (auto& [_, key] : ranked)
        keys.push_back(std::move(key));
    return keys;
}

Any TableToPlainData(const LuaTable& table, int depth) {
    if (depth > MaxTableDepth)
        throw ArgumentError("The table is nested too deeply, or contains itself");
    const std::vector<Any> keys = OrderedKeys(table);
    // Integers sort before texts, so a text in front means that the table has no integer key.
    if (!keys.empty() && keys.front().TryGet<std::string>())
        return TableToMap<Nrbf::TextMap>(table, keys, depth);

    const auto map = TableToMap<Nrbf::IntegerMap>(table, keys, depth);
    Nrbf::Sequence items;
    // Collects the values of keys 1, 2, 3 and so on up to the first gap. Keys 1, 2, 3 give three
    // items for a map of three, so the table becomes a list. Keys 1, 2, 4 give two items for a map
    // of three, so it stays a map and the value at 4 is kept. An empty table becomes an empty
    // list.
    while (const Any* item = FindValue(map, std::ssize(items) + 1))
        items.push_back(*item);
    return items.size() == map.size() ? Any(items) : Any(map);
}

Any ToPlainData(const Any& object, int depth) {
    if (const auto table = As<LuaTable>(object.object()))
        return TableToPlainData(*table, depth);
    // What is neither a Lua table nor TextLists goes on to the writer as it is.
    const auto* lists = Nrbf::Peek<SerializerUtils::TextLists>(object);
    if (!lists)
        return object;
    Nrbf::TextMap map;
    for (const auto& [key, texts] : *lists)
        map[key] = Nrbf::Sequence(texts.begin(), texts.end());
    return map;
}

// Takes a JSON object whose values are arrays of texts. Going through TextLists stores the shape
// that `ToTextLists` looks for. Nothing is caught here, so a parse error reaches the caller.
void BakeLists(BundleEntry& entry) {
    const Json source = Json::Parse(AsText(entry.data));
    SerializerUtils::TextLists lists;
    for (const auto& [key, texts] : source.AsObject()) {
        // Creates the entry before any text is added, so a key with an empty array is kept.
        std::vector<std::string>& list = lists[key];
        for (const Json& text : texts.AsArray())
            list.push_back(text.AsString());
    }
    entry.data = Nrbf::Write(ToPlainData(lists));
}

Ref<EngineObject> LoadLists(const BundleEntry& entry, ContentReader&) {
    return New<TextAsset>(entry.data);
}

const AssetFormat listsFormat(".lists", LoadLists, BakeLists);

} // namespace

Any SerializerUtils::BinaryDerialize(ByteView bytes) {
    try {
        return Nrbf::Read(bytes);
    } catch (const std::exception& error) {
        ZLogger::Error("-binaryDeserialize() 基于二进制反序列化失败:{0}", error);
        return {};
    }
}

std::optional<Bytes> SerializerUtils::BinarySerialize(const Any& object) {
    if (object.IsNone()) {
        ZLogger::Error("空对象不可进行序列化");
        return std::nullopt;
    }
    try {
        Bytes bytes = Nrbf::Write(ToPlainData(object));
        ZLogger::Info("序列化对象成功");
        return bytes;
    } catch (const std::exception& error) {
        ZLogger::Error("序列化对象失败；错误信息：{0}", error);
        return std::nullopt;
    }
}

void SerializerUtils::SaveFile(const Any& object, const std::string& path) {
    if (object.IsNone())
        return ZLogger::Error("空对象不可进行序列化，指定的保存路径为：{0}", path);
    try {
        // The bytes are complete before the file is touched, so an object that cannot be converted
        // leaves an earlier file as it was.
        WriteFileAtomically(path, Nrbf::Write(ToPlainData(object)));
        ZLogger::Info("保存对象成功，保存路径：{0}", path);
    } catch (const std::exception& error) {
        ZLogger::Error("序列化对象失败，指定的保存路径为：{0}；错误信息：{1}", path, error);
    }
}

Any SerializerUtils::LoadFile(const std::string& path) {
    try {
        if (FileUtils::IsFileExists(path))
            return Nrbf::Read(ReadFile(path));
    } catch (const FileError& error) {
        ZLogger::Error("读取失败，指定的路径为：{0}；错误信息：{1}", path, error);
    } catch (const std::exception& error) {
        ZLogger::Error("反序列化失败，指定的路径为：{0}；错误信息：{1}", path, error);
    }
    return {};
}

std::optional<SerializerUtils::TextLists> SerializerUtils::ToTextLists(const Any& object) {
    const auto* map = Nrbf::Peek<Nrbf::TextMap>(object);
    if (!map)
        return std::nullopt;
    TextLists lists;
    for (const auto& [key, value] : *map) {
        const auto* items = Nrbf::Peek<Nrbf::Sequence>(value);
        // One value of another kind refuses the whole map, not just its key. An empty sequence
        // passes and gives an empty list.
        if (!items || !std::all_of(items->begin(), items->end(), Nrbf::Peek<std::string>))
            return std::nullopt;
        std::vector<std::string>& list = lists[key];
        for (const Any& item : *items)
            list.push_back(item.Get<std::string>());
    }
    return lists;
}

} // namespace Vesk
