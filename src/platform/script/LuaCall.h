#pragma once

#include "platform/script/LuaStack.h"

namespace Vesk::Lua {

/// The methods that go by one name, those of the most derived class first.
using Overloads = std::vector<const Method*>;

/// The overload that fits the arguments from stack index `first` on best, or null.
const Method* Choose(lua_State* state, const Overloads& overloads, int first);

/// Calls the best overload, pushes its result and its out parameters, and gives their number. Throws ArgumentError when
/// none fits.
int CallOverloads(lua_State* state, const Overloads& overloads, int first);

/// Calls a native delegate or multicast list with the arguments from stack index 2 on.
int CallCallback(lua_State* state, const Type& type, void* callback);

/// The `self` of a thunk for the value at a stack index, or null when that is no `owner`.
void* ToReceiver(lua_State* state, int index, const Type& owner);

} // namespace Vesk::Lua
