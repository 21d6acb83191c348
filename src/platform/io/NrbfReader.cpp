#include "platform/io/Binary.h"
#include "platform/io/Nrbf.h"
#include "platform/io/NrbfCodes.h"
#include "platform/object/Format.h"

namespace Vesk::Nrbf {
namespace {

/// A run of nulls or a reference takes a few bytes however much it stands for. So every value is charged to a budget
/// that grows with the stream.
constexpr int64_t BaseBudget = 4 << 20;
constexpr int64_t BudgetPerByte = 256;
constexpr int64_t CostOfValue = 48;

enum class Role { Array, List, Dictionary, Pair, Comparer, Box };

struct Layout {
    Role role;
    std::vector<std::string> names;
    /// None for a member that is a record of its own.
    std::vector<Primitive> primitives;
};

/// A member or element: a value, or the id of an object that may come later in the stream.
struct Slot {
    Any value;
    std::optional<int32_t> id;
};

/// An object as the stream has it. A text or a byte array has a `value`, and anything else `slots`.
struct Node {
    Any value;
    const Layout* layout = nullptr;
    std::vector<Slot> slots;
};

Role RoleOf(std::string_view fullName) {
    const std::string_view name = fullName.substr(0, fullName.find('['));
    if (name == ListClass || name == "System.Collections.ArrayList")
        return Role::List;
    if (name == DictionaryClass)
        return Role::Dictionary;
    if (name == PairClass)
        return Role::Pair;
    if (name.starts_with("System.") && name.find("Comparer") != name.npos)
        return Role::Comparer;
    for (const auto& [primitive, box] : BoxClasses)
        if (name == box)
            return Role::Box;
    throw DataError(Format("{0} is not plain data", fullName));
}

class Reader {
public:
    explicit Reader(ByteView stream) : _in(stream), _budget(BaseBudget + BudgetPerByte * std::ssize(stream)) {}

    Any Read() {
        const int32_t root = ReadHeader();
        for (RecordType type = NextRecord(); type != RecordType::End; type = NextRecord())
            ReadRecord(type, 0);
        return Build({{}, root}, 0);
    }

private:
    template <class Code>
    Code ReadCode() {
        return static_cast<Code>(_in.Read<uint8_t>());
    }

    int32_t ReadCount() {
        const auto count = _in.Read<int32_t>();
        if (count < 0)
            throw DataError("A count is negative");
        return count;
    }

    void Charge(int64_t cost) {
        _budget -= cost;
        if (_budget < 0)
            throw DataError("The stream stands for far more data than it holds");
    }

    static void CheckDepth(int depth) {
        if (depth > MaxDepth)
            throw DataError("The data is nested too deeply, or contains itself");
    }

    int32_t ReadHeader() {
        if (ReadCode<RecordType>() != RecordType::Header)
            throw DataError("The stream has no header");
        const auto root = _in.Read<int32_t>();
        _in.Read<int32_t>();
        if (_in.Read<int32_t>() != 1 || _in.Read<int32_t>() != 0)
            throw DataError("The stream is not of version 1.0");
        return root;
    }

    /// Libraries play no part, since classes are known by name alone.
    RecordType NextRecord() {
        RecordType type;
        while ((type = ReadCode<RecordType>()) == RecordType::Library) {
            _in.Read<int32_t>();
            _in.ReadString();
        }
        return type;
    }

    Any ReadPrimitive(Primitive type) {
        switch (type) {
        case Primitive::Boolean:
            return _in.Read<uint8_t>() != 0;
        case Primitive::Byte:
            return _in.Read<uint8_t>();
        case Primitive::Double:
            return _in.Read<double>();
        case Primitive::Int16:
            return _in.Read<int16_t>();
        case Primitive::Int32:
            return _in.Read<int32_t>();
        case Primitive::Int64:
            return _in.Read<int64_t>();
        case Primitive::SByte:
            return _in.Read<int8_t>();
        case Primitive::Single:
            return _in.Read<float>();
        case Primitive::UInt16:
            return _in.Read<uint16_t>();
        case Primitive::UInt32:
            return _in.Read<uint32_t>();
        case Primitive::UInt64:
            return _in.Read<uint64_t>();
        default:
            throw DataError(Format("The primitive type {0} is not supported", static_cast<int>(type)));
        }
    }

