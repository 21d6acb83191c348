#include "platform/script/modules/LuaModules.h"

#include "platform/script/LuaStack.h"
#include "platform/script/modules/PbTools.h"

extern "C" int luaopen_lpeg(lua_State* state);
extern "C" int luaopen_socket_core(lua_State* state);

namespace Vesk::Lua {
namespace {

template <class T>
int OpenClass(lua_State* state) {
    Push(state, TypeRef(&TypeOf<T>()));
    return 1;
}

} // namespace

int OpenPbIo(lua_State* state) {
    return OpenClass<PbIo>(state);
}

int OpenPbConv(lua_State* state) {
    return OpenClass<PbConv>(state);
}

int OpenPbSlice(lua_State* state) {
    return OpenClass<PbSlice>(state);
}

int OpenPbBuffer(lua_State* state) {
    return OpenClass<PbBuffer>(state);
}

int OpenLpeg(lua_State* state) {
    return luaopen_lpeg(state);
}

int OpenSocketCore(lua_State* state) {
    return luaopen_socket_core(state);
}

} // namespace Vesk::Lua
