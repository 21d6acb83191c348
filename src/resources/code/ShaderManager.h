#pragma once

#include "platform/assets/Bundle.h"
#include "platform/graphics/Shader.h"
#include "resources/data/AssetLoadDict.h"

#include <unordered_set>

namespace Vesk {

/// Keeps the shader bundle open and finds its shaders by name. Once it exists, `ShaderUtils::Find` asks it, and it
/// answers from its list from Init to Destroy.
class SCRIPT_CLASS("Vesk") ShaderManager final : public Object {
public:
    NO_SCRIPT ShaderManager();

    PROPERTY static Ref<ShaderManager> Instance() { return SharedInstance<ShaderManager>(); }

    /// Opens the bundle, warms its variants up and loads the shader list. It calls back whatever the outcome.
    void Init(Action onLoaded);
    void Destroy();

    /// A listed shader, or else a built-in one, or else the default shader, or else the platform's unlit shader. Each
    /// missing name is logged once.
    Ref<Shader> FindShader(const std::string& shaderName) const;
    /// Does nothing. Scripts call it on what they instantiate.
    void RefreshShaders(const Ref<SceneObject>&) {}

private:
    /// The installed finder: between Init and Destroy, FindShader; else the built-in shaders, as with no finder. The
    /// launcher a return leads to asks for its shaders with the list gone, and they are no misses of it.
    Ref<Shader> Find(const std::string& shaderName) const;
    void OnShaderLoaded(Ref<EngineObject> asset);
    void OnShaderListLoaded(bool success, Any param);

    const Ref<AssetLoadDict> _shaderDict = New<AssetLoadDict>();
    Action _onLoaded;
    Ref<Bundle> _allShaders;
    /// Counts the calls of Destroy, which the bundles of earlier Inits are not for.
    int _generation = 0;
    bool _isServing = false;
    mutable std::unordered_set<std::string> _reportedMisses;
};

} // namespace Vesk
