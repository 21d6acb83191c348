#include "launcher/driver/Driver.h"

#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/DriverConfirmView.h"
#include "launcher/driver/DriverLoadView.h"
#include "platform/assets/TextAsset.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/RectTransform.h"
#include "platform/crypto/Md5.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Camera.h"
#include "platform/io/Binary.h"
#include "platform/io/File.h"
#include "platform/object/CodePatch.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "resources/data/AssetList.h"
#include "resources/simple/SimpleDownloader.h"
#include "support/Content.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/Telemetry.h"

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
        // Earlier tests, their clock held still, leave the report pool full and the live limit used up: a report that
        // a test waits for would leave a second at a time behind theirs.
        DrainReportPool();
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
        list = Format("{0}GameVersion.ab,{1},{2},12\narbor.jar,{3},6,3\nArbor/Code/Mend.ab,{4},{5},4", Variant,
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

    /// Starts the launcher, which goes on as frames run; with an intro video that has told it that it plays.
    static Ref<Driver> Start(bool isLoadDll = false, bool isVideoPlaying = false) {
        const Ref root = SceneObject::Create("URoot");
        root->AddComponent<RectTransform>();
        root->AddComponent<CanvasScaler>();
        const Ref object = SceneObject::Create("Driver");
        object->SetActive(false);
        const Ref driver = object->AddComponent<Driver>();
        driver->uDriverRoot = root;
        driver->isLoadDll = isLoadDll;
        driver->STARTGAME_NAME = "Brenn.Plugins.Utils.AssetList";
        driver->SetPlayingVPState(isVideoPlaying);
        object->SetActive(true);
        return driver;
    }

    static bool HasHandedOver() { return Camera::main() && Camera::main()->sceneObject()->GetComponent<AssetList>(); }

    /// Until the launcher has put the stand-in main component on the camera.
    static void WaitForTheHandOver() { RunUntil(HasHandedOver, 0); }

    static size_t StartScenes() {
        return std::ranges::count_if(SceneManager::GetScenes(),
                                     [](const Ref<Scene>& scene) { return scene->name == "UGameStart"; });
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

    /// Serves a launcher list in place of the one that both servers give.
    void ServeList(DevServer& host, std::string_view text) {
        host.Serve("v2/res/" + Variant + "DriverVersion.txt", text);
    }

    /// Serves a code module of this payload, listed at this version, from both servers.
    void ServeModule(const std::string& payload, int svn) {
        const TemporaryFolder staging;
        const PackedContent packed = Pack({{"Arbor/Code/VeskGame.ab/VeskGame.bytes", payload}}, staging.path());
        const Bytes& module = packed.files.at("Arbor/Code/VeskGame.ab");
        for (DevServer* host : {&first, &backup}) {
            ServeList(*host,
                      Format("{0}\nArbor/Code/VeskGame.ab,{1},{2},{3}", list, Md5Of(module), module.size(), svn));
            host->Serve(Format("v2/res/Arbor/Code/VeskGame_{0}.ab", svn), module);
        }
    }

    const float retryWait = SimpleDownloader::RETRY_WAITTIME;
    /// The launcher list that both servers give.
    std::string list;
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
    if (GetParam().fault.empty())
        for (const std::string& file :
             {Variant + "GameVersion_12.ab", std::string("arbor_3.jar"), std::string("Arbor/Code/Mend_4.ab")})
            EXPECT_EQ(first.Requests("/v2/res/" + file).size(), 1u)
                << file << ": a file that passes its check is not fetched again";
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

struct ListCase {
    std::string name;
    /// What the servers give in place of the launcher list, from the list they give.
    std::function<void(DriverFixture&)> spoil;
    std::string archive;
    /// Why the first server's list failed, as the failure line tells it; empty when it did not fail.
    std::string cause;
};

struct DriverListTest : DriverFixture, WithParamInterface<ListCase> {};

// A launcher list that left a critical file out once retried its download for ever, since no copy could pass a check
// against an entry that is not there; so did one that spelt its digests in capitals, against which the received files
// were compared letter for letter; one that named the data folder itself failed its write for ever; an error page
// in its place was kept as an empty list, and an empty file was taken for one; and sizes at the ends of their type
// drove the progress far past its mark. An empty folder left where a launcher file or its temporary copy goes barred
// the write on every retry, and every start.
TEST_P(DriverListTest, AnOddLauncherListStillEndsInTheHandOver) {
    GetParam().spoil(*this);
    Start();
    float highest = 0;
    RunUntil(
        [&] {
            highest = std::max(highest, Progress());
            return Camera::main() && Camera::main()->sceneObject()->GetComponent<AssetList>();
        },
        0);
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath("arbor.jar")), GetParam().archive);
    EXPECT_LE(highest, 100);
    EXPECT_EQ(log.Count("UpdateFailedInfo1(538)"), 0);
    // A list that is no list came with a request that succeeded, whose empty error text the line once carried.
    if (!GetParam().cause.empty())
        EXPECT_EQ(log.Count(Format("错误信息：{0}", GetParam().cause)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , DriverListTest,
    Values(ListCase{"WithoutTheArchive",
                    [](DriverFixture& test) {
                        std::vector<std::string> lines = Split(test.list, '\n');
                        std::erase_if(lines, [](const std::string& line) { return line.starts_with("arbor.jar,"); });
                        for (DevServer* host : {&test.first, &test.backup})
                            test.ServeList(*host, Join(lines, "\n"));
                    },
                    "jar v1"},
           ListCase{"WithPathsThatNameNoFile",
                    [](DriverFixture& test) {
                        const std::string md5 = Md5Of({});
                        for (DevServer* host : {&test.first, &test.backup})
                            test.ServeList(*host, Format("{0}\n,{1},0,1\n.,{1},0,1\nArbor/,{1},0,1", test.list, md5));
                    },
                    "jar v2"},
           ListCase{"WithSizesAtTheEndsOfTheirType",
                    [](DriverFixture& test) {
                        std::string text = Replace(test.list, ",6,3", ",-2147483648,3");
                        const size_t size = text.find(",12\n");
                        const size_t start = text.rfind(',', size - 1);
                        text.replace(start, size - start, ",2147483647");
                        for (DevServer* host : {&test.first, &test.backup})
                            test.ServeList(*host, text);
                    },
                    "jar v2"},
           ListCase{"WithDigestsInCapitals",
                    [](DriverFixture& test) {
                        std::vector<std::string> lines = Split(test.list, '\n');
                        for (std::string& line : lines) {
                            std::vector<std::string> parts = Split(line, ',');
                            parts[1] = ToUpper(parts[1]);
                            line = Join(parts, ",");
                        }
                        for (DevServer* host : {&test.first, &test.backup})
                            test.ServeList(*host, Join(lines, "\n"));
                    },
                    "jar v2"},
           ListCase{"AnErrorPageOnTheFirstServer",
                    [](DriverFixture& test) { test.ServeList(test.first, "<html><body>Not here</body></html>"); },
                    "jar v2", "34 bytes that hold no line of a launcher list"},
           ListCase{"AnEmptyListOnTheFirstServer", [](DriverFixture& test) { test.ServeList(test.first, ""); },
                    "jar v2", "0 bytes that hold no line of a launcher list"},
           // Not the list but the install: empty folders where launcher files and their temporary copies go.
           ListCase{"WithEmptyFoldersWhereTheFilesGo",
                    [](DriverFixture&) {
                        for (const std::string& path :
                             std::vector<std::string>{"arbor.jar/a/b", "arbor.jar.dlt3", Variant + "GameVersion.ab",
                                                      Variant + "GameVersion.ab.dlt3/c"})
                            std::filesystem::create_directories(PathUtils::GetPDResRealFilePath(path));
                    },
                    "jar v2"}),
    [](const TestParamInfo<ListCase>& info) { return info.param.name; });

// A package of a new release, told by its address list, brings its own launcher files: a file that an earlier release
// downloaded stays only where it is newer than the package's copy, and keeps its entry; the rest give way to the
// package's, and the package's address list replaces the old release's.
TEST_F(DriverFixture, ANewReleaseKeepsOnlyTheDownloadedLauncherFilesNewerThanItsOwn) {
    const std::string older = "Arbor/Driver/Older.ab", newer = "Arbor/Driver/Newer.ab",
                      dropped = "Arbor/Driver/Dropped.ab";
    const std::string shipped = Md5Of(AsBytes("shipped"));
    Pack({{Variant + "DriverVersion.txt",
           Format("arbor.jar,{0},6,1\n{1},{2},7,5\n{3},{2},7,5", Md5Of(AsBytes("jar v1")), older, shipped, newer)}});
    const std::pair<std::string, std::string> installed[] = {
        {older, Format("{0},{1},3,3", older, Md5Of(AsBytes("old")))},
        {newer, Format("{0},{1},3,9", newer, Md5Of(AsBytes("new")))},
        {dropped, Format("{0},{1},4,2", dropped, Md5Of(AsBytes("gone")))},
    };
    std::vector<std::string> lines;
    for (const auto& [path, line] : installed) {
        WriteFileAtomically(PathUtils::GetPDResRealFilePath(path), AsBytes(path));
        lines.push_back(line);
    }
    const std::string localList = PathUtils::GetPDResRealFilePath(Variant + "DriverVersion_local.txt");
    WriteFileAtomically(localList, AsBytes(Join(lines, "\n")));
    const std::string addresses = ReadTextFile(Application::packagePath() + "/UrlList_Android.txt");
    const std::string persistentAddresses = PathUtils::GetPDResRealFilePath("UrlList_Android.txt");
    WriteFileAtomically(persistentAddresses,
                        AsBytes(Replace(addresses, R"("gameReleaseVersion": "1")", R"("gameReleaseVersion": "0")")));

    Start();
    WaitForTheHandOver();
    EXPECT_FALSE(std::filesystem::exists(PathUtils::GetPDResRealFilePath(older)));
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath(newer)), newer);
    EXPECT_FALSE(std::filesystem::exists(PathUtils::GetPDResRealFilePath(dropped)));
    const std::string merged = ReadTextFile(localList);
    EXPECT_THAT(merged, HasSubstr(Format("{0},{1},7,5", older, shipped)));
    EXPECT_THAT(merged, HasSubstr(installed[1].second));
    EXPECT_THAT(merged, Not(HasSubstr(dropped)));
    EXPECT_EQ(ReadTextFile(persistentAddresses), addresses);
}

