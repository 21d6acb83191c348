#include "platform/object/Type.h"

#include "platform/object/Any.h"
#include "platform/object/Format.h"

#include <deque>
#include <typeindex>
#include <unordered_map>

namespace Vesk {
namespace {

struct Registry {
    std::vector<const Type*> all;
    std::unordered_map<std::string_view, const Type*> byFullName;
    /// Null where several classes share the name.
    std::unordered_map<std::string_view, const Type*> byShortName;
    std::unordered_map<const std::type_info*, const Type*> byNative;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

template <class Map, class Key>
const Type* Lookup(const Map& map, const Key& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

CodeModule ModuleOf(const Type& type) {
    if (type.fullName.starts_with("Stage.UI."))
        return CodeModule::EngineUI;
    return type.fullName.starts_with("Stage.") ? CodeModule::EngineCore : CodeModule::Game;
}

template <class Member>
const Member* FindMember(const Type* type, std::vector<Member> Type::*members, std::string_view name) {
    for (; type; type = type->base)
        for (const Member& member : type->*members)
            if (member.name == name)
                return &member;
    return nullptr;
}

// Each branch calls `use` with another integer type; where `use` ignores the type, the instantiation's branches look
// alike to the branch check.
// NOLINTBEGIN(bugprone-branch-clone)
template <class F>
auto WithIntegerType(const Type& type, F use) {
    switch (type.size) {
    case 1:
        return type.isSigned ? use(int8_t()) : use(uint8_t());
    case 2:
        return type.isSigned ? use(int16_t()) : use(uint16_t());
    case 4:
        return type.isSigned ? use(int32_t()) : use(uint32_t());
    default:
        return use(int64_t());
    }
}
// NOLINTEND(bugprone-branch-clone)

void* ReceiverOf(const Any& receiver, const Type& owner) {
    if (Object* object = receiver.object().identity(); object && IsInstanceOf(*object, owner))
        return object;
    if (receiver.type() != &owner)
        throw ArgumentError(Format("The receiver is not a {0}", owner));
    return const_cast<void*>(receiver.address());
}

} // namespace

Type::Type(TypeKind kind, std::string fullName)
    : kind(kind), fullName(std::move(fullName)), name(this->fullName.substr(this->fullName.rfind('.') + 1)) {}

const Type* Type::Find(std::string_view name) {
    const Type* type = Lookup(TheRegistry().byFullName, name);
    return type ? type : Lookup(TheRegistry().byShortName, name);
}

const Type* Type::Find(CodeModule module, std::string_view fullName) {
    const Type* type = Lookup(TheRegistry().byFullName, fullName);
    return type && ModuleOf(*type) == module ? type : nullptr;
}

const Type* Type::Find(const std::type_info& type) {
    return Lookup(TheRegistry().byNative, &type);
}

std::span<const Type* const> Type::All() {
    return TheRegistry().all;
}

void Type::Register(const Type& type, const std::type_info& native) {
    Registry& registry = TheRegistry();
    registry.all.push_back(&type);
    registry.byFullName[type.fullName] = &type;
    registry.byNative[&native] = &type;
    if (auto [entry, isNew] = registry.byShortName.try_emplace(type.name, &type); !isNew)
        entry->second = entry->second && entry->second->fullName == type.fullName ? &type : nullptr;
}

bool Type::IsA(const Type& other) const {
    for (const Type* type = this; type; type = type->base) {
        if (type == &other)
            return true;
        for (const Type* interface : type->interfaces)
            if (interface->IsA(other))
                return true;
    }
    return false;
}

const Field* Type::FindField(std::string_view name) const {
    return FindMember(this, &Type::fields, name);
}

const Method* Type::FindMethod(std::string_view name) const {
    return FindMember(this, &Type::methods, name);
}

std::vector<const Field*> Type::AllFields() const {
    auto all = base ? base->AllFields() : std::vector<const Field*>();
    for (const Field& field : fields)
        all.push_back(&field);
    return all;
}

int64_t Type::LoadInteger(const void* address) const {
    return WithIntegerType(*this, [&](auto value) -> int64_t {
        std::memcpy(&value, address, sizeof value);
        return value;
    });
}

bool Type::StoreInteger(void* address, int64_t value) const {
    return WithIntegerType(*this, [&]<class T>(T) {
        const auto narrowed = static_cast<T>(value);
        if (narrowed == value)
            std::memcpy(address, &narrowed, sizeof narrowed);
        return narrowed == value;
    });
}

double Type::LoadFloat(const void* address) const {
    return size == sizeof(float) ? *static_cast<const float*>(address) : *static_cast<const double*>(address);
}

void Type::StoreFloat(void* address, double value) const {
    if (size == sizeof(float))
        *static_cast<float*>(address) = static_cast<float>(value);
    else
        *static_cast<double*>(address) = value;
}

const Type& Type::GetType() const {
    return TypeOf<Type>();
}

const Type& DescribeClass(ClassTag<Type>) {
    static const Type& description = []() -> const Type& {
        static Type type(TypeKind::Class, "Stage.Type");
        type.base = &TypeOf<Object>();
        return type;
    }();
    return description;
}

bool IsInstanceOf(const Object& object, const Type& type) {
    return type.isImplementedBy ? type.isImplementedBy(object) : object.GetType().IsA(type);
}

Any Method::Invoke(const Any& receiver, std::span<const Any> arguments) const {
    std::deque<Temporary> values;
    std::vector<void*> addresses;
    for (const auto [type, mode] : parameters) {
        addresses.push_back(values.emplace_back(*type).address());
        if (type->kind == TypeKind::Rest) {
            static_cast<Rest*>(addresses.back())->assign(arguments.begin(), arguments.end());
            arguments = {};
        } else if (mode != Parameter::Mode::Out) {
            if (arguments.empty())
                throw ArgumentError(Format("Too few arguments for {0}.{1}", owner->name, name));
            arguments.front().ConvertTo(*type, addresses.back());
            arguments = arguments.subspan(1);
        }
    }
    if (!arguments.empty())
        throw ArgumentError(Format("Too many arguments for {0}.{1}", owner->name, name));

    Temporary value;
    void* self = role == Role::Instance ? ReceiverOf(receiver, *owner) : nullptr;
    call(self, addresses.data(), result ? value.Emplace(*result) : nullptr);
    return result ? Any::CopyOf(*result, value.address()) : Any();
}

Any Field::GetValue(const Any& receiver) const {
    if (!get)
        throw ArgumentError(Format("{0}.{1} cannot be read", owner->name, name));
    Temporary value(*type);
    get(isStatic ? nullptr : ReceiverOf(receiver, *owner), nullptr, value.address());
    return Any::CopyOf(*type, value.address());
}

void Field::SetValue(const Any& receiver, const Any& value) const {
    if (!set)
        throw ArgumentError(Format("{0}.{1} is read-only", owner->name, name));
    Temporary converted(*type);
    void* argument = converted.address();
    value.ConvertTo(*type, argument);
    set(isStatic ? nullptr : ReceiverOf(receiver, *owner), &argument, nullptr);
}

void* Temporary::Emplace(const Type& type) {
    _address = type.size <= sizeof _inline ? _inline : operator new(type.size);
    type.construct(_address);
    _type = &type;
    return _address;
}

void Temporary::Reset() {
    if (_type->destroy)
        _type->destroy(_address);
    if (_address != _inline)
        operator delete(_address);
}

} // namespace Vesk
