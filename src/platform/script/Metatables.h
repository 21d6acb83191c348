#pragma once

#include "platform/script/LuaBox.h"

namespace Vesk::Lua {

/// The metatable of a type's values, objects and views. Each VM makes it on first use.
void PushInstanceMetatable(lua_State* state, const Type& type);

/// The metatable of the class itself: its constructors, statics, enumerators and nested types.
void PushClassMetatable(lua_State* state, const Type& type);

/// Adds to the table on top of the stack what a sequence, map, delegate or multicast list can do.
void AddContainerMetamethods(lua_State* state, TypeKind kind);

} // namespace Vesk::Lua
