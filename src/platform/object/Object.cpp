/*
 * Finds an object's registered class at run time and ends its life when the last reference goes.
 */
#include "platform/object/Object.h"

#include "platform/object/StackTrace.h"
#include "platform/object/Text.h"
#include "platform/object/Type.h"

#include <cxxabi.h>

namespace Vesk {
namespace {

// Climbs the compiler's own type information, depth first and in order of declaration, so that an
// unregistered class reports its closest registered base. GetType dereferences the result, so a
// registered class must lie on the way up.
const Type* NearestRegistered(const std::type_info& type) {
    if (const Type* found = Type::Find(type))
        return found->kind == TypeKind::Class ? found : nullptr;
    if (auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type))
        return NearestRegistered(*single->__base_type);
    if (auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        const abi::__base_class_type_info* bases = multiple->__base_info;
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            if (const Type* found = NearestRegistered(*bases[i].__base_type))
                return found;
    }
    return nullptr;
}

} // namespace

const Type& Object::GetType() const {
    return *NearestRegistered(typeid(*this));
}

std::string Object::ToString() const {
    return GetType().fullName;
}

void RefBase::Release(Object* object) noexcept {
    // fetch_sub gives the count before the decrement, so 1 means this was the last holder. The
    // acquire-release order makes what other threads wrote before letting go visible to the
    // destructor.
    if (object->_holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // A destructor may call methods that hold a Ref to their own object.
    object->_holders.store(1, std::memory_order_relaxed);
    delete object;
}

void RefBase::ThrowNone(const std::type_info& type) {
    throw MissingObjectError("A reference to " + ReadableName(type) + " is none");
}

std::string ReadableName(const std::type_info& type) {
    return Replace(Demangle(type.name()), "Vesk::", "");
}

} // namespace Vesk
