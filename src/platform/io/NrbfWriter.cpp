#include "platform/io/Binary.h"
#include "platform/io/Nrbf.h"
#include "platform/io/NrbfCodes.h"
#include "platform/object/Format.h"

namespace Vesk::Nrbf {
namespace {

constexpr int32_t RootId = 1;
constexpr std::string_view StringClass = "System.String";
constexpr std::string_view ObjectClass = "System.Object";

struct MemberType {
    std::string_view name;
    BinaryType type;
    Primitive primitive = Primitive::None;
    std::string className;
};

/// Every integer is written with 64 bits, and every fraction as a double.
Primitive PrimitiveOf(const Any& value) {
    if (Peek<bool>(value))
        return Primitive::Boolean;
    if (value.type() && value.type()->kind == TypeKind::Integer)
        return Primitive::Int64;
    return value.type() && value.type()->kind == TypeKind::Float ? Primitive::Double : Primitive::None;
}

bool IsTextList(const Any& value) {
    const Sequence* items = Peek<Sequence>(value);
    return items && std::all_of(items->begin(), items->end(), Peek<std::string>);
}

class Writer {
public:
    Bytes Write(const Any& root) {
        Put(RecordType::Header, RootId, -1, 1, 0);
        if (const Primitive type = PrimitiveOf(root); type != Primitive::None)
            WriteBox(root, type);
        else
            WriteObject(RootId, root);
        for (; !_pending.empty(); _pending.pop_front())
            _pending.front()();
        Put(RecordType::End);
        return std::move(_out.bytes);
    }

private:
    /// Codes take one byte, other integers four, and texts come after their length.
    template <class... Fields>
    void Put(const Fields&... fields) {
        const auto put = [this]<class T>(const T& field) {
            if constexpr (std::is_enum_v<T>)
                _out.Write<uint8_t>(static_cast<uint8_t>(field));
            else if constexpr (std::integral<T>)
                _out.Write<int32_t>(static_cast<int32_t>(field));
            else
                _out.WriteString(field);
        };
        (put(fields), ...);
    }

    /// The format wants arrays at the top level, so objects are referred to and written later.
    void Defer(std::function<void(int32_t id)> write) {
        Put(RecordType::Reference, ++_lastId);
        _pending.push_back([write = std::move(write), id = _lastId] { write(id); });
    }

    void BeginClass(int32_t id, const std::string& name, const std::vector<MemberType>& members) {
        if (const auto [known, isNew] = _classes.try_emplace(name, id); !isNew)
            return Put(RecordType::ClassWithId, id, known->second);
        Put(RecordType::SystemClassWithMembersAndTypes, id, name, members.size());
        for (const MemberType& member : members)
            Put(member.name);
        for (const MemberType& member : members)
            Put(member.type);
        for (const MemberType& member : members) {
            if (member.type == BinaryType::Primitive)
                Put(member.primitive);
            else if (member.type == BinaryType::SystemClass)
                Put(member.className);
        }
    }

    void WritePrimitive(const Any& value, Primitive type) {
        if (type == Primitive::Boolean)
            _out.Write<uint8_t>(value.Get<bool>());
        else if (type == Primitive::Int64)
            _out.Write<int64_t>(value.Get<int64_t>());
        else
            _out.Write<double>(value.Get<double>());
    }

    void WriteBox(const Any& value, Primitive type) {
        for (const auto& [primitive, name] : BoxClasses)
            if (primitive == type)
                BeginClass(RootId, std::string(name), {{"m_value", BinaryType::Primitive, type}});
        WritePrimitive(value, type);
    }

    void WriteMember(const Any& value) {
        if (value.IsNone()) {
            Put(RecordType::Null);
        } else if (const Primitive type = PrimitiveOf(value); type != Primitive::None) {
            Put(RecordType::TypedPrimitive, type);
            WritePrimitive(value, type);
        } else if (Peek<std::string>(value)) {
            WriteObject(++_lastId, value);
        } else {
            Defer([this, value](int32_t id) { WriteObject(id, value); });
        }
    }

