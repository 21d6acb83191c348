#include "app/AppFixture.h"
#include "app/game/UMain.h"
#include "core/events/EventDispatcher.h"
#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/game/GameDefine.h"
#include "core/game/StrForCS.h"
#include "core/game/UMainData.h"
#include "core/logging/ZLogger.h"
#include "core/scene/ShaderUtils.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "diagnostics/statistics/FPSUtil.h"
#include "diagnostics/statistics/Logger.h"
#include "diagnostics/telemetry/ApmSystem.h"
#include "launcher/driver/DriverVersionMgr.h"
#include "platform/assets/Resources.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Input.h"
#include "platform/device/Settings.h"
#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/FrameLoop.h"
#include "platform/scene/ManualFrames.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "resources/manager/ResManager.h"
#include "resources/manager/ResManagerConfig.h"
#include "support/Content.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/RefusingAllocator.h"
#include "support/Script.h"
#include "support/Served.h"
#include "ui_presentation/loading/GameLoadingHelper.h"
#include "ui_presentation/loading/GameLoadingTaskType.h"
#include "ui_presentation/loading/GameLoadingView.h"
#include "ui_presentation/media/VideoVariants.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

namespace Vesk {

namespace {

using testing::ElementsAre;

const std::string Variant = "ArborThemePark/mmo/";

constexpr const char* Scripts = R"(
    native = require "native"
    note = native.StrForCS.AddStr
    function StepInit(step) return step / 2 end
    for _, name in ipairs {"StartGame", "DestroyGame", "ExitGame", "OnLowMemoryProc", "OnApplicationFocusProc", "OnApplicationPauseProc"} do
        _G[name] = function() note(name) end
    end
    function Update() end
    FixedUpdate, LateUpdate = Update, Update
    function destroyMain() native.EngineObject.DestroyImmediate(native.SceneObject.Find("Main")) end
)";

struct StartUpTest : testing::Test {
    /// `changes` replace the sources of the same path, or join them.
    void PackGame(const std::string& moreScript = "", const Testing::Sources& changes = {}) {
        Testing::Sources sources = {
            {Variant + "abVarList.ab/list.lists", "{}"},
            {Variant + "abDepList.ab/list.lists", "{}"},
            {Variant + "saDepList.ab/list.lists", "{}"},
            {"Arbor/Shaders/AllShader.ab/CurShaderVariants.asset", R"({"$type": "ShaderVariantCollection"})"},
            {"Arbor/Shaders/ShaderList.ab/ShaderList.template", R"({"components": [{"$type": "AssetList"}]})"},
            {"Arbor/PB/pb.ab/login.pb", "\n\r\n\vlogin.proto"}, // A schema of no types.
            {"Arbor/Lua/lua.ab/bundle.json", R"({"scramble": true})"},
            {"Arbor/Lua/lua.ab/x.LuaStart.lua", Scripts + moreScript},
            {TPHelper::GetTPMapPath(GameCommPaths::FontFilePath) + "/U-SourceHanSansCN-Normal.ttf",
             ReadTextFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")},
            {TPHelper::GetTPMapPath(GameCommPaths::FirstLoadViewFilePath) + "/UFirstLoadView.template", "{}"},
        };
        for (const auto& change : changes)
            if (const auto same = std::ranges::find(sources, change.first, &Testing::Sources::value_type::first);
                same != sources.end())
                *same = change;
            else
                sources.push_back(change);
        std::string list = "#version,10000,0,0\n#config,checkASU:1.2\n";
        for (const auto& [path, content] : sources)
            list += path.substr(0, path.find(".ab/")) + ".ab,md5,1,1\n";
        sources.emplace_back(Variant + "GameVersion.ab/GameVersion.txt", list);
        Testing::Pack(sources);
    }

    /// A start that asks a server for files waits with the clock still while it is answered.
    /// Takes the built-in bundle away, so that the package has no launcher's scene and a return to it ends with the
    /// teardown, each load that is tried saying so.
    static void DropTheLaunchersScene() {
        if (const Ref<Bundle> builtin = Resources::BuiltinBundle())
            builtin->Unload(true);
        std::filesystem::remove(Application::packagePath() + "/" + std::string(Resources::BundleName));
    }

    void Launch(bool asksServer = false) {
        Ref<Transform> layer;
        for (const char* name : {"URoot", "Canvas", "TopLayer"}) {
            const Ref<Transform> child = SceneObject::Create(name)->transform();
            child->SetParent(std::exchange(layer, child));
        }
        EventDispatcher::AddEventListener(GameLoadingEvent::TaskProgUpdated, hearProgress);
        const auto object = SceneObject::Create("Main");
        object->tag = "MainCamera";
        object->AddComponent<Camera>();
        main = object->AddComponent<UMain>();
        const auto isStarted = [&] { return !main || Contains(progress, "GameInit 1"); };
        if (asksServer)
            Testing::RunUntilServed(isStarted, 0.05f);
        else
            RunUntil(isStarted, 0.05f);
    }

    /// What the scripts noted since the test began: the table of shared texts only grows.
    static std::vector<std::string> Notes() {
        std::vector<std::string> notes = StrForCS::GetAllStr();
        notes.erase(notes.begin(), notes.begin() + firstNote);
        return notes;
    }

    /// Until the result goes, no file grows past so many bytes, as on a device whose storage is full.
    [[nodiscard]] static auto LimitFileSizes(rlim_t bytes) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const auto previousSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit full = limit;
        full.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        return ScopeExit([limit, previousSignal] {
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, previousSignal);
        });
    }

