#pragma once

struct lua_State;

namespace Vesk::Lua {

/// Opens the module "native": every registered class by its short or full name, `typeof(value)`, which gives a value's
/// class, and `isnone(value)`, which is true for nil and for a destroyed object.
int OpenNativeModule(lua_State* state);

} // namespace Vesk::Lua
