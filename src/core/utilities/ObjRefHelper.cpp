#include "core/utilities/ObjRefHelper.h"

#include "platform/object/Format.h"

namespace Vesk {
namespace {

const Type& TypeOfValue(const Any& value) {
    return value.type() ? *value.type() : value.object()->GetType();
}

const Type* FindByFullName(const std::string& fullName) {
    const Type* type = Type::Find(fullName);
    return type && type->fullName == fullName ? type : nullptr;
}

bool IsPublicData(const Field* field) {
    return field && field->isPublic && field->address;
}

const Field& RequireField(const Any& obj, const std::string& name) {
    const Field* field = TypeOfValue(obj).FindField(name);
    if (!IsPublicData(field))
        throw ArgumentError(Format("{0} has no public field '{1}'", obj.TypeName(), name));
    return *field;
}

/// Whether the method takes that many arguments: its parameters less the out ones, or more when it ends in a rest.
bool TakesCount(const Method& method, size_t count) {
    size_t inputs = 0;
    for (const auto [type, mode] : method.parameters) {
        if (type->kind == TypeKind::Rest)
            return count >= inputs;
        inputs += mode != Parameter::Mode::Out;
    }
    return count == inputs;
}

/// Numbers of one family, and texts, are alike to a script.
int FamilyOf(const Type& type) {
    switch (type.kind) {
    case TypeKind::Enum:
        return int(TypeKind::Integer);
    case TypeKind::TextView:
    case TypeKind::Bytes:
    case TypeKind::ByteView:
        return int(TypeKind::Text);
    default:
        return int(type.kind);
    }
}

/// How well the arguments suit the method: -1 when one does not convert, and more for each value that is of its
/// parameter's own family, so that (0.5, 1.5) and (0.0, 1.0) reach a float overload rather than being refused or cut.
int FitOf(const Method& method, const std::vector<Any>& arguments) {
    int score = 0;
    auto argument = arguments.begin();
    for (const auto [type, mode] : method.parameters) {
        if (type->kind == TypeKind::Rest)
            break;
        if (mode == Parameter::Mode::Out)
            continue;
        Temporary converted(*type);
        if (!argument->TryConvertTo(*type, converted.address()))
            return -1;
        const Type* given = argument++->type();
        score += !given || FamilyOf(*given) == FamilyOf(*type) ? 2 : 1;
    }
    return score;
}

/// Default arguments register one method for each count, so the count narrows the choice among those of one name, and
/// the arguments' types pick among the overloads that are left, the first of equal fits winning.
const Method* FindPublicMethod(const Type& type, const std::string& name, const std::vector<Any>& arguments,
                               bool mustBeStatic) {
    const Method* first = nullptr;
    const Method* firstOfCount = nullptr;
    const Method* best = nullptr;
    int bestScore = -1;
    for (const Type* owner = &type; owner; owner = owner->base) {
        for (const Method& method : owner->methods) {
            if (method.name != name || !method.isPublic || (mustBeStatic && method.role != Method::Role::Static))
                continue;
            first = first ? first : &method;
            if (!TakesCount(method, arguments.size()))
                continue;
            firstOfCount = firstOfCount ? firstOfCount : &method;
            if (const int score = FitOf(method, arguments); score > bestScore) {
                best = &method;
                bestScore = score;
            }
        }
    }
    // With none that fits, the first of the name explains to the caller what was wrong.
    return best ? best : firstOfCount ? firstOfCount : first;
}

bool InvokeIfFound(const Method* method, const Any& receiver, Any& value, const std::vector<Any>& param) {
    value = method ? method->Invoke(receiver, param) : Any();
    return method != nullptr;
}

} // namespace

std::vector<std::string> ObjRefHelper::GetFieldInfos(const Any& obj) {
    std::vector<std::string> names;
    for (const Field* field : TypeOfValue(obj).AllFields())
        if (IsPublicData(field))
            names.emplace_back(field->name);
    return names;
}

Any ObjRefHelper::GetFieldValue(const Any& obj, const std::string& name) {
    return RequireField(obj, name).GetValue(obj);
}

bool ObjRefHelper::SetFieldValue(const Any& obj, const std::string& name, const Any& value) {
    RequireField(obj, name).SetValue(obj, value);
    return true;
}

bool ObjRefHelper::TryGetFieldValue(const Any& obj, const std::string& name, Any& value) {
    const Field* field = TypeOfValue(obj).FindField(name);
    value = IsPublicData(field) ? field->GetValue(obj) : Any();
    return IsPublicData(field);
}

bool ObjRefHelper::TryGetStaticFieldValue(const TypeRef& type, const std::string& name, Any& value) {
    const Field* field = type ? type->FindField(name) : nullptr;
    // A constant has no address: the registry knows it as a getter without a setter.
    const bool isFound = field && field->isPublic && field->isStatic && (field->address || !field->set);
    value = isFound ? field->GetValue({}) : Any();
    return isFound;
}

bool ObjRefHelper::TryGetStaticFieldValue(const std::string& typeFullName, const std::string& name, Any& value) {
    return TryGetStaticFieldValue(TypeRef(FindByFullName(typeFullName)), name, value);
}

bool ObjRefHelper::TryInvoke(const Any& obj, const std::string& name, Any& value, const std::vector<Any>& param) {
    return InvokeIfFound(FindPublicMethod(TypeOfValue(obj), name, param, false), obj, value, param);
}

bool ObjRefHelper::TryInvokeStatic(const TypeRef& type, const std::string& name, Any& value,
                                   const std::vector<Any>& param) {
    return InvokeIfFound(type ? FindPublicMethod(*type, name, param, true) : nullptr, {}, value, param);
}

bool ObjRefHelper::TryInvokeStatic(const std::string& typeFullName, const std::string& name, Any& value,
                                   const std::vector<Any>& param) {
    return TryInvokeStatic(TypeRef(FindByFullName(typeFullName)), name, value, param);
}

} // namespace Vesk