    StartUpTest() { firstNote = std::ssize(StrForCS::GetAllStr()); }
    /// Ends the game as at quit, so that the next test starts it afresh.
    ~StartUpTest() override {
        Testing::EndGame();
        // The dispatcher outlives the test, and the listener holds it.
        EventDispatcher::RemoveEventListener(GameLoadingEvent::TaskProgUpdated, hearProgress);
    }

    static inline ptrdiff_t firstNote = 0;
    const Testing::LogCapture log;
    std::vector<std::string> progress;
    const Delegate<void(GameLoadingTaskType, float)> hearProgress = [this](GameLoadingTaskType task, float value) {
        progress.push_back(Format("{0} {1:0.##}", task, value));
    };
    Ref<UMain> main;
};

struct Fault {
    std::string name;
    /// A file to spoil, or a script to add.
    std::string subject;
    std::string line;
    std::vector<std::string> calls;
};

std::string NameOf(const testing::TestParamInfo<Fault>& info) {
    return info.param.name;
}

struct ScriptFaultTest : StartUpTest, testing::WithParamInterface<Fault> {};
struct FileFaultTest : StartUpTest, testing::WithParamInterface<std::tuple<Fault, bool, bool>> {};
struct InstalledListTest : StartUpTest, testing::WithParamInterface<bool> {};
struct ConfirmWithoutViewTest : StartUpTest, testing::WithParamInterface<std::string> {};
struct ScriptRestartTest : StartUpTest, testing::WithParamInterface<std::string> {};

} // namespace

TEST_F(StartUpTest, ReachesStartGameRunsAndTearsDownOnce) {
    std::string offer;
    AndroidActivity::currentActivity = New<AndroidActivity>();
    AndroidActivity::currentActivity->DefineJson("SdkManager.HaiWaiCheckAppVersion",
                                                 [&](const std::string& texts) { return offer = texts; });
    PackGame(R"lua(
        assert(native.PBFileManager.Instance:GetPBBytes("login") == "\n\r\n\vlogin.proto")
        assert(CS_luaHelper:DoString("native.Console.Log('said') return 1, 'a'", true) == " [Log]: said\n( 1  a )")
        CS_luaHelper:RegisterLPEG()
        assert(require "lpeg" and require "pb" and require "rapidjson" and require "ffi")
    )lua");
    EXPECT_EQ(AsText(*FileUtils::ReadBinFromFile(PathUtils::GetSAResRealFilePath("Arbor/Lua/lua.ab"))).find("StepInit"),
              std::string::npos);
    FrameLoop::NotifyLowMemory();
    Launch();
    EXPECT_THAT(progress, ElementsAre("UISADepFile 0", "UISADepFile 1", "ShaderList 0", "ShaderList 1", "GameCritRes 0",
                                      "GameCritRes 0.2", "GameCritRes 0.4", "GameCritRes 0.6", "GameCritRes 0.6",
                                      "GameCritRes 0.65", "GameCritRes 0.7", "GameCritRes 1", "GameInit 0",
                                      "GameInit 0.45", "GameInit 0.9", "GameInit 0.98", "GameInit 1"));
    EXPECT_THAT(offer, testing::StartsWith(R"(["102","AndroidUpdateTitile",)"));
    EXPECT_THAT(GameDefine::GAME_VERSION, testing::EndsWith(".0"));
    EXPECT_EQ(log.Count("AllShader"), 0);
    EXPECT_TRUE(UIResLoadMgr::Instance()->font());
    EXPECT_TRUE(UIResLoadMgr::Instance()->loadViewGO());
    EXPECT_TRUE(VideoVariants::resPath && VideoVariants::filePathOrUrl && VideoVariants::url)
        << "videos play the variants that the update flow picks";
    EXPECT_TRUE(GameLoadingHelper::installedGameVersion) << "the download tip knows the installed version";

    FrameLoop::NotifyPause(true);
    InputFeed::SetKey(Key::Escape, true);
    StepFrames(120);
    main->RestartLua();
    RunUntil([] { return Notes().size() == 5; });
    EXPECT_FLOAT_EQ(GameLoadingView::Instance()->progress(), 0.5f) << "the restart shows the first StepInit's value";
    FrameLoop::Quit();
    EXPECT_THAT(Notes(), ElementsAre("StartGame", "OnApplicationPauseProc", "ExitGame", "DestroyGame", "StartGame",
                                     "DestroyGame"));
    EXPECT_FALSE(UMainData::keepme());
}

// The teardown put the launcher's log mask back halfway, so its last steps' lines were dropped under a mask that the
// game had opened: the log ended at the actor pool, as if the teardown had stopped there.
TEST_F(StartUpTest, TheTeardownLogsItsLastStepsBeforeTheLaunchersMaskComesBack) {
    PackGame("native.ZLogger.SetLogLevels(63)");
    Launch();
    FrameLoop::Quit();
    for (const char* step : {"[UMain] base Destroy Finished", "[UMain] ShaderManager Destroy Finished",
                             "[UMain] UMainData.keepme Destroy Finished"})
        EXPECT_EQ(log.Count(step), 1) << step;
    EXPECT_FALSE(BaseLogger::IsEnabled(LogLevel::INFO)) << "the launcher's mask is back";
}

