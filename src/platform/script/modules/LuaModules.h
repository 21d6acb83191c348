#pragma once

struct lua_State;

/// The native modules that a host may hand to `LuaVm::AddModule`. docs/scripts.md describes them.
namespace Vesk::Lua {

int OpenPb(lua_State* state);
int OpenPbIo(lua_State* state);
int OpenPbConv(lua_State* state);
int OpenPbSlice(lua_State* state);
int OpenPbBuffer(lua_State* state);
int OpenJson(lua_State* state);
int OpenFfi(lua_State* state);
int OpenLpeg(lua_State* state);
/// The bare core of the socket library, without its wrapper in Lua.
int OpenSocketCore(lua_State* state);

} // namespace Vesk::Lua
