#include "app/game/UMain.h"

#include "app/modules/CameraModule.h"
#include "app/modules/CatModule.h"
#include "app/modules/DuckModule.h"
#include "core/android/NativeProxy.h"
#include "core/device/DevBaseConfig.h"
#include "core/game/UMainData.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/assets/SceneLoader.h"
#include "platform/graphics/LightmapSettings.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "resources/code/LuaFileManager.h"
#include "resources/code/PBFileManager.h"
#include "resources/code/ShaderManager.h"

namespace Vesk {

namespace {

Routine WaitFrames(int count) {
    for (int frame = 0; frame < count; ++frame)
        co_await NextFrame();
}

} // namespace

void UMain::AwakeProc() {
    ZLogger::SetLogLevels(LogLevel::WARNING | LogLevel::ERROR | LogLevel::EXCEPT | LogLevel::CRITICAL);
    UMainData::setKeepme(SceneObject::Create(std::string(KEEPME_NAME)));
    SceneObject::DontDestroyOnLoad(UMainData::keepme());
    CreateModules();
    SetUpCanvas();
    LightmapSettings::lightmapsMode = LightmapsMode::NonDirectional;
}

void UMain::CreateModules() {
    _baseModule = New<BaseModule>();
    _baseModule->Init();
    AddModule(_baseModule, true, false, false);

    ZLogger::Info("GameCamera Init");
    New<CameraModule>()->Init();

    ZLogger::Info("Duck Init");
    const auto actors = New<DuckModule>();
    actors->Init();
    AddModule(actors, true, false, false);
    const auto factory = New<CatModule>();
    factory->Init();
    AddModule(factory, true, false, false);
}

void UMain::SetUpCanvas() {
    if (const auto canvas = SceneObject::Find("URoot/Canvas"))
        _baseModule->SetCanvasScale(canvas->GetComponent<CanvasScaler>());
}

void UMain::StartProc() {
    ZLogger::Info("NativeProxy Init");
    NativeProxy::Init(sceneObject())
        ->NCallCheckUpdateDownload(NativeProxy::CommonCallNative("SdkManager.getIsDowningApk", ""));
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
    ZLogger::Info("[UMain] Destroy begin");

    // A script can ask for the teardown before its module has been registered.
    if (const auto lua = std::exchange(_luaModule, nullptr)) {
        RemoveModule(lua);
        lua->Destroy();
    }
    AppBase::Destroy();
    _baseModule = nullptr;
    ZLogger::Info("[UMain] base Destroy Finished");

    UIResLoadMgr::Instance()->UnRegAtlasRequestOP();
    UIResLoadMgr::Instance()->ReleaseAllRes();
    ZLogger::Info("[UMain] UIResLoadMgr Destroy Finished");
    ShaderManager::Instance()->Destroy();
    ZLogger::Info("[UMain] ShaderManager Destroy Finished");
    DestroyImmediate(UMainData::keepme());
    UMainData::setKeepme(nullptr);
    ZLogger::Info("[UMain] UMainData.keepme Destroy Finished");
}

void UMain::RestartDriver() {
    CoroutineHelper::Instance()->StartCoroutine(ReturnToLauncher());
}

Routine UMain::ReturnToLauncher() {
    co_await WaitFrames(3);
    if (!IsDestroyed())
        DestroyImmediate(sceneObject());
    co_await WaitFrames(3);
    SceneLoader::LoadScene("Driver");
}

void UMain::RestartLua() {
    CoroutineHelper::Instance()->StartCoroutine(ReloadScripts());
}

Routine UMain::ReloadScripts() {
    const Ref<LuaModule> lua = _luaModule;
    if (!lua)
        co_return;
    co_await NextFrame();
    if (!IsTornDown())
        lua->Destroy();
    co_await NextFrame();
    if (IsTornDown())
        co_return;
    PBFileManager::Instance()->Init(Next(&UMain::ReopenScriptBundle));
}

void UMain::ReopenScriptBundle() {
    LuaFileManager::Instance()->Init(Next(&UMain::RestartLuaModule));
}

void UMain::RestartLuaModule() {
    _luaModule->Init({_luaModule, &LuaModule::StartGame}, nullptr);
}

} // namespace Vesk
