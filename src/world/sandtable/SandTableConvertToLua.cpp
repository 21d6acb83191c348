#include "world/sandtable/SandTableConvertToLua.h"

#include "platform/object/Format.h"

namespace Vesk {
namespace {

std::string Quote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\' || c == '\n' || c == '\r')
            quoted += '\\';
        quoted += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
    return quoted + "'";
}

template <class T>
const T* Exactly(const Any& value) {
    return value.type() == &TypeOf<T>() ? static_cast<const T*>(value.address()) : nullptr;
}

std::string Literal(const Any& value) {
    if (const auto* vector = Exactly<Vector2>(value))
        return SandTableConvertToLua::GetLuaVector2(*vector);
    if (const auto* vector = Exactly<Vector3>(value))
        return SandTableConvertToLua::GetLuaVector3(*vector);
    if (const auto* vector = Exactly<Vector4>(value))
        return SandTableConvertToLua::GetLuaVector4(*vector);
    if (const auto* rotation = Exactly<Quaternion>(value))
        return SandTableConvertToLua::GetLuaQuaternion(*rotation);
    if (const auto* color = Exactly<Color>(value))
        return SandTableConvertToLua::GetLuaColor(*color);
    if (const auto* text = Exactly<std::string>(value))
        return Quote(*text);
    return value.ToString(Exactly<float>(value) || Exactly<double>(value) ? "F3" : "");
}

} // namespace

std::string SandTableConvertToLua::GetLuaContent(const std::vector<Any>& values) {
    std::string text = "{";
    for (const Any& value : values)
        text += Literal(value) + ",";
    return text + "}";
}

std::string SandTableConvertToLua::GetLuaVector2(Vector2 v) {
    return Format("{{x ={0:F3},y={1:F3}", v.x, v.y) + "}";
}

std::string SandTableConvertToLua::GetLuaVector3(Vector3 v) {
    return Format("{{x={0:F3},y={1:F3},z={2:F3}", v.x, v.y, v.z) + "}";
}

std::string SandTableConvertToLua::GetLuaVector4(Vector4 v) {
    return Format("{{x={0:F3},y={1:F3},z={2:F3},w={3:F3}", v.x, v.y, v.z, v.w) + "}";
}

std::string SandTableConvertToLua::GetLuaColor(Color c) {
    return Format("{{r={0:F3},g={1:F3},b={2:F3},a={3:F3}", c.r, c.g, c.b, c.a) + "}";
}

} // namespace Vesk
