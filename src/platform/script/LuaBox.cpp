/*
 * Makes and frees the userdata through which Lua holds native data. PushBox lays out a head with
 * room behind it, the push functions fill that room with a value, a Ref or a Place, Resolve turns
 * a box into a usable address, and CollectBox releases the content. The address is set only once
 * the content is built, so CollectBox skips a box that an error left half made. PrepareState must
 * run before the first PushObject, which needs its table.
 */
#include "platform/script/LuaBox.h"

#include "platform/script/LuaValue.h"
#include "platform/script/LuaVm.h"
#include "platform/script/Metatables.h"

namespace Vesk::Lua {
namespace {

/// The registry's key of the weak table from an object's address to its box.
char objectsKey;

Box& PushBox(lua_State* state, Box::Holds holds, const Type& type, size_t size) {
    // A box that a finalizer got at the close would never release what it holds.
    if (LuaVm::Of(state).IsClosing())
        throw LuaError("The Lua VM is closing, and hands its finalizers no native value");
    void* memory = lua_newuserdatauv(state, sizeof(Box) + size, holds == Box::Holds::View ? 1 : 0);
    return *new (memory) Box{&Box::Tags[static_cast<int>(holds)], &type, nullptr};
}

void PushNewObject(lua_State* state, Object& object) {
    // Holds the object through the allocations below, which can run finalizers that drop other
    // references to it.
    Ref<Object> held = &object;
    Box& box = PushBox(state, Box::Holds::Object, object.GetType(), sizeof held);
    if (const auto* described = dynamic_cast<const Type*>(&object))
        PushClassMetatable(state, *described);
    else
        PushInstanceMetatable(state, *box.type);
    lua_setmetatable(state, -2);
    new (&box + 1) Ref<Object>(std::move(held));
    box.address = &object;
}

} // namespace

void* Box::Resolve() const {
    if (!address)
        throw MissingObjectError("The value has been collected");
    if (!Is(Holds::View))
        return type->items ? type->items(*object()) : address;

    const auto [owner, field, index] = *static_cast<const Place*>(address);
    void* container = owner ? owner->Resolve() : nullptr;
    if (field)
        return field->address(container);
    const SequenceOperations& sequence = owner->contentType().sequence;
    // The owner may have shrunk since the view was made. Zero-based index 2 in a list of 2 is
    // reported as position 3 of 2.
    if (index >= sequence.size(container))
        throw RangeError(static_cast<int64_t>(index) + 1, static_cast<int64_t>(sequence.size(container)));
    return sequence.at(container, index);
}

void* PushNewValue(lua_State* state, const Type& type) {
    Box& box = PushBox(state, Box::Holds::Value, type, type.size);
    PushInstanceMetatable(state, type);
    lua_setmetatable(state, -2);
    type.construct(&box + 1);
    return box.address = &box + 1;
}

void PushObject(lua_State* state, Object* object) {
    if (!object)
        return lua_pushnil(state);

    lua_rawgetp(state, LUA_REGISTRYINDEX, &objectsKey);
    // Finding the box made earlier keeps `==` and table keys working for objects.
    if (lua_rawgetp(state, -1, object) == LUA_TNIL) {
        lua_pop(state, 1);
        if (const auto* proxy = dynamic_cast<ForeignProxy*>(object))
            object = proxy->table.get();
        if (const auto* value = dynamic_cast<LuaValue*>(object)) {
            value->Push(state);
        } else {
            PushNewObject(state, *object);
            lua_pushvalue(state, -1);
            lua_rawsetp(state, -3, object);
        }
    }
    lua_remove(state, -2);
}

void PushView(lua_State* state, const Type& type, int ownerIndex, const Field* field, size_t index) {
    const Box* owner = ownerIndex ? ToBox(state, ownerIndex) : nullptr;
    Box& box = PushBox(state, Box::Holds::View, type, sizeof(Box::Place));
    box.address = new (&box + 1) Box::Place{owner, field, index};
    PushInstanceMetatable(state, type);
    lua_setmetatable(state, -2);
    // Place holds a bare pointer to the owner, so the user value keeps that box from being
    // collected. The index is used again after pushes, so a negative one would name the wrong
    // slot.
    if (owner) {
        lua_pushvalue(state, ownerIndex);
        lua_setiuservalue(state, -2, 1);
    }
}

int CollectBox(lua_State* state) {
    Box* box = ToBox(state, 1);
    if (!box)
        return 0;
    // Nulled before the release, so a second call, or a use during the release, finds no box.
    void* address = std::exchange(box->address, nullptr);
    if (box->Is(Box::Holds::Object))
        std::destroy_at(reinterpret_cast<Ref<Object>*>(box + 1));
    else if (box->Is(Box::Holds::Value) && box->type->destroy)
        box->type->destroy(address);
    return 0;
}

void PrepareState(lua_State* state) {
    lua_newtable(state);
    lua_newtable(state);
    // Weak values let unused boxes be collected although they are listed here.
    lua_pushliteral(state, "v");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &objectsKey);
}

} // namespace Vesk::Lua
