#pragma once

#include "platform/object/TypeOf.h"

#include <memory>

namespace Vesk {

/// None, or a value of any type that can cross to scripts. A Lua table or function is held as an object.
class Any {
public:
    Any() = default;
    Any(std::nullptr_t) {}
    Any(const char* text) : Any(std::string(text)) {}

    template <class T>
        requires(!std::is_array_v<T> && !std::is_pointer_v<T>)
    Any(const T& value) {
        if constexpr (std::derived_from<T, RefBase>)
            _object = value.identity();
        else
            *this = CopyOf(TypeOf<T>(), &value);
    }

    template <std::derived_from<Object> T>
    Any(T* object) : _object(object) {}

    static Any CopyOf(const Type& type, const void* address);

    /// A destroyed object is not none.
    bool IsNone() const { return !_value && !_object.identity(); }

    /// The object that is held, or none for a value.
    const Ref<Object>& object() const { return _object; }

    /// The type and address of the value that is held; null for none and for an object.
    const Type* type() const { return _type; }
    const void* address() const { return _value.get(); }

    /// The value as a `T`, or nothing. Numbers convert where they fit, and none converts to a Ref or a delegate.
    template <class T>
    std::optional<T> TryGet() const {
        T value{};
        return TryConvertTo(TypeOf<T>(), &value) ? std::optional<T>(std::move(value)) : std::nullopt;
    }

    /// The same, but throws ArgumentError.
    template <class T>
    T Get() const {
        T value{};
        ConvertTo(TypeOf<T>(), &value);
        return value;
    }

    bool TryConvertTo(const Type& type, void* address) const;
    void ConvertTo(const Type& type, void* address) const;

    /// The full name of the type that is held, or "nil".
    std::string TypeName() const;
    std::string ToString(std::string_view format = {}) const;

    /// Objects compare by identity, and values by their own `==`.
    bool Equals(const Any& other) const;

    // A template, so that two values that merely convert to Any do not compare through it.
    template <std::same_as<Any> A>
    friend bool operator==(const A& a, const A& b) {
        return a.Equals(b);
    }

private:
    bool TryConvertObject(const Type& type, void* address) const;
    bool TryConvertValue(const Type& type, void* address) const;

    Ref<Object> _object;
    const Type* _type = nullptr;
    std::shared_ptr<const void> _value;
};

/// As the last parameter of a bound method, takes all the remaining arguments of a call from Lua.
struct Rest : std::vector<Any> {};

template <>
const Type& Description<Any>::Get();
template <>
const Type& Description<Rest>::Get();

} // namespace Vesk
