#include "app/game/UMain.h"

#include "core/android/NativeProxy.h"
#include "core/device/DevBaseConfig.h"
#include "core/files/GameCommPaths.h"
#include "core/files/TPHelper.h"
#include "core/game/UMainData.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "diagnostics/statistics/FPSUtil.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "launcher/driver/DriverVersionMgr.h"
#include "launcher/update/DLCUpdaterVIP.h"
#include "launcher/update/ExtraResVariantUtil.h"
#include "launcher/update/ResCtrl.h"
#include "launcher/update/UMainHelper.h"
#include "platform/assets/SceneLoader.h"
#include "platform/device/Time.h"
#include "platform/graphics/LightmapSettings.h"
#include "platform/object/ScopeExit.h"
#include "platform/tasks/Workers.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "resources/code/LuaFileManager.h"
#include "resources/code/PBFileManager.h"
#include "resources/code/ShaderManager.h"
#include "resources/simple/SimpleLoader.h"
#include "ui/tools/UniBG.h"
#include "ui_presentation/loading/GameLoadingHelper.h"
#include "ui_presentation/loading/GameLoadingView.h"
#include "ui_presentation/media/VideoVariants.h"

#include <cmath>

namespace Vesk {

namespace {

/// A task that a script stopped from outside is still remembered, and counts as none.
bool IsRunning(const Ref<Task>& task) {
    return task && task->isRunning();
}

Routine WaitFrames(int count) {
    for (int frame = 0; frame < count; ++frame)
        co_await NextFrame();
}

/// What the screens below the launcher ask of it: the quality variant of a video that the update flow picks, and the
/// installed game version, which decides the loading view's download tip.
void ConnectLauncher() {
    VideoVariants::resPath = [](std::string name) { return ExtraResVariantUtil::GetVariantResPath(name); };
    VideoVariants::filePathOrUrl = [](std::string name) { return ExtraResVariantUtil::GetVariantFilePathOrUrl(name); };
    VideoVariants::url = [](std::string name) { return ExtraResVariantUtil::GetVariantUrl(name); };
    GameLoadingHelper::installedGameVersion = [] { return DriverVersionMgr::Instance()->localGVVersion(); };
}

} // namespace

void UMain::AwakeProc() {
    // A start object or a scene that holds a copy of this component: two would each make the persistent root and bring
    // the game up, and the teardown of either would take the root and the shared services from the other.
    if (_running && !_running->IsTornDown()) {
        ZLogger::Error("[UMain] a main component runs already, on {0}; the one on {1} removes itself",
                       _running->sceneObject()->name(), sceneObject()->name());
        _isRefused = true;
        EngineObject::Destroy(Ref<EngineObject>(this));
        return;
    }
    _running = this;
    ZLogger::SetLogLevels(LogLevel::WARNING | LogLevel::ERROR | LogLevel::EXCEPT | LogLevel::CRITICAL);
    UMainHelper::CheckClearCache();
    UMainData::setKeepme(SceneObject::Create(std::string(KEEPME_NAME)));
    SceneObject::DontDestroyOnLoad(UMainData::keepme());
    ConnectLauncher();
    CreateModules();
    SetUpCanvas();
    LightmapSettings::lightmapsMode = LightmapsMode::NonDirectional;
}

void UMain::CreateModules() {
    _baseModule = New<BaseModule>();
    _baseModule->Init();
    AddModule(_baseModule, true, false, false);

    ZLogger::Info("GameCamera Init");
    _cameraModule = New<CameraModule>();
    _cameraModule->Init();

    ZLogger::Info("Duck Init");
    _duckModule = New<DuckModule>();
    _duckModule->Init();
    AddModule(_duckModule, true, false, false);
}

void UMain::SetUpCanvas() {
    UIResLoadMgr::addBackground = [](Ref<Transform> parent) { return UniBG::Instance()->AddBG(parent); };
    UIResLoadMgr::bindLoadingView = [](Ref<SceneObject> view, Ref<SceneObject> background) {
        GameLoadingView::Instance()->SetViewGO(view, background);
    };
    if (const auto canvas = SceneObject::Find("URoot/Canvas")) {
        _canvasBG = UniBG::Instance()->AddBG(canvas->transform());
        _baseModule->SetCanvasScale(canvas->GetComponent<CanvasScaler>());
    }
}

void UMain::StartProc() {
    if (_isRefused)
        return;
    ResCtrl::UpdateUrlPrefix();
    ZLogger::Info("NativeProxy Init");
    NativeProxy::Init(sceneObject())->NCallCheckUpdateDownload(AskAndroid("SdkManager.getIsDowningApk", ""));
    ZLogger::Info("DevBaseConfig Set&Config");
    DevBaseConfig::SetScreenNeverSleep();
    StartCoroutine(HandleGameStart());
}

void UMain::OnLowMemoryProc() {
    if (const auto lua = _luaModule)
        lua->OnLowMemoryProc();
}

void UMain::OnApplicationFocusProc(bool focusStatus) {
    if (const auto lua = _luaModule)
        lua->OnApplicationFocusProc(focusStatus);
}

void UMain::OnApplicationPauseProc(bool pauseStatus) {
    if (const auto lua = _luaModule)
        lua->OnApplicationPauseProc(pauseStatus);
}

void UMain::Destroy() {
    if (_isRefused)
        return;
    if (_running.get() == this)
        _running = nullptr;
    ZLogger::Info("[UMain] Destroy begin");
    UniBG::Instance()->DestroyBG(std::exchange(_canvasBG, nullptr));
    ZLogger::Info("[UMain] _canvasBG Destroy Finished");
    UniBG::Instance()->Destroy();
    ZLogger::Info("[UMain] UniBG Destroy Finished");

    // A script can ask for the teardown before its module has been registered.
    if (const auto lua = std::exchange(_luaModule, nullptr)) {
        RemoveModule(lua);
        lua->Destroy();
    }
    AppBase::Destroy();
    _baseModule = nullptr;
    _cameraModule = nullptr;
    _duckModule = nullptr;
    ZLogger::Info("[UMain] base Destroy Finished");

    DestroyConfirmView();
    UIResLoadMgr::Instance()->UnRegAtlasRequestOP();
    UIResLoadMgr::Instance()->ReleaseAllRes();
    ZLogger::Info("[UMain] UIResLoadMgr Destroy Finished");
    ShaderManager::Instance()->Destroy();
    ZLogger::Info("[UMain] ShaderManager Destroy Finished");
    DLCUpdaterVIP::switchCdn = nullptr;
    DLCUpdaterVIP::simLogRespond = nullptr;
    DestroyImmediate(UMainData::keepme());
    UMainData::setKeepme(nullptr);
    ZLogger::Info("[UMain] UMainData.keepme Destroy Finished");
    // The launcher, which a return to it starts again, finds the settings that it left. They come back last: its log
    // mask would drop the lines of the steps above, and the log would end as if the teardown had stopped halfway.
    if (const std::optional<ScriptSettings> settings = std::exchange(_settingsBeforeScripts, std::nullopt))
        settings->Restore();
}

void UMain::RestartDriver() {
    // Each task would load the launcher's scene, and two launchers would start two games. One that a script stopped
    // with every other task before it had left the game went nowhere, and counts as none.
    if (!_isReturningToLauncher && !IsRunning(_returnToLauncher))
        _returnToLauncher = CoroutineHelper::Instance()->StartCoroutine(ReturnToLauncher());
}

Routine UMain::ReturnToLauncher() {
    co_await WaitFrames(3);
    _isReturningToLauncher = true;
    GameLoadingView::Instance()->SetActive(true, false);
    if (!IsDestroyed())
        DestroyImmediate(sceneObject());
    // The game is gone from here on. A script that stops every task meanwhile must not leave the player with neither
    // the game nor the launcher: the launcher's scene then loads early in the next frame.
    bool hasLoaded = false;
    const ScopeExit loadIfStopped([&] {
        if (!hasLoaded)
            PostToMainThread([] { SceneLoader::LoadScene("Driver"); });
    });
    co_await WaitFrames(3);
    hasLoaded = true;
    SceneLoader::LoadScene("Driver");
}

void UMain::ShowConfirmView(std::string title, std::string msg, std::string okLabel, Action okCb, float okTime) {
    if (_confirmView && _confirmViewGo)
        return _confirmView->ShowConfirmView(std::move(title), std::move(msg), std::move(okLabel), std::move(okCb),
                                             okTime);
    UMainConfirmView::UMainConfirmData request{std::move(title), std::move(msg), std::move(okLabel), okTime,
                                               std::move(okCb)};
    if (_isConfirmViewMissing)
        return ConfirmWithoutView(std::move(request));
    // One load serves every request made while it runs, so they show in the order they were made.
    _confirmsBeforeView.push_back(std::move(request));
    // A script may have stopped the load with every other task, which leaves its requests waiting: this one loads
    // the dialog for them all.
    if (_confirmsBeforeView.size() == 1 || !IsRunning(_confirmViewLoad))
        _confirmViewLoad = CoroutineHelper::Instance()->StartCoroutine(LoadConfirmView(Ref(this)));
}

void UMain::ConfirmWithoutView(UMainConfirmView::UMainConfirmData request) {
    QueueWithoutView(std::move(request));
    // The same holds for a countdown that a script stopped: the request that it counted for goes first.
    if (_confirmsWithoutView.size() == 1 || !IsRunning(_confirmWithoutViewCountdown))
        StartNextWithoutView();
}

void UMain::QueueWithoutView(UMainConfirmView::UMainConfirmData request) {
    ZLogger::Warning("[UMain] without the dialog, confirmed by its countdown: {0}: {1}", request.title, request.msg);
    _confirmsWithoutView.push_back(std::move(request));
}

void UMain::StartNextWithoutView() {
    if (!_confirmsWithoutView.empty())
        _confirmWithoutViewCountdown =
            CoroutineHelper::Instance()->StartCoroutine(ConfirmFirstWithoutView(Ref(this), ++_confirmWithoutViewTurn));
}

Routine UMain::ConfirmFirstWithoutView(Ref<UMain> self, uint64_t turn) {
    // Whoever asked waits for the confirm, and nobody can press a button that is not there: the countdown decides,
    // and a request without one, or with one that never ends, is confirmed at once. As on the dialog, one counts down
    // at a time.
    if (const float seconds = self->_confirmsWithoutView.front().okTime; seconds > 0 && std::isfinite(seconds))
        co_await WaitSeconds{seconds};
    // A hide took this request away, and the dialog's requests end with the component.
    if (turn != self->_confirmWithoutViewTurn || self->IsTornDown())
        co_return;
    const Action okCb = std::move(self->_confirmsWithoutView.front().okCb);
    self->_confirmsWithoutView.pop_front();
    // As on the dialog, an error in it is logged and the next request still comes.
    if (okCb)
        Guarded(okCb);
    // The callback may have asked again or hidden the next request, and that started its own turn.
    if (turn == self->_confirmWithoutViewTurn)
        self->StartNextWithoutView();
}

Routine UMain::LoadConfirmView(Ref<UMain> self) {
    const auto loaded = std::make_shared<Any>();
    co_await SimpleLoader::Load(
        TPHelper::GetTPMapPath(GameCommPaths::FirstConfirmViewFilePath),
        [loaded](Any asset) { *loaded = std::move(asset); }, nullptr, true);
    std::vector<UMainConfirmView::UMainConfirmData> requests = std::exchange(self->_confirmsBeforeView, {});
    // Hidden or destroyed while it loaded: nothing is left to show, and a later request loads it again.
    if (self->IsTornDown() || requests.empty())
        co_return;
    const auto withoutView = [&] {
        ZLogger::Error("MainConfirmView文件数据获取错误 ({0})", loaded->TypeName());
        self->_isConfirmViewMissing = true;
        // All take their places before the first callback runs, which may ask again.
        const bool isIdle = self->_confirmsWithoutView.empty() || !IsRunning(self->_confirmWithoutViewCountdown);
        for (UMainConfirmView::UMainConfirmData& request : requests)
            self->QueueWithoutView(std::move(request));
        if (isIdle)
            self->StartNextWithoutView();
    };
    const Ref<EngineObject> viewTemplate = As<EngineObject>(loaded->object());
    if (!viewTemplate) {
        withoutView();
        co_return;
    }
    if (!self->_confirmViewGo) {
        const Ref<SceneObject> layer = SceneObject::Find("URoot/Canvas/TopLayer");
        const Ref<SceneObject> view = As<SceneObject>(Instantiate(viewTemplate));
        if (!view) {
            withoutView();
            co_return;
        }
        if (layer)
            view->transform()->SetParent(layer->transform(), false);
        view->transform()->SetAsLastSibling();
        self->_confirmViewGo = view;
        self->_confirmView = view->GetOrAddComponent<UMainConfirmView>();
    }
    // A dialog's callback may destroy the view, so each request looks for it again.
    for (UMainConfirmView::UMainConfirmData& request : requests)
        if (self->_confirmView)
            self->_confirmView->ShowConfirmView(std::move(request.title), std::move(request.msg),
                                                std::move(request.okLabel), std::move(request.okCb), request.okTime);
}

void UMain::HideConfirmView() {
    if (_confirmView && _confirmViewGo)
        return _confirmView->HideConfirmView();
    // The request that the dialog would show first once it has loaded is the one hidden: shown later, it would ask
    // what the caller no longer wants to know, and its countdown would confirm it.
    if (!_confirmsBeforeView.empty())
        return void(_confirmsBeforeView.erase(_confirmsBeforeView.begin()));
    if (_confirmsWithoutView.empty())
        return;
    _confirmsWithoutView.pop_front();
    ++_confirmWithoutViewTurn;
    StartNextWithoutView();
}

void UMain::DestroyConfirmView() {
    if (_confirmViewGo)
        DestroyImmediate(_confirmViewGo);
    _confirmViewGo = nullptr;
    _confirmView = nullptr;
    // The dialog's queue goes with it, and so do the requests that wait for it to load and the queue that stands in
    // for it.
    _confirmsBeforeView.clear();
    _confirmsWithoutView.clear();
    ++_confirmWithoutViewTurn;
}

void UMain::RestartLua() {
    _reloadScripts = CoroutineHelper::Instance()->StartCoroutine(ReloadScripts());
}

Routine UMain::ReloadScripts() {
    const Ref<LuaModule> lua = _luaModule;
    if (!lua)
        co_return;
    co_await NextFrame();
    if (!IsTornDown()) {
        lua->Destroy();
        if (_settingsBeforeScripts)
            _settingsBeforeScripts->Restore();
    }
    // The old scripts' teardown may stop every task, this one with them: the new scripts then start from a task of
    // their own.
    if (!IsRunning(_reloadScripts)) {
        _reloadScripts = CoroutineHelper::Instance()->StartCoroutine(StartScriptsAgain());
        co_return;
    }
    co_await StartScriptsAgain();
}

Routine UMain::StartScriptsAgain() {
    co_await NextFrame();
    if (IsTornDown())
        co_return;
    GameLoadingView::Instance()->SetActive(true, false);
    PBFileManager::Instance()->Init(Next(&UMain::ReopenScriptBundle));
}

UMain::ScriptSettings UMain::ScriptSettings::Current() {
    LogLevel logLevels = LogLevel::NONE;
    for (const LogLevel level :
         {LogLevel::DEBUG, LogLevel::INFO, LogLevel::WARNING, LogLevel::ERROR, LogLevel::EXCEPT, LogLevel::CRITICAL})
        if (BaseLogger::IsEnabled(level))
            logLevels = logLevels | level;
    return {Time::timeScale(),        Time::fixedDeltaTime(),       logLevels,
            ZLogger::GetWriteState(), ApmSystem::GetSendLogLevel(), ApmSystem::GetServerID(),
            ApmSystem::GetUID(),      FPSUtil::PauseStates(),       ShaderUtils::GetShaderFind(),
            Logger::ActionDebug,      Logger::ActionWarning,        Logger::ActionError};
}

void UMain::ScriptSettings::Restore() const {
    Time::setTimeScale(timeScale);
    Time::setFixedDeltaTime(fixedDeltaTime);
    ZLogger::SetLogLevels(logLevels);
    ZLogger::SetWriteState(isLogWritten);
    ApmSystem::SetSendLogLevel(reportedLogLevels);
    ApmSystem::SetServerID(reportedServerId);
    ApmSystem::SetUID(reportedUid);
    FPSUtil::InitPauseState({}, false);
    for (const auto& [key, isPaused] : frameRatePauses)
        FPSUtil::SetPauseState(key, isPaused);
    ShaderUtils::SetShaderFind(shaderFind);
    Logger::ActionDebug = statisticsDebug;
    Logger::ActionWarning = statisticsWarning;
    Logger::ActionError = statisticsError;
}

void UMain::ReopenScriptBundle() {
    LuaFileManager::Instance()->Init(Next(&UMain::RestartLuaModule));
}

void UMain::RestartLuaModule() {
    // No phase is declared again: the bar shows the scripts' own progress.
    const auto showProgress = [](float progress) {
        const Ref<GameLoadingView> view = GameLoadingView::Instance();
        view->SetShowSlider(true);
        view->SetProgress(progress, GameLoadingTaskType::GameInit);
    };
    // A restart while the first scripts were still starting ended that start, whose last steps are then still to run.
    if (_hasFinishedStart)
        _luaModule->Init({_luaModule, &LuaModule::StartGame}, showProgress);
    else
        _luaModule->Init(Next(&UMain::GameBaseInit), showProgress);
}

} // namespace Vesk
