#include "launcher/driver/Driver.h"

#include "core/files/PathUtils.h"
#include "launcher/driver/DriverConfig.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/RectTransform.h"
#include "platform/crypto/Md5.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Camera.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "resources/data/AssetList.h"
#include "resources/simple/SimpleDownloader.h"
#include "support/Content.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <filesystem>

extern "C" int vesk_patch_ran = 0;

namespace Vesk::Testing {

/// What the test patch redirects.
PATCHABLE int PatchTarget(int value);
int PatchTarget(int value) {
    return value + 1;
}

namespace {

using namespace testing;

const std::string Variant = "ArborThemePark/mmo/";

std::string HostOf(const DevServer& server) {
    std::string url = server.Url();
    url = url.substr(url.find("://") + 3);
    url.pop_back();
    return url;
}

std::string Md5Of(ByteView bytes) {
    Md5 md5;
    md5.Add(bytes);
    return md5.Finish();
}

struct Scenario {
    std::string name;
    /// A fault of the first server, and the path that it strikes.
    std::string fault;
    std::string path = "*";
};

/// A package with an address list of two servers, and the servers with a newer launcher list, archive and patch.
struct DriverFixture : Test {
    void SetUp() override {
        // The tests keep the clock still, so that no download gives up on a server that a loaded machine holds back;
        // the tries then follow one another without a pause.
        SimpleDownloader::RETRY_WAITTIME = 0;
        AndroidActivity::currentActivity = New<AndroidActivity>();
        Settings::Set("telemetry.apmHost", HostOf(backup));
        Settings::Set("telemetry.apmKey", "0123456789abcdef0");
        const std::string base = "http://" + HostOf(first);
        Pack({{"UrlList_Android.txt",
               Format(R"({{"baseUrl": "{0}", "configFileUrl": "{0}/config.txt?v={{0}}", "updateUrl": "{0}/{{1}}/res",
                   "updatePackageUrl": "{0}/{{1}}/pkg", "useBackup": "{1}|{2}", "gameReleaseVersion": "1"}})",
                      base, HostOf(first), HostOf(backup))},
              {Variant + "DriverVersion.txt", "arbor.jar," + Md5Of(AsBytes("jar v1")) + ",6,1"},
              {"arbor.jar", "jar v1"},
              {Variant + "GameVersion.ab/GameVersion.txt", "#version,1,0,0"},
              {"builtin.ab/UGameStart.scene",
               R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"$type": "Camera"}]}]})"}});

        const Bytes patch =
            CodePatch::Stamp(ReadFile(BuildPath("patches/vesk-test-patch-good.so")), CodePatch::ProgramBuildId());
        const TemporaryFolder staging;
        const PackedContent server = Pack({{Variant + "GameVersion.ab/GameVersion.txt", "#version,2,0,0"},
                                           {"Arbor/Code/Mend.ab/MendP_1.bytes.bytes", std::string(AsText(patch))}},
                                          staging.path());
        const Bytes& gameList = server.files.at(Variant + "GameVersion.ab");
        const Bytes& mend = server.files.at("Arbor/Code/Mend.ab");
        const std::string list =
            Format("{0}GameVersion.ab,{1},{2},12\narbor.jar,{3},6,3\nArbor/Code/Mend.ab,{4},{5},4", Variant,
                   Md5Of(gameList), gameList.size(), Md5Of(AsBytes("jar v2")), Md5Of(mend), mend.size());
        for (DevServer* host : {&first, &backup}) {
            host->Serve("config.txt", "default v2\n");
            host->Serve("v2/res/" + Variant + "DriverVersion.txt", list);
            host->Serve("v2/res/" + Variant + "GameVersion_12.ab", gameList);
            host->Serve("v2/res/arbor_3.jar", "jar v2");
            host->Serve("v2/res/Arbor/Code/Mend_4.ab", mend);
        }
    }

    void TearDown() override { SimpleDownloader::RETRY_WAITTIME = retryWait; }

    /// Starts the launcher, which goes on as frames run.
    static void Start() {
        const Ref root = SceneObject::Create("URoot");
        root->AddComponent<RectTransform>();
        root->AddComponent<CanvasScaler>();
        const Ref object = SceneObject::Create("Driver");
        object->SetActive(false);
        const Ref driver = object->AddComponent<Driver>();
        driver->uDriverRoot = root;
        driver->STARTGAME_NAME = "Brenn.Plugins.Utils.AssetList";
        object->SetActive(true);
    }

    /// Until the launcher has put the stand-in main component on the camera.
    static void WaitForTheHandOver() {
        RunUntil([] { return Camera::main() && Camera::main()->sceneObject()->GetComponent<AssetList>(); }, 0);
    }

    bool UsesTheBackup() const {
        return DriverConfig::urlList && DriverConfig::urlList->baseUrl == "http://" + HostOf(backup);
    }

    static float Progress() {
        const Ref<Driver> driver = SceneManager::FindComponents(TypeRef(&TypeOf<Driver>())).empty()
                                       ? nullptr
                                       : As<Driver>(SceneManager::FindComponents(TypeRef(&TypeOf<Driver>()))[0]);
        return driver ? driver->progress() : -1;
    }

    const float retryWait = SimpleDownloader::RETRY_WAITTIME;
    const LogCapture log;
    DevServer first;
    DevServer backup;
};

struct DriverTest : DriverFixture, WithParamInterface<Scenario> {
    void SetUp() override {
        DriverFixture::SetUp();
        if (!GetParam().fault.empty())
            first.SetFault(GetParam().path, GetParam().fault);
    }
};

