#include "platform/script/NativeModule.h"

#include "platform/script/LuaStack.h"

namespace Vesk::Lua {
namespace {

void PushNamespace(lua_State* state, const std::string& prefix);

/// The `__index` of a namespace, whose dotted prefix is upvalue 1. What it finds is kept in the table.
int FindInNamespace(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const std::string name = Get<std::string>(state, lua_upvalueindex(1)) + Get<std::string>(state, 2);
    const auto liesInside = [prefix = name + '.'](const Type* type) { return type->fullName.starts_with(prefix); };

    if (const Type* type = Type::Find(name))
        Push(state, TypeRef(type));
    else if (std::ranges::any_of(Type::All(), liesInside))
        PushNamespace(state, name + '.');
    else
        return 0;
    lua_pushvalue(state, 2);
    lua_pushvalue(state, -2);
    lua_rawset(state, 1);
    return 1;
}

void PushNamespace(lua_State* state, const std::string& prefix) {
    lua_newtable(state);
    lua_newtable(state);
    Push(state, prefix);
    lua_pushcclosure(state, Entry<FindInNamespace>, 1);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
}

int ClassOf(lua_State* state) {
    const Box* box = ToBox(state, 1);
    Push(state, TypeRef(box ? box->type : nullptr));
    return 1;
}

int IsNone(lua_State* state) {
    const Box* box = ToBox(state, 1);
    lua_pushboolean(state, lua_isnoneornil(state, 1) || (box && box->object() && box->object()->IsDestroyed()));
    return 1;
}

} // namespace

int OpenNativeModule(lua_State* state) {
    PushNamespace(state, "");
    constexpr luaL_Reg functions[] = {{"typeof", Entry<ClassOf>}, {"isnone", IsNone}, {}};
    luaL_setfuncs(state, functions, 0);
    return 1;
}

} // namespace Vesk::Lua
