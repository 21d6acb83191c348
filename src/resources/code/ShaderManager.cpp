#include "resources/code/ShaderManager.h"

#include "core/files/GameCommPaths.h"
#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "platform/graphics/ShaderVariantCollection.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

namespace {

constexpr const char* DefaultShaderName = "Q5/Unlit/Texture";
constexpr const char* AllShaderPath = "Arbor/Shaders/AllShader";
constexpr const char* VariantsName = "CurShaderVariants";

} // namespace

ShaderManager::ShaderManager() {
    ShaderUtils::SetShaderFind({this, &ShaderManager::Find});
}

Ref<Shader> ShaderManager::Find(const std::string& shaderName) const {
    return _isServing ? FindShader(shaderName) : Shader::Find(shaderName);
}

void ShaderManager::Init(Action onLoaded) {
    _onLoaded = std::move(onLoaded);
    _isServing = true;
    ResManager::Instance()->SimLoadAB(AllShaderPath,
                                      [self = Ref(this), generation = _generation](Ref<EngineObject> asset) {
                                          // A bundle that opens after Destroy would stay open for good, and load the
                                          // shader list again.
                                          if (generation == self->_generation)
                                              self->OnShaderLoaded(std::move(asset));
                                          else if (const Ref<Bundle> late = As<Bundle>(asset))
                                              late->Unload(true);
                                      });
}

void ShaderManager::OnShaderLoaded(Ref<EngineObject> asset) {
    if (const Ref<Bundle> loaded = As<Bundle>(asset)) {
        // The bundle of an earlier Init would otherwise stay open for good: only the last one is ever closed.
        if (_allShaders && _allShaders != loaded)
            _allShaders->Unload(false);
        _allShaders = loaded;
        if (const auto variants = _allShaders->LoadAsset<ShaderVariantCollection>(VariantsName))
            variants->WarmUp();
    } else {
        ZLogger::Error("Load AllShader Error!");
    }
    _reportedMisses.clear();
    _shaderDict->Load(GameCommPaths::ShaderListFileResPath, {this, &ShaderManager::OnShaderListLoaded});
}

void ShaderManager::OnShaderListLoaded(bool, Any) {
    try {
        if (const auto onLoaded = std::exchange(_onLoaded, {}))
            onLoaded();
    } catch (const std::exception& error) {
        ZLogger::Error("ShaderManager OnShaderListLoaded onLoaded callback error {0}", error);
    }
}

void ShaderManager::Destroy() {
    ++_generation;
    _isServing = false;
    _onLoaded = nullptr;
    _shaderDict->Destroy();
    // Each list has misses of its own: those of the one that went are news again.
    _reportedMisses.clear();
    if (_allShaders)
        _allShaders->Unload(true);
}

Ref<Shader> ShaderManager::FindShader(const std::string& shaderName) const {
    if (auto listed = _shaderDict->GetAsset<Shader>(shaderName))
        return listed;
    // Passes ask for their shaders every frame, so a miss is reported once, not at every look-up.
    const bool isNewMiss = _reportedMisses.insert(shaderName).second;
    if (isNewMiss)
        ZLogger::Warning("在ShaderList中找不到shader：{0}", shaderName);
    if (auto builtin = Shader::Find(shaderName))
        return builtin;

    if (auto fallback = _shaderDict->GetAsset<Shader>(DefaultShaderName)) {
        if (isNewMiss)
            ZLogger::Warning("找不到shader：{0}，使用默认的shader【{1}】代替", shaderName, DefaultShaderName);
        return fallback;
    }
    // Without the default either (a damaged shader bundle), the platform's plain shader keeps every pass drawing,
    // wrongly but without failing at every frame.
    if (isNewMiss)
        ZLogger::Error("找不到shader：{0}，默认的shader也找不到：{1}", shaderName, DefaultShaderName);
    return Shader::unlit();
}

} // namespace Vesk
