#include "app/lua/LuaModule.h"

#include "app/lua/LuaModuleHelper.h"
#include "core/android/NativeProxy.h"
#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/device/Input.h"
#include "platform/device/Time.h"
#include "platform/object/Format.h"
#include "platform/script/modules/LuaModules.h"
#include "resources/code/LuaFileManager.h"
#include "resources/code/PBFileManager.h"
#include "resources/manager/ResManager.h"
#include "resources/manager/ResManagerConfig.h"

namespace Vesk {

namespace {

constexpr int MaxInitSteps = 100;
constexpr const char* EntryModule = "x.LuaStart";

/// Gives false, after logging the message, when the call fails.
template <class F>
bool TryScript(F call, std::string_view failure = "{0}") {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        ZLogger::Error(failure, error);
        return false;
    }
}

/// The game's scripts come from its bundles and the built-in modules alone, so that nothing planted in the system's
/// Lua folders, or in the working folder, runs inside the client: `require` keeps only the preloaded modules and the
/// script loader, and no native library can be opened by path.
void CloseSystemSearch(LuaVm& vm) {
    vm.DoString(R"(
        package.path, package.cpath, package.loadlib = "", "", nil
        for index = #package.searchers, 3, -1 do table.remove(package.searchers, index) end
    )");
}

/// Why the script bundle gave no entry script, as far as the version lists and the data folder tell: the loader has
/// logged the details, but none of its lines says that the game cannot start without it.
std::string WhyScriptsAreMissing(const std::string& bundle) {
    const Ref<GameVersionMgr> versions = GameVersionMgr::Instance();
    if (!versions->GetServerVersionEntry(bundle))
        return "the version list does not name it";
    if (versions->IsNeedToUpdate(bundle) && !FileUtils::IsFileExists(ResManagerConfig::GetPDResRealFilePath(bundle)))
        return "the device has no current copy, and the server did not give one";
    return "the copy on the device is missing, does not open, or lacks the entry script";
}

} // namespace

void LuaModule::Init(Action onInitFinished, ProgressHandler processBarUpdate) {
    if (_luaEnv)
        throw Error("The scripts are running already");
    const Ref self(this);
    // A VM short of memory may fail at any step here; like a failed entry module, that still ends in the completion
    // callback, which the start-up waits for.
    Ref<LuaVm> vm;
    const bool hasRun = TryScript([&] {
        vm = _curLuaEnv = _luaEnv = New<LuaVm>();
        vm->AddLoader(LuaLoader);
        CloseSystemSearch(*vm);
        RegisterLuaDll(*vm);
        vm->Globals()->Set("CS_luaHelper", New<LuaModuleHelper>(vm));
        vm->DoString(Format("require '{0}'", EntryModule));
    });
    if (vm != _luaEnv)
        return;
    if (hasRun) {
        _onInitFinished = std::move(onInitFinished);
        // The first step runs at once, and its completion may start the scripts anew.
        const Ref<Task> task = CoroutineHelper::Instance()->StartCoroutine(StepInitCoroutine(vm, processBarUpdate));
        if (vm == _luaEnv)
            _initTask = task;
        return;
    }
    if (!LuaLoader(EntryModule)) {
        const std::string bundle =
            ResManagerConfig::GetFilePath(ResManager::Instance()->ResPathVariant(GameCommPaths::LuaListFileResPath));
        ZLogger::Error("[LuaModule] The script bundle {0} gives no {1}, so the game cannot start: {2}", bundle,
                       EntryModule, WhyScriptsAreMissing(bundle));
    }
    Fail("Lua Init failed");
    if (onInitFinished)
        onInitFinished();
}

std::optional<Bytes> LuaModule::LuaLoader(const std::string& luaModule) {
    return LuaFileManager::Instance()->GetLuaBytes(luaModule);
}

void LuaModule::RegisterLuaDll(LuaVm& vm) {
    vm.AddModule("pb", Lua::OpenPb);
    vm.AddModule("rapidjson", Lua::OpenJson);
    vm.AddModule("ffi", Lua::OpenFfi);
}

Routine LuaModule::StepInitCoroutine(Ref<LuaVm> vm, ProgressHandler processBarUpdate) {
    // This runs on the shared host and so can outlive its VM, which any call and any frame may tear down.
    StepInitD stepInit;
    float progress = 0;
    for (int step = 1; step <= MaxInitSteps && vm == _luaEnv; ++step) {
        const bool hasRun = TryScript([&] {
            if (step == 1)
                stepInit = vm->Globals()->Get<StepInitD>("StepInit");
            if (!stepInit)
                throw LuaError("The scripts define no StepInit");
            progress = stepInit(step);
        });
        if (!hasRun || progress >= 1 || std::isnan(progress) || vm != _luaEnv)
            break;
        // The caller's callback may raise, which must not end the initialisation before its completion callback.
        if (processBarUpdate)
            TryScript([&] { processBarUpdate(progress); });
        co_await NextFrame();
    }
    if (vm != _luaEnv)
        co_return;

    const Action onInitFinished = std::exchange(_onInitFinished, {});
    if (progress >= 1 && TryScript([&] { BindGlobals(); })) {
        LuaFileManager::Instance()->RemoveUsedLuaBytes();
        PBFileManager::Instance()->RemoveUsedPBBytes();
        _prepared = true;
    } else {
        Fail("StepInitCoroutine failed");
    }
    if (onInitFinished)
        onInitFinished();
}