// The quit key was read after the scripts' frame call, so a LateUpdate that raised each frame kept it from ever
// reaching them.
TEST_F(StartUpTest, TheQuitKeyStillReachesTheScriptsWhenTheirLateUpdateRaises) {
    PackGame("function LateUpdate() error 'a broken frame' end");
    Launch();
    InputFeed::SetKey(Key::Escape, true);
    StepFrames(2);
    EXPECT_THAT(Notes(), ElementsAre("StartGame", "ExitGame"));
    EXPECT_GE(log.Count("a broken frame"), 1);
}

TEST_F(StartUpTest, AProgressCallbackThatRaisesStillEndsTheScriptsStart) {
    PackGame();
    Launch();
    // The script bundle stays open once the game has started, so a second host can start from it.
    EXPECT_TRUE(Testing::Script().Run("return native.LuaModule.LuaLoader('x.LuaStart') ~= nil").Get<bool>());
    int finished = 0;
    const auto lua = New<LuaModule>();
    lua->Init([&] { ++finished; }, [](float) { throw Error("the bar is gone"); });
    RunUntil([&] { return finished > 0; }, 0.05f);
    StepFrames(3);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(lua->IsPrepared());
    EXPECT_EQ(log.Count("the bar is gone"), 1);
    lua->Destroy();
}

// A VM short of memory fails anywhere from its making to the entry module and its steps, and its start still ends in
// the completion callback that the start-up waits for: it once stopped with the error inside the script loader's
// callback, and the loading view stayed for good.
TEST_F(StartUpTest, AScriptStartShortOfMemoryStillEndsInItsCallback) {
    PackGame();
    Launch();
    Testing::RefusingAllocator allocator;
    for (int64_t refusal = 0;; refusal += 1 + refusal / 16) {
        allocator.Arm(refusal);
        int finished = 0;
        const auto lua = New<LuaModule>();
        lua->Init([&] { ++finished; }, nullptr);
        RunUntil([&] { return finished > 0; }, 0.05f);
        EXPECT_EQ(finished, 1) << "refusal " << refusal;
        const bool refused = allocator.refused;
        lua->Destroy();
        allocator.Disarm();
        if (!refused || HasFailure())
            break;
    }
    EXPECT_GE(log.Count("Lua Init failed"), 1);
}

// What the first scripts set on the engine, the log and the frame-rate meter outlived them: scripts started anew, and
// the launcher returned to, found the game time stopped by a pause menu, the log and its reports muted, the reports
// naming the last login until the next one, and the meter paused by a scene load that the restart cut short.
TEST_P(ScriptRestartTest, LeavesNoSettingOfTheScriptsBehind) {
    // The package has no launcher's scene, so a return to it ends with the teardown.
    DropTheLaunchersScene();
    const LogLevel reportedLevels = ApmSystem::GetSendLogLevel();
    ApmSystem::SetServerID(0);
    ApmSystem::SetUID("");
    PackGame("local way = '" + GetParam() + R"lua('
        local restarted = native.GameDefine.GAME_VERSION == 'restarted'
        native.ZLogger.Warning("a warning, restarted: " .. tostring(restarted))
        note(("time scale %g, fixed step %g, log written %s"):format(native.Time.timeScale, native.Time.fixedDeltaTime,
            tostring(native.ZLogger.GetWriteState())))
        local frames = 0
        function Update()
            frames = frames + 1
            if not restarted and frames == 2 then
                native.Time.timeScale, native.Time.fixedDeltaTime = 0, 0.05
                native.ZLogger.SetWriteState(false)
                native.ZLogger.SetLogLevels(native.LogLevel.NONE)
                native.ApmSystem.SetSendLogLevel(native.LogLevel.NONE)
                native.ApmSystem.SetServerID(7)
                native.ApmSystem.SetUID('a player')
                native.PerformanceManager():BeginLoadScene()
                native.GameDefine.GAME_VERSION = 'restarted'
                native.ShaderUtils.SetShaderFind(function(name) return nil end)
                native.Logger.ActionError = function(text) end
                local main = native.SceneObject.Find('Main'):GetComponent(native.UMain)
                main[way](main)
            end
        end
    )lua");
    Launch();
    const bool isNewStart = GetParam() == "RestartLua";
    RunUntil([&] { return isNewStart ? Notes().size() == 5 : !main; }, 0.05f);
    StepFrames(10);
    const std::string found = "time scale 1, fixed step 0.02, log written true";
    if (isNewStart) {
        EXPECT_THAT(Notes(), ElementsAre(found, "StartGame", "DestroyGame", found, "StartGame"));
        EXPECT_EQ(log.Count("a warning, restarted: true"), 1);
    }
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_TRUE(ZLogger::GetWriteState());
    EXPECT_TRUE(BaseLogger::IsEnabled(LogLevel::WARNING));
    EXPECT_EQ(ApmSystem::GetSendLogLevel(), reportedLevels);
    EXPECT_EQ(std::pair(ApmSystem::GetServerID(), ApmSystem::GetUID()), std::pair(0, std::string()))
        << "the reports no longer name the last login";
    EXPECT_FALSE(FPSUtil::IsPaused());
    // A script's shader finder and statistics log, which once stayed installed and answered nothing, for good. Back
    // at the launcher, the shader manager has let its list go: the launcher's shaders are no misses of it, to warn of.
    const int misses = log.Count("在ShaderList中找不到shader：UI/Default");
    EXPECT_TRUE(ShaderUtils::Find("UI/Default")) << "the shader manager finds shaders again";
    if (!isNewStart)
        EXPECT_EQ(log.Count("在ShaderList中找不到shader：UI/Default"), misses);
    Logger::Error("a statistics error");
    EXPECT_EQ(log.Count("a statistics error"), 1);
}

