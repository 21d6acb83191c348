#pragma once

#include "platform/object/Any.h"

namespace Vesk {

/// Reaches the public members of registered classes by name. An error of the member itself passes to the caller.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ObjRefHelper {
public:
    /// The names of the object's public fields, its bases' first. Properties are not fields.
    static std::vector<std::string> GetFieldInfos(const Any& obj);

    /// These throw ArgumentError when there is no such field.
    static Any GetFieldValue(const Any& obj, const std::string& name);
    static bool SetFieldValue(const Any& obj, const std::string& name, const Any& value);

    /// These give false, and none as the value, when there is no such class or member.
    static bool TryGetFieldValue(const Any& obj, const std::string& name, OUT Any& value);
    static bool TryGetStaticFieldValue(const TypeRef& type, const std::string& name, OUT Any& value);
    static bool TryGetStaticFieldValue(const std::string& typeFullName, const std::string& name, OUT Any& value);
    static bool TryInvoke(const Any& obj, const std::string& name, OUT Any& value, const std::vector<Any>& param);
    /// Takes the first method of that name and number of parameters, whatever their types.
    static bool TryInvokeStatic(const TypeRef& type, const std::string& name, OUT Any& value,
                                const std::vector<Any>& param);
    static bool TryInvokeStatic(const std::string& typeFullName, const std::string& name, OUT Any& value,
                                const std::vector<Any>& param);
};

} // namespace Vesk
