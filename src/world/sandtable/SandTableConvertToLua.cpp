/*
 * Turns a list of loosely typed values into the text of a Lua table. GetLuaContent hands each
 * value to Literal, which tests for one exact type after another and picks the writer: vectors,
 * rotations and colours become tables with named fields, strings are quoted, and floating-point
 * numbers go through Number. Nothing here keeps state between calls, so they may come in any
 * order.
 */
#include "world/sandtable/SandTableConvertToLua.h"

#include "platform/object/Format.h"

#include <cmath>

namespace Vesk {
namespace {

// The backslash goes in before the character it escapes, and a line break turns into the letter n
// or r behind it, so the literal stays on one line: it's becomes 'it\'s'.
std::string Quote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\' || c == '\n' || c == '\r')
            quoted += '\\';
        quoted += c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
    return quoted + "'";
}

// Lua has no literal for these: written as they stand they would read back as nothing, or not load at all.
template <class T>
std::string Number(T value) {
    if (std::isnan(value))
        return "0/0";
    if (std::isinf(value))
        return value > 0 ? "1/0" : "-1/0";
    return Format("{0:F3}", value);
}

// Matches by type descriptor and converts nothing, so an int 5 misses the float branch in Literal
// and is written by ToString, without the three decimals.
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
    // The text form of a flag is capitalised, which Lua would read as a name that holds nothing.
    if (const auto* flag = Exactly<bool>(value))
        return *flag ? "true" : "false";
    if (const auto* number = Exactly<float>(value))
        return Number(*number);
    if (const auto* number = Exactly<double>(value))
        return Number(*number);
    return value.ToString();
}

} // namespace

std::string SandTableConvertToLua::GetLuaContent(const std::vector<Any>& values) {
    std::string text = "{";
    // Lua accepts a comma after the last item, so none is trimmed: true and 1.5f give
    // {true,1.500,}, and an empty list gives {}.
    for (const Any& value : values)
        text += Literal(value) + ",";
    return text + "}";
}

std::string SandTableConvertToLua::GetLuaVector2(Vector2 v) {
    return "{x =" + Number(v.x) + ",y=" + Number(v.y) + "}";
}

std::string SandTableConvertToLua::GetLuaVector3(Vector3 v) {
    return "{x=" + Number(v.x) + ",y=" + Number(v.y) + ",z=" + Number(v.z) + "}";
}

std::string SandTableConvertToLua::GetLuaVector4(Vector4 v) {
    return "{x=" + Number(v.x) + ",y=" + Number(v.y) + ",z=" + Number(v.z) + ",w=" + Number(v.w) + "}";
}

std::string SandTableConvertToLua::GetLuaColor(Color c) {
    return "{r=" + Number(c.r) + ",g=" + Number(c.g) + ",b=" + Number(c.b) + ",a=" + Number(c.a) + "}";
}

} // namespace Vesk
