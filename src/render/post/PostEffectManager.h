#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Transform.h"
#include "render/core/UltraManager.h"
#include "render/core/UltraRenderTargetHandle.h"
#include "render/post/PostEffectDebuger.h"
#include "render/post/PostEffectRenderContext.h"
#include "render/post/PostEffectRenderer.h"
#include "render/post/PostEffectTypes.h"
#include "render/post/PostEffectVolume.h"

#include <memory>
#include <unordered_map>

namespace Vesk {

/// One effect type's live settings, and its renderer once something asked for it.
class PostEffectBundle final {
public:
    PostEffectBundle(PostEffectAttributes attribute, Ref<PostEffectSettings> settings)
        : attribute(std::move(attribute)), settings(std::move(settings)) {}

    /// Made on first use, given the settings, and initialised.
    PATCHABLE PostEffectRenderer& renderer();
    bool hasRenderer() const { return _renderer != nullptr; }
    /// The settings as T; throws when they belong to another effect.
    template <class T>
    Ref<T> CastSettings() const {
        T* typed = dynamic_cast<T*>(settings.get());
        if (!typed)
            throw ArgumentError("The bundle holds the settings of another effect");
        return Ref<T>(typed);
    }
    /// None before the renderer is made; throws when it draws another effect.
    template <class T>
    T* CastRenderer() const {
        if (!_renderer)
            return nullptr;
        T* typed = dynamic_cast<T*>(_renderer.get());
        if (!typed)
            throw ArgumentError("The bundle holds the renderer of another effect");
        return typed;
    }
    PATCHABLE void ResetHistory();
    /// Releases the renderer and destroys the settings.
    PATCHABLE void Release();

    const PostEffectAttributes attribute;
    const Ref<PostEffectSettings> settings;

private:
    std::unique_ptr<PostEffectRenderer> _renderer;
};

/// A custom effect's place in the list of its event, by name, so that a stored order survives.
struct SerializedBundleRef {
    std::string assemblyQualifiedName;
    PostEffectBundle* bundle = nullptr;
};

/// The post-effect stack: one live settings object and one renderer per effect type. Each frame it blends the scene's
/// volumes into the live settings, applies the global switches that scripts set, and records the effects into the
/// main camera's buffers, ending with the uber pass that writes the picture.
class PostEffectManager final : public UltraManager {
public:
    /// Made on first use; volumes register with it before any pipeline enables it.
    PATCHABLE static const Ref<PostEffectManager>& Instance();

    PostEffectManager();

    /// Runs this frame only when the frame's post-effect weight is above 0.01.
    PATCHABLE void InitContext(const Ref<UltraRenderPipelineContext>& context) override;
    PATCHABLE void OnEnable() override;
    PATCHABLE void OnDisable() override;

    /// Once a frame before the camera renders: blends the volumes, and raises `depthTextureEnable` for an enabled
    /// effect that reads depth.
    PATCHABLE NO_SCRIPT void PreparePostEffectSystem(bool& depthTextureEnable, const Ref<Transform>& volumeTrigger);
    /// Records the stack for the frame's main camera. With `setTargetBuffer` the result goes to the screen; without,
    /// back into the colour target.
    PATCHABLE NO_SCRIPT void RenderPostEffect(bool setTargetBuffer);

    /// Throws for an effect name that is not registered, or before the bundles exist.
    PATCHABLE NO_SCRIPT PostEffectBundle& GetBundle(std::string_view typeName);
    template <class T>
    PostEffectBundle& GetBundle() {
        return GetBundle(T::kTypeName);
    }
    template <class T>
    Ref<T> GetSettings() {
        return GetBundle<T>().template CastSettings<T>();
    }
    /// A switched-off type stays off whatever the volumes say, while the pipeline applies global limits.
    PATCHABLE void SetPostEffectGlobalLimitState(const std::string& typeName, bool state);
    PATCHABLE bool GetPostEffectGlobalLimitState(const std::string& typeName) const;
    template <class T>
    void SetPostEffectGlobalLimitState(bool state) {
        SetPostEffectGlobalLimitState(std::string(T::kTypeName), state);
    }
    template <class T>
    bool GetPostEffectGlobalLimitState() const {
        return GetPostEffectGlobalLimitState(std::string(T::kTypeName));
    }
    NO_SCRIPT bool HasAfterAlphaEffects() { return HasActiveEffects(PostEffectEvent::AfterAlpha); }