// A new release's merge that takes away the launcher text table an earlier release downloaded leaves the package's
// table in its place, and the launcher's dialogs show the package's texts from then on.
TEST_F(DriverFixture, ANewReleaseThatTakesAwayTheDownloadedTextTableShowsThePackagesTexts) {
    const std::string table = "ArborThemePark/cn/Arbor/Driver/INContent.ab";
    const PackedContent shipped = Pack({{table + "/texts.json", R"({"Prompt": "new release"})"}});
    Pack({{Variant + "DriverVersion.txt", Format("arbor.jar,{0},6,1\n{1},{2},{3},5", Md5Of(AsBytes("jar v1")), table,
                                                 Md5Of(shipped.files.at(table)), shipped.files.at(table).size())}});
    const PackedContent downloaded =
        Pack({{table + "/texts.json", R"({"Prompt": "old release"})"}}, PathUtils::resRoot());
    WriteFileAtomically(
        PathUtils::GetPDResRealFilePath(Variant + "DriverVersion_local.txt"),
        AsBytes(Format("{0},{1},{2},3", table, Md5Of(downloaded.files.at(table)), downloaded.files.at(table).size())));
    const std::string addresses = ReadTextFile(Application::packagePath() + "/UrlList_Android.txt");
    WriteFileAtomically(PathUtils::GetPDResRealFilePath("UrlList_Android.txt"),
                        AsBytes(Replace(addresses, R"("gameReleaseVersion": "1")", R"("gameReleaseVersion": "0")")));

    Start();
    WaitForTheHandOver();
    EXPECT_FALSE(std::filesystem::exists(PathUtils::GetPDResRealFilePath(table)));
    EXPECT_EQ(TPHelper::I18NGetContent("Prompt"), "new release");
}

