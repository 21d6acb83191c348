#pragma once

#include "platform/object/Any.h"
#include "platform/script/LuaBox.h"

// Moves values between C++ and the Lua stack. Only the platform's own Lua code includes this.

namespace Vesk::Lua {

/// Wraps a function that Lua calls, and turns its exceptions into Lua errors.
template <int (*Function)(lua_State*)>
int Entry(lua_State* state) {
    try {
        return Function(state);
    } catch (const std::exception& error) {
        lua_settop(state, 0);
        luaL_where(state, 1);
        // An error raised on this line that came back through native code names the line already.
        const std::string_view message = error.what();
        if (message.starts_with(lua_tostring(state, 1)))
            lua_pop(state, 1);
        lua_pushlstring(state, message.data(), message.size());
        lua_concat(state, lua_gettop(state));
    }
    return lua_error(state);
}

/// How well a Lua value fits a type, for choosing among overloads.
enum Fit { NoFit, AnythingFits, LooseFit, CloseFit, ExactFit };

Fit FitOf(lua_State* state, int index, const Type& type);

/// Overwrites the constructed value at `address`. Gives false when the Lua value does not fit.
bool TryRead(lua_State* state, int index, const Type& type, void* address);
/// The same, but throws ArgumentError.
void Read(lua_State* state, int index, const Type& type, void* address);

/// Pushes a copy: a sequence or map becomes a new table.
void Push(lua_State* state, const Type& type, const void* address);

/// What the value is, for an error message: "nil", "integer", "Vector3".
std::string DescribeValue(lua_State* state, int index);
/// What a value of the type must be, for an error message: "Vector3", or "integer from 0 to 255" for a narrow integer.
std::string DescribeType(const Type& type);

template <class T>
T Get(lua_State* state, int index) {
    T value{};
    Read(state, index, TypeOf<T>(), &value);
    return value;
}

template <class T>
void Push(lua_State* state, const T& value) {
    Push(state, TypeOf<T>(), &value);
}

} // namespace Vesk::Lua
