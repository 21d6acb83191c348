#include "resources/handles/LoadSceneItem.h"

#include "core/files/FileUtils_ex.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/SceneLoader.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/Workers.h"
#include "resources/manager/ResManager.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

namespace {

std::string SceneNameOf(const std::string& scenePath) {
    const std::string fileName = FileUtils_ex::GetFileName(scenePath);
    return fileName.substr(0, fileName.rfind(".scene"));
}

/// The tasks of the handle are the callers of most of its callbacks: one that raises is logged here, and the handle's
/// state is whole already.
template <class Callback, class... Args>
void Tell(const std::string& path, std::string_view which, const Callback& callback, const Args&... args) {
    if (const auto error = GuardedCall(callback, args...))
        ZLogger::Error("[LoadSceneItem] {0} {1} callback error({2})", path, which, *error);
}

} // namespace

LoadSceneItem::LoadSceneItem(std::string path, Success success, Action fail)
    : _path(std::move(path)), _bundlePath(ResManager::Instance()->ResPathVariant(_path)), _success(std::move(success)),
      _fail(std::move(fail)) {}

Ref<LoadSceneItem> LoadSceneItem::Create(std::string path, Success successCallback, Action failCallBack) {
    auto handle = Ref<LoadSceneItem>::Adopt(
        new LoadSceneItem(std::move(path), std::move(successCallback), std::move(failCallBack)));
    const Ref<LoadParam> request = LoadParam::ABLoadParam(handle->_bundlePath, {handle, &LoadSceneItem::SceneABLoadOK});
    request->isNeedCache = _useCacheMode;
    handle->_loadState = LoadSate::LS_LOADINGAB;
    ResManager::Instance()->LoadRes(request);
    return handle;
}

bool LoadSceneItem::PreloadSceneItem(const std::string& path) {
    if (_useCacheMode)
        ResManager::Instance()->LoadRes(LoadParam::ABLoadParam(path, nullptr));
    return _useCacheMode;
}

void LoadSceneItem::SetSceneActiveState(bool) {
    if (!_sceneName)
        return;
    if (_scene && _scene->isLoaded())
        SceneManager::SetActiveScene(_scene);
    else
        ZLogger::Error("{0} is not valid", _sceneName);
}

void LoadSceneItem::SceneABLoadOK(const LoadResult& result) {
    _item = result.item;
    _loadState = LoadSate::LS_NOLOAD;
    if (_isDispose) {
        _path.clear();
        ReleaseBundle();
        return ReportUnloaded(true);
    }
    if (!_item) {
        ZLogger::Warning("{0} SceneABLoad Failed, item is null", _path);
        return Fail();
    }

    const Ref<Bundle> bundle = As<Bundle>(_item->res());
    const std::vector<std::string> scenes = bundle ? bundle->GetAllScenePaths() : std::vector<std::string>();
    if (scenes.empty()) {
        ZLogger::Warning("{0} sceneNames is empty!", _path);
        return Fail();
    }
    ZLogger::Assert(scenes.size() == 1, "{0} holds {1} scenes, of which only the first is loaded", _path,
                    scenes.size());
    _sceneName = SceneNameOf(scenes.front());
    LoadScene();
}

void LoadSceneItem::LoadScene() {
    _loadState = LoadSate::LS_LOADINGSCENE;
    Ref<AsyncOperation> loading;
    try {
        // The handle keeps the scene that it loaded, since another handle may load one of the same name. A scene that
        // is not there is left to the scene loader, which logs it and gives no operation.
        const std::string& name = *_sceneName;
        if (SceneLoader::CanLoad(name))
            loading = AsyncOperation::Defer(
                [self = Ref(this), name] { self->_scene = SceneLoader::LoadScene(name, LoadSceneMode::Additive); });
        else
            loading = SceneLoader::LoadSceneAsync(name, LoadSceneMode::Additive);
    } catch (const std::exception& error) {
        ZLogger::Error("load {0} failed ({1})", _sceneName, error);
    }
    CoroutineHelper::Instance()->StartCoroutine(AwaitLoading(loading));
}