// A launcher file that cannot be written (here a file stands where its folder goes) is no update: the start waits on
// the retry dialog, and goes on once a retry has written it.
TEST_F(DriverFixture, ALauncherFileThatCannotBeWrittenHoldsTheStartUntilARetryWritesIt) {
    const std::string blocked = "Blocked/Tips.ab";
    for (DevServer* host : {&first, &backup}) {
        ServeList(*host, Format("{0}\n{1},{2},4,2", list, blocked, Md5Of(AsBytes("tips"))));
        host->Serve("v2/res/Blocked/Tips_2.ab", "tips");
    }
    std::filesystem::create_directories(PathUtils::resRoot());
    const std::string inTheWay = PathUtils::GetPDResRealFilePath("Blocked");
    WriteFileAtomically(inTheWay, AsBytes(std::string_view("in the way")));
    Start();
    RunUntil([&] { return log.Count("UpdateFailedInfo1(538)") > 0 || HasHandedOver(); }, 0);
    EXPECT_FALSE(HasHandedOver());
    EXPECT_EQ(log.Count("UpdateFailedInfo1(538)"), 1);
    std::filesystem::remove(inTheWay);
    // The dialog's countdown retries.
    RunUntil(HasHandedOver, 0.1f);
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath(blocked)), "tips");
}

