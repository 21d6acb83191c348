#include "platform/io/Json.h"
#include "platform/object/Format.h"
#include "platform/script/modules/LuaModules.h"
#include "platform/script/modules/Userdata.h"

namespace Vesk::Lua {
namespace {

/// As deep as the reader goes, so that whatever was read can be written again.
constexpr int maxDepth = 200;

/// Marks decoded arrays, so that an empty one is encoded as an array again.
constexpr const char* arrayMark = "rapidjson.array";

void PushJson(lua_State* state, const Json& value) {
    luaL_checkstack(state, 4, "the JSON text is nested too deeply");
    if (value.IsBool()) {
        lua_pushboolean(state, value.AsBool());
    } else if (value.IsInteger()) {
        lua_pushinteger(state, value.AsInteger());
    } else if (value.IsNumber()) {
        lua_pushnumber(state, value.AsNumber());
    } else if (value.IsString()) {
        PushText(state, value.AsString());
    } else if (value.IsArray()) {
        lua_createtable(state, static_cast<int>(value.AsArray().size()), 0);
        luaL_setmetatable(state, arrayMark);
        for (lua_Integer index = 0; const Json& element : value.AsArray()) {
            PushJson(state, element);
            lua_rawseti(state, -2, ++index);
        }
    } else if (value.IsObject()) {
        lua_createtable(state, 0, static_cast<int>(value.AsObject().size()));
        for (const Json::Member& member : value.AsObject()) {
            PushText(state, member.name);
            PushJson(state, member.value);
            lua_rawset(state, -3);
        }
    } else {
        lua_pushlightuserdata(state, nullptr);
    }
}

/// Whether the keys of the table on top of the stack are exactly 1 to n.
bool IsArray(lua_State* state) {
    const auto length = static_cast<lua_Integer>(lua_rawlen(state, -1));
    lua_Integer count = 0;
    for (lua_pushnil(state); lua_next(state, -2); lua_pop(state, 1), ++count) {
        if (!lua_isinteger(state, -2) || lua_tointeger(state, -2) < 1 || lua_tointeger(state, -2) > length) {
            lua_pop(state, 2);
            return false;
        }
    }
    if (count > 0 || !lua_getmetatable(state, -1))
        return count > 0 && count == length;
    luaL_getmetatable(state, arrayMark);
    const bool isMarked = lua_rawequal(state, -1, -2);
    lua_pop(state, 2);
    return isMarked;
}

Json PopJson(lua_State* state, int depth);

Json TableToJson(lua_State* state, int depth) {
    if (depth > maxDepth)
        throw ArgumentError("rapidjson: the table is nested too deeply, or holds itself");
    luaL_checkstack(state, 4, nullptr);
    if (IsArray(state)) {
        Json::Array elements(lua_rawlen(state, -1));
        for (lua_Integer index = 0; Json & element : elements) {
            lua_rawgeti(state, -1, ++index);
            element = PopJson(state, depth + 1);
        }
        return elements;
    }

    Json::Members members;
    for (lua_pushnil(state); lua_next(state, -2);) {
        Json value = PopJson(state, depth + 1);
        if (!lua_isstring(state, -1))
            throw ArgumentError(Format("rapidjson: a {0} cannot be a key", luaL_typename(state, -1)));
        // On a copy, since reading a number as text would change the key under the walk.
        lua_pushvalue(state, -1);
        members.push_back({std::string(CheckText(state, -1)), std::move(value)});
        lua_pop(state, 1);
    }
    std::ranges::sort(members, {}, &Json::Member::name);
    // The key 1 and the key "1" would both be written as "1", and a reader would keep only one of them.
    if (const auto twin = std::ranges::adjacent_find(members, {}, &Json::Member::name); twin != members.end())
        throw ArgumentError(Format("rapidjson: two keys of a table both give the name \"{0}\"", twin->name));
    return members;
}

Json PopJson(lua_State* state, int depth) {
    Json value;
    if (lua_isboolean(state, -1))
        value = lua_toboolean(state, -1) != 0;
    else if (lua_isinteger(state, -1))
        value = static_cast<int64_t>(lua_tointeger(state, -1));
    else if (lua_type(state, -1) == LUA_TNUMBER && std::isfinite(lua_tonumber(state, -1)))
        value = lua_tonumber(state, -1);
    else if (lua_type(state, -1) == LUA_TSTRING)
        value = std::string(CheckText(state, -1));
    else if (lua_istable(state, -1))
        value = TableToJson(state, depth);
    else if (!lua_isnil(state, -1) && !(lua_islightuserdata(state, -1) && !lua_touserdata(state, -1)))
        throw ArgumentError(Format("rapidjson: JSON has no form for {0}", DescribeValue(state, -1)));
    lua_pop(state, 1);
    return value;
}

int Encode(lua_State* state) {
    lua_settop(state, 1);
    PushText(state, PopJson(state, 0).ToString());
    return 1;
}

int Decode(lua_State* state) {
    try {
        PushJson(state, Json::Parse(CheckText(state, 1)));
        return 1;
    } catch (const DataError& error) {
        lua_pushnil(state);
        lua_pushstring(state, error.what());
        return 2;
    }
}

} // namespace

int OpenJson(lua_State* state) {
    static constexpr luaL_Reg functions[] = {{"encode", Entry<Encode>}, {"decode", Entry<Decode>}, {}};
    luaL_newmetatable(state, arrayMark);
    luaL_newlib(state, functions);
    lua_pushlightuserdata(state, nullptr);
    lua_setfield(state, -2, "null");
    return 1;
}

} // namespace Vesk::Lua
