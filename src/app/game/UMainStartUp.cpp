#include "app/game/UMain.h"
#include "core/android/NativeProxy.h"
#include "core/device/DevBaseConfig.h"
#include "core/device/DevProperty.h"
#include "core/events/EventDispatcher.h"
#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/game/GameDefine.h"
#include "core/game/UMainData.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionEntry.h"
#include "core/versions/GameVersionMgr.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "launcher/driver/DriverCommPaths.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverVersionMgr.h"
#include "launcher/update/DLCUpdaterVIP.h"
#include "launcher/update/GameUpdateRun.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/GameVersionMgrHelper.h"
#include "launcher/update/UMainHelper.h"
#include "pathfinding/grid/JPSMgr.h"
#include "platform/io/File.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "resources/code/LuaFileManager.h"
#include "resources/code/PBFileManager.h"
#include "resources/code/ShaderManager.h"
#include "resources/data/SerializerUtils.h"
#include "resources/manager/ResManager.h"
#include "resources/simple/SimpleLoader.h"
#include "ui/tools/RMUniBGLoader.h"
#include "ui/tools/UniBG.h"
#include "ui_presentation/loading/GameLoadingHelper.h"
#include "ui_presentation/loading/GameLoadingView.h"

namespace Vesk {

namespace {

using enum GameLoadingTaskType;
using TextLists = SerializerUtils::TextLists;

/// The launcher leaves this file when the installed application has changed.
constexpr std::string_view NewApplicationMarker = "appGRV_local.txt";
/// The share of the critical resources that the common atlases have.
constexpr float AtlasShare = 0.6f;
/// The share of the game's start that "StepInit" has.
constexpr float ScriptShare = 0.9f;

void Report(GameLoadingTaskType task, float progress) {
    // Scripts may begin by dropping the events of the scripts before them, and the loading screen's listener would go
    // with theirs while the start still reports to it: the bar would stop short. Its subscription is renewed, which
    // keeps it once.
    GameLoadingView::Instance()->Init();
    EventDispatcher::TriggerEvent(GameLoadingEvent::TaskProgUpdated, task, progress);
}

/// Leaves `text` alone when there is no list.
Routine LoadVersionList(bool prefersDownloaded, std::shared_ptr<std::string> text) {
    const auto take = [text](Any result) {
        if (result.IsNone())
            return;
        if (auto list = SimpleLoader::GetText(result))
            *text = std::move(*list);
        else
            ZLogger::Error("GameVersion文件数据获取错误 ({0})", result.TypeName());
        SimpleLoader::DestroyTextAsset(result);
    };
    return SimpleLoader::Load(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath), take, nullptr,
                              prefersDownloaded);
}

/// Empty for a list that is missing or damaged.
TextLists ReadLists(const Any& asset, std::string_view wrongKind) {
    const auto file = As<TextAsset>(asset.object());
    if (!file) {
        if (!asset.IsNone())
            ZLogger::Error(wrongKind, asset.TypeName());
        return {};
    }
    const Any lists = SerializerUtils::BinaryDerialize(file->bytes());
    SimpleLoader::DestroyTextAsset(asset);
    return SerializerUtils::ToTextLists(lists).value_or(TextLists());
}

void TakeVariantList(Any asset) {
    ResManager::Instance()->resVarianter()->SetVariantInfo(ReadLists(asset, "资源变种文件数据获取错误 ({0})"));
}

void TakeDependencyList(Any asset) {
    ResManager::Instance()->resDepender()->SetDependInfo(ReadLists(asset, "资源依赖文件数据获取错误 ({0})"));
}

void OfferStoreUpdate(const std::string& storeVersion) {
    // The publisher's texts may hold escapes already, so they go in as they are.
    std::string texts = Format("[\"{0}\"", GameVersionMgr::GetNumByVersion(storeVersion));
    for (const char* key :
         {"AndroidUpdateTitile", "AndroidUpdateContent", "AndroidUpdateOkTxt", "AndroidUpdateCancelTxt"})
        texts += Format(",\"{0}\"", TPHelper::I18NGetContent(key));
    UMain::AskAndroid("SdkManager.HaiWaiCheckAppVersion", texts + ']');
}

/// `gameVersion` is the number of the installed update, or 0 when updates are not checked.
std::string PublishVersion(int gameVersion) {
    const std::string application = UMain::AskAndroid("UtilsManager.getVersionName", "");
    GameDefine::GAME_VERSION = Format("{0}.{1}", application.empty() ? "9.0.0" : application, gameVersion);
    ZLogger::WarningNoStack("GameVersion: {0}", GameDefine::GAME_VERSION);
    ApmSystem::gameVersion = GameDefine::GAME_VERSION;
    return GameDefine::GAME_VERSION;
}

/// The first copy of the shipped list goes in whole or not at all: a part of it would pass for what is installed on the
/// next start, and every other file would be downloaded again.
void CopyShippedList(const std::string& path, std::string_view text) {
    try {
        WriteFileAtomically(path, AsBytes(text), GameVersionMgr::LOCALGAMEVERSIONFILE_TMPEXT);
    } catch (const std::exception& error) {
        ZLogger::Error("CreateTxtFile Failed, file: {0}({1})", path, error);
    }
}

/// The launcher's background is still on screen when the game takes over, and from then on the resource manager
/// serves it; it finds the file only through the game's list, which does not carry the launcher's own files.
void AdoptLauncherBackground() {
    const std::string path = TPHelper::GetTPPath(DriverCommPaths::DriverLoadingBGFilePath);
    const Ref<DriverVersionEntry> entry = DriverVersionMgr::Instance()->GetServerVersionEntry(path);
    if (!entry)
        return;
    GameVersionMgr::Instance()->AddLoadResVer(New<GameResVerEntry>(path, entry->version(), entry->byteSize(),
                                                                   entry->svnVersion(), GameResVerEntry::RT_NECESSARY));
}

} // namespace