INSTANTIATE_TEST_SUITE_P(, ScriptRestartTest, testing::Values("RestartLua", "RestartDriver"),
                         [](const auto& info) { return info.param; });

// Scripts that stop every task as they are torn down stopped the restart that was tearing them down, and no scripts
// came back: the game stood still under the loading view.
TEST_F(StartUpTest, ScriptsThatStopEveryTaskInTheirTeardownStillRestart) {
    const std::string version = GameDefine::GAME_VERSION;
    const ScopeExit restore([&] { GameDefine::GAME_VERSION = version; });
    for (const char* stop : {"native.CoroutineHelper.Instance:StopAllCoroutines()",
                             "native.CoroutineHelper.Instance:DestroyCoroutineCore('MainCoroutine')"}) {
        SCOPED_TRACE(stop);
        firstNote = std::ssize(StrForCS::GetAllStr());
        progress.clear();
        GameDefine::GAME_VERSION = version;
        PackGame(Format(R"lua(
            function DestroyGame()
                note("DestroyGame")
                {0}
            end
            local frames = 0
            function Update()
                frames = frames + 1
                if native.GameDefine.GAME_VERSION ~= 'restarted' and frames == 2 then
                    native.GameDefine.GAME_VERSION = 'restarted'
                    native.SceneObject.Find('Main'):GetComponent(native.UMain):RestartLua()
                end
            end
        )lua",
                        stop));
        Launch();
        // The new scripts start once workers have read their bundles, which takes no fixed number of frames.
        RunUntil([] { return Notes().size() == 3; }, 0.05f);
        EXPECT_THAT(Notes(), ElementsAre("StartGame", "DestroyGame", "StartGame"));
        Testing::EndGame();
    }
}

TEST_F(StartUpTest, ASecondReturnToTheLauncherIsIgnored) {
    // The package has no launcher's scene, so each load that is tried says so.
    DropTheLaunchersScene();
    PackGame();
    Launch();
    main->RestartDriver();
    main->RestartDriver();
    StepFrames(10);
    EXPECT_FALSE(main) << "the main component's object is gone";
    EXPECT_EQ(log.Count("No open bundle has the scene \"Driver\""), 1);
}

// A start object, or a scene loaded over the game's, that holds a copy of the main component: the copy made its own
// persistent root over the first's and ran the start again beside the game, and its teardown took the root, and the
// shared services, from the game that goes on.
TEST_F(StartUpTest, ASecondMainComponentIsRefusedAndLeavesTheGameWhole) {
    PackGame();
    Launch();
    const Ref<SceneObject> keepme = UMainData::keepme();
    const Ref<SceneObject> copy = SceneObject::Create("Copy");
    copy->AddComponent<UMain>();
    EXPECT_EQ(log.Count("a main component runs already"), 1);
    StepFrames(30);
    EXPECT_FALSE(copy->GetComponent<UMain>()) << "the copy takes itself away";
    EXPECT_EQ(UMainData::keepme(), keepme);
    DestroyImmediate(copy);
    StepFrames(2);
    EXPECT_TRUE(keepme) << "the game's root outlives the copy";
    EXPECT_EQ(UMainData::keepme(), keepme);
    FrameLoop::Quit();
    EXPECT_THAT(Notes(), ElementsAre("StartGame", "DestroyGame"));
    EXPECT_FALSE(keepme);
}

// A script that stopped every task while the return waited its first frames left it remembered, and no later call
// went back to the launcher.
TEST_F(StartUpTest, AReturnToTheLauncherThatAScriptStoppedCanBeAskedAgain) {
    DropTheLaunchersScene();
    PackGame();
    Launch();
    main->RestartDriver();
    CoroutineHelper::Instance()->StopAllCoroutines();
    StepFrames(10);
    ASSERT_TRUE(main);
    main->RestartDriver();
    StepFrames(10);
    EXPECT_FALSE(main) << "the main component's object is gone";
    EXPECT_EQ(log.Count("No open bundle has the scene \"Driver\""), 1);
}

// Stopped once the game had gone, the return left neither the game nor the launcher.
TEST_F(StartUpTest, AReturnToTheLauncherStoppedAfterTheGameHasGoneStillLoadsIt) {
    DropTheLaunchersScene();
    PackGame();
    Launch();
    main->RestartDriver();
    StepFrames(4);
    ASSERT_FALSE(main);
    CoroutineHelper::Instance()->StopAllCoroutines();
    StepFrames(10);
    EXPECT_EQ(log.Count("No open bundle has the scene \"Driver\""), 1);
}