Routine LoadSceneItem::AwaitLoading(Ref<AsyncOperation> loading) {
    // A script may stop every task. The scene still comes, and must still be handed out or unloaded, so the wait goes
    // on in a new task.
    bool hasWaited = false;
    const ScopeExit goOnIfStopped([&] {
        if (!hasWaited)
            GoOnWaiting(&LoadSceneItem::AwaitLoading, loading);
    });
    if (loading)
        co_await loading;
    hasWaited = true;
    _loadState = LoadSate::LS_NOLOAD;

    // The operation also ends when the scene could not be built.
    if (!loading || !_scene) {
        ZLogger::Warning(loading ? "{0} LoadSceneAsync Failed, ao not done" : "{0} LoadSceneAsync Failed, ao is null",
                         _sceneName);
        Fail();
        ReportUnloaded(false);
    } else if (_isDispose) {
        UnloadScene();
    } else {
        _ok = true;
        _fail = nullptr;
        Tell(_bundlePath, "success", std::exchange(_success, {}), _item->res());
    }
}

void LoadSceneItem::UnloadScene() {
    _loadState = LoadSate::LS_UNLOADINGSCENE;
    const Ref<Scene> scene = std::exchange(_scene, nullptr);
    CoroutineHelper::Instance()->StartCoroutine(
        AwaitUnloading(scene ? SceneManager::UnloadSceneAsync(scene) : nullptr));
}

Routine LoadSceneItem::AwaitUnloading(Ref<AsyncOperation> unloading) {
    bool hasWaited = false;
    const ScopeExit goOnIfStopped([&] {
        if (!hasWaited)
            GoOnWaiting(&LoadSceneItem::AwaitUnloading, unloading);
    });
    co_await unloading;
    hasWaited = true;

    _loadState = LoadSate::LS_NOLOAD;
    if (!unloading)
        ZLogger::Error("async unload error ({0})", _sceneName);
    _sceneName.reset();
    ReleaseBundle();
    ReportUnloaded(unloading != nullptr);
}

void LoadSceneItem::GoOnWaiting(Routine (LoadSceneItem::*wait)(Ref<AsyncOperation>), Ref<AsyncOperation> operation) {
    ZLogger::Warning("the task of scene {0} was stopped while it waited: it goes on in the next frame", _sceneName);
    // Not at once: the call that stopped the task may still be walking the tasks of its core.
    PostToMainThread([self = Ref(this), wait, operation] {
        CoroutineHelper::Instance()->StartCoroutine(((*self).*wait)(operation));
    });
}

void LoadSceneItem::Fail() {
    ReleaseBundle();
    _sceneName.reset();
    _success = nullptr;
    Tell(_bundlePath, "failure", std::exchange(_fail, {}));
}

void LoadSceneItem::ReleaseBundle() {
    const Ref<ResItem> item = std::exchange(_item, nullptr);
    if (!item)
        return;
    if (_useCacheMode) {
        item->ReleaseRef();
        // It is not in the cache if the mode was off when it was loaded.
        item->DestroyIfAbandoned();
    } else {
        ResManager::Instance()->DelRes(item);
    }
}

void LoadSceneItem::ReportUnloaded(bool ok) {
    Tell(_bundlePath, "unload", std::exchange(_unloadScene, {}), ok);
}

void LoadSceneItem::Dispose(Unloaded unloadCB) {
    const Ref self(this);
    if (std::exchange(_isDispose, true))
        return Tell(_bundlePath, "unload", unloadCB, true);
    _unloadScene = std::move(unloadCB);
    _success = nullptr;
    _fail = nullptr;

    if (_loadState == LoadSate::LS_LOADINGAB &&
        ResManager::Instance()->CancelLoadResOnWaitTask(_bundlePath, {this, &LoadSceneItem::SceneABLoadOK}) > 0)
        _loadState = LoadSate::LS_NOLOAD;
    // In any other state, the step that is under way finds the handle disposed of when it ends.
    if (_loadState != LoadSate::LS_NOLOAD)
        return;
    if (std::exchange(_ok, false))
        UnloadScene();
    else
        ReportUnloaded(true);
}

} // namespace Vesk
