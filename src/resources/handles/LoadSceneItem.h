#pragma once

#include "platform/scene/SceneManager.h"
#include "platform/tasks/AsyncOperation.h"
#include "platform/tasks/Routine.h"
#include "resources/items/LoadParam.h"

namespace Vesk {

/// Loads a scene's bundle and then the scene in it, additively. It can be disposed of at any point.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadSceneItem final : public Object {
public:
    /// Gets the bundle, once the scene is in place.
    using Success = Delegate<void(Ref<EngineObject> bundle)>;
    using Unloaded = Delegate<void(bool ok)>;

    CONSTRUCTOR static Ref<LoadSceneItem> Create(std::string path, Success successCallback, Action failCallBack = {});

    /// Whether scene bundles stay in the cache after their scenes have gone. Off at first.
    static bool GetCacheMode() { return _useCacheMode; }
    static bool SetCacheMode(bool state) { return _useCacheMode = state; }
    /// Fetches a bundle into the cache if the cache mode is on, and gives that mode.
    static bool PreloadSceneItem(const std::string& path);

    PROPERTY const std::string& MapPath() const { return _path; }
    /// The bundle, while the scene is loading or loaded.
    Ref<EngineObject> GetRes() const { return _item ? _item->res() : nullptr; }
    std::optional<std::string> GetSceneName() const { return _sceneName; }
    /// Makes the scene the active one, whatever `state` is.
    void SetSceneActiveState(bool state);

    /// Neither success nor failure is reported after this. The callback runs once, when nothing of the scene is left;
    /// with false if loading or unloading it went wrong. That of a second call runs at once.
    void Dispose(Unloaded unloadCB = {});

private:
    enum class LoadSate { LS_NONE, LS_LOADINGAB, LS_LOADINGSCENE, LS_UNLOADINGSCENE, LS_NOLOAD };

    LoadSceneItem(std::string path, Success success, Action fail);

    void SceneABLoadOK(const LoadResult& result);
    void LoadScene();
    Routine AwaitLoading(Ref<AsyncOperation> loading);
    void UnloadScene();
    Routine AwaitUnloading(Ref<AsyncOperation> unloading);
    /// For a wait whose task was stopped.
    void GoOnWaiting(Routine (LoadSceneItem::*wait)(Ref<AsyncOperation>), Ref<AsyncOperation> operation);
    void Fail();
    void ReleaseBundle();
    void ReportUnloaded(bool ok);

    static inline bool _useCacheMode = false;

    std::string _path;
    /// With the variant that it had when it was requested.
    std::string _bundlePath;
    Success _success;
    Action _fail;
    Unloaded _unloadScene;
    Ref<ResItem> _item;
    std::optional<std::string> _sceneName;
    /// The one that this handle loaded, which it unloads.
    Ref<Scene> _scene;
    LoadSate _loadState = LoadSate::LS_NONE;
    /// The scene was handed out, and so must be unloaded.
    bool _ok = false;
    bool _isDispose = false;
};

} // namespace Vesk