// The loading view's progress moves on by the bytes of the launcher files as they come, one file after the other, and
// never goes back on its way to the hand-over.
TEST_F(DriverFixture, TheProgressOnlyGoesForwardWhileALauncherFileComesSlowly) {
    first.SetFault("/v2/res/arbor_3.jar", "slow", 2);
    // The view outlives each launcher, and shows where the last one ended until this one moves it.
    DriverLoadView::Instance()->SetProgress(0);
    Start();
    std::vector<float> shown;
    RunUntil(
        [&] {
            if (const float progress = Progress(); progress >= 0 && (shown.empty() || shown.back() != progress))
                shown.push_back(progress);
            return HasHandedOver();
        },
        0);
    EXPECT_TRUE(std::ranges::is_sorted(shown)) << testing::PrintToString(shown);
    EXPECT_TRUE(std::ranges::any_of(shown, [](float progress) { return progress > 40 && progress < 72; }))
        << "the bar moves on between its marks";
    EXPECT_EQ(shown.back(), 92);
}

// Nothing starts while the intro video plays: the launcher's view stays hidden and no server is asked.
TEST_F(DriverFixture, TheLauncherWaitsForTheIntroVideoToEnd) {
    const Ref driver = Start(false, true);
    StepFrames(30, 0.1f);
    EXPECT_FALSE(driver->uDriverRoot->activeSelf());
    EXPECT_THAT(first.Requests(), IsEmpty());
    driver->SetPlayingVPState(false);
    WaitForTheHandOver();
}

// The game once started as soon as an answer to "checkAppReady" came, even one that came before the question, while
// the launcher's files, its code among them, were still on their way.
// A launcher list spoilt once on its way: every launcher file was checked against it and failed, and each retry asked
// for the same file again, so the player never got past the retry dialog until a restart.
TEST_F(DriverFixture, ALauncherListSpoiltOnItsWayIsFetchedAgainOnARetry) {
    const std::string listPath = "/v2/res/" + Variant + "DriverVersion.txt";
    first.SetFault(listPath, "corrupt", static_cast<int64_t>((Variant + "GameVersion.ab,").size()) + 3, 1);
    Start();
    RunUntil([] { return Camera::main() && Camera::main()->sceneObject()->GetComponent<AssetList>(); }, 0.05f);
    EXPECT_EQ(first.Requests(listPath).size() + backup.Requests(listPath).size(), 2u);
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath(Variant + "DriverVersion.txt")), list);
}