    /// What follows a member's or an element's type.
    Primitive ReadTypeDetails(BinaryType type) {
        if (type == BinaryType::Primitive)
            return ReadCode<Primitive>();
        if (type == BinaryType::PrimitiveArray)
            ReadCode<Primitive>();
        if (type == BinaryType::SystemClass || type == BinaryType::Class)
            _in.ReadString();
        if (type == BinaryType::Class)
            _in.Read<int32_t>();
        return Primitive::None;
    }

    Slot ReadRecord(RecordType type, int depth) {
        CheckDepth(depth);
        if (type == RecordType::Null)
            return {};
        if (type == RecordType::TypedPrimitive)
            return {ReadPrimitive(ReadCode<Primitive>())};
        const auto id = _in.Read<int32_t>();
        if (type != RecordType::Reference && !_nodes.emplace(id, ReadObject(type, id, depth + 1)).second)
            throw DataError(Format("The id {0} is used twice", id));
        return {{}, id};
    }

    Node ReadObject(RecordType type, int32_t id, int depth) {
        switch (type) {
        case RecordType::String:
            return {_in.ReadString()};
        case RecordType::ObjectArray:
        case RecordType::StringArray:
            return ReadElements(ReadCount(), Primitive::None, depth);
        case RecordType::PrimitiveArray: {
            const int32_t count = ReadCount();
            return ReadElements(count, ReadCode<Primitive>(), depth);
        }
        case RecordType::Array:
            return ReadGeneralArray(depth);
        case RecordType::SystemClassWithMembersAndTypes:
            return ReadMembers(ReadLayout(id), depth);
        case RecordType::ClassWithId:
            if (const Layout* layout = FindValue(_layouts, _in.Read<int32_t>()))
                return ReadMembers(*layout, depth);
            throw DataError("An object refers to a class that has not been described");
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::ClassWithMembersAndTypes:
            throw DataError(Format("{0} is not plain data", _in.ReadString()));
        default:
            throw DataError(Format("The record type {0} is not expected here", static_cast<int>(type)));
        }
    }

    const Layout& ReadLayout(int32_t id) {
        Layout layout{RoleOf(_in.ReadString())};
        for (int32_t left = ReadCount(); left > 0; --left)
            layout.names.push_back(_in.ReadString());
        for (const uint8_t type : _in.ReadBytes(layout.names.size()))
            layout.primitives.push_back(ReadTypeDetails(static_cast<BinaryType>(type)));
        return _layouts.emplace(id, std::move(layout)).first->second;
    }

    Node ReadMembers(const Layout& layout, int depth) {
        Node node{{}, &layout};
        for (const Primitive type : layout.primitives)
            node.slots.push_back(type == Primitive::None ? ReadRecord(NextRecord(), depth) : Slot{ReadPrimitive(type)});
        return node;
    }

    Node ReadGeneralArray(int depth) {
        constexpr uint8_t Jagged = 1;
        if (_in.Read<uint8_t>() > Jagged || _in.Read<int32_t>() != 1)
            throw DataError("Only arrays of one dimension that start at 0 are supported");
        const int32_t count = ReadCount();
        return ReadElements(count, ReadTypeDetails(ReadCode<BinaryType>()), depth);
    }