std::string UMain::AskAndroid(const std::string& method, const std::string& argsJson) {
    try {
        return NativeProxy::CommonCallNative(method, argsJson);
    } catch (const std::exception& error) {
        ZLogger::Error("[UMain] Android call {0} error ({1})", method, error.what());
        return {};
    }
}

Routine UMain::HandleGameStart() {
    co_await InitGameVersionMgr();
    if (const auto storeVersion = GameVersionMgr::Instance()->GetServerConfigValue("checkASU")) {
        OfferStoreUpdate(*storeVersion);
        co_await NextFrame();
    }
    while (DevBaseConfig::GetIsDowningApk())
        co_await NextFrame();
    DLCUpdaterVIP::simLogRespond = [](int code, const std::string& message) { ApmSystem::SendAP(code, message); };
    DLCUpdaterVIP::switchCdn = [] { UMainHelper::SwitchCdn(); };
    co_await UIResLoadMgr::Instance()->IEPrepareFont(TPHelper::GetTPMapPath(GameCommPaths::FontFilePath));
    co_await HandleGameLoadingViewShow();
    co_await GamePrepare();
    if (DriverConfig::isCheckUpdate)
        co_await UpdateGameReses();
    GameLoadingView::Instance()->ClearViewGO();
    GameInitLoad();
}

Routine UMain::UpdateGameReses() {
    // The run reports, asks and shows through the main component only while it lasts.
    GameUpdater::InitUpdater();
    GameUpdater::simLogRespond = [](int code, const std::string& message) { ApmSystem::SendAP(code, message); };
    GameUpdateRun::showConfirm = {this, &UMain::ShowConfirmView};
    GameUpdateRun::hideConfirm = {this, &UMain::HideConfirmView};
    co_await GameUpdateRun::UpdateGameReses(_isAppGRV);
    GameUpdateRun::showConfirm = nullptr;
    GameUpdateRun::hideConfirm = nullptr;
    GameUpdater::simLogRespond = nullptr;
}