TEST_F(StartUpTest, AnAndroidSideWhoseCallsFailHoldsUpNothing) {
    const auto activity = AndroidActivity::currentActivity = New<AndroidActivity>();
    for (const char* method : {"SdkManager.getIsDowningApk", "SdkManager.HaiWaiCheckAppVersion",
                               "UtilsManager.getVersionName", "UtilsManager.getWifiInfo"})
        activity->DefineJson(method, [](const std::string&) -> std::string { throw Error("the SDK is not ready"); });
    PackGame();
    Launch();
    EXPECT_TRUE(Contains(progress, "GameInit 1"));
    EXPECT_EQ(GameDefine::GAME_VERSION, "9.0.0.0");
    EXPECT_EQ(log.Count("the SDK is not ready"), 4);
}

// The shader list was marked as depended on under its variant of level 0, before the device's level was set, so on a
// device of level 1 the mark named a bundle that this device never loads and missed the one that it does.
TEST_F(StartUpTest, TheShaderListIsMarkedAsDependedOnInTheDevicesVariant) {
    for (const bool astc : {false, true}) {
        SCOPED_TRACE(astc);
        progress.clear();
        Settings::Set("device.supportsAstc", Json(astc));
        const ScopeExit restore([] { Settings::Set("device.supportsAstc", Json()); });
        PackGame("", {{Variant + "abVarList.ab/list.lists", R"({"Arbor/Shaders/ShaderList": ["sd", "hd"]})"}});
        Launch();
        const std::string loaded = astc ? "Arbor/Shaders/ShaderList.hd" : "Arbor/Shaders/ShaderList.sd";
        const std::string other = astc ? "Arbor/Shaders/ShaderList.sd" : "Arbor/Shaders/ShaderList.hd";
        EXPECT_TRUE(ResManager::Instance()->resDepender()->IsDependedRes(loaded));
        EXPECT_FALSE(ResManager::Instance()->resDepender()->IsDependedRes(other));
        Testing::EndGame();
    }
}

