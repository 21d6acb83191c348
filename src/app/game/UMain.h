#pragma once

#include "app/lua/LuaModule.h"
#include "app/modules/AppBase.h"
#include "app/modules/BaseModule.h"
#include "app/modules/CameraModule.h"
#include "app/modules/DuckModule.h"
#include "core/files/GameCommPaths.h"
#include "core/logging/LogLevel.h"
#include "core/scene/ShaderUtils.h"
#include "diagnostics/statistics/Logger.h"
#include "ui_presentation/loading/UMainConfirmView.h"

#include <map>
#include <optional>

namespace Vesk {

/// The main component, which stands on the main camera's object. It creates the modules, brings the game up in a fixed
/// order (UMainStartUp.cpp) and tears it down. No step of the start stops the next: a failure is logged. One runs at a
/// time: another made before its teardown logs an error and removes itself.
class SCRIPT_CLASS("Vesk") UMain final : public AppBase {
public:
    static constexpr std::string_view KEEPME_NAME = "keepme";
    /// What an update package is called while it downloads.
    static inline const std::string PKGDOWNLOAD_TMPEXT = GameCommPaths::DownloadTMPSuffixs[5];

    /// Tears the game down and returns to the launcher's scene. A second call, a double tap for one, is ignored.
    void RestartDriver();
    /// Reopens the script and schema bundles, and starts the scripts anew.
    void RestartLua();

    /// The dialog of the start-up and the update flow; its template is loaded with the first request. Without a
    /// template that loads, each request confirms itself after its countdown, or at once without one.
    void ShowConfirmView(std::string title, std::string msg, std::string okLabel, Action okCb, float okTime);
    /// Hides the request shown; while the template loads, the request that would be shown first.
    void HideConfirmView();
    /// Drops the dialog with every request it holds or that waits for it.
    void DestroyConfirmView();

    /// The start asks the Android side as it goes, which a failed call must not stop: it is logged and answered "".
    NO_SCRIPT static std::string AskAndroid(const std::string& method, const std::string& argsJson);

private:
    void AwakeProc() override;
    void StartProc() override;
    void OnLowMemoryProc() override;
    void OnApplicationFocusProc(bool focusStatus) override;
    void OnApplicationPauseProc(bool pauseStatus) override;
    void Destroy() override;

    void CreateModules();
    void SetUpCanvas();
    Routine ReturnToLauncher();
    Routine ReloadScripts();
    Routine StartScriptsAgain();

    /// The engine's, the log's, the telemetry's and the frame-rate meter's settings that scripts may change. They
    /// outlive the scripts that set them, and scripts started anew would inherit, say, the game time that a pause menu
    /// stopped, so a restart puts back those that the first scripts found.
    struct ScriptSettings {
        float timeScale;
        float fixedDeltaTime;
        LogLevel logLevels;
        bool isLogWritten;
        LogLevel reportedLogLevels;
        /// Whom the reports name: scripts that start anew have not logged in yet.
        int reportedServerId;
        std::string reportedUid;
        /// A key left set, as by a scene load that a restart cut short, would keep the frame-rate meter still.
        std::map<int, bool> frameRatePauses;
        /// Callbacks that scripts may replace with their own functions, which answer nothing once those scripts end.
        ShaderUtils::ShaderFind shaderFind;
        Logger::LogAction statisticsDebug, statisticsWarning, statisticsError;

        static ScriptSettings Current();
        void Restore() const;
    };

    Routine HandleGameStart();
    Routine InitGameVersionMgr();
    Routine HandleGameLoadingViewShow();
    static Routine LoadConfirmView(Ref<UMain> self);
    /// A request that no dialog can show: its callback runs after its countdown, or at once without one.
    void ConfirmWithoutView(UMainConfirmView::UMainConfirmData request);
    void QueueWithoutView(UMainConfirmView::UMainConfirmData request);
    void StartNextWithoutView();
    static Routine ConfirmFirstWithoutView(Ref<UMain> self, uint64_t turn);
    Routine GamePrepare();
    /// The game's resource update, when update checks are on.
    Routine UpdateGameReses();

    /// A step of the loading chain as a callback that does nothing after the teardown, which it may outlive.
    template <class... Args>
    Delegate<void(Args...)> Next(void (UMain::*step)(Args...)) {
        return [self = Ref(this), step](Args... args) {
            if (!self->IsTornDown())
                (*self.*step)(args...);
        };
    }

    void GameInitLoad();
    void OnUISADepFileLoaded(Ref<EngineObject> asset);
    void OnShaderLoaded();
    void LoadAtlas();
    void OnSingleAtlasLoaded();
    void OnAtlasLoaded();
    void OnJPSLoaded();
    void OnPBLoadHandler();
    void OnLuaLoadHandler();
    void GameLuaInit();
    void ProcessBarUpdate(float progress);
    void GameBaseInit();

    void ReopenScriptBundle();
    void RestartLuaModule();

    /// The one that brought the game up, until its teardown. Another made meanwhile refuses and removes itself.
    static inline Ref<UMain> _running;
    bool _isRefused = false;

    Ref<BaseModule> _baseModule;
    /// Never registered: it neither ticks nor is torn down by the host, and lives as long as the component.
    Ref<CameraModule> _cameraModule;
    Ref<DuckModule> _duckModule;
    /// The shared background under the root canvas, until the loading view covers it.
    Ref<SceneObject> _canvasBG;
    Ref<UMainConfirmView> _confirmView;
    Ref<SceneObject> _confirmViewGo;
    /// Requests made before the dialog exists, in order; the first of them loads it.
    std::vector<UMainConfirmView::UMainConfirmData> _confirmsBeforeView;
    Ref<Task> _confirmViewLoad;
    /// The dialog's template could not be loaded; it is not tried again in this run.
    bool _isConfirmViewMissing = false;
    /// The requests that confirm themselves meanwhile, the first of them counting down.
    std::deque<UMainConfirmView::UMainConfirmData> _confirmsWithoutView;
    /// Tells the first request's countdown from one that a hide or a confirm has ended.
    uint64_t _confirmWithoutViewTurn = 0;
    Ref<Task> _confirmWithoutViewCountdown;
    Ref<LuaModule> _luaModule;
    std::optional<ScriptSettings> _settingsBeforeScripts;
    /// The application has changed since a run that left an installed version list.
    bool _isAppGRV = false;
    /// The return to the launcher has left the game; it is not started again.
    bool _isReturningToLauncher = false;
    Ref<Task> _returnToLauncher;
    /// The restart of the scripts under way, or the last one, which their teardown may have stopped.
    Ref<Task> _reloadScripts;
    /// The start has run its last steps, up to the scripts' "StartGame".
    bool _hasFinishedStart = false;
    int _atlasTotalCount = 0;
    int _atlasCount = 0;
};

} // namespace Vesk
