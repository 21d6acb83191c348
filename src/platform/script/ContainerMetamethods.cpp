/*
 * Lets Lua scripts use native lists, maps, delegates and multicasts with Lua's own operators.
 * AddContainerMetamethods fills the metatable for one kind, and Lua then calls these functions
 * with the box as an argument. Self finds and checks that box, arguments are read into a Temporary
 * of the native type, and the work is done by the operations in the box's Type. The container is
 * resolved anew for each operation, since script code that runs in between can move or change it.
 */
#include "platform/object/Format.h"
#include "platform/script/LuaCall.h"
#include "platform/script/Metatables.h"

namespace Vesk::Lua {

using Describing::Value;

namespace {

/// The box that a metamethod was called on. Scripts can pass anything to the functions that they get hold of.
const Box& Self(lua_State* state, TypeKind kind) {
    const Box* box = ToBox(state, 1);
    if (!box || box->contentType().kind != kind)
        throw ArgumentError(Format("This cannot be done with {0}", DescribeValue(state, 1)));
    return *box;
}

/// Pushing may run a finalizer that changes the container, so the element is copied out first.
void PushElement(lua_State* state, const Type& type, const void* element) {
    Temporary copy(type);
    type.assign(copy.address(), element);
    Push(state, type, copy.address());
}

int SequenceLength(lua_State* state) {
    const Box& self = Self(state, TypeKind::Sequence);
    Push(state, self.contentType().sequence.size(self.Resolve()));
    return 1;
}

/// Nil beyond either end, so that `ipairs` stops there.
int SequenceIndex(lua_State* state) {
    const Box& self = Self(state, TypeKind::Sequence);
    const Type& type = self.contentType();
    // Lua counts from 1. Index 0 wraps to the largest size_t and negative ones to huge values, so
    // the single comparison below rejects both ends.
    const size_t index = static_cast<size_t>(Get<int64_t>(state, 2)) - 1;
    if (index >= type.sequence.size(self.Resolve()))
        lua_pushnil(state);
    else if (type.element->kind == TypeKind::Sequence)
        PushView(state, *type.element, 1, nullptr, index);
    else
        PushElement(state, *type.element, type.sequence.at(self.Resolve(), index));
    return 1;
}

/// Writing just past the end appends, and nil in the last place removes it: `table.insert` and `table.remove` work.
int SequenceAssign(lua_State* state) {
    const Box& self = Self(state, TypeKind::Sequence);
    const Type& type = self.contentType();
    const auto [sizeOf, at, resize] = type.sequence;
    const auto position = Get<int64_t>(state, 2);
    const auto size = [&, sizeOf = sizeOf] { return static_cast<int64_t>(sizeOf(self.Resolve())); };

    if (resize && lua_isnil(state, 3) && position == size()) {
        // Nil at position 3 of 3 shrinks the list to 2. `table.remove` on an empty list writes nil
        // to position 0, and the max keeps that from asking for size -1.
        resize(self.Resolve(), std::max<int64_t>(position - 1, 0));
        return 0;
    }
    Temporary value(*type.element);
    // Read before the list grows, so that a value that fails to convert leaves the size as it was.
    Read(state, 3, *type.element, value.address());
    // With size 3, position 4 first grows the list to 4 and then passes the range check, which
    // asks for the size again. Without a resize operation the length is fixed, and the same write
    // throws.
    if (resize && position == size() + 1)
        resize(self.Resolve(), position);
    if (position < 1 || position > size())
        throw RangeError(position, size());
    type.element->assign(at(self.Resolve(), position - 1), value.address());
    return 0;
}

int SequenceNext(lua_State* state) {
    const Box& self = Self(state, TypeKind::Sequence);
    const auto last = Get<uint64_t>(state, 2);
    if (last >= self.contentType().sequence.size(self.Resolve()))
        return 0;
    // Cutting the stack to the box and pushing the next index puts that index at 2, where
    // SequenceIndex reads it. It also stays below the element, so the two are returned as a pair;
    // after the last element, returning nothing ends the loop.
    lua_settop(state, 1);
    Push(state, last + 1);
    return 1 + SequenceIndex(state);
}

int SequencePairs(lua_State* state) {
    lua_pushcfunction(state, Entry<SequenceNext>);
    lua_pushvalue(state, 1);
    lua_pushinteger(state, 0);
    return 3;
}

int MapLength(lua_State* state) {
    const Box& self = Self(state, TypeKind::Map);
    Push(state, self.type->map.size(self.Resolve()));
    return 1;
}

int MapIndex(lua_State* state) {
    const Box& self = Self(state, TypeKind::Map);
    Temporary key(*self.type->key);
    Read(state, 2, *self.type->key, key.address());
    if (const void* value = self.type->map.find(self.Resolve(), key.address()))
        PushElement(state, *self.type->element, value);
    else
        lua_pushnil(state);
    return 1;
}

int MapAssign(lua_State* state) {
    const Box& self = Self(state, TypeKind::Map);
    const Type& type = *self.type;
    Temporary key(*type.key);
    Read(state, 2, *type.key, key.address());
    if (lua_isnil(state, 3)) {
        type.map.erase(self.Resolve(), key.address());
        return 0;
    }
    Temporary value(*type.element);
    Read(state, 3, *type.element, value.address());
    // Both conversions are done before findOrAdd, so a value that fails to convert leaves no new
    // entry under the key.
    type.element->assign(type.map.findOrAdd(self.Resolve(), key.address()), value.address());
    return 0;
}

/// Walks a list of keys and values in turn, upvalue 1, from the position in upvalue 2.
int SnapshotNext(lua_State* state) {
    const lua_Integer position = lua_tointeger(state, lua_upvalueindex(2));
    lua_pushinteger(state, position + 2);
    lua_replace(state, lua_upvalueindex(2));
    // Position 0 gives slots 1 and 2, and the next call 3 and 4. Beyond the end the key is nil,
    // which ends the `for`.
    lua_rawgeti(state, lua_upvalueindex(1), position + 1);
    lua_rawgeti(state, lua_upvalueindex(1), position + 2);
    return 2;
}

/// Walks the entries as they are now, in the map's own order.
int MapPairs(lua_State* state) {
    const Box& self = Self(state, TypeKind::Map);
    // Copies, so the loop body may add or erase entries without upsetting the walk.
    std::vector<Any> entries;
    self.type->map.forEach(self.Resolve(), [&](const void* key, const void* value) {
        entries.push_back(Any::CopyOf(*self.type->key, key));
        entries.push_back(Any::CopyOf(*self.type->element, value));
    });
    Push(state, entries);
    lua_pushinteger(state, 0);
    lua_pushcclosure(state, SnapshotNext, 2);
    return 1;
}

template <TypeKind Kind>
int Call(lua_State* state) {
    const Box& self = Self(state, Kind);
    return CallCallback(state, *self.type, self.Resolve());
}

int DelegateEquals(lua_State* state) {
    // Lua asks this only for two different userdata, so separate boxes are compared by what they
    // hold.
    lua_pushboolean(state, Get<Any>(state, 1) == Get<Any>(state, 2));
    return 1;
}

template <void (MulticastBase::*Change)(const DelegateBase&)>
int ChangeListeners(lua_State* state) {
    const Box& self = Self(state, TypeKind::Multicast);
    Temporary listener(*self.type->element);
    Read(state, 2, *self.type->element, listener.address());
    (Value<MulticastBase>(self.Resolve()).*Change)(Value<DelegateBase>(listener.address()));
    return 0;
}

int RemoveAllListeners(lua_State* state) {
    Value<MulticastBase>(Self(state, TypeKind::Multicast).Resolve()).Clear();
    return 0;
}

int ListenerCount(lua_State* state) {
    Push(state, Value<MulticastBase>(Self(state, TypeKind::Multicast).Resolve()).size());
    return 1;
}

void SetFunctions(lua_State* state, std::initializer_list<luaL_Reg> functions) {
    for (const auto [name, function] : functions) {
        // The table to fill must be on top of the stack; the function pushed here moves it to -2.
        lua_pushcfunction(state, function);
        lua_setfield(state, -2, name);
    }
}

} // namespace

void AddContainerMetamethods(lua_State* state, TypeKind kind) {
    if (kind == TypeKind::Sequence) {
        SetFunctions(state, {{"__len", Entry<SequenceLength>},
                             {"__index", Entry<SequenceIndex>},
                             {"__newindex", Entry<SequenceAssign>},
                             {"__pairs", Entry<SequencePairs>}});
    } else if (kind == TypeKind::Map) {
        SetFunctions(state, {{"__len", Entry<MapLength>},
                             {"__index", Entry<MapIndex>},
                             {"__newindex", Entry<MapAssign>},
                             {"__pairs", Entry<MapPairs>}});
    } else if (kind == TypeKind::Delegate) {
        SetFunctions(state, {{"__call", Entry<Call<TypeKind::Delegate>>}, {"__eq", Entry<DelegateEquals>}});
    } else if (kind == TypeKind::Multicast) {
        SetFunctions(state, {{"__call", Entry<Call<TypeKind::Multicast>>}, {"__len", Entry<ListenerCount>}});
        // With a table of methods as `__index`, `event:AddListener(f)` passes the box as argument
        // 1 and the listener as 2, where ChangeListeners reads them.
        lua_newtable(state);
        SetFunctions(state, {{"AddListener", Entry<ChangeListeners<&MulticastBase::AddErased>>},
                             {"RemoveListener", Entry<ChangeListeners<&MulticastBase::RemoveErased>>},
                             {"RemoveAllListeners", Entry<RemoveAllListeners>}});
        lua_setfield(state, -2, "__index");
    }
}

} // namespace Vesk::Lua