    Node ReadElements(int32_t count, Primitive primitive, int depth) {
        if (primitive == Primitive::Byte)
            return {ToBytes(AsText(_in.ReadBytes(count)))};
        Charge(count * CostOfValue);
        Node node;
        while (std::ssize(node.slots) < count) {
            if (primitive != Primitive::None) {
                node.slots.push_back({ReadPrimitive(primitive)});
            } else if (const RecordType type = NextRecord();
                       type == RecordType::FewNulls || type == RecordType::ManyNulls) {
                const int32_t nulls = type == RecordType::FewNulls ? _in.Read<uint8_t>() : ReadCount();
                if (nulls > count - std::ssize(node.slots))
                    throw DataError("A run of nulls is longer than its array");
                node.slots.resize(node.slots.size() + nulls);
            } else {
                node.slots.push_back(ReadRecord(type, depth));
            }
        }
        return node;
    }

    const Node& NodeAt(const Slot& slot) const {
        if (const Node* node = slot.id ? FindValue(_nodes, *slot.id) : nullptr)
            return *node;
        throw DataError("An object is missing from the stream");
    }

    /// An empty slot when there is no such member.
    Slot Member(const Node& node, std::string_view name) {
        Charge(std::ssize(node.slots));
        for (size_t i = 0; node.layout && i < node.slots.size(); ++i)
            if (node.layout->names[i] == name)
                return node.slots[i];
        return {};
    }

    Any Build(const Slot& slot, int depth) {
        CheckDepth(depth);
        Charge(CostOfValue);
        if (!slot.id)
            return slot.value;
        const Node& node = NodeAt(slot);
        if (const auto* text = Peek<std::string>(node.value))
            Charge(std::ssize(*text));
        else if (const auto* bytes = Peek<Bytes>(node.value))
            Charge(std::ssize(*bytes));
        if (!node.value.IsNone())
            return node.value;

        switch (node.layout ? node.layout->role : Role::Array) {
        case Role::Array:
            return BuildSequence(node.slots, depth);
        case Role::List:
            return BuildList(node, depth);
        case Role::Dictionary:
            return BuildDictionary(node, depth);
        case Role::Box:
            return Member(node, "m_value").value;
        default:
            throw DataError("A part of a dictionary stands alone");
        }
    }

    Any BuildSequence(std::span<const Slot> slots, int depth) {
        Sequence items;
        for (const Slot& slot : slots)
            items.push_back(Build(slot, depth + 1));
        return items;
    }

    /// A list's array may be longer than the list.
    Any BuildList(const Node& list, int depth) {
        const Node& array = NodeAt(Member(list, "_items"));
        const auto size = Member(list, "_size").value.TryGet<uint32_t>();
        const Bytes* bytes = Peek<Bytes>(array.value);
        if (!size || *size > (bytes ? bytes->size() : array.slots.size()))
            throw DataError("A list has a wrong size");
        if (!bytes)
            return BuildSequence(std::span(array.slots).first(*size), depth);
        Charge(*size);
        return Bytes(bytes->begin(), bytes->begin() + *size);
    }

    Any BuildDictionary(const Node& dictionary, int depth) {
        TextMap byText;
        IntegerMap byInteger;
        // An empty dictionary leaves the member out.
        if (const Slot pairs = Member(dictionary, "KeyValuePairs"); pairs.id) {
            for (const Slot& slot : NodeAt(pairs).slots) {
                const Node& pair = NodeAt(slot);
                const Any key = Build(Member(pair, "key"), depth + 1);
                const Any value = Build(Member(pair, "value"), depth + 1);
                if (const auto* text = Peek<std::string>(key); text && byInteger.empty())
                    byText[*text] = value;
                else if (const auto number = key.TryGet<int64_t>(); number && byText.empty())
                    byInteger[*number] = value;
                else
                    throw DataError("The keys of a dictionary must be all texts or all integers");
            }
        }
        return byInteger.empty() ? Any(byText) : Any(byInteger);
    }

    BinaryReader _in;
    int64_t _budget;
    std::map<int32_t, Layout> _layouts;
    std::map<int32_t, Node> _nodes;
};

} // namespace

Any Read(ByteView stream) {
    return Reader(stream).Read();
}

} // namespace Vesk::Nrbf
