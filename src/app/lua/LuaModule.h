#pragma once

#include "app/modules/CAppModule.h"
#include "platform/script/LuaVm.h"
#include "platform/tasks/Task.h"

namespace Vesk {

/// Hosts the game's scripts: it owns the VM, drives their step-wise start and passes the frame and the device's events
/// on to their globals, which docs/scripts.md lists.
class SCRIPT_CLASS("Vesk") LuaModule final : public CAppModule {
public:
    using ProgressHandler = Delegate<void(float progress)>;
    using CAppModule::Init;

    /// Frames between two housekeeping ticks of the VM.
    static constexpr int TICK_COUNT = 100;

    /// Calls `onInitFinished` once, also on failure and perhaps before it returns; but not after a `Destroy`.
    void Init(Action onInitFinished, ProgressHandler processBarUpdate);
    /// True from a successful start until `Destroy`. Nothing is passed on to the scripts otherwise.
    bool IsPrepared() const { return _prepared; }
    /// None without a VM.
    static Ref<LuaTable> CurEnvGlobal() { return _curLuaEnv ? _curLuaEnv->Globals() : nullptr; }

    NO_SCRIPT void Destroy() override;
    NO_SCRIPT void Update() override;
    NO_SCRIPT void FixedUpdate() override;
    NO_SCRIPT void LateUpdate() override;
    void OnLowMemoryProc();
    void OnApplicationFocusProc(bool focus);
    void OnApplicationPauseProc(bool pause);

    /// The script loader: the bytes of the script asset named like the module, from the open script bundle; none when
    /// there is no such asset.
    static std::optional<Bytes> LuaLoader(const std::string& luaModule);
    /// Makes "pb", "rapidjson" and "ffi" available to the VM's `require`.
    NO_SCRIPT static void RegisterLuaDll(LuaVm& vm);

    /// These log an error of the script and go on.
    void StartGame() { CallGlobal(_luaEnv, "StartGame", "StartGame failed {0}"); }
    void DestroyGame() { CallGlobal(_luaEnv, "DestroyGame", "DestroyGame failed {0}"); }
    void ExitGame() { CallGlobal(_luaEnv, "ExitGame", "{0}"); }

private:
    using UpdateD = Delegate<void(float time, float unscaledTime, float deltaTime, float unscaledDeltaTime)>;
    using StepInitD = Delegate<float(int moduleNumber)>;

    struct BoundGlobals {
        UpdateD update;
        Delegate<void(float fixedDeltaTime)> fixedUpdate;
        UpdateD lateUpdate;
        Action onLowMemory;
        Delegate<void(bool)> onFocus;
        Delegate<void(bool)> onPause;
    };

    static void CallGlobal(Ref<LuaVm> vm, const char* name, std::string_view failure);
    static void CallWithTimes(const UpdateD& function, const char* name);
    /// A global that the scripts did not define fails each call with its name, and not as a reference that is none.
    template <class D, class... Args>
    static void CallBound(const D& function, const char* name, Args... args) {
        if (!function)
            RefuseMissingGlobal(name);
        function(args...);
    }
    [[noreturn]] static void RefuseMissingGlobal(const char* name);

    Routine StepInitCoroutine(Ref<LuaVm> vm, ProgressHandler processBarUpdate);
    void BindGlobals();
    void Fail(std::string_view reason);
    /// Fails the start when its task has ended without finishing it, as a script that stops every task does.
    void FailIfInitStopped();

    static inline Ref<LuaVm> _curLuaEnv;

    Ref<LuaVm> _luaEnv;
    /// The task of the step-wise start, and its completion until that has run.
    Ref<Task> _initTask;
    Action _onInitFinished;
    BoundGlobals _globals;
    bool _prepared = false;
    int _stepCount = 0;
};

} // namespace Vesk