TEST_F(StartUpTest, TheLaunchersBackgroundJoinsTheGamesListAndTheLaunchersListsGo) {
    PackGame();
    const std::string background = Variant + "Arbor/Driver/LoadingBG.ab";
    ASSERT_TRUE(FileUtils::CreateTxtFile(PathUtils::GetPDResRealFilePath(Variant + "DriverVersion.txt"),
                                         background + ",0123456789abcdef0123456789abcdef,4096,77\n"));
    DriverVersionMgr::Instance()->Init();
    ASSERT_TRUE(DriverVersionMgr::Instance()->GetServerVersionEntry(background));
    Launch();
    const auto entry = As<GameResVerEntry>(GameVersionMgr::Instance()->GetServerVersionEntry(background));
    ASSERT_TRUE(entry) << "the resource manager finds the background only through the game's list";
    EXPECT_EQ(entry->version, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(entry->byteSize, 4096);
    EXPECT_EQ(entry->svnVersion, 77);
    EXPECT_EQ(entry->resType(), GameResVerEntry::RT_NECESSARY);
    EXPECT_FALSE(DriverVersionMgr::Instance()->GetServerVersionEntry(background)) << "the launcher's lists are dropped";
}

// The launcher's lists go once the scripts start, and with them the installed version that the download tip compares:
// a loading screen that the scripts bound after that told every player to download the game again.
TEST_F(StartUpTest, ALoadingScreenBoundAfterTheStartStillKnowsTheInstalledVersion) {
    PackGame();
    ASSERT_TRUE(FileUtils::CreateTxtFile(PathUtils::GetPDResRealFilePath(Variant + "DriverVersion_local.txt"),
                                         Variant + "GameVersion.ab,0123456789abcdef0123456789abcdef,1,5\n"));
    DriverVersionMgr::Instance()->Init();
    ASSERT_EQ(DriverVersionMgr::Instance()->localGVVersion(), 5);
    Launch();
    const ScopeExit texts([] { TPHelper::SetI18NContent("{}"); });
    ASSERT_TRUE(TPHelper::SetI18NContent(R"({"DownloadTipsContent": "tip", "DownloadTipsCheckVersion": "5"})"));
    const Ref<SceneObject> view = SceneObject::Create("LaterLoadView");
    const Ref<SceneObject> tips = SceneObject::Create("DownloadTips");
    tips->transform()->SetParent(view->transform());
    tips->SetActive(false);
    GameLoadingView::Instance()->SetViewGO(view, nullptr);
    EXPECT_FALSE(tips->activeSelf()) << "version 5 is installed";
}

// Scripts may begin by dropping the events that earlier scripts listened to, and the loading screen's listener went
// with theirs: the rest of the start reported its progress to nobody, and the bar stopped at 80 %.
TEST_F(StartUpTest, ScriptsThatDropTheEventsAtTheirStartLeaveTheLoadingScreenItsProgress) {
    PackGame("native.Brenn.BrennEngine.Base.EventDispatcher.Cleanup()");
    const auto object = SceneObject::Create("Main");
    object->tag = "MainCamera";
    object->AddComponent<Camera>();
    main = object->AddComponent<UMain>();
    RunUntil([] { return Contains(Notes(), std::string("StartGame")); }, 0.05f);
    EXPECT_FLOAT_EQ(GameLoadingView::Instance()->progress(), 1);
}

TEST_F(StartUpTest, ScriptsLoadNothingFromTheSystemsLuaFolders) {
    const std::string folder = Application::persistentDataPath();
    // The table of texts only grows, and earlier tests of the same process may have added to it.
    const size_t before = StrForCS::GetAllStr().size();
    ASSERT_TRUE(FileUtils::CreateTxtFile(folder + "/planted.lua", "native.StrForCS.AddStr('planted ran')"));
    setenv("LUA_PATH_5_4", (folder + "/?.lua").c_str(), 1);
    setenv("LUA_CPATH_5_4", (folder + "/?.so").c_str(), 1);
    const ScopeExit restore([] {
        unsetenv("LUA_PATH_5_4");
        unsetenv("LUA_CPATH_5_4");
    });
    PackGame(R"lua(
        note(tostring(pcall(require, "planted")))
        note(package.path .. "|" .. package.cpath .. "|" .. tostring(package.loadlib))
    )lua");
    Launch();
    const std::vector<std::string> texts = StrForCS::GetAllStr();
    EXPECT_THAT(std::vector(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()),
                ElementsAre("false", "||nil", "StartGame"));
}

// An installed script bundle that no longer opens is deleted and fetched again; when the server fails too, the start
// once ended on lines that named neither the bundle nor why the scripts were missing.
TEST_F(StartUpTest, ADamagedInstalledScriptBundleThatCannotBeFetchedIsNamedWithItsCause) {
    Testing::DevServer server;
    server.SetFault("*", "404");
    const ScopeExit restore([prefix = ResManagerConfig::GetResUrl("")] { ResManagerConfig::SetUrlPrefix(prefix); });
    ResManagerConfig::SetUrlPrefix(server.Url());
    PackGame();
    ASSERT_TRUE(FileUtils::CreateTxtFile(PathUtils::GetPDResRealFilePath("Arbor/Lua/lua.ab"), "damaged"));
    Launch(true);
    EXPECT_THAT(Notes(), testing::IsEmpty());
    EXPECT_EQ(log.Count("The script bundle Arbor/Lua/lua.ab gives no x.LuaStart, so the game cannot start: the device "
                        "has no current copy, and the server did not give one"),
              1);
    EXPECT_EQ(log.Count("StartGame failed"), 1);
}

TEST_P(ScriptFaultTest, EndsInOrder) {
    PackGame(GetParam().subject);
    Launch();
    StepFrames(5);
    EXPECT_EQ(Notes(), GetParam().calls);
    EXPECT_GE(log.Count(GetParam().line), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , ScriptFaultTest,
    testing::Values(
        Fault{"EntryFails", "error 'broken'", "Lua Init failed", {"DestroyGame"}},
        Fault{"NoStepInit", "StepInit = nil", "StartGame failed", {"DestroyGame"}},
        Fault{"NotANumber", "function StepInit() return 0/0 end", "StepInitCoroutine failed", {"DestroyGame"}},
        Fault{"NeverDone",
              "function StepInit(i) if i >= 100 then note(tostring(i)) end return 0.99 end",
              "StepInitCoroutine failed",
              {"100", "DestroyGame"}},
        Fault{"NoUpdate", "Update = nil", "comparison not pass!!", {"StartGame"}},
        // Each frame's call of the hook that is missing names it.
        Fault{"NoFixedUpdate", "FixedUpdate = nil", "LuaError: The scripts define no FixedUpdate", {"StartGame"}},
        // Scripts that raise on reading a global never set once failed the whole start for a missing hook.
        Fault{"StrictGlobals",
              "OnLowMemoryProc = nil setmetatable(_G, {__index = function(_, name) error('undeclared ' .. name) end})",
              "comparison not pass!!",
              {"StartGame"}},
        // So too for the Android entry's table, whose field once stopped the start when it raised on being read.
        Fault{"StrictNativeInterface",
              "NativeInterface = setmetatable({}, {__index = function(_, name) error('undeclared ' .. name) end})",
              "NativeInterface.HandleNativeCall cannot be read",
              {"StartGame"}},
        Fault{"DestroyedInStepInit",
              "function StepInit() destroyMain() return 1 end",
              "GameVersion: 9.0.0.0",
              {"DestroyGame"}},
        Fault{"DestroyedInUpdate", "Update = destroyMain", "GameVersion: 9.0.0.0", {"StartGame", "DestroyGame"}},
        // Stopping every task stops the start's as well, which once left the game waiting for ever without a word.
        Fault{"StopsEveryTask",
              "function StepInit() native.CoroutineHelper.Instance:StopAllCoroutines() return 0.5 end",
              "The task that runs StepInit was stopped",
              {"DestroyGame"}},
        Fault{
            "DestroysTheTaskCore",
            "function StepInit(i) if i == 2 then native.CoroutineHelper.Instance:DestroyCoroutineCore('MainCoroutine') "
            "end return 0.5 end",
            "The task that runs StepInit was stopped",
            {"DestroyGame"}},
        // The restart ended the first start, whose last steps once never ran, so that the start never finished.
        Fault{"RestartedInStepInit",
              "local restarting function StepInit() if restarting then return 0.5 end "
              "if native.GameDefine.GAME_VERSION == 'restarted' then return 1 end "
              "native.GameDefine.GAME_VERSION, restarting = 'restarted', true note('restart') "
              "native.SceneObject.Find('Main'):GetComponent(native.UMain):RestartLua() return 0.5 end",
              "GameVersion: 9.0.0.0",
              {"restart", "DestroyGame", "StartGame"}}),
    NameOf);

TEST_P(FileFaultTest, TheChainGoesOn) {
    const auto& [fault, isMissing, hasActivity] = GetParam();
    AndroidActivity::currentActivity = hasActivity ? New<AndroidActivity>() : nullptr;
    PackGame();
    const std::string file = PathUtils::GetSAResRealFilePath(fault.subject);
    ASSERT_TRUE(isMissing ? FileUtils::DeleteFile(file) : FileUtils::CreateTxtFile(file, "damaged"));
    Launch();
    EXPECT_EQ(Notes(), fault.calls);
    EXPECT_GE(log.Count(fault.line), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , FileFaultTest,
    testing::Combine(
        testing::Values(
            Fault{"Versions", Variant + "GameVersion.ab", "GameVersion.ab)", {"StartGame"}},
            Fault{"Font", TPHelper::GetTPMapPath(GameCommPaths::FontFilePath), "Font load error", {"StartGame"}},
            Fault{"View",
                  TPHelper::GetTPMapPath(GameCommPaths::FirstLoadViewFilePath),
                  "UFirstLoadView.ab)",
                  {"StartGame"}},
            Fault{"Variants", Variant + "abVarList.ab", "abVarList.ab)", {"StartGame"}},
            Fault{"Dependencies", Variant + "abDepList.ab", "abDepList.ab)", {"StartGame"}},
            Fault{"AtlasList", Variant + "saDepList.ab", "saDepList", {"StartGame"}},
            Fault{"Shaders", "Arbor/Shaders/AllShader.ab", "Load AllShader Error!", {"StartGame"}},
            Fault{"ShaderList", "Arbor/Shaders/ShaderList.ab", "ShaderList", {"StartGame"}},
            Fault{"Schemas", "Arbor/PB/pb.ab", "Arbor/PB/pb", {"StartGame"}},
            Fault{"Scripts",
                  "Arbor/Lua/lua.ab",
                  "The script bundle Arbor/Lua/lua.ab gives no x.LuaStart, so the game cannot start: the copy on the "
                  "device is missing, does not open",
                  {}}),
        testing::Bool(), testing::Bool()),
    [](const auto& info) {
        return Format("{0}_{1}_{2}", std::get<0>(info.param).name, std::get<1>(info.param) ? "Missing" : "Damaged",
                      std::get<2>(info.param) ? "Activity" : "Alone");
    });

TEST_P(InstalledListTest, ADamagedOneIsLoggedAndReplacedOnlyAfterAnApplicationChange) {
    const bool hasApplicationChanged = GetParam();
    PackGame();
    const std::string installed =
        PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath_local));
    const std::string marker = PathUtils::GetPDResRealFilePath("appGRV_local.txt");
    ASSERT_TRUE(FileUtils::CreateTxtFile(installed, "damaged"));
    if (hasApplicationChanged)
        ASSERT_TRUE(FileUtils::CreateTxtFile(marker, ""));
    Launch();
    EXPECT_THAT(Notes(), ElementsAre("StartGame"));
    EXPECT_EQ(log.Count("非法的版本信息字符串"), 1);
    EXPECT_FALSE(FileUtils::IsFileExists(marker));
    EXPECT_EQ(FileUtils::ReadTxtFromFile(installed)->find("Arbor/Lua/lua.ab") != std::string::npos,
              hasApplicationChanged)
        << "the shipped list is merged in only when the application has changed";
}

// A device that fills up while the first start copies the shipped list once kept a part of it, which the next start
// took for what is installed: every other file of the game was then downloaded again.
TEST_F(StartUpTest, AFirstCopyOfTheShippedListThatCannotBeWrittenWholeLeavesNone) {
    PackGame();
    const std::string installed =
        PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath_local));
    // Files grow to 64 bytes at most, far less than the list.
    const auto restore = LimitFileSizes(64);
    Launch();
    EXPECT_FALSE(FileUtils::IsFileExists(installed)) << FileUtils::ReadTxtFromFile(installed).value_or("");
    EXPECT_FALSE(FileUtils::IsFileExists(AtomicTemporaryPath(installed, ".dlt4")));
}