TEST_F(DriverFixture, AnAnswerBeforeTheQuestionStartsNothing) {
    const std::string listPath = "/v2/res/" + Variant + "DriverVersion.txt";
    first.SetFault(listPath, "stall");
    const size_t startScenes = StartScenes();
    Start();
    RunUntil([&] { return !first.Requests(listPath).empty(); }, 0);
    const Ref driver = As<Driver>(SceneManager::FindComponents(TypeRef(&TypeOf<Driver>())).at(0));
    driver->callback_checkAppReady("");
    StepFrames(30, 0);
    EXPECT_EQ(StartScenes(), startScenes);
    EXPECT_EQ(log.Count("answered before it was asked"), 1);
    first.ClearFaults();
    // The stalled try gives up on the clock, which stands still again once the next try is on its way.
    RunUntil([] { return Camera::main() && Camera::main()->sceneObject()->GetComponent<AssetList>(); },
             [&] { return first.Requests(listPath).size() + backup.Requests(listPath).size() > 1 ? 0.0f : 0.05f; });
    EXPECT_EQ(StartScenes(), startScenes + 1);
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath("arbor.jar")), "jar v2");
}

// The code module was downloaded and checked before the Android side was asked, then loaded from the file as it stood
// when the answer came. A copy that changed in between now gives way to the package's.
TEST_F(DriverFixture, ACodeModuleReplacedAfterItsCheckDoesNotRun) {
    const Bytes patch =
        CodePatch::Stamp(ReadFile(BuildPath("patches/vesk-test-patch-good.so")), CodePatch::ProgramBuildId());
    const PackedContent shipped = Pack({{"Arbor/Code/VeskGame.ab/VeskGame.bytes", std::string(AsText(patch))}});
    const Bytes& module = shipped.files.at("Arbor/Code/VeskGame.ab");
    for (DevServer* host : {&first, &backup}) {
        ServeList(*host, Format("{0}\nArbor/Code/VeskGame.ab,{1},{2},5", list, Md5Of(module), module.size()));
        host->Serve("v2/res/Arbor/Code/VeskGame_5.ab", module);
    }
    const std::string persistent = PathUtils::GetPDResRealFilePath("Arbor/Code/VeskGame.ab");
    AndroidActivity::currentActivity->Define("checkAppReady", [&](const std::vector<Any>& arguments) {
        const TemporaryFolder staging;
        const PackedContent other =
            Pack({{"Arbor/Code/VeskGame.ab/VeskGame.bytes", "not the module that was checked"}}, staging.path());
        WriteFileAtomically(persistent, other.files.at("Arbor/Code/VeskGame.ab"));
        AndroidActivity::currentActivity->Send(arguments.at(1).Get<std::string>(), "");
        return Any();
    });
    Start(true);
    WaitForTheHandOver();
    EXPECT_FALSE(std::filesystem::exists(persistent));
    EXPECT_EQ(log.Count("does not match the server's list"), 1);
    EXPECT_EQ(PatchTarget(2), 6) << "the package's module is in effect";
}

// A code module that matched the server's list and still did not load was loaded from the same bytes at every retry,
// so the player stayed on the dialog after the publisher had put a working module up. A retry now asks for the list
// again and fetches the module that it names.
TEST_F(DriverFixture, ARetryOfACodeModuleThatDidNotLoadTakesTheOneThatTheServerNowLists) {
    ServeModule("no module at all", 5);
    Start(true);
    RunUntil([&] { return log.Count("DLL文件加载失败") > 0; }, 0);
    const Bytes patch =
        CodePatch::Stamp(ReadFile(BuildPath("patches/vesk-test-patch-good.so")), CodePatch::ProgramBuildId());
    ServeModule(std::string(AsText(patch)), 6);
    const std::string listPath = "/v2/res/" + Variant + "DriverVersion.txt";
    const size_t asked = first.Requests(listPath).size() + backup.Requests(listPath).size();
    // The dialog retries by itself after its seconds; the clock stands still again once the list is asked for.
    RunUntil([&] { return first.Requests(listPath).size() + backup.Requests(listPath).size() > asked; }, 0.05f);
    WaitForTheHandOver();
    EXPECT_EQ(log.Count("DLL文件加载失败"), 1);
    EXPECT_EQ(PatchTarget(2), 6) << "the module that the server now lists is in effect";
}