    NO_SCRIPT void Register(const Ref<PostEffectVolume>& volume) { _volumes.push_back(volume); }
    NO_SCRIPT void Deregister(const Ref<PostEffectVolume>& volume) { std::erase(_volumes, volume); }
    /// A hidden, unsaved global volume with this priority, whose own profile holds these settings.
    PATCHABLE Ref<PostEffectVolume> QuickVolume(float priority, const std::vector<Ref<PostEffectSettings>>& settings);

    /// Draws the effect of type T when its settings are on and supported, and gives -1. With `useTempTarget` it draws
    /// into a pooled temporary instead, which then becomes the source while the destination stays; the temporary's
    /// name is given for the caller to release.
    template <class T>
    int RenderEffect(bool useTempTarget) {
        return RenderEffect(T::kTypeName, useTempTarget);
    }
    PATCHABLE NO_SCRIPT int RenderEffect(std::string_view typeName, bool useTempTarget);

    NO_SCRIPT const std::vector<Ref<PostEffectVolume>>& volumes() const { return _volumes; }
    NO_SCRIPT const PostEffectRenderContext& postContext() const { return _postContext; }
    /// The custom effects of each event, in the order they draw; made with the bundles.
    NO_SCRIPT std::unordered_map<PostEffectEvent, std::vector<SerializedBundleRef>*, PostEffectEventComparer,
                                 PostEffectEventComparer>
        sortedBundles;
    bool haveBundlesBeenInited = false;
    /// The monitors, made on the first enable.
    NO_SCRIPT Ref<PostEffectDebuger> debugLayer;

private:
    void ReloadBaseTypes();
    void IniteBundles();
    void UpdateBundleSortList(std::vector<SerializedBundleRef>& list, PostEffectEvent event);

    void UpdateSettings(const Ref<Transform>& trigger);
    void ReplaceData();
    void GrabVolumes();
    /// How far a volume pulls the settings towards its profile; 0 or less when it does not count this frame.
    float BlendFactor(const PostEffectVolume& volume, const Transform* trigger);
    void OverrideSettings(const PostEffectVolume& volume, float factor);

    void Render();
    void RenderBuiltins(bool isFinalPass, int releaseTargetAfterUse);
    /// Inside a profiler sample named `marker`.
    void RenderList(std::vector<SerializedBundleRef>& list, std::string_view marker);
    int RenderInjectionPoint(PostEffectEvent event, std::string_view marker, int releaseTargetAfterUse);
    bool HasActiveEffects(PostEffectEvent event);
    bool IsActive(const PostEffectBundle& bundle) const { return bundle.settings->IsEnabledAndSupported(_postContext); }
    int RequestTemporary();

    std::vector<std::unique_ptr<PostEffectBundle>> _bundles;
    std::vector<Ref<PostEffectSettings>> _baseSettings;
    std::vector<bool> _bundleGlobalState;
    std::vector<SerializedBundleRef> _afterAlphaBundles;
    std::vector<SerializedBundleRef> _beforeStackBundles;
    std::vector<SerializedBundleRef> _afterStackBundles;
    /// In the order they registered.
    std::vector<Ref<PostEffectVolume>> _volumes;
    /// The frame's blend order, made from `_volumes` at each blend.
    std::vector<Ref<PostEffectVolume>> _sortedVolumes;
    std::vector<Ref<Collider>> _tempColliders;
    std::vector<PostEffectRenderer*> _activeEffects;
    std::vector<RenderTargetId> _targets;
    PostEffectRenderContext _postContext;
    Ref<UltraTargetPool> _targetPool;
    Ref<UltraLogHistogram> _logHistogram;
    bool _settingsUpdateNeeded = true;
    /// The frame that last prepared the stack.
    int _preparedFrame = -1;
};

} // namespace Vesk