Routine UMain::HandleGameLoadingViewShow() {
    GameLoadingView::Instance()->Init();
    const auto coverCanvas = [self = Ref(this)] {
        UniBG::Instance()->DestroyBG(std::exchange(self->_canvasBG, nullptr));
    };
    co_await UIResLoadMgr::Instance()->IEPrepareLoadView(TPHelper::GetTPMapPath(GameCommPaths::FirstLoadViewFilePath),
                                                         coverCanvas);
}

Routine UMain::InitGameVersionMgr() {
    const auto versions = GameVersionMgr::Instance();
    const std::string listPath =
        PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath_local));
    const std::string markerPath = PathUtils::GetPDResRealFilePath(NewApplicationMarker);
    versions->InitLocalGameVerionFilePath(listPath);
    const bool hasList = FileUtils::IsFileExists(listPath);
    const std::string installed = hasList ? FileUtils::ReadTxtFromFile(listPath).value_or("") : "";

    const auto shipped = std::make_shared<std::string>();
    if (FileUtils::IsFileExists(markerPath)) {
        _isAppGRV = hasList;
        co_await LoadVersionList(false, shipped);
        // The marker stays until the merged list is on the disk: a start that went by the list from before the
        // change would fetch again what the application ships, and take the files just deleted for installed.
        if (versions->InitLocalVersion(*shipped, installed))
            FileUtils::DeleteFile(markerPath);
    } else if (hasList) {
        versions->InitLocalVersion(installed);
        // A downloaded file that has gone from the device would be read from the application's older copy for good.
        co_await LoadVersionList(false, shipped);
        if (!shipped->empty())
            versions->ForgetLostResources(*shipped);
    } else {
        co_await LoadVersionList(false, shipped);
        if (!shipped->empty())
            CopyShippedList(listPath, *shipped);
        versions->InitLocalVersion(*shipped);
    }

    const auto newest = std::make_shared<std::string>();
    co_await LoadVersionList(true, newest);
    versions->InitServerVersion(*newest);
    if (DLCUpdaterVIP::GetCurrentDLC() > DLCUpdaterVIP::GetMaxDLC())
        versions->MarkConfig("dlcVersion", std::to_string(DLCUpdaterVIP::GetMaxDLC()));
}

Routine UMain::GamePrepare() {
    ZLogger::Info("Begin Load VarFile");
    co_await SimpleLoader::Load(TPHelper::GetTPPath(GameCommPaths::ABVarListFilePath), TakeVariantList, nullptr, true);
    ZLogger::Info("Begin Load DepFile");
    co_await SimpleLoader::Load(TPHelper::GetTPPath(GameCommPaths::ABDepListFilePath), TakeDependencyList, nullptr,
                                true);
    // The shader list is marked under its variant name, which the device's level decides.
    ResManager::Instance()->SetResVarLevel(UMainHelper::CheckResVarLevel());
    ResManager::Instance()->AddDependedRes(GameCommPaths::ShaderListFileResPath);
    UMainData::extraResType = UMainHelper::CheckExtraResType();
    GameVersionMgr::needCheckUpdate = GameVersionMgrHelper::NeedCheckUpdate;
}

void UMain::GameInitLoad() {
    const Ref<GameLoadingView> view = GameLoadingView::Instance();
    view->SetNotice(TPHelper::I18NGetContent("GameNotice"));
    view->SetTaskProgresses({UISADepFile, ShaderList, GameCritRes, GameInit}, {0.1f, 0.1f, 0.6f, 0.2f});
    view->SetShowNoticeState(true);
    view->SetVersion(PublishVersion(DriverConfig::isCheckUpdate ? DriverVersionMgr::Instance()->localGVVersion() : 0));

    ZLogger::Info("Begin Load SADepFile");
    Report(UISADepFile, 0);
    ResManager::Instance()->SimLoadRes(TPHelper::GetTPPath(GameCommPaths::SADepListFileResPath),
                                       Next(&UMain::OnUISADepFileLoaded));
}