// The same for the package's own module, which the server's list named as it is: no copy had been downloaded, and each
// retry loaded the package's again without asking for the list.
TEST_F(DriverFixture, ARetryOfThePackagesCodeModuleThatDidNotLoadTakesTheOneThatTheServerNowLists) {
    const PackedContent shipped = Pack({{"Arbor/Code/VeskGame.ab/VeskGame.bytes", "no module at all"}});
    const Bytes& module = shipped.files.at("Arbor/Code/VeskGame.ab");
    const std::string entry = Format("Arbor/Code/VeskGame.ab,{0},{1},5", Md5Of(module), module.size());
    Pack({{Variant + "DriverVersion.txt", "arbor.jar," + Md5Of(AsBytes("jar v1")) + ",6,1\n" + entry}});
    for (DevServer* host : {&first, &backup})
        ServeList(*host, list + "\n" + entry);
    Start(true);
    RunUntil([&] { return log.Count("DLL文件加载失败") > 0; }, 0);
    EXPECT_FALSE(std::filesystem::exists(PathUtils::GetPDResRealFilePath("Arbor/Code/VeskGame.ab")))
        << "the package's module was the one loaded";
    const Bytes patch =
        CodePatch::Stamp(ReadFile(BuildPath("patches/vesk-test-patch-good.so")), CodePatch::ProgramBuildId());
    ServeModule(std::string(AsText(patch)), 6);
    // The dialog retries by itself after its seconds.
    RunUntil([&] { return HasHandedOver() || log.Count("DLL文件加载失败") > 1; }, 0.05f);
    ASSERT_EQ(log.Count("DLL文件加载失败"), 1);
    WaitForTheHandOver();
    EXPECT_EQ(PatchTarget(2), 6) << "the module that the server now lists is in effect";
}

// A return to the launcher in the same process chooses the patches again; the first pass's patch once stayed in effect
// after the server's new list had dropped it.
TEST_F(DriverFixture, APatchThatTheNextListDropsNoLongerRunsAfterAReturnToTheLauncher) {
    Start();
    WaitForTheHandOver();
    ASSERT_EQ(PatchTarget(2), 6);
    std::vector<std::string> lines = Split(list, '\n');
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("Arbor/Code/Mend.ab,"); });
    for (DevServer* host : {&first, &backup})
        ServeList(*host, Join(lines, "\n"));
    // Earlier tests of the same process may have left patches for the first pass to give back.
    const int told = log.Count("functions that an earlier pass patched run their own code again");
    Start();
    RunUntil([] { return !SceneObject::Find("Driver"); }, 0);
    EXPECT_EQ(PatchTarget(2), 3) << "the program's own code runs again";
    EXPECT_EQ(log.Count("functions that an earlier pass patched run their own code again"), told + 1);
}

// The telemetry sink outlived the game, so a return to the launcher warned that it was set already, and the warning
// went to the publisher as a report of its own at every return. The sink still reports once.
TEST_F(DriverFixture, AReturnToTheLauncherSetsItsReportSinkWithoutAWarning) {
    Start();
    WaitForTheHandOver();
    Start();
    RunUntil([] { return !SceneObject::Find("Driver"); }, 0);
    EXPECT_EQ(log.Count("RegisterLogMsgCallBack duplicate"), 0);
    const auto reportsOfTheLine = [&] {
        return std::ranges::count_if(backup.Requests("/api/apm/"), [](const DevServer::Request& report) {
            return report.fields.contains("code_msg") &&
                   report.fields.at("code_msg").find("a line after the return") != std::string::npos;
        });
    };
    ZLogger::Error("a line after the return");
    RunUntil([&] { return reportsOfTheLine() > 0; }, 0.05f);
    StepFrames(30, 0.05f);
    EXPECT_EQ(reportsOfTheLine(), 1);
}