void LuaModule::FailIfInitStopped() {
    if (!_onInitFinished || (_initTask && _initTask->isRunning()))
        return;
    const Action onInitFinished = std::exchange(_onInitFinished, {});
    ZLogger::Error("[LuaModule] The task that runs StepInit was stopped before the scripts had started");
    Fail("StepInitCoroutine failed");
    onInitFinished();
}

void LuaModule::BindGlobals() {
    const Ref<LuaTable> globals = _luaEnv->Globals();
    // Scripts that guard their globals raise on reading one that was never set: that hook is missing, as one that is
    // not set at all, and the game starts without it.
    const auto bind = [&]<class D>(D& function, const char* name) {
        function = nullptr;
        TryScript([&] { function = globals->Get<Any>(name).TryGet<D>().value_or(nullptr); },
                  Format("[LuaModule] The global {0} cannot be read: {{0}}", name));
        ZLogger::Assert(static_cast<bool>(function));
    };
    bind(_globals.update, "Update");
    bind(_globals.fixedUpdate, "FixedUpdate");
    bind(_globals.lateUpdate, "LateUpdate");
    bind(_globals.onLowMemory, "OnLowMemoryProc");
    bind(_globals.onFocus, "OnApplicationFocusProc");
    bind(_globals.onPause, "OnApplicationPauseProc");
    NativeProxy::PrepareLuaCall(globals);
}

void LuaModule::Fail(std::string_view reason) {
    Destroy();
    ZLogger::Error(reason);
}

void LuaModule::Destroy() {
    _prepared = false;
    _initTask = nullptr;
    _onInitFinished = nullptr;
    // The VM leaves its field first, since "DestroyGame" may come back here.
    if (const Ref<LuaVm> vm = std::exchange(_luaEnv, nullptr)) {
        _globals = {};
        CallGlobal(vm, "DestroyGame", "DestroyGame failed {0}");
        NativeProxy::PrepareLuaCall(nullptr);
        TryScript([&] { vm->Tick(); });
        vm->Dispose();
        _curLuaEnv = nullptr;
    }
    LuaFileManager::Instance()->RemoveAllLuaBytes();
    PBFileManager::Instance()->RemoveAllPBBytes();
}

void LuaModule::CallGlobal(Ref<LuaVm> vm, const char* name, std::string_view failure) {
    const auto call = [&] {
        const Action function = vm ? vm->Globals()->Get<Action>(name) : nullptr;
        if (!function)
            throw LuaError(vm ? Format("The scripts define no {0}", name) : "The scripts are not running");
        function();
    };
    TryScript(call, failure);
}

void LuaModule::RefuseMissingGlobal(const char* name) {
    throw LuaError(Format("The scripts define no {0}", name));
}

void LuaModule::CallWithTimes(const UpdateD& function, const char* name) {
    CallBound(function, name, Time::time(), Time::unscaledTime(), Time::deltaTime(), Time::unscaledDeltaTime());
}

void LuaModule::Update() {
    if (!_prepared)
        return FailIfInitStopped();
    CallWithTimes(_globals.update, "Update");
    if (_prepared && ++_stepCount >= TICK_COUNT) {
        _stepCount = 0;
        _luaEnv->Tick();
    }
}

void LuaModule::FixedUpdate() {
    if (_prepared)
        CallBound(_globals.fixedUpdate, "FixedUpdate", Time::fixedDeltaTime());
}

void LuaModule::LateUpdate() {
    // The quit key reaches the scripts also when their frame call raises, as a broken one may in every frame; the
    // error still goes to the frame loop.
    std::exception_ptr error;
    if (_prepared) {
        try {
            CallWithTimes(_globals.lateUpdate, "LateUpdate");
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (_prepared && Input::GetKeyDown(Key::Escape))
        ExitGame();
    if (error)
        std::rethrow_exception(error);
}

void LuaModule::OnLowMemoryProc() {
    if (_prepared)
        CallBound(_globals.onLowMemory, "OnLowMemoryProc");
}

void LuaModule::OnApplicationFocusProc(bool focus) {
    if (_prepared)
        CallBound(_globals.onFocus, "OnApplicationFocusProc", focus);
}

void LuaModule::OnApplicationPauseProc(bool pause) {
    if (_prepared)
        CallBound(_globals.onPause, "OnApplicationPauseProc", pause);
}

} // namespace Vesk
