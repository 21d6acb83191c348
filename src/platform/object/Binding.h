#pragma once

#include "platform/object/Any.h"

#include <initializer_list>

// What the generated bindings are written in. Hand-written code has no use for it.

namespace Vesk::Describing {

using Mode = Parameter::Mode;
using Role = Method::Role;

/// The object or value behind a thunk's `self`.
template <class T, bool IsInterface>
T& Receiver(void* self) {
    if constexpr (std::derived_from<T, Object>)
        return static_cast<T&>(*static_cast<Object*>(self));
    else if constexpr (IsInterface)
        return dynamic_cast<T&>(*static_cast<Object*>(self));
    else
        return *static_cast<T*>(self);
}

/// The storage behind a thunk's argument or result that is declared as `T`.
template <class T>
std::remove_cvref_t<T>& Slot(void* address) {
    return *static_cast<std::remove_cvref_t<T>*>(address);
}

template <class T>
const std::remove_cvref_t<T>& In(void* address) {
    return Slot<T>(address);
}

template <class T>
Type& NewValueClass(const char* fullName) {
    if constexpr (std::equality_comparable<T>)
        return NewComparableType<T>(TypeKind::Value, fullName);
    else
        return NewValueType<T>(TypeKind::Value, fullName);
}

template <class T>
Type& NewEnum(const char* fullName) {
    Type& type = NewComparableType<T>(TypeKind::Enum, fullName);
    type.isSigned = std::is_signed_v<std::underlying_type_t<T>>;
    return type;
}

template <class T, class Proxy>
Type& NewInterface(const char* fullName) {
    Type& type = *new Type(TypeKind::Interface, fullName);
    type.isImplementedBy = [](const Object& object) { return dynamic_cast<const T*>(&object) != nullptr; };
    type.implement = [](const Ref<Foreign>& table) -> Ref<Object> { return New<Proxy>(table); };
    return type;
}

/// What content and copies start from: the default constructor's object, unless the class gives another through
/// `MakeForContent`, as a record does whose values left out of content are not those a script's blank one starts with.
template <class T>
void SetCreate(Type& type) {
    if constexpr (requires {
                      { T::MakeForContent() } -> std::convertible_to<Ref<Object>>;
                  })
        type.create = []() -> Ref<Object> { return T::MakeForContent(); };
    else if constexpr (std::is_default_constructible_v<T>)
        type.create = []() -> Ref<Object> { return New<T>(); };
}

void AddMethod(Type& type, const char* name, Role role, bool isPublic, const Type* result,
               std::initializer_list<Parameter> parameters, Thunk call);
void AddField(Type& type, const Field& field);

/// See Type::breakCycles.
template <class T>
void BreakCycle(T& field) {
    if constexpr (std::is_const_v<T>) {
    } else if constexpr (std::derived_from<T, RefBase>) {
        if (!field)
            field = nullptr;
    } else if constexpr (std::derived_from<T, DelegateBase> || std::derived_from<T, MulticastBase>) {
        field = T();
    } else if constexpr (std::same_as<T, Any>) {
        if (field.object().identity() && !field.object())
            field = {};
    } else if constexpr (requires { field.has_value(), *field; }) {
        if (field)
            BreakCycle(*field);
    } else if constexpr (requires { typename T::mapped_type; }) {
        for (const auto& entry : field)
            BreakCycle(const_cast<typename T::mapped_type&>(entry.second));
    } else if constexpr (requires { field[0], field.resize(0), &field.front(); }) {
        for (auto& element : field)
            BreakCycle(element);
    }
}

} // namespace Vesk::Describing
