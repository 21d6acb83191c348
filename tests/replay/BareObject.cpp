#include "platform/object/Object.h"

// The few lines of the object model that are not in its header, for a build without the type registry.

namespace Vesk {

const Type& Object::GetType() const {
    throw Error("This build has no type registry");
}

std::string Object::ToString() const {
    return typeid(*this).name();
}

void RefBase::Release(Object* object) noexcept {
    if (--object->_holders > 0)
        return;
    object->_holders = 1;
    delete object;
}

void RefBase::ThrowNone(const std::type_info& type) {
    throw MissingObjectError(type.name());
}

} // namespace Vesk
