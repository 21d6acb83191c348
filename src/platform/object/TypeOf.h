#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Delegate.h"
#include "platform/object/Foreign.h"
#include "platform/object/Type.h"

#include <array>
#include <deque>
#include <optional>
#include <unordered_map>

namespace Vesk {

/// Declares, for each class, the function that its generated bindings define. A class that is used in bound code but
/// carries no SCRIPT_CLASS mark therefore fails to link.
template <class T>
struct ClassTag {
    friend const Type& DescribeClass(ClassTag);
};

/// `Get()` gives the description of `T`. The primary template serves registered classes and enumerations.
template <class T>
struct Description {
    static const Type& Get() { return DescribeClass(ClassTag<T>()); }
};

/// The description of a type that can cross to scripts.
template <class T>
const Type& TypeOf() {
    return Description<std::remove_cvref_t<T>>::Get();
}

/// Calls a script function, or a method of a script table, with typed arguments.
template <class R, class... Args>
R CallForeign(Foreign& callee, std::string_view method, const Args&... args) {
    const std::array<TypedValue, sizeof...(Args)> arguments{TypedValue{&TypeOf<Args>(), &args}...};
    if constexpr (std::is_void_v<R>) {
        callee.Call(method, arguments, nullptr, nullptr);
    } else {
        static_assert(!std::is_reference_v<R> && !std::same_as<R, std::string_view> && !std::same_as<R, ByteView>,
                      "What a script returns must be copied out of it");
        std::remove_const_t<R> result{};
        callee.Call(method, arguments, &TypeOf<R>(), &result);
        return result;
    }
}

namespace Describing {

template <class T>
const Type* ResultType() {
    if constexpr (std::is_void_v<T>)
        return nullptr;
    else
        return &TypeOf<T>();
}

template <class T>
T& Value(void* address) {
    return *static_cast<T*>(address);
}

template <class T>
const T& Value(const void* address) {
    return *static_cast<const T*>(address);
}

/// A new description with the operations that every stored value has.
template <class T>
Type& NewValueType(TypeKind kind, std::string name) {
    static_assert(alignof(T) <= 8, "Lua aligns its memory to 8 bytes");
    Type& type = *new Type(kind, std::move(name));
    type.size = sizeof(T);
    type.construct = [](void* address) { new (address) T(); };
    type.assign = [](void* to, const void* from) { Value<T>(to) = Value<T>(from); };
    if constexpr (!std::is_trivially_destructible_v<T>)
        type.destroy = [](void* address) { Value<T>(address).~T(); };
    return type;
}

template <class T>
Type& NewComparableType(TypeKind kind, std::string name) {
    Type& type = NewValueType<T>(kind, std::move(name));
    type.equals = [](const void* a, const void* b) { return Value<T>(a) == Value<T>(b); };
    return type;
}

/// Builds `Derived::Make()` once.
template <class Derived>
struct Once {
    [[gnu::noinline]] static const Type& Get() {
        static const Type& type = Derived::Make();
        return type;
    }
};

template <class S, class Element>
struct Sequence : Once<Sequence<S, Element>> {
    static Type& Make() {
        Type& type = NewValueType<S>(TypeKind::Sequence, "list of " + TypeOf<Element>().name);
        type.element = &TypeOf<Element>();
        type.sequence.size = [](const void* list) { return Value<S>(list).size(); };
        type.sequence.at = [](void* list, size_t index) -> void* { return &Value<S>(list)[index]; };
        if constexpr (requires(S list) { list.resize(0); })
            type.sequence.resize = [](void* list, size_t size) { Value<S>(list).resize(size); };
        return type;
    }
};

template <class... Args, size_t... I>
decltype(auto) Apply(const auto& function, [[maybe_unused]] void* const* args, std::index_sequence<I...>) {
    return function(Value<std::remove_cvref_t<Args>>(args[I])...);
}

template <class Callback, class R, class... Args>
Type& NewCallbackType(TypeKind kind) {
    static_assert((std::convertible_to<const std::remove_cvref_t<Args>&, Args> && ...),
                  "A script cannot write through a callback's parameter: return the value");
    Type& type = NewValueType<Callback>(kind, "function");
    type.parameters = {Parameter{&TypeOf<Args>()}...};
    type.call = [](void* self, void* const* args, void* result) {
        if constexpr (std::is_void_v<R>)
            Apply<Args...>(Value<Callback>(self), args, std::index_sequence_for<Args...>());
        else
            Value<R>(result) = Apply<Args...>(Value<Callback>(self), args, std::index_sequence_for<Args...>());
    };
    return type;
}

} // namespace Describing

template <class T>
    requires std::is_arithmetic_v<T>
struct Description<T> : Describing::Once<Description<T>> {
    static Type& Make() {
        Type& type = std::same_as<T, bool> ? Describing::NewComparableType<T>(TypeKind::Bool, "boolean")
                     : std::integral<T>    ? Describing::NewComparableType<T>(TypeKind::Integer, "integer")
                                           : Describing::NewComparableType<T>(TypeKind::Float, "number");
        type.isSigned = std::is_signed_v<T>;
        return type;
    }
};

template <>
const Type& Description<std::string>::Get();
template <>
const Type& Description<std::string_view>::Get();
template <>
const Type& Description<ByteView>::Get();

template <>
struct Description<Bytes> {
    static const Type& Get();
};

template <class T>
struct Description<std::vector<T>> : Describing::Sequence<std::vector<T>, T> {
    static_assert(!std::same_as<T, bool>, "The elements of vector<bool> have no address: use deque<bool>");
};

template <class T>
struct Description<std::deque<T>> : Describing::Sequence<std::deque<T>, T> {};

template <class T, size_t N>
struct Description<std::array<T, N>> : Describing::Sequence<std::array<T, N>, T> {};

template <class T>
struct Description<std::optional<T>> : Describing::Once<Description<std::optional<T>>> {
    static Type& Make() {
        using namespace Describing;
        using Optional = std::optional<T>;
        Type& type = NewValueType<Optional>(TypeKind::Optional, TypeOf<T>().name + " or nil");
        type.element = &TypeOf<T>();
        type.sequence.size = [](const void* self) -> size_t { return Value<Optional>(self).has_value(); };
        type.sequence.at = [](void* self, size_t) -> void* { return &*Value<Optional>(self); };
        type.sequence.resize = [](void* self, size_t size) {
            Value<Optional>(self) = size ? Optional(T()) : Optional();
        };
        return type;
    }
};

template <class M>
struct MapDescription : Describing::Once<MapDescription<M>> {
    static Type& Make() {
        using namespace Describing;
        using Key = typename M::key_type;
        Type& type = NewValueType<M>(TypeKind::Map, "table of " + TypeOf<typename M::mapped_type>().name);
        type.key = &TypeOf<Key>();
        type.element = &TypeOf<typename M::mapped_type>();
        type.map.size = [](const void* map) -> size_t { return Value<M>(map).size(); };
        type.map.find = [](void* map, const void* key) -> void* { return FindValue(Value<M>(map), Value<Key>(key)); };
        type.map.findOrAdd = [](void* map, const void* key) -> void* { return &Value<M>(map)[Value<Key>(key)]; };
        type.map.erase = [](void* map, const void* key) { Value<M>(map).erase(Value<Key>(key)); };
        type.map.forEach = [](const void* map, const MapOperations::Visitor& visit) {
            for (const auto& entry : Value<M>(map))
                visit(&entry.first, &entry.second);
        };
        return type;
    }
};

template <class K, class V>
struct Description<OrderedMap<K, V>> : MapDescription<OrderedMap<K, V>> {};

template <class K, class V>
struct Description<std::unordered_map<K, V>> : MapDescription<std::unordered_map<K, V>> {};

namespace Describing {
Type& NewReferenceType(const Type& target);
}

template <class T>
struct Description<Ref<T>> : Describing::Once<Description<Ref<T>>> {
    static Type& Make() { return Describing::NewReferenceType(TypeOf<T>()); }
};

template <class R, class... Args>
struct Description<Delegate<R(Args...)>> : Describing::Once<Description<Delegate<R(Args...)>>> {
    static Type& Make() {
        using namespace Describing;
        using Callback = Delegate<R(Args...)>;
        Type& type = NewCallbackType<Callback, R, Args...>(TypeKind::Delegate);
        type.element = ResultType<R>();
        type.equals = [](const void* a, const void* b) { return Value<Callback>(a) == Value<Callback>(b); };
        type.adopt = [](void* address, const Ref<Foreign>& function) {
            Value<Callback>(address) = Callback::StandingFor(
                function, [callee = function.get()](Args... args) { return CallForeign<R>(*callee, {}, args...); });
        };
        return type;
    }
};

template <class... Args>
struct Description<Multicast<void(Args...)>> : Describing::Once<Description<Multicast<void(Args...)>>> {
    static Type& Make() {
        Type& type = Describing::NewCallbackType<Multicast<void(Args...)>, void, Args...>(TypeKind::Multicast);
        type.element = &TypeOf<Delegate<void(Args...)>>();
        return type;
    }
};

} // namespace Vesk
