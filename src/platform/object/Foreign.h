#pragma once

#include "platform/object/Object.h"

#include <span>
#include <string_view>
#include <vector>

namespace Vesk {

class ForeignProxy;

/// The address of a value together with its type.
struct TypedValue {
    const Type* type;
    const void* address;
};

/// A function or table that lives in a script. This is all that the registry knows of the script language.
class SCRIPT_CLASS("Stage") Foreign : public Object {
public:
    /// Calls this function or, given a name, that method of this table. `result` is a constructed value of
    /// `resultType`, or null; it stays as it is when the script is gone.
    NO_SCRIPT virtual void Call(std::string_view method, std::span<const TypedValue> arguments, const Type* resultType,
                                void* result) = 0;

    NO_SCRIPT virtual bool HasMethod(std::string_view name) const = 0;

    /// An object that implements an interface with this table's methods: the same one for as long as it is held.
    NO_SCRIPT Ref<Object> Implement(const Type& interface);

private:
    friend class ForeignProxy;

    std::vector<ForeignProxy*> _proxies;
};

/// The base of the generated classes through which a table implements an interface.
class ForeignProxy : public Object {
public:
    explicit ForeignProxy(Ref<Foreign> table);
    ~ForeignProxy() override;

    const Ref<Foreign> table;
};

} // namespace Vesk