// Only the first answer to "checkAppReady" counts; a second answer once started the game twice.
TEST_F(DriverFixture, ASecondAnswerOfTheAndroidSideStartsNothing) {
    AndroidActivity::currentActivity->Define("checkAppReady", [](const std::vector<Any>& arguments) {
        const std::string callback = arguments.at(1).Get<std::string>();
        AndroidActivity::currentActivity->Send(callback, "");
        AndroidActivity::currentActivity->Send(callback, "");
        return Any();
    });
    // The start scenes of earlier tests stay loaded, without their objects.
    const size_t startScenes = StartScenes();
    Start();
    WaitForTheHandOver();
    StepFrames(30);
    EXPECT_EQ(StartScenes(), startScenes + 1);
    EXPECT_EQ(SceneManager::FindComponents(TypeRef(&TypeOf<AssetList>())).size(), 1u) << "one main component";
}

// A launcher scene that holds a copy of the launcher's object.
TEST_F(DriverFixture, ASecondLauncherComponentStartsNothing) {
    const size_t startScenes = StartScenes();
    Start();
    Start();
    WaitForTheHandOver();
    StepFrames(30);
    EXPECT_EQ(log.Count("a launcher runs already"), 1);
    EXPECT_EQ(first.Requests("/v2/res/" + Variant + "DriverVersion.txt").size(), 1u);
    EXPECT_EQ(StartScenes(), startScenes + 1);
    EXPECT_EQ(SceneManager::FindComponents(TypeRef(&TypeOf<AssetList>())).size(), 1u) << "one main component";
    EXPECT_TRUE(SceneManager::FindComponents(TypeRef(&TypeOf<Driver>())).empty());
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

// A retry dialog that counted down after the launcher had gone once retried on the launcher that was no longer there.
TEST_F(DriverFixture, ARetryDialogThatOutlivesTheLauncherRetriesNothing) {
    for (DevServer* host : {&first, &backup})
        host->SetFault("*", "404");
    Start();
    RunUntil([&] { return log.Count("DownloadFailedInfo(524)") > 0; }, 0.05f);
    const size_t asked = first.Requests("config.txt").size() + backup.Requests("config.txt").size();
    EngineObject::Destroy(SceneObject::Find("Driver"));
    StepFrames(200, 0.05f);
    EXPECT_EQ(first.Requests("config.txt").size() + backup.Requests("config.txt").size(), asked);
    EXPECT_EQ(log.Count("has been destroyed"), 0);
}

// A launcher that wipes the data folder took the log file with it, and the lines after the wipe went nowhere.
TEST_F(DriverFixture, AWipeOfTheDataFolderGoesOnLoggingInAFreshFile) {
    ZLogger::Error("a line before the wipe");
    const Ref object = SceneObject::Create("Driver");
    object->SetActive(false);
    object->AddComponent<Driver>()->isClearPersistentData = true;
    object->SetActive(true);
    const std::optional<std::string> path = BaseLogger::GetLogFilePath();
    ASSERT_TRUE(path);
    ASSERT_TRUE(std::filesystem::exists(*path));
    EXPECT_THAT(ReadTextFile(*path), HasSubstr("uDriverRoot not set!!!"));
}

struct DriverDamagedCopyTest : DriverFixture, WithParamInterface<std::string> {};

// An address list that is not JSON once had the launcher ask an empty address for its configuration for ever. A damaged
// copy in the persistent folder now gives way to the package's; a damaged package's ends on a dialog that says so. A
// copy that is JSON but names no configuration address that can be fetched once ended on that dialog at every start,
// though the package's was sound: it gives way too.
TEST_P(DriverDamagedCopyTest, ADamagedAddressListInTheDataFolderGivesWayToThePackages) {
    const std::string persistent = PathUtils::GetPDResRealFilePath("UrlList_Android.txt");
    std::filesystem::create_directories(PathUtils::resRoot());
    WriteFileAtomically(persistent, AsBytes(GetParam()));
    Start();
    WaitForTheHandOver();
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath("arbor.jar")), "jar v2");
    EXPECT_NE(ReadTextFile(persistent), GetParam()) << "the release check puts the package's copy back";
}

