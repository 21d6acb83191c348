#pragma once

#include "platform/graphics/Shader.h"
#include "platform/math/Vector2.h"

namespace Vesk {

/// A shader with values and keywords. What it does not set has the shader's default, and else reads as zero or none.
class SCRIPT_CLASS("Stage") Material final : public Asset {
public:
    Material() = default;
    /// Throws for none.
    explicit Material(const Ref<Shader>& shader);
    /// A copy with the same name.
    explicit Material(const Ref<Material>& source);

    /// Nothing is drawn without one.
    Ref<Shader> shader;
    bool enableInstancing = false;

    /// The shader's, until it is set; -1 goes back to that.
    PROPERTY int renderQueue() const;
    PROPERTY void setRenderQueue(int queue) { _renderQueue = queue; }
    PROPERTY int passCount() const { return shader ? shader->passCount() : 0; }

    /// Whether the shader declares it.
    bool HasProperty(int id) const { return shader && shader->defaults().Find(id); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void SetFloat(int id, float value) { _values.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetInt(int id, int value) { _values.SetFloat(id, float(value)); }
    void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
    void SetVector(int id, Vector4 value) { _values.SetVector(id, value); }
    void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetColor(int id, Color value) { _values.SetColor(id, value); }
    void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    void SetMatrix(int id, const Matrix4x4& value) { _values.SetMatrix(id, value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) { SetMatrix(Shader::PropertyToID(name), value); }
    void SetTexture(int id, const Ref<Texture>& value) { _values.SetObject(id, value); }
    void SetTexture(std::string_view name, const Ref<Texture>& value) { SetTexture(Shader::PropertyToID(name), value); }
    /// For the storage block of that name.
    NO_SCRIPT void SetBuffer(int id, const Ref<Object>& buffer) { _values.SetObject(id, buffer); }
    NO_SCRIPT void SetBuffer(std::string_view name, const Ref<Object>& buffer) {
        SetBuffer(Shader::PropertyToID(name), buffer);
    }
    void SetFloatArray(int id, const std::vector<float>& value) { _values.SetNumbers(id, value); }
    void SetFloatArray(std::string_view name, const std::vector<float>& value) {
        SetFloatArray(Shader::PropertyToID(name), value);
    }
    void SetVectorArray(int id, const std::vector<Vector4>& value) { _values.SetVectors(id, value); }
    void SetVectorArray(std::string_view name, const std::vector<Vector4>& value) {
        SetVectorArray(Shader::PropertyToID(name), value);
    }

    float GetFloat(int id) const { return HolderOf(id).GetVector(id).x; }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    int GetInt(int id) const { return Mathf::ToInt(HolderOf(id).GetVector(id).x); }
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const { return HolderOf(id).GetVector(id); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Color GetColor(int id) const { return Color(HolderOf(id).GetVector(id)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Matrix4x4 GetMatrix(int id) const { return HolderOf(id).GetMatrix(id); }
    Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(Shader::PropertyToID(name)); }
    Ref<Texture> GetTexture(int id) const { return HolderOf(id).GetTexture(id); }
    Ref<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

    /// A shader reads these as the vector named like the texture with "_ST" appended.
    Vector2 GetTextureScale(std::string_view texture) const;
    Vector2 GetTextureOffset(std::string_view texture) const;
    void SetTextureScale(std::string_view texture, Vector2 scale);
    void SetTextureOffset(std::string_view texture, Vector2 offset);

    /// "_Color" and "_MainTex".
    PROPERTY Color color() const { return GetColor("_Color"); }
    PROPERTY void setColor(Color color) { SetColor("_Color", color); }
    PROPERTY Ref<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    PROPERTY void setMainTexture(const Ref<Texture>& texture) { SetTexture("_MainTex", texture); }
    PROPERTY Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    PROPERTY void setMainTextureScale(Vector2 scale) { SetTextureScale("_MainTex", scale); }
    PROPERTY Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    PROPERTY void setMainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }

    void EnableKeyword(std::string_view keyword) { _values.SetKeyword(Shader::PropertyToID(keyword), true); }
    void DisableKeyword(std::string_view keyword) { _values.SetKeyword(Shader::PropertyToID(keyword), false); }
    bool IsKeywordEnabled(std::string_view keyword) const { return _values.HasKeyword(Shader::PropertyToID(keyword)); }
    /// Switches every keyword off; it keeps the memory of the list.
    void ClearKeywords() { _values.ClearKeywords(); }
    PROPERTY std::vector<std::string> shaderKeywords() const;
    PROPERTY void setShaderKeywords(const std::vector<std::string>& keywords);

    /// Takes the values, keywords and queue, but not the shader.
    void CopyPropertiesFromMaterial(const Ref<Material>& source);

    NO_SCRIPT const ShaderValues& values() const { return _values; }
    NO_SCRIPT void OnFieldsLoaded() override;

private:
    void OnDestroy() override { _values.Clear(); }

    /// The material's values if it sets the property, else the shader's defaults.
    const ShaderValues& HolderOf(int id) const { return _values.Find(id) || !shader ? _values : shader->defaults(); }
    Vector4 GetTiling(int id) const;

    STORED int _renderQueue = -1;
    STORED ShaderValues _values;

    // What content gives by name. Loading moves it into `shader` and `_values`.
    STORED std::string _shaderName;
    STORED OrderedMap<std::string, float> _floats;
    STORED OrderedMap<std::string, Vector4> _vectors;
    STORED OrderedMap<std::string, Color> _colors;
    STORED OrderedMap<std::string, Ref<Texture>> _textures;
    STORED std::vector<std::string> _keywords;
};

} // namespace Vesk
