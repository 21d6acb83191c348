/*
 * Keeps Lua values alive for native code by storing them in the Lua registry, and works on them by
 * pushing them back onto a stack. Hold reuses the object that the VM's _held map lists for a
 * value's address, or makes one; constructor and destructor keep map and registry in step. Reads,
 * writes and calls run inside LuaVm::Protected, whose body starts on an empty stack, so the value
 * pushed first sits at index 1.
 */
#include "platform/script/LuaValue.h"

#include "platform/object/Format.h"
#include "platform/script/LuaStack.h"
#include "platform/script/LuaVm.h"
#include "platform/tasks/Routine.h"

namespace Vesk {

LuaValue::LuaValue(lua_State* state, int index) : _vm(&LuaVm::Of(state)), _address(lua_topointer(state, index)) {
    lua_pushvalue(state, index);
    // The reference keeps the value from being collected, so its address cannot pass to another
    // value while _held lists it.
    _reference = luaL_ref(state, LUA_REGISTRYINDEX);
    _vm->_held[_address] = this;
}

LuaValue::~LuaValue() {
    // A stale entry would make Hold return this destroyed object.
    _vm->_held.erase(_address);
    // The state is null once closed, its registry gone with it.
    if (_vm->_state && lua_checkstack(_vm->_state, 2))
        luaL_unref(_vm->_state, LUA_REGISTRYINDEX, _reference);
}

Ref<LuaValue> LuaValue::Hold(lua_State* state, int index) {
    if (LuaValue** held = FindValue(LuaVm::Of(state)._held, lua_topointer(state, index)))
        return *held;
    return Ref<LuaValue>::Adopt(lua_istable(state, index) ? new LuaTable(state, index) : new LuaValue(state, index));
}

void LuaValue::Push(lua_State* state) const {
    // A reference is a number in its own VM's registry; in another it could name an unrelated
    // value.
    if (_vm.get() == &LuaVm::Of(state))
        lua_rawgeti(state, LUA_REGISTRYINDEX, _reference);
    else
        lua_pushnil(state);
}

bool LuaValue::IsAlive() const {
    return !_vm->IsDisposed();
}

void LuaValue::Call(std::string_view method, std::span<const TypedValue> arguments, const Type* resultType,
                    void* result) {
    // Leaves the result untouched, where Protected would throw.
    if (_vm->IsDisposed())
        return;
    const auto call = [&](lua_State* state) {
        luaL_checkstack(state, static_cast<int>(arguments.size()) + LUA_MINSTACK, nullptr);
        Push(state);
        if (!method.empty()) {
            Lua::Push(state, method);
            if (lua_gettable(state, 1) == LUA_TNIL)
                throw LuaError("The table has no method '" + std::string(method) + "'");
            // Moves the function below the table, which becomes the first argument. With two
            // arguments the stack then holds four values, so lua_call passes 3.
            lua_insert(state, 1);
        }
        for (const auto [type, address] : arguments)
            Lua::Push(state, *type, address);
        lua_call(state, lua_gettop(state) - 1, 1);

        // Returning nothing means false, as everywhere in Lua, and no routine for a step-wise task.
        if (!resultType ||
            (lua_isnil(state, 1) && (resultType->kind == TypeKind::Bool || resultType == &TypeOf<Routine>())))
            return;
        // Raised far from the function that returned it, so the message names that function.
        if (!Lua::TryRead(state, 1, *resultType, result))
            throw ArgumentError(Format("{0} gave {1} where {2} is expected",
                                       method.empty() ? std::string("A callback") : Format("The method '{0}'", method),
                                       Lua::DescribeValue(state, 1), Lua::DescribeType(*resultType)));
    };
    // Passed by reference, so that a per-frame callback allocates nothing.
    _vm->Protected(std::cref(call));
}

bool LuaValue::HasMethod(std::string_view name) const {
    const auto* table = dynamic_cast<const LuaTable*>(this);
    // Get honours __index, so inherited methods count. Disposal is checked first because Get would
    // throw.
    return table && !_vm->IsDisposed() && !table->Get<Any>(name).IsNone();
}

std::string LuaValue::ToString() const {
    std::string text = "a value of a closed Lua VM";
    if (!_vm->IsDisposed()) {
        _vm->Protected([&](lua_State* state) {
            Push(state);
            text = luaL_tolstring(state, 1, nullptr);
        });
    }
    return text;
}

void LuaTable::Read(const Any& key, const Type& type, void* value) const {
    _vm->Protected([&](lua_State* state) {
        Push(state);
        Lua::Push(state, key);
        lua_gettable(state, 1);
        Lua::Read(state, 2, type, value);
    });
}

void LuaTable::Set(const Any& key, const Any& value) {
    _vm->Protected([&](lua_State* state) {
        Push(state);
        Lua::Push(state, key);
        Lua::Push(state, value);
        lua_settable(state, 1);
    });
}

int64_t LuaTable::Length() const {
    int64_t length = 0;
    _vm->Protected([&](lua_State* state) {
        Push(state);
        // Honours __len, and raises an error when that gives no integer.
        length = luaL_len(state, 1);
    });
    return length;
}

std::vector<Any> LuaTable::Keys() const {
    std::vector<Any> keys;
    _vm->Protected([&](lua_State* state) {
        Push(state);
        // lua_next replaces the key at 2 with the next one and puts its value at 3; popping only
        // the value leaves the key to continue from.
        for (lua_pushnil(state); lua_next(state, 1); lua_pop(state, 1))
            keys.push_back(Lua::Get<Any>(state, 2));
    });
    return keys;
}

} // namespace Vesk