    /// `value` stays alive until the end, as a part of the root.
    void WriteObject(int32_t id, const Any& value) {
        if (const auto* text = Peek<std::string>(value)) {
            Put(RecordType::String, id, *text);
        } else if (const auto* bytes = Peek<Bytes>(value)) {
            Put(RecordType::PrimitiveArray, id, bytes->size(), Primitive::Byte);
            _out.WriteBytes(*bytes);
        } else if (const auto* items = Peek<Sequence>(value)) {
            WriteList(id, *items, IsTextList(value));
        } else if (const auto* byText = Peek<TextMap>(value)) {
            WriteDictionary(id, *byText, StringClass, {"key", BinaryType::String});
        } else if (const auto* byInteger = Peek<IntegerMap>(value)) {
            WriteDictionary(id, *byInteger, "System.Int64", {"key", BinaryType::Primitive, Primitive::Int64});
        } else {
            throw ArgumentError(Format("{0} is not plain data", value.TypeName()));
        }
    }

    void WriteList(int32_t id, const Sequence& items, bool holdsTexts) {
        BeginClass(id, Format("{0}[[{1}]]", ListClass, holdsTexts ? StringClass : ObjectClass),
                   {{"_items", holdsTexts ? BinaryType::StringArray : BinaryType::ObjectArray},
                    {"_size", BinaryType::Primitive, Primitive::Int32},
                    {"_version", BinaryType::Primitive, Primitive::Int32}});
        Defer([this, &items, holdsTexts](int32_t arrayId) {
            Put(holdsTexts ? RecordType::StringArray : RecordType::ObjectArray, arrayId, items.size());
            for (const Any& item : items)
                WriteMember(item);
        });
        Put(items.size(), 0);
    }

    template <class Map>
    void WriteDictionary(int32_t id, const Map& map, std::string_view keyClass, MemberType key) {
        const bool holdsTextLists =
            std::all_of(map.begin(), map.end(), [](const auto& entry) { return IsTextList(entry.second); });
        const std::string valueClass =
            holdsTextLists ? Format("{0}[[{1}]]", ListClass, StringClass) : std::string(ObjectClass);
        const std::string arguments = Format("[[{0}],[{1}]]", keyClass, valueClass);
        const std::string pairClass = std::string(PairClass) + arguments;
        const std::string comparerClass = Format("{0}[[{1}]]", ComparerClass, keyClass);
        const std::vector<MemberType> pairMembers = {
            key, {"value", holdsTextLists ? BinaryType::SystemClass : BinaryType::Object, {}, valueClass}};

        BeginClass(id, std::string(DictionaryClass) + arguments,
                   {{"Version", BinaryType::Primitive, Primitive::Int32},
                    {"Comparer", BinaryType::SystemClass, {}, comparerClass},
                    {"HashSize", BinaryType::Primitive, Primitive::Int32},
                    {"KeyValuePairs", BinaryType::SystemClass, {}, pairClass + "[]"}});
        Put(0);
        Defer([this, comparerClass](int32_t comparerId) { BeginClass(comparerId, comparerClass, {}); });
        Put(map.size());
        Defer([this, &map, pairClass, pairMembers](int32_t arrayId) {
            WritePairs(arrayId, map, pairClass, pairMembers);
        });
    }

    template <class Map>
    void WritePairs(int32_t id, const Map& map, const std::string& pairClass, const std::vector<MemberType>& members) {
        enum class ArrayType : uint8_t { Single };
        Put(RecordType::Array, id, ArrayType::Single, 1, map.size(), BinaryType::SystemClass, pairClass);
        for (const auto& [key, value] : map) {
            // What nothing refers to has a negative id.
            BeginClass(-++_lastId, pairClass, members);
            if constexpr (std::same_as<Map, IntegerMap>)
                _out.Write<int64_t>(key);
            else
                Put(RecordType::String, ++_lastId, key);
            WriteMember(value);
        }
    }

    BinaryWriter _out;
    int32_t _lastId = RootId;
    std::unordered_map<std::string, int32_t> _classes;
    std::deque<std::function<void()>> _pending;
};

} // namespace

Bytes Write(const Any& value) {
    return Writer().Write(value);
}

} // namespace Vesk::Nrbf