void UMain::OnUISADepFileLoaded(Ref<EngineObject> asset) {
    UIResLoadMgr::Instance()->SetUISADepends(ReadLists(asset, "界面图集依赖文件数据获取错误 ({0})"));
    UIResLoadMgr::Instance()->InitUISAManager();
    Report(UISADepFile, 1);
    Report(ShaderList, 0);
    ZLogger::Info("Begin Load Shader");
    ShaderManager::Instance()->Init(Next(&UMain::OnShaderLoaded));
}

void UMain::OnShaderLoaded() {
    Report(ShaderList, 1);
    Report(GameCritRes, 0);
    ZLogger::Info("Begin Load Atlas");
    LoadAtlas();
}

void UMain::LoadAtlas() {
    _atlasTotalCount = static_cast<int>(GameCommPaths::PartAtlasNames.size());
    _atlasCount = 0;
    UIResLoadMgr::Instance()->PrepareAtlas(GameCommPaths::AtlasBasePath, GameCommPaths::PartAtlasNames,
                                           Next(&UMain::OnAtlasLoaded), Next(&UMain::OnSingleAtlasLoaded));
}

void UMain::OnSingleAtlasLoaded() {
    Report(GameCritRes, static_cast<float>(++_atlasCount) / _atlasTotalCount * AtlasShare);
}

void UMain::OnAtlasLoaded() {
    Report(GameCritRes, AtlasShare);
    ZLogger::Info("Begin Load JPS");
    JPSMgr::LoadTotal(Next(&UMain::OnJPSLoaded));
}

void UMain::OnJPSLoaded() {
    Report(GameCritRes, 0.65f);
    ZLogger::Info("Begin Load PB");
    PBFileManager::Instance()->Init(Next(&UMain::OnPBLoadHandler));
}

void UMain::OnPBLoadHandler() {
    Report(GameCritRes, 0.7f);
    ZLogger::Info("Begin Load Lua");
    LuaFileManager::Instance()->Init(Next(&UMain::OnLuaLoadHandler));
}

void UMain::OnLuaLoadHandler() {
    Report(GameCritRes, 1);
    Report(GameInit, 0);
    GameLuaInit();
}

void UMain::GameLuaInit() {
    ZLogger::Info("Begin GameLuaInit");
    AdoptLauncherBackground();
    // The loading screens that the scripts bind from here on still compare their download tip with the installed
    // version, which goes with the launcher's lists: a new, empty instance would give 0.
    GameLoadingHelper::installedGameVersion = [installed = DriverVersionMgr::Instance()->localGVVersion()] {
        return installed;
    };
    DriverVersionMgr::Release();
    UniBG::Instance()->SetBGLoader(New<RMUniBGLoader>());
    const auto lua = _luaModule = New<LuaModule>();
    _settingsBeforeScripts = ScriptSettings::Current();
    lua->Init(Next(&UMain::GameBaseInit), Next(&UMain::ProcessBarUpdate));
    if (!IsTornDown())
        AddModule(lua, true, true, true);
}

void UMain::ProcessBarUpdate(float progress) {
    Report(GameInit, progress * ScriptShare);
}

void UMain::GameBaseInit() {
    _hasFinishedStart = true;
    Report(GameInit, ScriptShare);
    ZLogger::Info("Begin GameBaseInit");
    ResManager::Instance()->Clearup();
    Report(GameInit, 0.98f);
    ZLogger::Info("DeviceInfo Update");
    DevProperty::UpdateDeviceInfo();
    Report(GameInit, 1);
    GameLoadingView::Instance()->SetActive(true, false);
    DestroyConfirmView();
    if (const auto lua = _luaModule)
        lua->StartGame();
}

} // namespace Vesk
