/*
 * Converts between Lua values and native memory, guided by the Type that describes the native
 * side. FitOf grades a value without storing it, TryRead overwrites a value that is already
 * constructed, and Push makes a Lua value from a native one; each switches on the kind and
 * recurses into elements. FitOf and TryRead must agree on what they accept, because overloads are
 * chosen by the first and converted by the second. Elements of tables go through Read, so a bad
 * one throws where a bad outer value merely gives false.
 */
#include "platform/script/LuaStack.h"

#include "platform/object/Format.h"
#include "platform/script/LuaValue.h"

namespace Vesk::Lua {

using Describing::Value;

namespace {

// Every container level reserves its own slots, since nested tables would otherwise use up those
// that Lua guarantees to a C function.
constexpr int RoomForOneLevel = 8;

/// Unlike Lua's own conversion, this takes no string for a number.
bool ToInteger(lua_State* state, int index, int64_t& value) {
    // 3 and 3.0 both give 3, while 3.5 has no integer form. The string "3" would convert too,
    // which the type test rules out.
    int isWhole = 0;
    value = lua_tointegerx(state, index, &isWhole);
    return isWhole && lua_type(state, index) == LUA_TNUMBER;
}

// The value must be a string already: `lua_tolstring` would turn a number into one in place. The
// view points into Lua's memory and holds only while the string is alive; its length counts
// embedded zeros.
std::string_view ToText(lua_State* state, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return {text, length};
}

/// A box that holds or views a value of exactly this type.
const Box* BoxOf(lua_State* state, int index, const Type& type) {
    const Box* box = ToBox(state, index);
    return box && &box->contentType() == &type ? box : nullptr;
}

Fit FitIf(bool condition, Fit fit = ExactFit) {
    return condition ? fit : NoFit;
}

Fit FitOfInteger(lua_State* state, int index, const Type& type) {
    int64_t value = 0;
    // StoreInteger does the range check, with the local as scratch space, so grading and reading
    // share one rule.
    if (!ToInteger(state, index, value) || !type.StoreInteger(&value, value))
        return NoFit;
    // A float with a whole value fits only loosely. Thus 5.0 prefers a Float overload, and 5 an
    // Integer one, because FitOf grades an integer as merely close for Float.
    return lua_isinteger(state, index) ? ExactFit : LooseFit;
}

/// The first element speaks for all.
Fit FitOfSequence(lua_State* state, int index, const Type& type) {
    if (!lua_istable(state, index))
        return FitIf(BoxOf(state, index, type));
    luaL_checkstack(state, RoomForOneLevel, nullptr);
    // A table without an element 1 counts as empty and fits exactly whatever the element type is.
    // Between two sequence overloads an empty table is therefore a tie, which the order of the
    // overloads settles.
    const bool isEmpty = lua_rawgeti(state, index, 1) == LUA_TNIL;
    const Fit fit = isEmpty ? ExactFit : FitOf(state, lua_gettop(state), *type.element);
    lua_pop(state, 1);
    return fit;
}

Fit FitOfReference(lua_State* state, int index, const Type& target) {
    if (lua_isnil(state, index))
        return CloseFit;
    if (const Box* box = ToBox(state, index); box && box->object()) {
        if (box->type == &target)
            return ExactFit;
        // The object itself is asked when its boxed type does not settle the matter. A target
        // without a base class accepts only loosely, so that an overload with a more specific
        // class wins.
        return FitIf(box->type->IsA(target) || IsInstanceOf(*box->object(), target), target.base ? CloseFit : LooseFit);
    }
    if (target.items)
        return FitOfSequence(state, index, *target.element);
    // Asks whether a LuaTable can stand in for the target, so the target is LuaTable itself or
    // something it derives from. The line for functions asks the same of LuaValue.
    if (lua_istable(state, index))
        return FitIf(target.implement || TypeOf<LuaTable>().IsA(target), CloseFit);
    return FitIf(lua_isfunction(state, index) && TypeOf<LuaValue>().IsA(target), CloseFit);
}

bool ReadText(lua_State* state, int index, const Type& type, void* address) {
    if (lua_type(state, index) != LUA_TSTRING)
        return false;
    const std::string_view text = ToText(state, index);
    // Text gets its own copy. The view kinds go on pointing into the Lua string, so they must not
    // outlive its place on the stack or in a table.
    if (type.kind == TypeKind::Text)
        Value<std::string>(address) = text;
    else if (type.kind == TypeKind::TextView)
        Value<std::string_view>(address) = text;
    else if (type.kind == TypeKind::Bytes)
        Value<Bytes>(address) = ToBytes(text);
    else
        Value<ByteView>(address) = AsBytes(text);
    return true;
}

bool ReadBoxed(lua_State* state, int index, const Type& type, void* address) {
    const Box* box = BoxOf(state, index, type);
    if (box)
        type.assign(address, box->Resolve());
    return box;
}

bool ReadSequence(lua_State* state, int index, const Type& type, void* address) {
    if (!lua_istable(state, index))
        return ReadBoxed(state, index, type, address);

    // A table with holes can claim a length far beyond what it holds.
    constexpr size_t LongestSequence = 1 << 26;
    const size_t length = lua_rawlen(state, index);
    // A sequence of fixed size has no `resize`, and a length above the limit skips it. Both then
    // meet the size test: three elements for a fixed size of two throw, and an excessive length
    // throws before any memory is requested for it.
    if (type.sequence.resize && length <= LongestSequence)
        type.sequence.resize(address, length);
    if (type.sequence.size(address) != length)
        throw ArgumentError(Format("a {0} cannot have {1} elements", type.name, length));

    luaL_checkstack(state, RoomForOneLevel, nullptr);
    for (size_t i = 0; i < length; ++i) {
        lua_rawgeti(state, index, static_cast<lua_Integer>(i) + 1);
        // Throws on a misfit and leaves the element on the stack; Entry clears the stack when it
        // catches the exception.
        Read(state, lua_gettop(state), *type.element, type.sequence.at(address, i));
        lua_pop(state, 1);
    }
    return true;
}

bool ReadMap(lua_State* state, int index, const Type& type, void* address) {
    if (!lua_istable(state, index))
        return ReadBoxed(state, index, type, address);
    // Assigning a fresh value empties the map; otherwise old keys would survive, as the loop only
    // adds or overwrites.
    type.assign(address, Temporary(type).address());
    luaL_checkstack(state, RoomForOneLevel, nullptr);
    // `lua_next` continues from the key, so the key must stay on the stack unchanged and only the
    // value is popped. ReadText helps here by refusing numbers before `lua_tolstring` could
    // convert one in place.
    for (lua_pushnil(state); lua_next(state, index); lua_pop(state, 1)) {
        Temporary key(*type.key);
        Read(state, lua_gettop(state) - 1, *type.key, key.address());
        Read(state, lua_gettop(state), *type.element, type.map.findOrAdd(address, key.address()));
    }
    return true;
}

bool ReadReference(lua_State* state, int index, const Type& target, RefBase& reference) {
    // Settles first whether the value fits, so the branches below need only find out which case it
    // is. They have to keep to the order of FitOfReference.
    if (FitOfReference(state, index, target) == NoFit)
        return false;
    if (const Box* box = ToBox(state, index); box && box->object()) {
        reference = RefBase(box->object());
    } else if (lua_isnil(state, index)) {
        reference = RefBase();
    } else if (target.items) {
        // The script's table is copied into a new native container, so later changes to one do not
        // show in the other.
        reference = target.create();
        return ReadSequence(state, index, *target.element, target.items(*reference.identity()));
    } else if (target.implement) {
        reference = LuaValue::Hold(state, index)->Implement(target);
    } else {
        // Only targets that a held Lua value can stand in for get this far, as the fit test has
        // refused the rest.
        reference = LuaValue::Hold(state, index);
    }
    return true;
}

bool ReadDelegate(lua_State* state, int index, const Type& type, void* address) {
    if (lua_isfunction(state, index))
        type.adopt(address, LuaValue::Hold(state, index));
    else if (lua_isnil(state, index))
        Value<DelegateBase>(address) = {};
    else
        return ReadBoxed(state, index, type, address);
    return true;
}

bool ReadMulticast(lua_State* state, int index, const Type& type, void* address) {
    // Whatever reads as a single delegate replaces the list with that one entry. Otherwise the
    // value must be a boxed list of the same type, which is copied whole.
    Temporary entry(*type.element);
    if (!ReadDelegate(state, index, *type.element, entry.address()))
        return ReadBoxed(state, index, type, address);
    Value<MulticastBase>(address).Clear();
    Value<MulticastBase>(address).AddErased(Value<DelegateBase>(entry.address()));
    return true;
}

Any ToAny(lua_State* state, int index) {
    switch (lua_type(state, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
        return {};
    case LUA_TBOOLEAN:
        // The comparison makes this a bool; without it the Any would be given the int that Lua
        // returns.
        return lua_toboolean(state, index) != 0;
    case LUA_TNUMBER:
        // Keeps Lua's two kinds of number apart: 3 becomes an int64_t and 3.0 a floating-point
        // number.
        return lua_isinteger(state, index) ? Any(int64_t{lua_tointeger(state, index)})
                                           : Any(lua_tonumber(state, index));
    case LUA_TSTRING:
        return ToText(state, index);
    default:
        if (const Box* box = ToBox(state, index))
            return box->object() ? Any(box->object()) : Any::CopyOf(*box->type, box->Resolve());
        return LuaValue::Hold(state, index);
    }
}

void PushText(lua_State* state, std::string_view text) {
    lua_pushlstring(state, text.data(), text.size());
}

void PushSequence(lua_State* state, const Type& type, void* address) {
    luaL_checkstack(state, RoomForOneLevel, nullptr);
    lua_createtable(state, static_cast<int>(type.sequence.size(address)), 0);
    for (size_t i = 0; i < type.sequence.size(address); ++i) {
        // An empty optional pushes nil and so leaves a hole at its index. Element 0 goes to index
        // 1.
        Push(state, *type.element, type.sequence.at(address, i));
        lua_rawseti(state, -2, static_cast<lua_Integer>(i) + 1);
    }
}

void PushMap(lua_State* state, const Type& type, const void* address) {
    luaL_checkstack(state, RoomForOneLevel, nullptr);
    lua_newtable(state);
    type.map.forEach(address, [&](const void* key, const void* value) {
        Push(state, *type.key, key);
        Push(state, *type.element, value);
        // Expects the key below the value, and pops both. A value that was pushed as nil, such as
        // an empty optional, leaves its key out of the table.
        lua_rawset(state, -3);
    });
}

void PushBoxed(lua_State* state, const Type& type, const void* address) {
    // The box is pushed with a constructed value first, because `assign` needs one to overwrite.
    type.assign(PushNewValue(state, type), address);
}

void PushDelegate(lua_State* state, const Type& type, const DelegateBase& delegate) {
    if (!delegate)
        lua_pushnil(state);
    else if (const auto* function = dynamic_cast<LuaValue*>(delegate.HeldObject()))
        function->Push(state);
    else
        PushBoxed(state, type, &delegate);
}

} // namespace

Fit FitOf(lua_State* state, int index, const Type& type) {
    switch (type.kind) {
    case TypeKind::Bool:
        return FitIf(lua_isboolean(state, index));
    case TypeKind::Integer:
    case TypeKind::Enum:
        return FitOfInteger(state, index, type);
    case TypeKind::Float:
        return FitIf(lua_type(state, index) == LUA_TNUMBER, lua_isinteger(state, index) ? CloseFit : ExactFit);
    case TypeKind::Text:
    case TypeKind::TextView:
    case TypeKind::Bytes:
    case TypeKind::ByteView:
        return FitIf(lua_type(state, index) == LUA_TSTRING);
    case TypeKind::Optional:
        // A value scores for an optional just as for its element, so overloads that differ only in
        // this tie unless nil is passed.
        return lua_isnil(state, index) ? CloseFit : FitOf(state, index, *type.element);
    case TypeKind::Sequence:
        return FitOfSequence(state, index, type);
    case TypeKind::Map:
        return FitIf(lua_istable(state, index) || BoxOf(state, index, type), CloseFit);
    case TypeKind::Reference:
        return FitOfReference(state, index, *type.element);
    case TypeKind::Delegate:
    case TypeKind::Multicast:
        return lua_isnil(state, index) ? CloseFit : FitIf(lua_isfunction(state, index) || BoxOf(state, index, type));
    case TypeKind::Any:
    case TypeKind::Rest:
        return AnythingFits;
    default:
        return FitIf(BoxOf(state, index, type));
    }
}

bool TryRead(lua_State* state, int index, const Type& type, void* address) {
    switch (type.kind) {
    case TypeKind::Bool:
        // Writes before it knows whether the value fits, as Float and Optional do too. After a
        // false result the value at `address` must not be relied on.
        Value<bool>(address) = lua_toboolean(state, index);
        return lua_isboolean(state, index);
    case TypeKind::Integer:
    case TypeKind::Enum: {
        int64_t value = 0;
        return ToInteger(state, index, value) && type.StoreInteger(address, value);
    }
    case TypeKind::Float:
        type.StoreFloat(address, lua_tonumber(state, index));
        return lua_type(state, index) == LUA_TNUMBER;
    case TypeKind::Text:
    case TypeKind::TextView:
    case TypeKind::Bytes:
    case TypeKind::ByteView:
        return ReadText(state, index, type, address);
    case TypeKind::Optional:
        // An optional is handled as a sequence of at most one element, so resizing to 1 makes the
        // place that the nested read fills.
        type.sequence.resize(address, lua_isnil(state, index) ? 0 : 1);
        return lua_isnil(state, index) || TryRead(state, index, *type.element, type.sequence.at(address, 0));
    case TypeKind::Sequence:
        // The container readers push while they still use `index`, and a negative one would then
        // point elsewhere.
        return ReadSequence(state, lua_absindex(state, index), type, address);
    case TypeKind::Map:
        return ReadMap(state, lua_absindex(state, index), type, address);
    case TypeKind::Reference:
        return ReadReference(state, lua_absindex(state, index), *type.element, Value<RefBase>(address));
    case TypeKind::Delegate:
        return ReadDelegate(state, index, type, address);
    case TypeKind::Multicast:
        return ReadMulticast(state, index, type, address);
    case TypeKind::Any:
        Value<Any>(address) = ToAny(state, index);
        return true;
    case TypeKind::Rest:
        // Compares with the top, so `index` must be positive here. Values are appended to what the
        // list already holds.
        for (; index <= lua_gettop(state); ++index)
            Value<Rest>(address).push_back(ToAny(state, index));
        return true;
    default:
        return ReadBoxed(state, index, type, address);
    }
}

void Read(lua_State* state, int index, const Type& type, void* address) {
    if (!TryRead(state, index, type, address))
        throw ArgumentError(Format("{0} expected, got {1}",
                                   lua_type(state, index) == LUA_TNUMBER ? DescribeType(type) : type.name,
                                   DescribeValue(state, index)));
}

void Push(lua_State* state, const Type& type, const void* address) {
    switch (type.kind) {
    case TypeKind::Bool:
        return lua_pushboolean(state, Value<bool>(address));
    case TypeKind::Integer:
    case TypeKind::Enum:
        return lua_pushinteger(state, type.LoadInteger(address));
    case TypeKind::Float:
        return lua_pushnumber(state, type.LoadFloat(address));
    case TypeKind::Text:
        return PushText(state, Value<std::string>(address));
    case TypeKind::TextView:
        return PushText(state, Value<std::string_view>(address));
    case TypeKind::Bytes:
        return PushText(state, AsText(Value<Bytes>(address)));
    case TypeKind::ByteView:
        return PushText(state, AsText(Value<ByteView>(address)));
    case TypeKind::Optional:
        if (type.sequence.size(address) == 0)
            return lua_pushnil(state);
        return Push(state, *type.element, type.sequence.at(const_cast<void*>(address), 0));
    case TypeKind::Sequence:
        return PushSequence(state, type, const_cast<void*>(address));
    case TypeKind::Map:
        return PushMap(state, type, address);
    case TypeKind::Reference:
        return PushObject(state, Value<RefBase>(address).identity());
    case TypeKind::Delegate:
        return PushDelegate(state, type, Value<DelegateBase>(address));
    case TypeKind::Any: {
        const Any& any = Value<Any>(address);
        // A value in an Any is pushed by its own type, and thus as if it had been passed directly.
        return any.type() ? Push(state, *any.type(), any.address()) : PushObject(state, any.object().identity());
    }
    default:
        return PushBoxed(state, type, address);
    }
}

std::string DescribeType(const Type& type) {
    // Every integer is a Lua integer, so only the range tells a script why 256 does not fit.
    if (type.kind != TypeKind::Integer || type.size >= sizeof(int64_t))
        return type.name;
    const int bits = static_cast<int>(type.size) * 8;
    // One signed byte gives -(1 << 7) = -128 and (1 << 7) - 1 = 127; an unsigned one gives 0 and
    // (1 << 8) - 1 = 255.
    const int64_t least = type.isSigned ? -(int64_t{1} << (bits - 1)) : 0;
    const int64_t most = (int64_t{1} << (bits - type.isSigned)) - 1;
    return Format("{0} from {1} to {2}", type.name, least, most);
}

std::string DescribeValue(lua_State* state, int index) {
    // Boxes come first, as Lua's own name for them would not tell their types apart. Numbers are
    // shown with their value, such as "integer 256", since the value may be the reason for the
    // misfit.
    if (const Box* box = ToBox(state, index))
        return box->type->name;
    if (lua_type(state, index) != LUA_TNUMBER)
        return luaL_typename(state, index);
    return (lua_isinteger(state, index) ? "integer " : "number ") + ToAny(state, index).ToString();
}

} // namespace Vesk::Lua
