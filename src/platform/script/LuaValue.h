#pragma once

#include "platform/object/Any.h"

struct lua_State;

namespace Vesk {

class LuaVm;

/// A Lua function, table, coroutine or foreign userdata that native code holds. The same Lua value gives the same
/// object. Bound code takes a function as a Delegate.
class SCRIPT_CLASS("Stage") LuaValue : public Foreign {
public:
    ~LuaValue() override;

    NO_SCRIPT void Call(std::string_view method, std::span<const TypedValue> arguments, const Type* resultType,
                        void* result) override;

    NO_SCRIPT bool HasMethod(std::string_view name) const override;

    /// As Lua's `tostring`.
    NO_SCRIPT std::string ToString() const override;
    /// False once its VM has been disposed of, as when the scripts are restarted.
    NO_SCRIPT bool IsAlive() const;

    /// For the platform's own Lua code. A value of another VM is pushed as nil.
    NO_SCRIPT static Ref<LuaValue> Hold(lua_State* state, int index);
    NO_SCRIPT void Push(lua_State* state) const;

protected:
    LuaValue(lua_State* state, int index);

    const Ref<LuaVm> _vm;

private:
    const void* _address;
    int _reference;
};

/// A Lua table that is read and written in place, with its metamethods. Every operation throws LuaError when a value is
/// of the wrong type or the VM has been disposed.
class SCRIPT_CLASS("Stage") LuaTable final : public LuaValue {
public:
    /// A missing entry reads as none for a Ref, a Delegate, an optional and Any.
    template <class T>
    NO_SCRIPT T Get(const Any& key) const {
        T value{};
        Read(key, TypeOf<T>(), &value);
        return value;
    }
    NO_SCRIPT void Set(const Any& key, const Any& value);

    /// As Lua's `#`.
    NO_SCRIPT int64_t Length() const;
    /// The keys that the table itself holds, in Lua's order.
    NO_SCRIPT std::vector<Any> Keys() const;

private:
    friend class LuaValue;

    LuaTable(lua_State* state, int index) : LuaValue(state, index) {}

    void Read(const Any& key, const Type& type, void* value) const;
};

} // namespace Vesk
