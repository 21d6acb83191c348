/*
 * Wraps one set of shader values with setters and getters like a material's, but has no shader to
 * fall back on. Calls that take a name look up its id and pass it to the overload for ids, so both
 * forms reach the same value. Code that sets a property often can look the id up once and keep it.
 */
#pragma once

#include "platform/graphics/Shader.h"

namespace Vesk {

/// Values for one draw or renderer, which win over those of its material. What is missing reads as zero or none.
class SCRIPT_CLASS("Stage") MaterialPropertyBlock final : public Object {
public:
    MaterialPropertyBlock() = default;

    void SetFloat(int id, float value) { values.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    // Integers are stored as floats, which hold whole numbers exactly only up to 16777216:
    // 16777217 becomes 16777216.
    void SetInt(int id, int value) { values.SetFloat(id, float(value)); }
    void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
    void SetVector(int id, Vector4 value) { values.SetVector(id, value); }
    void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetColor(int id, Color value) { values.SetColor(id, value); }
    void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    void SetMatrix(int id, const Matrix4x4& value) { values.SetMatrix(id, value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) { SetMatrix(Shader::PropertyToID(name), value); }
    void SetTexture(int id, const Ref<Texture>& value) { values.SetObject(id, value); }
    void SetTexture(std::string_view name, const Ref<Texture>& value) { SetTexture(Shader::PropertyToID(name), value); }
    // Arrays have setters here but no getters, so reading one back goes through `values`.
    void SetFloatArray(int id, const std::vector<float>& value) { values.SetNumbers(id, value); }
    void SetFloatArray(std::string_view name, const std::vector<float>& value) {
        SetFloatArray(Shader::PropertyToID(name), value);
    }
    void SetVectorArray(int id, const std::vector<Vector4>& value) { values.SetVectors(id, value); }
    void SetVectorArray(std::string_view name, const std::vector<Vector4>& value) {
        SetVectorArray(Shader::PropertyToID(name), value);
    }

    // A float is the x of the vector kept under its id. An unset id gives 0 as well, so a caller
    // that must tell the two apart has to ask `values.Find`.
    float GetFloat(int id) const { return values.GetVector(id).x; }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    int GetInt(int id) const { return Mathf::ToInt(values.GetVector(id).x); }
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const { return values.GetVector(id); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Color GetColor(int id) const { return Color(values.GetVector(id)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Matrix4x4 GetMatrix(int id) const { return values.GetMatrix(id); }
    Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    Ref<Texture> GetTexture(int id) const { return values.GetTexture(id); }
    Ref<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

    PROPERTY bool isEmpty() const { return values.IsEmpty(); }
    // A block that is reused for another draw needs this first, or values that the new draw does
    // not set carry over from the last.
    void Clear() { values.Clear(); }

    // Used directly, this also takes what the block has no method for, such as keywords.
    NO_SCRIPT ShaderValues values;
};

} // namespace Vesk
