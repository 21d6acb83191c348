/*
 * Holds a value or an object of a type known only at run time, and converts, prints and compares
 * it through its type description. CopyOf brings a value in and strips wrappers such as optionals
 * and views, so that what is held owns its data. TryConvertTo takes it out again, through
 * TryConvertValue when there is a value and TryConvertObject for an object or none. Types are told
 * apart by the address of their description.
 */
#include "platform/object/Any.h"

#include "platform/object/Format.h"

#include <cmath>

namespace Vesk {

using namespace Describing;

namespace {

bool IsWhole(const Type& type) {
    return type.kind == TypeKind::Integer || type.kind == TypeKind::Enum;
}

std::optional<int64_t> WholeValue(const Type& type, const void* address) {
    if (IsWhole(type))
        return type.LoadInteger(address);
    if (type.kind != TypeKind::Float)
        return std::nullopt;
    // Gives 3 for 3.0 and nothing for 3.5. NaN fails the first test since it equals nothing, and
    // infinity fails the second, which also keeps the cast within range.
    const double value = type.LoadFloat(address);
    return value == std::trunc(value) && std::abs(value) < 0x1p63 ? std::optional<int64_t>(value) : std::nullopt;
}

// The view points into the stored value and is good only while that lives.
std::optional<std::string_view> TextValue(const Type& type, const void* address) {
    if (type.kind == TypeKind::Text)
        return Value<std::string>(address);
    if (type.kind == TypeKind::Bytes)
        return AsText(Value<Bytes>(address));
    return std::nullopt;
}

} // namespace

template <>
const Type& Description<Any>::Get() {
    static const Type& type = NewComparableType<Any>(TypeKind::Any, "any value");
    return type;
}

template <>
const Type& Description<Rest>::Get() {
    static const Type& type = NewValueType<Rest>(TypeKind::Rest, "...");
    return type;
}

Any Any::CopyOf(const Type& type, const void* address) {
    switch (type.kind) {
    case TypeKind::Any:
        return Value<Any>(address);
    // Goes by identity, so a reference to a destroyed object does not turn into none.
    case TypeKind::Reference:
        return Value<RefBase>(address).identity();
    // A view does not own its text, so an owned string is stored instead; the same goes for bytes
    // below.
    case TypeKind::TextView:
        return std::string(Value<std::string_view>(address));
    case TypeKind::ByteView:
        return ToBytes(AsText(Value<ByteView>(address)));
    case TypeKind::Optional:
        return type.sequence.size(address) ? CopyOf(*type.element, type.sequence.at(const_cast<void*>(address), 0))
                                           : Any();
    default:
        break;
    }
    // The pointer kept is that of the value inside the temporary, but it shares ownership of the
    // whole temporary. Copies of this Any share the one value.
    const auto copy = std::make_shared<Temporary>(type);
    type.assign(copy->address(), address);
    Any any;
    any._type = &type;
    any._value = std::shared_ptr<const void>(copy, copy->address());
    return any;
}

bool Any::TryConvertTo(const Type& type, void* address) const {
    if (type.kind == TypeKind::Any) {
        Value<Any>(address) = *this;
        return true;
    }
    // None empties the optional. Otherwise the element is made first and then filled, so after a
    // failure the target may hold an element that was not converted.
    if (type.kind == TypeKind::Optional) {
        type.sequence.resize(address, IsNone() ? 0 : 1);
        return IsNone() || TryConvertTo(*type.element, type.sequence.at(address, 0));
    }
    return _value ? TryConvertValue(type, address) : TryConvertObject(type, address);
}

bool Any::TryConvertObject(const Type& type, void* address) const {
    Object* object = _object.identity();
    auto* foreign = dynamic_cast<Foreign*>(object);
    // None gives an empty delegate, and a foreign object is adopted as one. Any other object fails
    // at the next test.
    if (type.kind == TypeKind::Delegate && (foreign || !object)) {
        if (foreign)
            type.adopt(address, foreign);
        else
            Value<DelegateBase>(address) = {};
        return true;
    }
    if (type.kind != TypeKind::Reference)
        return false;
    // An interface can be implemented by a foreign object, which is wrapped for it; other objects
    // must already be instances of the type. None passes as an empty reference.
    if (foreign && type.element->implement)
        Value<RefBase>(address) = foreign->Implement(*type.element);
    else if (!object || IsInstanceOf(*object, *type.element))
        Value<RefBase>(address) = _object;
    else
        return false;
    return true;
}

bool Any::TryConvertValue(const Type& type, void* address) const {
    const auto whole = WholeValue(*_type, _value.get());
    const auto text = TextValue(*_type, _value.get());
    // The order matters: float to float comes before the whole-number case, so 0.5 passes to a
    // float but not to an integer. A whole number beyond 2^53 may be rounded on its way to a
    // float. Text and byte views point into this Any's value and must not outlive it.
    if (&type == _type)
        type.assign(address, _value.get());
    else if (IsWhole(type))
        return whole && type.StoreInteger(address, *whole);
    else if (type.kind == TypeKind::Float && _type->kind == TypeKind::Float)
        type.StoreFloat(address, _type->LoadFloat(_value.get()));
    else if (type.kind == TypeKind::Float && whole)
        type.StoreFloat(address, static_cast<double>(*whole));
    else if (type.kind == TypeKind::Text && text)
        Value<std::string>(address) = *text;
    else if (type.kind == TypeKind::TextView && text)
        Value<std::string_view>(address) = *text;
    else if (type.kind == TypeKind::Bytes && text)
        Value<Bytes>(address) = ToBytes(*text);
    else if (type.kind == TypeKind::ByteView && text)
        Value<ByteView>(address) = AsBytes(*text);
    else
        return false;
    return true;
}

void Any::ConvertTo(const Type& type, void* address) const {
    if (!TryConvertTo(type, address))
        throw ArgumentError(Format("{0} expected, got {1}", type.name, TypeName()));
}

std::string Any::TypeName() const {
    if (IsNone())
        return "nil";
    return _value ? _type->fullName : _object->GetType().fullName;
}

std::string Any::ToString(std::string_view format) const {
    if (!_value)
        return ToText(_object);
    if (const auto text = TextValue(*_type, address()))
        return std::string(*text);
    // The first enumerator with the value gives the name. With a format, or without a match, an
    // enum is printed as its number.
    for (const Enumerator& enumerator : _type->enumerators)
        if (format.empty() && enumerator.value == _type->LoadInteger(address()))
            return std::string(enumerator.name);
    if (IsWhole(*_type))
        return ToText(_type->LoadInteger(address()), format);
    // Each width is printed as itself: 0.1f widened to double would be 0.10000000149011612.
    if (_type == &TypeOf<float>())
        return ToText(Value<float>(address()), format);
    if (_type == &TypeOf<double>())
        return ToText(Value<double>(address()), format);
    if (_type == &TypeOf<bool>())
        return ToText(Value<bool>(address()));
    for (const Method& method : _type->methods)
        if (method.name == "ToString" && method.parameters.empty())
            return method.Invoke(*this, {}).Get<std::string>();
    return _type->fullName;
}

// Two nones are equal. Whole numbers compare across types, so an integer 1 equals an enum value of
// 1, but not the float 1.0, whose type differs. Copies that share one value are equal even when
// their type has no equality.
bool Any::Equals(const Any& other) const {
    if (!_value || !other._value)
        return _value == other._value && _object == other._object;
    if (IsWhole(*_type) && IsWhole(*other._type))
        return _type->LoadInteger(address()) == other._type->LoadInteger(other.address());
    return _value == other._value ||
           (_type == other._type && _type->equals && _type->equals(address(), other.address()));
}

} // namespace Vesk