// The mark of a new application went once its list and the installed one had been merged, whether the merge reached
// the disk or not: a device full at that moment had the next start go by the list from before the change, and fetch
// again what the application ships.
TEST_F(StartUpTest, AnApplicationChangeWhoseMergedListCannotBeWrittenIsMergedAgainAtTheNextStart) {
    PackGame();
    const std::string installed =
        PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath_local));
    const std::string marker = PathUtils::GetPDResRealFilePath("appGRV_local.txt");
    const std::string before = "#version,9000,0,0\n";
    ASSERT_TRUE(FileUtils::CreateTxtFile(installed, before));
    ASSERT_TRUE(FileUtils::CreateTxtFile(marker, ""));
    {
        const auto restore = LimitFileSizes(64);
        Launch();
    }
    EXPECT_THAT(Notes(), ElementsAre("StartGame"));
    EXPECT_EQ(FileUtils::ReadTxtFromFile(installed), before);
    EXPECT_TRUE(FileUtils::IsFileExists(marker));
}

INSTANTIATE_TEST_SUITE_P(, InstalledListTest, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "AfterAnApplicationChange" : "Alone");
});

// The update run waits for the confirm of its dialogs, so a dialog whose template cannot be loaded once left it waiting
// for ever. Each request now confirms itself after its countdown, or at once without one, one at a time as on the
// dialog, and a hide drops the one counting down; the load is not tried again for the requests that come later.
TEST_P(ConfirmWithoutViewTest, EachRequestStillEndsInItsCallback) {
    PackGame();
    const std::string dialog = TPHelper::GetTPMapPath(GameCommPaths::FirstConfirmViewFilePath);
    if (GetParam() == "NotATemplate")
        Testing::Pack({{dialog + "/UFirstConfirmView.txt", "not a dialog"}});
    else if (GetParam() == "Damaged")
        ASSERT_TRUE(FileUtils::CreateTxtFile(PathUtils::GetSAResRealFilePath(dialog), "damaged"));
    Launch();

    std::vector<std::string> confirmed;
    const auto note = [&](std::string name) { return [&, name] { confirmed.push_back(name); }; };
    // A callback that raises once stranded every request after it.
    main->ShowConfirmView(
        "Prompt", "No Wi-Fi", "Continue",
        [&] {
            confirmed.push_back("continue");
            throw Error("the confirm raised");
        },
        0);
    main->ShowConfirmView("Prompt", "Download failed", "Retry", note("retry"), 5);
    RunUntil([&] { return log.Count("MainConfirmView文件数据获取错误") > 0; }, 0.05f);
    EXPECT_THAT(confirmed, ElementsAre("continue"));
    main->ShowConfirmView("Prompt", "Download failed again", "Retry", note("hidden"), 1);
    main->ShowConfirmView("Prompt", "Still failing", "Retry", note("later"), 1);
    StepFrames(40, 0.05f);
    EXPECT_THAT(confirmed, ElementsAre("continue"));
    RunUntil([&] { return confirmed.size() == 2; }, 0.05f);
    main->HideConfirmView();
    RunUntil([&] { return confirmed.size() == 3; }, 0.05f);
    StepFrames(40, 0.05f);
    EXPECT_THAT(confirmed, ElementsAre("continue", "retry", "later"));
    EXPECT_EQ(log.Count("MainConfirmView文件数据获取错误"), 1);
    EXPECT_EQ(log.Count("without the dialog, confirmed by its countdown"), 4);
    EXPECT_EQ(log.Count("the confirm raised"), 1);

    // Nobody can press the missing dialog's button, so a countdown without end held up every request after it.
    main->ShowConfirmView("Prompt", "Wait for ever", "Retry", note("endless"), INFINITY);
    main->ShowConfirmView("Prompt", "After it", "Retry", note("after"), 0);
    RunUntil([&] { return confirmed.size() == 5; }, 0.05f);
    EXPECT_THAT(confirmed, ElementsAre("continue", "retry", "later", "endless", "after"));

    // The start's end destroys the dialog with what it still holds.
    main->ShowConfirmView("Prompt", "Left over", "Retry", note("destroyed"), 1);
    main->DestroyConfirmView();
    StepFrames(40, 0.05f);
    EXPECT_EQ(confirmed.size(), 5);
}