TEST_P(DriverTest, BringsTheLauncherFilesUpToDateAndHandsOver) {
    Start();
    if (GetParam().fault == "stall") {
        // The stalled tries give up on the clock, which moves only from the first of them until the launcher turns to
        // the backup server: the requests to that meet a still clock again.
        RunUntil([&] { return !first.Requests(GetParam().path).empty(); }, 0);
        RunUntil([&] { return UsesTheBackup(); }, 0.05f);
    }
    WaitForTheHandOver();
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath("arbor.jar")), "jar v2");
    EXPECT_EQ(PatchTarget(2), 6) << "the downloaded patch is in effect";
    EXPECT_EQ(vesk_patch_ran, 1);
    EXPECT_THAT(ReadTextFile(PathUtils::GetPDResRealFilePath(Variant + "DriverVersion_local.txt")),
                HasSubstr("arbor.jar," + Md5Of(AsBytes("jar v2")) + ",6,3"));
    EXPECT_FALSE(SceneObject::Find("Driver")) << "the launcher destroys itself";
    if (!GetParam().fault.empty()) {
        EXPECT_TRUE(UsesTheBackup());
        RunUntil(
            [&] {
                for (const DevServer::Request& report : backup.Requests("/api/apm/"))
                    if (report.fields.at("code") == "1016")
                        return true;
                return false;
            },
            0);
    }
}

INSTANTIATE_TEST_SUITE_P(, DriverTest,
                         Values(Scenario{"Healthy", ""}, Scenario{"FirstServerAnswers404", "404"},
                                Scenario{"FirstServerCorruptsALauncherFile", "corrupt", "/v2/res/arbor_3.jar"},
                                Scenario{"FirstServerStalls", "stall", "/v2/res/" + Variant + "DriverVersion.txt"}),
                         [](const TestParamInfo<Scenario>& info) { return info.param.name; });

// Only the first answer to "checkAppReady" counts; a second answer once started the game twice.
TEST_F(DriverFixture, ASecondAnswerOfTheAndroidSideStartsNothing) {
    AndroidActivity::currentActivity->Define("checkAppReady", [](const std::vector<Any>& arguments) {
        const std::string callback = arguments.at(1).Get<std::string>();
        AndroidActivity::currentActivity->Send(callback, "");
        AndroidActivity::currentActivity->Send(callback, "");
        return Any();
    });
    Start();
    WaitForTheHandOver();
    StepFrames(30);
    int startScenes = 0;
    for (const Ref<Scene>& scene : SceneManager::GetScenes())
        startScenes += scene->name == "UGameStart";
    EXPECT_EQ(startScenes, 1);
    EXPECT_EQ(SceneManager::FindComponents(TypeRef(&TypeOf<AssetList>())).size(), 1u) << "one main component";
}

// A data folder that takes no file (here a file stands where its folder should be; on a device, a read-only file
// system) once ended the start at 5% when the release check could not write its copies. Now each write names its
// cause and the start goes on to the retry dialog of the launcher list, which cannot be stored either.
TEST_F(DriverFixture, ADataFolderThatTakesNoFileEndsOnTheRetryDialogNotAStillScreen) {
    std::filesystem::create_directories(Application::persistentDataPath());
    std::filesystem::remove_all(PathUtils::resRoot());
    WriteFileAtomically(PathUtils::resRoot(), AsBytes(std::string_view("not a folder")));
    Start();
    RunUntil([&] { return log.Count("下载DriverVersion成功、但写入本地失败") > 0; }, 0);
    EXPECT_GE(Progress(), 25);
    EXPECT_GT(log.Count("UrlList_Android.txt(Not a directory)"), 0);
    for (const std::string& line : log.lines())
        if (line.find("CreateBinFile Failed") != std::string::npos)
            EXPECT_THAT(line, Not(HasSubstr("No such file or directory"))) << "the cause is named";
    std::filesystem::remove(PathUtils::resRoot());
}

// An address list that is not JSON once had the launcher ask an empty address for its configuration for ever. A damaged
// copy in the persistent folder now gives way to the package's; a damaged package's ends on a dialog that says so.
TEST_F(DriverFixture, ADamagedAddressListInTheDataFolderGivesWayToThePackages) {
    const std::string persistent = PathUtils::GetPDResRealFilePath("UrlList_Android.txt");
    const std::string broken = R"({"baseUrl": "http://)";
    std::filesystem::create_directories(PathUtils::resRoot());
    WriteFileAtomically(persistent, AsBytes(broken));
    Start();
    WaitForTheHandOver();
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath("arbor.jar")), "jar v2");
    EXPECT_NE(ReadTextFile(persistent), broken) << "the release check puts the package's copy back";
}

TEST_F(DriverFixture, AnAddressListThatIsNotJsonInThePackageEndsOnADialog) {
    WriteFileAtomically(Application::packagePath() + "/UrlList_Android.txt", AsBytes(std::string_view("not json")));
    Start();
    RunUntil([&] { return log.Count("DownloadFailedInfo(524)") > 0; }, 0.05f);
    StepFrames(200, 0.05f);
    EXPECT_EQ(log.Count("DownloadFailedInfo(524)"), 1);
    EXPECT_GT(log.Count("names no configuration address"), 0);
    EXPECT_EQ(log.Count("Is a directory"), 0);
    EXPECT_THAT(first.Requests(), IsEmpty());
}

} // namespace
} // namespace Vesk::Testing
