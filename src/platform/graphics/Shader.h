#pragma once

#include "platform/graphics/ShaderPass.h"
#include "platform/graphics/ShaderValues.h"
#include "platform/object/Containers.h"

namespace Vesk {

/// Where a material is drawn among the others.
struct SCRIPT_CLASS("Stage") RenderQueue {
    static constexpr int Custom = 0;
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    /// The last queue that counts as opaque.
    static constexpr int GeometryLast = 2500;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

/// A GLSL program with its passes, tags and default values; docs/content.md has the format of a ".shader" file. A
/// variant for each pass and set of keywords is compiled when it is first drawn with. The statics hold the values that
/// all shaders see.
class SCRIPT_CLASS("Stage") Shader final : public Asset {
public:
    /// Throws DataError when the description is wrong. Faults in the GLSL are logged when it is compiled.
    NO_SCRIPT explicit Shader(std::string_view text);
    ~Shader() override;

    /// By the name that it declares, among the shaders that exist and those of the built-in bundle; else none.
    static Ref<Shader> Find(std::string_view name);

    /// "Stage/Unlit" is opaque and "Stage/Transparent" blends: "_MainTex" times "_Color" times the vertex colour.
    PROPERTY static Ref<Shader> unlit();
    PROPERTY static Ref<Shader> transparent();

    /// The id of a property or keyword: above 0, and the same throughout a run.
    static int PropertyToID(std::string_view name);
    NO_SCRIPT static const std::string& IDToProperty(int id);

    NO_SCRIPT static ShaderValues& globals();
    static void SetGlobalFloat(int id, float value) { globals().SetFloat(id, value); }
    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static void SetGlobalInt(int id, int value) { globals().SetFloat(id, float(value)); }
    static void SetGlobalInt(std::string_view name, int value) { SetGlobalInt(PropertyToID(name), value); }
    static void SetGlobalVector(int id, Vector4 value) { globals().SetVector(id, value); }
    static void SetGlobalVector(std::string_view name, Vector4 value) { SetGlobalVector(PropertyToID(name), value); }
    static void SetGlobalColor(int id, Color value) { globals().SetColor(id, value); }
    static void SetGlobalColor(std::string_view name, Color value) { SetGlobalColor(PropertyToID(name), value); }
    static void SetGlobalMatrix(int id, const Matrix4x4& value) { globals().SetMatrix(id, value); }
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& value) {
        SetGlobalMatrix(PropertyToID(name), value);
    }
    static void SetGlobalTexture(int id, const Ref<Texture>& value) { globals().SetObject(id, value); }
    static void SetGlobalTexture(std::string_view name, const Ref<Texture>& value) {
        SetGlobalTexture(PropertyToID(name), value);
    }
    static void SetGlobalFloatArray(int id, const std::vector<float>& value) { globals().SetNumbers(id, value); }
    static void SetGlobalFloatArray(std::string_view name, const std::vector<float>& value) {
        SetGlobalFloatArray(PropertyToID(name), value);
    }
    static void SetGlobalVectorArray(int id, const std::vector<Vector4>& value) { globals().SetVectors(id, value); }
    static void SetGlobalVectorArray(std::string_view name, const std::vector<Vector4>& value) {
        SetGlobalVectorArray(PropertyToID(name), value);
    }

    static float GetGlobalFloat(int id) { return globals().GetVector(id).x; }
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static int GetGlobalInt(int id) { return Mathf::ToInt(globals().GetVector(id).x); }
    static int GetGlobalInt(std::string_view name) { return GetGlobalInt(PropertyToID(name)); }
    static Vector4 GetGlobalVector(int id) { return globals().GetVector(id); }
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static Color GetGlobalColor(int id) { return Color(globals().GetVector(id)); }
    static Color GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
    static Matrix4x4 GetGlobalMatrix(int id) { return globals().GetMatrix(id); }
    static Matrix4x4 GetGlobalMatrix(std::string_view name) { return GetGlobalMatrix(PropertyToID(name)); }
    static Ref<Texture> GetGlobalTexture(int id) { return globals().GetTexture(id); }
    static Ref<Texture> GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }

    static void EnableKeyword(std::string_view keyword) { globals().SetKeyword(PropertyToID(keyword), true); }
    static void DisableKeyword(std::string_view keyword) { globals().SetKeyword(PropertyToID(keyword), false); }
    static bool IsKeywordEnabled(std::string_view keyword) { return globals().HasKeyword(PropertyToID(keyword)); }

    /// The declared name, whatever its file is called.
    NO_SCRIPT const std::string& name() const override { return _declaredName; }
    PROPERTY int renderQueue() const { return _renderQueue; }
    PROPERTY int passCount() const { return int(_passes.size()); }
    /// Empty when it has no such tag.
    NO_SCRIPT std::string_view GetTag(const std::string& tag) const;

    NO_SCRIPT const std::vector<ShaderPass>& passes() const { return _passes; }
    NO_SCRIPT const ShaderValues& defaults() const { return _defaults; }
    /// The keywords that make variants.
    NO_SCRIPT const std::vector<int>& keywords() const { return _keywords; }
    NO_SCRIPT const std::string& source() const { return _source; }
    NO_SCRIPT GpuSlot& gpu() const { return _gpu; }

private:
    void OnDestroy() override { _gpu.Free(); }
    void ReadPart(std::string_view key, const Json& value);
    void ReadDefault(int id, const Json& value);

    std::string _declaredName;
    int _renderQueue = RenderQueue::Geometry;
    OrderedMap<std::string, std::string> _tags;
    std::vector<ShaderPass> _passes{1};
    std::vector<int> _keywords;
    ShaderValues _defaults;
    std::string _source;
    mutable GpuSlot _gpu;
};

} // namespace Vesk