INSTANTIATE_TEST_SUITE_P(, ConfirmWithoutViewTest, testing::Values("Missing", "Damaged", "NotATemplate"),
                         [](const auto& info) { return info.param; });

// A script that stops every task while the dialog loads, or while a request counts down without it, left the queue
// looking busy: no later request was ever shown or confirmed, and the update run waited on it for good.
TEST_F(StartUpTest, ConfirmRequestsStillEndAfterAScriptStoppedEveryTask) {
    PackGame();
    Launch();
    std::vector<std::string> confirmed;
    const auto note = [&](std::string name) { return [&, name] { confirmed.push_back(name); }; };
    main->ShowConfirmView("Prompt", "Loading the dialog", "Retry", note("loading"), 0.5f);
    CoroutineHelper::Instance()->StopAllCoroutines();
    StepFrames(5, 0.05f);
    main->ShowConfirmView("Prompt", "After the stop", "Retry", note("after"), 0.5f);
    RunUntil([&] { return confirmed.size() == 2; }, 0.05f);
    main->ShowConfirmView("Prompt", "Counting down", "Retry", note("counting"), 0.5f);
    StepFrames(2, 0.05f);
    CoroutineHelper::Instance()->StopAllCoroutines();
    main->ShowConfirmView("Prompt", "Next", "Retry", note("next"), 0.5f);
    RunUntil([&] { return confirmed.size() == 4; }, 0.05f);
    EXPECT_THAT(confirmed, ElementsAre("loading", "after", "counting", "next"));
}

} // namespace Vesk
