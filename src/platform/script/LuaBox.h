#pragma once

#include "platform/object/Type.h"

#include <lua.hpp>

namespace Vesk::Lua {

/// The head of every userdata that the bindings make. What it holds follows it in memory.
struct Box {
    enum class Holds { Value, Object, View };

    /// Where a view finds its container anew on each use, since containers move: a field of `owner` (null for a static
    /// field) or, without a field, an element of the sequence `owner`.
    struct Place {
        const Box* owner;
        const Field* field;
        size_t index;
    };

    /// One of `Tags`. No script can put such an address into a userdata of another library.
    const char* tag;
    /// For an object, its dynamic type.
    const Type* type;
    /// The value, the Object or the Place; null once the box has been collected.
    void* address;

    static inline char Tags[3];

    bool Is(Holds holds) const { return tag == &Tags[static_cast<int>(holds)]; }
    Object* object() const { return Is(Holds::Object) ? static_cast<Object*>(address) : nullptr; }

    /// The value or container that the box stands for; a shared list gives its sequence. Throws when that is gone.
    const Type& contentType() const { return type->items ? *type->element : *type; }
    void* Resolve() const;
};

/// The box at a stack index, also one that has been collected, or null for any other value.
inline Box* ToBoxEvenCollected(lua_State* state, int index) {
    auto* box = static_cast<Box*>(lua_touserdata(state, index));
    if (!box || lua_rawlen(state, index) < sizeof(Box))
        return nullptr;
    const auto tag = reinterpret_cast<uintptr_t>(box->tag) - reinterpret_cast<uintptr_t>(Box::Tags);
    return tag < sizeof Box::Tags ? box : nullptr;
}

/// The box at a stack index, or null for any other value and for a box that has been collected.
inline Box* ToBox(lua_State* state, int index) {
    Box* box = ToBoxEvenCollected(state, index);
    return box && box->address ? box : nullptr;
}

/// Pushes a default value, and gives its address.
void* PushNewValue(lua_State* state, const Type& type);

/// Pushes the one Lua value that stands for an object.
void PushObject(lua_State* state, Object* object);

/// Pushes a live view of a container. The box at `ownerIndex`, if that is not 0, stays alive with it.
void PushView(lua_State* state, const Type& type, int ownerIndex, const Field* field, size_t index);

/// The `__gc` of every box that needs one.
int CollectBox(lua_State* state);

/// Makes the tables that boxes need. A VM calls it once.
void PrepareState(lua_State* state);

} // namespace Vesk::Lua