INSTANTIATE_TEST_SUITE_P(, DriverDamagedCopyTest,
                         Values(R"({"baseUrl": "http://)", "{}", R"({"configFileUrl": "http://localhost/c?v={1}"})"));

struct DriverAddressListTest : DriverFixture, WithParamInterface<std::string> {};

// So does one whose configuration address has a placeholder that no download fills, which once failed every try
// before it started, for ever.
TEST_P(DriverAddressListTest, AnAddressListWithoutAUsableConfigurationAddressEndsOnADialog) {
    WriteFileAtomically(Application::packagePath() + "/UrlList_Android.txt", AsBytes(GetParam()));
    Start();
    RunUntil([&] { return log.Count("DownloadFailedInfo(524)") > 0; }, 0.05f);
    StepFrames(200, 0.05f);
    EXPECT_EQ(log.Count("DownloadFailedInfo(524)"), 1);
    EXPECT_GT(log.Count("names no configuration address"), 0);
    EXPECT_EQ(log.Count("Is a directory"), 0);
    EXPECT_THAT(first.Requests(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, DriverAddressListTest,
                         Values("not json", R"({"configFileUrl": "http://localhost/config.txt?v={1}"})"));

Bytes SplitHeldRecord(std::string_view path, std::string_view data) {
    BinaryWriter writer;
    writer.WriteString("Vesk_SHA");
    writer.WriteString(path);
    writer.Write<int32_t>(static_cast<int32_t>(data.size()));
    writer.WriteBytes(AsBytes(data));
    return writer.bytes;
}

/// What the data folder holds where the address list goes; none for nothing at all.
struct DriverSplitHeldTest : DriverFixture, WithParamInterface<std::optional<std::string>> {};

// A package without an address list starts from the copy that its scene carries. A copy in the data folder that a kill
// or a power loss had left empty, cut short or full of zeros was never replaced, as the package has none to give
// way to: every start ended on the dialog that the configuration cannot be fetched.
TEST_P(DriverSplitHeldTest, APackageWithoutAnAddressListStartsFromTheScenesCopy) {
    const std::string shipped = Application::packagePath() + "/UrlList_Android.txt";
    const std::string addresses = ReadTextFile(shipped);
    std::filesystem::remove(shipped);
    const std::string persistent = PathUtils::GetPDResRealFilePath("UrlList_Android.txt");
    if (GetParam())
        WriteFileAtomically(persistent, AsBytes(*GetParam()));
    const Ref holder = SceneObject::Create("SplitHoldAssets");
    holder->AddComponent<AssetList>()->list.push_back(
        New<TextAsset>(SplitHeldRecord("UrlList_Android.txt", addresses)));

    Start();
    RunUntil([&] { return HasHandedOver() || log.Count("(524)") > 0; }, 0);
    EXPECT_TRUE(HasHandedOver());
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath("arbor.jar")), "jar v2");
    EXPECT_EQ(ReadTextFile(persistent), addresses);
}

INSTANTIATE_TEST_SUITE_P(, DriverSplitHeldTest,
                         Values(std::nullopt, std::string(), std::string(64, '\0'),
                                std::string(R"({"baseUrl": "http://)")));

// The address list is read before the dialog's template has loaded, and a dialog asked for then was only logged: the
// player was left on the loading screen with no word and no way out.
TEST_F(DriverFixture, ADialogAskedForBeforeItsViewHasLoadedIsShownOnIt) {
    const std::string view = ReadTextFile(SourcePath("sample/content/ArborThemePark/cn/Arbor/Driver/"
                                                     "UDriverConfirmView.ab/UDriverConfirmView.template"));
    Pack({{"UrlList_Android.txt", "not json"},
          {TPHelper::GetTPMapPath("Arbor/Driver/UDriverConfirmView.ab") + "/UDriverConfirmView.template", view}});
    Start();
    RunUntil([] { return DriverConfirmView::Instance() && DriverConfirmView::Instance()->isActive(); }, 0.05f);
    EXPECT_EQ(DriverConfirmView::Instance()->current()->msg, "DownloadFailedInfo(524)");
    EXPECT_EQ(DriverConfirmView::Instance()->buttonLabel(), "Exit");
    EXPECT_EQ(log.Count("[DriverConfirm] Prompt"), 0) << "not logged in place of the dialog";
}

} // namespace
} // namespace Vesk::Testing
