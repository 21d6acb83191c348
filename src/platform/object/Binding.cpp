/*
 * Adds methods and fields to a type's description, each with a pointer back to that type, which
 * must therefore stay where it is.
 */
#include "platform/object/Binding.h"

namespace Vesk::Describing {

void AddMethod(Type& type, const char* name, Role role, bool isPublic, const Type* result,
               std::initializer_list<Parameter> parameters, Thunk call) {
    type.methods.push_back({name, role, isPublic, &type, result, parameters, call});
}

void AddField(Type& type, const Field& field) {
    type.fields.emplace_back(field).owner = &type;
}

} // namespace Vesk::Describing
