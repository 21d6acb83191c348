#include "platform/object/TypeOf.h"

namespace Vesk {

using namespace Describing;

template <>
const Type& Description<std::string>::Get() {
    static const Type& type = NewComparableType<std::string>(TypeKind::Text, "string");
    return type;
}

template <>
const Type& Description<std::string_view>::Get() {
    static const Type& type = NewComparableType<std::string_view>(TypeKind::TextView, "string");
    return type;
}

template <>
const Type& Description<ByteView>::Get() {
    static const Type& type = NewValueType<ByteView>(TypeKind::ByteView, "string");
    return type;
}

const Type& Description<Bytes>::Get() {
    static const Type& type = NewComparableType<Bytes>(TypeKind::Bytes, "string");
    return type;
}

Type& Describing::NewReferenceType(const Type& target) {
    Type& type = NewComparableType<RefBase>(TypeKind::Reference, target.name);
    type.element = &target;
    return type;
}

} // namespace Vesk
