#pragma once

#include "platform/object/TypeOf.h"

namespace Vesk {

/// A list with an identity, for where several holders, or a script and native code, share the very same list.
/// Everywhere else a `std::vector` will do.
template <class T>
class List final : public Record {
public:
    List() = default;
    explicit List(std::vector<T> items) : items(std::move(items)) {}

    const Type& GetType() const override { return TypeOf<List>(); }

    std::vector<T> items;
};

template <class T>
struct Description<List<T>> : Describing::Once<Description<List<T>>> {
    static Type& Make() {
        Type& type = *new Type(TypeKind::Class, TypeOf<std::vector<T>>().name);
        type.base = &TypeOf<Record>();
        type.element = &TypeOf<std::vector<T>>();
        type.create = []() -> Ref<Object> { return New<List<T>>(); };
        type.items = [](Object& list) -> void* { return &static_cast<List<T>&>(list).items; };
        return type;
    }
};

} // namespace Vesk
