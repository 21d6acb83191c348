#pragma once

#include "platform/script/LuaStack.h"

#include <new>

namespace Vesk::Lua {

/// Pushes a new `T` that Lua owns, for use as an upvalue. A finalizer may still call a closure whose upvalue has been
/// collected, so collecting leaves an empty optional behind.
template <class T>
T& PushOwned(lua_State* state) {
    auto* owned = new (lua_newuserdatauv(state, sizeof(std::optional<T>), 0)) std::optional<T>;
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, [](lua_State* state) {
        static_cast<std::optional<T>*>(lua_touserdata(state, 1))->reset();
        return 0;
    });
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    return owned->emplace();
}

/// The `T` in the running function's first upvalue.
template <class T>
T& Owned(lua_State* state) {
    return static_cast<std::optional<T>*>(lua_touserdata(state, lua_upvalueindex(1)))->value();
}

inline std::string_view CheckText(lua_State* state, int index) {
    size_t size = 0;
    const char* text = luaL_checklstring(state, index, &size);
    return {text, size};
}

inline void PushText(lua_State* state, std::string_view text) {
    lua_pushlstring(state, text.data(), text.size());
}

} // namespace Vesk::Lua
