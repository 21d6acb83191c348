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

/// Default arguments register one method for each count, so the count picks among those of one name.
const Method* FindPublicMethod(const Type& type, const std::string& name, size_t argumentCount, bool mustBeStatic) {
    const Method* first = nullptr;
    for (const Type* owner = &type; owner; owner = owner->base) {
        for (const Method& method : owner->methods) {
            if (method.name != name || !method.isPublic || (mustBeStatic && method.role != Method::Role::Static))
                continue;
            if (method.parameters.size() == argumentCount)
                return &method;
            first = first ? first : &method;
        }
    }
    return first;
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
    return InvokeIfFound(FindPublicMethod(TypeOfValue(obj), name, param.size(), false), obj, value, param);
}

bool ObjRefHelper::TryInvokeStatic(const TypeRef& type, const std::string& name, Any& value,
                                   const std::vector<Any>& param) {
    return InvokeIfFound(type ? FindPublicMethod(*type, name, param.size(), true) : nullptr, {}, value, param);
}

bool ObjRefHelper::TryInvokeStatic(const std::string& typeFullName, const std::string& name, Any& value,
                                   const std::vector<Any>& param) {
    return TryInvokeStatic(TypeRef(FindByFullName(typeFullName)), name, value, param);
}

} // namespace Vesk
