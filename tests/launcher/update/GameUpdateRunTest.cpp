#include "launcher/update/GameUpdateRun.h"

#include "core/android/NativeProxy.h"
#include "core/device/DeviceInfo.h"
#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/game/ScreenResizeHelper.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/UrlList.h"
#include "launcher/packages/AndroidPkgDownloader.h"
#include "launcher/packages/WindowPkgDownloader.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/ResCtrl.h"
#include "launcher/update/UMainHelper.h"
#include "launcher/update/UMainUpdateHelper.h"
#include "net/download/SWDownloadFile.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/crypto/Md5.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/Time.h"
#include "platform/io/File.h"
#include "platform/io/LockFile.h"
#include "platform/io/ZipArchive.h"
#include "platform/net/Resolver.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/scene/ManualFrames.h"
#include "resources/manager/ResManagerConfig.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/Served.h"
#include "ui_presentation/loading/GameLoadingHelper.h"
#include "ui_presentation/loading/GameLoadingView.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <iostream>
#include <limits>
#include <regex>
#include <set>
#include <thread>

namespace Vesk {
namespace {

using namespace testing;
using Testing::DevServer;
namespace fs = std::filesystem;

std::string Md5Of(ByteView bytes) {
    Md5 md5;
    md5.Add(bytes);
    return md5.Finish();
}

std::string Line(std::string_view path, std::string_view content, int svn) {
    return Format("{0},{1},{2},{3}\n", path, Md5Of(AsBytes(content)), content.size(), svn);
}

/// The package of files a and b, with its list of them.
Bytes PackageOf(const std::string& packageList) {
    const std::string zip = PathUtils::root() + "/staging/up_c_1_x.zip";
    ZipWriter writer(zip);
    writer.Add("up_c_1_x.txt", AsBytes(packageList));
    writer.Add("a.ab", AsBytes(std::string_view("new a")));
    writer.Add("b.ab", AsBytes(std::string_view("b")));
    writer.Commit();
    return ReadFile(zip);
}

struct Fault {
    std::string name;
    std::string path;
    std::string kind;
    int64_t after = 0;
    int times = -1;
};

struct GameUpdateRunTest : TestWithParam<Fault> {
    void SetUp() override {
        DriverConfig::urlList =
            UrlList::FromJson(Format(R"({{"updateUrl": "{0}v2/res", "updatePackageUrl": "{0}v2/pkg"}})", server.Url()));
        GameUpdateRun::retryDelay = 0.1f;
        const std::string bigC(100000, 'c');
        const std::string packageList = Line("a.ab", "new a", 2) + Line("b.ab", "b", 2);
        const Bytes package = PackageOf(packageList);
        server.Serve("v2/pkg/up_c_1_x.zip", package);
        server.Serve("v2/res/a_2.ab", "new a");
        server.Serve("v2/res/b_2.ab", "b");
        server.Serve("v2/res/c_3.ab", bigC);

        serverList = Format("#version,1,1,0\n#up_c_1_x.zip,{0},{1},1\n", Md5Of(package), package.size()) + packageList +
                     Line("c.ab", bigC, 3);
        const Ref versions = GameVersionMgr::Instance();
        versions->InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
        versions->InitLocalVersion("#version,1,0,0\n" + Line("a.ab", "old a", 1));
        versions->InitServerVersion(serverList);
        WriteFileAtomically(PathUtils::GetPDResRealFilePath("a.ab"), AsBytes(std::string_view("old a")));
    }

    void Run() {
        const std::shared_ptr<bool> done = Start();
        Testing::RunUntilServed([&] { return *done; }, 0.02f);
    }

    /// Starts a run and tells when it has ended.
    static std::shared_ptr<bool> Start() {
        const auto done = std::make_shared<bool>(false);
        BaseCoroutineHelper::Instance()->StartCoroutine([](std::shared_ptr<bool> done) -> Routine {
            co_await GameUpdateRun::UpdateGameReses(false);
            *done = true;
        }(done));
        return done;
    }

    static std::string Installed(std::string_view path) { return ReadTextFile(PathUtils::GetPDResRealFilePath(path)); }

    const Testing::LogCapture log;
    DevServer server;
    std::string serverList;
};

/// A dialog as the run asked for it.
struct Asked {
    std::string message;
    std::string button;
    float seconds = 0;
    Action confirm;
};

/// Notes the run's dialogs and how often it hid one, and forgets its hooks at the end.
struct Dialogs {
    Dialogs() {
        GameUpdateRun::showConfirm = [this](std::string, std::string message, std::string button, Action confirm,
                                            float seconds) {
            asked.push_back({std::move(message), std::move(button), seconds, std::move(confirm)});
        };
        GameUpdateRun::hideConfirm = [this] { ++hidden; };
    }
    ~Dialogs() {
        GameUpdateRun::showConfirm = nullptr;
        GameUpdateRun::hideConfirm = nullptr;
        SystemInfo::internetReachability = NetworkReachability::LocalNetwork;
    }

    std::vector<Asked> asked;
    int hidden = 0;
};

/// An Android side whose package downloads the test drives: starting one only notes it, the run's pauses and resumes
/// are noted, and the state reports that the test sends come back through the bridge as the Android side's would.
struct ScriptedAndroidSide {
    ScriptedAndroidSide() {
        AndroidActivity::currentActivity = activity;
        NativeProxy::Init(SceneObject::Create("Bridge"));
        NativeProxy::setPackageDownloadInfo = [](const std::string& json) {
            AndroidPkgDownloader::SetPkgDownloadInfo(json);
        };
        activity->DefineJson("SdkManager.startDownloadBBPkg", [this](const std::string& arguments) -> std::string {
            // The new download's id is the first element.
            id = arguments.substr(2, arguments.find('"', 2) - 2);
            ++starts;
            return "true";
        });
        activity->DefineJson("SdkManager.toggleDownloadBBPkg", [this](const std::string& arguments) -> std::string {
            toggles.push_back(arguments.find(R"(,"1",)") != std::string::npos ? "resume" : "pause");
            return "";
        });
    }
    ~ScriptedAndroidSide() {
        AndroidActivity::currentActivity = nullptr;
        NativeProxy::setPackageDownloadInfo = nullptr;
    }

    /// Status 1 downloading, 2 paused, 3 finished.
    void Report(int status, int64_t current, int64_t total) const {
        activity->Send("NCallSetDownloadBBPkgState",
                       Format(R"({{"id": "{0}", "status": {1}, "curSize": {2}, "totalSize": {3}, "failMsg": ""}})", id,
                              status, current, total));
    }

    /// Lays the finished package where the run expects it and reports it finished.
    void Finish(const std::string& zip) const {
        const Bytes bytes = ReadFile(zip);
        WriteFileAtomically(PathUtils::upRoot() + "/up_c_1_x.zip.dlt6", bytes);
        Report(3, std::ssize(bytes), std::ssize(bytes));
    }

    const Ref<AndroidActivity> activity = New<AndroidActivity>();
    std::string id;
    int starts = 0;
    std::vector<std::string> toggles;
};

TEST_P(GameUpdateRunTest, EndsWithTheServersFilesAndNeedsNothingTheSecondTime) {
    if (!GetParam().kind.empty())
        server.SetFault(GetParam().path, GetParam().kind, GetParam().after, GetParam().times);
    Run();
    EXPECT_EQ(Installed("a.ab"), "new a");
    EXPECT_EQ(Installed("b.ab"), "b");
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
    const Ref versions = GameVersionMgr::Instance();
    for (const char* path : {"a.ab", "b.ab", "c.ab"})
        EXPECT_FALSE(versions->IsNeedToUpdate(path)) << path;

    // The next start reads the installed list from its file and finds nothing to fetch.
    server.ClearFaults();
    server.ClearRequests();
    versions->InitLocalVersion(Installed("GameVersion_local.txt"));
    versions->InitServerVersion(serverList);
    Run();
    EXPECT_THAT(server.Requests("/v2/res/"), IsEmpty());
    EXPECT_THAT(server.Requests("/v2/pkg/"), IsEmpty()) << "a package applied, or left to single files, is recorded";
}

INSTANTIATE_TEST_SUITE_P(, GameUpdateRunTest,
                         Values(Fault{"Healthy"}, Fault{"CorruptPackage", "/v2/pkg/up_c_1_x.zip", "corrupt", 40},
                                Fault{"MissingPackage", "/v2/pkg/up_c_1_x.zip", "404"},
                                Fault{"CutPackage", "/v2/pkg/up_c_1_x.zip", "cut", 100, 1},
                                Fault{"CutSingleFile", "/v2/res/c_3.ab", "cut", 50000, 1},
                                Fault{"SingleFile404Twice", "/v2/res/c_3.ab", "404", 0, 2}),
                         [](const TestParamInfo<Fault>& info) { return info.param.name; });

// An empty folder where an installed file or its temporary copy goes, as a damaged install leaves, barred the move into
// place for ever: the package's file was left out, and the single file's dialog came back every few seconds.
TEST_F(GameUpdateRunTest, EmptyFoldersWhereTheFilesGoGiveWay) {
    for (const std::string path : {"b.ab/x", "a.ab.dlt5", "c.ab", "c.ab.dlt3/y"})
        fs::create_directories(PathUtils::GetPDResRealFilePath(path));
    fs::remove(PathUtils::GetPDResRealFilePath("a.ab"));
    fs::create_directories(PathUtils::GetPDResRealFilePath("a.ab"));
    Run();
    EXPECT_EQ(Installed("a.ab"), "new a");
    EXPECT_EQ(Installed("b.ab"), "b");
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
    EXPECT_EQ(log.Count("UpdateFailedInfo2"), 0);
}

// Taking a new major version forgot the packages of both lists, and the next start downloaded every package of the new
// one again, for files that were all in place.
TEST_F(GameUpdateRunTest, ANewMajorVersionKeepsThePackagesThatItsFilesMakeNeedless) {
    const std::string list =
        "#version,2,0,0\n#up_bb_2_x.zip,abc,1000,1\n" + serverList.substr(serverList.find('\n') + 1);
    const Ref versions = GameVersionMgr::Instance();
    versions->InitServerVersion(list);
    Run();
    EXPECT_EQ(versions->localMajorVer()->version, "2");
    server.ClearRequests();
    versions->InitLocalVersion(Installed("GameVersion_local.txt"));
    versions->InitServerVersion(list);
    Run();
    EXPECT_THAT(server.Requests("/v2/"), IsEmpty());
}

// Paths that an older release had as a folder and this one as a file, or the other way round: what the older one left
// stood in the way for ever, and the run downloaded the file again and again without an end.
TEST_F(GameUpdateRunTest, WhatAnOlderReleaseLeftInTheWayGivesWay) {
    const Ref versions = GameVersionMgr::Instance();
    std::string installed = "#version,1,0,0\n";
    fs::remove(PathUtils::GetPDResRealFilePath("a.ab"));
    for (const std::string path : {"a.ab/old.ab", "c.ab/deep/old.ab", "d"}) {
        WriteFileAtomically(PathUtils::GetPDResRealFilePath(path), AsBytes(std::string_view("old")));
        installed += Line(path, "old", 1);
    }
    versions->InitLocalVersion(installed);
    server.Serve("v2/res/d/e_4.ab", "e");
    versions->InitServerVersion(serverList + Line("d/e.ab", "e", 4));
    Run();
    EXPECT_EQ(Installed("a.ab"), "new a") << "from the package";
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c')) << "a single file";
    EXPECT_EQ(Installed("d/e.ab"), "e") << "below a file of the older release";
    EXPECT_EQ(server.Requests("/v2/res/c_3.ab").size(), 1u);
    EXPECT_EQ(server.Requests("/v2/res/d/e_4.ab").size(), 1u);
    const std::string records = Installed("GameVersion_local.txt");
    EXPECT_THAT(records, Not(HasSubstr("old.ab"))) << "the records of the removed files go with them";
    EXPECT_THAT(records, Not(HasSubstr("\nd,")));
}

// A download with neither digest nor size keeps the address it came from beside its part. A folder that held only
// such a record where a file now goes was taken for the player's own, and the file could never take its place.
TEST_F(GameUpdateRunTest, AnAddressRecordOfAPartialDownloadGivesWayToAFile) {
    fs::remove(PathUtils::GetPDResRealFilePath("c.ab"));
    WriteFileAtomically(PathUtils::GetPDResRealFilePath("c.ab/left.ab.dlt1.src"), AsBytes(std::string_view("url")));
    GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
    Run();
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
}

// A running download holds a lock file beside its part, which a client killed while it downloaded leaves behind and
// nothing removes. A folder that held one where a file now goes stood in the way for good: every start failed the
// file. The lock of a download that still runs keeps its folder until the download is over.
TEST_F(GameUpdateRunTest, ALockLeftByADeadDownloadGivesWayToAFile) {
    fs::remove(PathUtils::GetPDResRealFilePath("c.ab"));
    const std::string part = PathUtils::GetPDResRealFilePath("c.ab/left.ab") + SWDownloadFile::TMP_DOWNLOAD_SUFFIX;
    const std::string lock = part + ".lock";
    WriteFileAtomically(part, AsBytes(std::string_view("part")));
    std::unique_ptr<LockFile> otherClient = LockFile::TryTake(lock);
    ASSERT_TRUE(otherClient);
    GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
    Dialogs dialogs;
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed([&] { return *done || !dialogs.asked.empty(); }, 0.02f);
    ASSERT_THAT(dialogs.asked, SizeIs(1));
    EXPECT_EQ(ReadTextFile(part), "part") << "the running download keeps its part";

    // The other client dies: the kernel lets its lock go, and the file stays.
    otherClient.reset();
    WriteFileAtomically(lock, {});
    dialogs.asked[0].confirm();
    Testing::RunUntilServed([&] { return *done || dialogs.asked.size() > 1; }, 0.02f);
    EXPECT_TRUE(*done);
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
}

// Sizes that a server states, in its configuration or its package lines, once overflowed their sums: undefined, and
// the end of a run under the checks.
TEST_F(GameUpdateRunTest, SizesThatOverflowTheirSumsStillEndInTheServersFiles) {
    for (const std::string extra : {"#config,singleFileSize_1:9223372036854775807,singleFileSize_1SDMV:5\n",
                                    "#config,singleFileSize_1:100000\n#up_c_2_y.zip,abc,9223372036854775000,1\n"}) {
        SCOPED_TRACE(extra);
        const Ref versions = GameVersionMgr::Instance();
        versions->InitLocalVersion("#version,1,0,0\n");
        versions->InitServerVersion(serverList + extra);
        Run();
        EXPECT_EQ(Installed("b.ab"), "b");
        EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
        fs::remove_all(PathUtils::resRoot());
    }
}

// A package that arrives whole but cannot take its place was told as a wrong MD5, to the log and the telemetry.
TEST_F(GameUpdateRunTest, APackageIsBlamedOnlyForWhatWasWrong) {
    struct Case {
        std::string name;
        bool corrupt;
        int wrongMd5;
        int cannotMove;
    };
    for (const Case& c : std::vector<Case>{{"a folder in its place", false, 0, 3}, {"corrupt", true, 3, 0}}) {
        SCOPED_TRACE(c.name);
        const Testing::LogCapture heard;
        std::vector<int> reports;
        GameUpdater::simLogRespond = [&](int code, const std::string&) { reports.push_back(code); };
        server.ClearFaults();
        if (c.corrupt)
            server.SetFault("/v2/pkg/up_c_1_x.zip", "corrupt", 40);
        else
            WriteFileAtomically(PathUtils::upRoot() + "/up_c_1_x.zip/in-the-way", AsBytes(std::string_view("x")));
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
        Run();
        GameUpdater::simLogRespond = nullptr;
        // The log writes a repeated line once; the telemetry hears each attempt.
        EXPECT_EQ(heard.Count("md5 is not right") > 0, c.wrongMd5 > 0);
        EXPECT_EQ(heard.Count("cannot be moved") > 0, c.cannotMove > 0);
        EXPECT_EQ(std::ranges::count(reports, LogRespondData::PKG_DOWNLOAD_FAILED), c.wrongMd5);
        EXPECT_EQ(Installed("b.ab"), "b");
        fs::remove_all(PathUtils::upRoot());
    }
}

// The update is a script's to start as well: a second run during the first downloaded the package again into the
// same temporary file and emptied the first run's package folder under it.
TEST_F(GameUpdateRunTest, ASecondRunWaitsForTheFirst) {
    const auto ended = std::make_shared<int>(0);
    for (int k = 0; k < 2; ++k)
        BaseCoroutineHelper::Instance()->StartCoroutine([](std::shared_ptr<int> ended) -> Routine {
            co_await GameUpdateRun::UpdateGameReses(false);
            ++*ended;
        }(ended));
    Testing::RunUntilServed([&] { return *ended == 2; }, 0.02f);
    EXPECT_EQ(server.Requests("/v2/pkg/").size(), 1u);
    EXPECT_EQ(server.Requests("/v2/res/c_3.ab").size(), 1u);
    EXPECT_EQ(log.Count("md5 is not right") + log.Count("cannot be moved"), 0);
    EXPECT_EQ(Installed("a.ab"), "new a");
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));

    // A run that is stopped half-way lets the next one go.
    const std::shared_ptr<bool> stoppedEnded = std::make_shared<bool>(false);
    const Routine stopped = [](std::shared_ptr<bool> ended) -> Routine {
        co_await GameUpdateRun::UpdateGameReses(false);
        *ended = true;
    }(stoppedEnded);
    GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
    BaseCoroutineHelper::Instance()->StartCoroutine(stopped);
    BaseCoroutineHelper::Instance()->StopCoroutine(stopped);
    EXPECT_FALSE(*stoppedEnded);
    Run();
    EXPECT_EQ(Installed("b.ab"), "b");
}

// Another client on the same folder fetching the package: the run wrote into that one's partial file, and its clean-up
// deleted that one's files, instead of waiting for it to be done with the package.
TEST_F(GameUpdateRunTest, APackageThatAnotherClientHoldsIsWaitedFor) {
    const std::string package = PathUtils::upRoot() + "/up_c_1_x.zip";
    std::unique_ptr<LockFile> otherClient = LockFile::TryTake(UMainHelper::PackageLockPath(package));
    ASSERT_TRUE(otherClient);
    WriteFileAtomically(package + GameCommPaths::DownloadTMPSuffixs[5], AsBytes(std::string_view("partial")));
    WriteFileAtomically(PathUtils::upRoot() + "/up_c_0_old.zip", AsBytes(std::string_view("old")));
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed([&] { return *done || log.Count("in use by another client") > 0; }, 0.02f);
    StepFrames(10);
    EXPECT_FALSE(*done);
    EXPECT_THAT(server.Requests("/v2/pkg/"), IsEmpty());
    EXPECT_EQ(ReadTextFile(package + GameCommPaths::DownloadTMPSuffixs[5]), "partial");
    EXPECT_FALSE(fs::exists(PathUtils::upRoot() + "/up_c_0_old.zip"));

    // The other client ends, having moved its partial file away. The clean-up after the packages spares a package that
    // a client still holds.
    fs::remove(package + GameCommPaths::DownloadTMPSuffixs[5]);
    otherClient.reset();
    Testing::RunUntilServed([&] { return *done; }, 0.02f);
    EXPECT_EQ(server.Requests("/v2/pkg/").size(), 1u);
    EXPECT_EQ(Installed("a.ab"), "new a");
    otherClient = LockFile::TryTake(UMainHelper::PackageLockPath(package));
    WriteFileAtomically(package + GameCommPaths::DownloadTMPSuffixs[5], AsBytes(std::string_view("partial")));
    UMainHelper::ClearUselessPkgAndTmpFile();
    EXPECT_TRUE(fs::exists(package + GameCommPaths::DownloadTMPSuffixs[5]));
    EXPECT_TRUE(fs::exists(UMainHelper::PackageLockPath(package)));
    otherClient.reset();
    UMainHelper::ClearUselessPkgAndTmpFile();
    EXPECT_THAT(FileUtils::ListFiles(PathUtils::upRoot()), IsEmpty());
}

// The clean-up after the packages peeled only a package's temporary name and one lock off a file's name: it deleted the
// address record of a part that a download was writing (a package listed at size 0, fetched without the update run's
// lock as optional content is), and the part of a package whose client waited between two attempts.
TEST_F(GameUpdateRunTest, TheCleanUpSparesEveryFileOfAPackageOnItsWay) {
    server.Serve("v2/pkg/up_d_1_x.zip", std::string(200000, 'd'));
    server.SetFault("/v2/pkg/up_d_1_x.zip", "stall", 1000);
    Ref download = New<WindowPkgDownloader>();
    download->BeginDownload(server.Url("v2/pkg/up_d_1_x.zip"), "up_d_1_x.zip.dlt6", "updatePackage", true, 0, "");
    const std::string part = PathUtils::upRoot() + "/up_d_1_x.zip.dlt6" + SWDownloadFile::TMP_DOWNLOAD_SUFFIX;
    Testing::RunUntilServed([&] {
        download->GetProgress();
        std::error_code missing;
        return fs::exists(part + ".src") && fs::file_size(part, missing) == 1000;
    });
    const std::string waiting = PathUtils::upRoot() + "/up_c_1_x.zip";
    std::unique_ptr<LockFile> otherClient = LockFile::TryTake(UMainHelper::PackageLockPath(waiting));
    WriteFileAtomically(waiting + GameCommPaths::DownloadTMPSuffixs[5] + SWDownloadFile::TMP_DOWNLOAD_SUFFIX,
                        AsBytes(std::string_view("part")));
    const std::vector<std::string> onTheirWay = FileUtils::ListFiles(PathUtils::upRoot());
    ASSERT_THAT(onTheirWay, SizeIs(5));
    UMainHelper::ClearUselessPkgAndTmpFile();
    EXPECT_THAT(FileUtils::ListFiles(PathUtils::upRoot()), UnorderedElementsAreArray(onTheirWay));

    // Once nobody works on them they are left-overs, and go.
    download = nullptr;
    otherClient.reset();
    UMainHelper::ClearUselessPkgAndTmpFile();
    EXPECT_THAT(FileUtils::ListFiles(PathUtils::upRoot()), IsEmpty());
}

// With nothing to fetch, the whole run, its end included, happens in its first step, which yields; the run ends at the
// next step, so that its caller goes on a frame later.
TEST_F(GameUpdateRunTest, WithNothingToFetchEndsOneStepAfterItsWork) {
    const std::string list = "#version,1,0,0\n" + Line("a.ab", "old a", 1);
    GameVersionMgr::Instance()->InitServerVersion("#version,2,0,0\n" + Line("a.ab", "old a", 1));
    GameVersionMgr::Instance()->InitLocalVersion(list);
    const std::shared_ptr<bool> done = Start();
    EXPECT_EQ(GameUpdateRun::progress(), 1);
    EXPECT_THAT(Installed("GameVersion_local.txt"), HasSubstr("#version,2,0,0")) << "the major version is recorded";
    EXPECT_FALSE(*done);
    StepFrames(1);
    EXPECT_TRUE(*done);
}

TEST_F(GameUpdateRunTest, AsksBeforeRetryingAFailedSingleFile) {
    std::vector<std::string> asked;
    GameUpdateRun::showConfirm = [&](std::string, std::string message, std::string, Action retry, float seconds) {
        asked.push_back(message);
        EXPECT_EQ(seconds, 5);
        server.ClearFaults();
        retry();
    };
    server.SetFault("/v2/res/c_3.ab", "500");
    Run();
    GameUpdateRun::showConfirm = nullptr;
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
    ASSERT_THAT(asked, Not(IsEmpty()));
    EXPECT_EQ(asked[0], "UpdateFailedInfo2(531)");
}

// The switch that follows the pings can go back and forth between two backups without coming to the first server;
// each failed single file then went to a backup without a dialog, and the player waited for ever without a word.
TEST_F(GameUpdateRunTest, FailuresInARowOnEveryServerEndOnTheDialog) {
    const auto asked = std::make_shared<std::atomic<int>>(0);
    Resolver::Replace([asked](const std::string&) {
        ++*asked;
        return std::vector<IpAddress>{};
    });
    DriverConfig::urlList = UrlList::FromJson(R"({"baseUrl": "http://h2", "updateUrl": "http://h2/v2/res",
        "updatePackageUrl": "http://h2/v2/pkg", "useBackup": "h1|h2|h3", "switchCdnType": 2})");
    DriverConfig::urlList->ProcUseBackup();
    // The pings rank the backups ahead of the first server, and are not taken again during the test.
    DriverConfig::urlList->LoadConfig("scWaitTime 1000");
    DriverConfig::urlList->SetSortedAddresses({"h2", "h3", "h1"});
    GameVersionMgr::Instance()->InitServerVersion("#version,1,1,0\n" + Line("c.ab", std::string(100000, 'c'), 3));
    int dialogs = 0;
    GameUpdateRun::showConfirm = [&](std::string, std::string, std::string, Action, float) { ++dialogs; };
    const Routine run = GameUpdateRun::UpdateGameReses(false);
    BaseCoroutineHelper::Instance()->StartCoroutine(run);
    const float start = Time::unscaledTime();
    Testing::RunUntilServed([&] { return dialogs > 0 || Time::unscaledTime() >= start + 120; }, 0.05f);
    EXPECT_EQ(dialogs, 1);
    BaseCoroutineHelper::Instance()->StopCoroutine(run);
    GameUpdateRun::showConfirm = nullptr;
    DriverConfig::urlList->EndBGTask();
    Testing::RunUntilServed([&] { return *asked >= 3; }, 0.05f);
    Resolver::Replace(nullptr);
}

// A server list that spells its digests in capitals names the same files: the single files passed their check, but the
// package was refused three times, and its resources by the apply as well, so that all came one by one; the download
// into memory refused every file; and a repair took each installed file for a damaged one, deleting those that the
// application holds as well.
TEST_F(GameUpdateRunTest, DigestsInCapitalsAreTheSameDigests) {
    const auto capitals = [](const std::string& text) {
        std::string spelt;
        size_t from = 0;
        const std::regex digest("[0-9a-f]{32}");
        for (std::sregex_iterator at(text.begin(), text.end(), digest), end; at != end; ++at) {
            spelt += text.substr(from, at->position() - from) + ToUpper(at->str());
            from = at->position() + at->length();
        }
        return spelt + text.substr(from);
    };
    const std::string packageList = capitals(Line("a.ab", "new a", 2) + Line("b.ab", "b", 2));
    const Bytes package = PackageOf(packageList);
    server.Serve("v2/pkg/up_c_1_x.zip", package);
    // The repair reads the installed list where the game keeps it.
    GameVersionMgr::Instance()->InitLocalGameVerionFilePath(
        PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath_local)));
    GameVersionMgr::Instance()->InitServerVersion(
        capitals(Format("#version,1,1,0\n#up_c_1_x.zip,{0},{1},1\n", Md5Of(package), package.size())) + packageList +
        capitals(Line("c.ab", std::string(100000, 'c'), 3)));
    Run();
    EXPECT_EQ(server.Requests("/v2/pkg/").size(), 1u);
    EXPECT_THAT(server.Requests("/v2/res/a_2.ab"), IsEmpty()) << "the package's file came with the package";
    EXPECT_EQ(Installed("a.ab"), "new a");

    Testing::Pack(
        {{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"), "#version,1,0,0\n" + Line("a.ab", "old a", 1)}});
    bool repaired = false;
    UMainHelper::ClearLocalRes(1, [&] { repaired = true; });
    RunUntil([&] { return repaired; });
    EXPECT_EQ(FileUtils::ReadTxtFromFile(PathUtils::GetPDResRealFilePath("a.ab")), "new a");
    EXPECT_EQ(FileUtils::ReadTxtFromFile(PathUtils::GetPDResRealFilePath("c.ab")), std::string(100000, 'c'));
    EXPECT_FALSE(GameVersionMgr::Instance()->IsNeedToUpdate("a.ab"));

    // The download into memory checks the same way.
    std::optional<int> failure;
    bool fetched = false;
    BaseCoroutineHelper::Instance()->StartCoroutine(GameUpdater::UpdateFile(
        "b.ab", [&](const Bytes&) { fetched = true; }, [&](int reason) { failure = reason; }, nullptr));
    Testing::RunUntilServed([&] { return fetched || failure; }, 0.02f);
    EXPECT_TRUE(fetched);
    EXPECT_EQ(failure, std::nullopt);
}

// The three slots ask the first server together; with it gone, the first failure moved the run to the backup, and the
// next, of a download begun before the move, moved it back to the server that had failed, with a dialog. The game's
// own downloads, of bundles fetched as they are needed, once stayed with the server that had failed.
TEST_F(GameUpdateRunTest, FailuresOnAServerAlreadyLeftMoveTheRunNoFurther) {
    DevServer backup;
    backup.Serve("v2/res/a_2.ab", "new a");
    backup.Serve("v2/res/b_2.ab", "b");
    backup.Serve("v2/res/c_3.ab", std::string(100000, 'c'));
    server.SetFault("*", "404");
    const auto host = [](const DevServer& of) { return of.Url().substr(7, of.Url().size() - 8); };
    DriverConfig::urlList =
        UrlList::FromJson(Format(R"({{"baseUrl": "{0}", "updateUrl": "{0}v2/res", "useBackup": "{1}|{2}"}})",
                                 server.Url(), host(server), host(backup)));
    DriverConfig::urlList->ProcUseBackup();
    ResCtrl::UpdateUrlPrefix();
    GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n" + Line("a.ab", "new a", 2) + Line("b.ab", "b", 2) +
                                                  Line("c.ab", std::string(100000, 'c'), 3));
    int dialogs = 0;
    GameUpdateRun::showConfirm = [&](std::string, std::string, std::string, Action retry, float) {
        ++dialogs;
        retry();
    };
    Run();
    GameUpdateRun::showConfirm = nullptr;
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Installed("a.ab"), "new a");
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
    EXPECT_EQ(backup.Requests("/v2/res/").size(), 3u);
    EXPECT_EQ(ResManagerConfig::GetResUrl("d.ab"), backup.Url() + "v2/res/d.ab");
}

// A content server that serves a spoilt file: the client asks for it again after a second, then after two, four and
// so on up to half a minute, whether the player confirms at once or not at all; it once asked 4 to 5 times a second.
TEST_F(GameUpdateRunTest, ASpoiltSingleFileIsAskedForLessAndLessOften) {
    GameUpdateRun::retryDelay = 1;
    for (const bool confirms : {true, false}) {
        SCOPED_TRACE(confirms ? "the player confirms at once" : "no dialog");
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
        GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n" + Line("c.ab", std::string(100000, 'c'), 3));
        GameUpdateRun::showConfirm = nullptr;
        if (confirms)
            GameUpdateRun::showConfirm = [](std::string, std::string, std::string, Action retry, float) { retry(); };
        server.ClearRequests();
        server.SetFault("/v2/res/c_3.ab", "corrupt");
        const std::shared_ptr<bool> done = Start();
        const float start = Time::unscaledTime();
        Testing::RunUntilServed([&] { return Time::unscaledTime() >= start + 60; }, 0.05f);
        const size_t asked = server.Requests("/v2/res/c_3.ab").size();
        std::cout << "requests for a spoilt file in a minute: " << asked << "\n";
        EXPECT_GE(asked, 5u);
        EXPECT_LE(asked, 10u);

        server.ClearFaults();
        Testing::RunUntilServed([&] { return *done; }, 0.05f);
        EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
        FileUtils::DeleteFile(PathUtils::GetPDResRealFilePath("c.ab"));
    }
    GameUpdateRun::showConfirm = nullptr;
}

// The delays are a script's to set: a longest delay that is not a number, or an endless one, held the failed file for
// ever and the run never ended; one below nothing asked for the file at every frame.
TEST_F(GameUpdateRunTest, DelaysThatAreNoSecondsCountAsTheirDefaults) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float shortest, longest;
    };
    for (const Case& c : std::vector<Case>{{1, nan}, {1, inf}, {1, -inf}, {nan, nan}, {-1, 30}, {inf, -5}}) {
        SCOPED_TRACE(Format("{0} {1}", c.shortest, c.longest));
        GameUpdateRun::retryDelay = c.shortest;
        GameUpdateRun::longestRetryDelay = c.longest;
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
        GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n" + Line("c.ab", std::string(100000, 'c'), 3));
        server.ClearRequests();
        server.SetFault("/v2/res/c_3.ab", "corrupt");
        const std::shared_ptr<bool> done = Start();
        const float start = Time::unscaledTime();
        Testing::RunUntilServed([&] { return Time::unscaledTime() >= start + 20; }, 0.05f);
        // As the defaults ask, at 0, 1, 3, 7 and 15 seconds.
        EXPECT_EQ(server.Requests("/v2/res/c_3.ab").size(), 5u);
        server.ClearFaults();
        Testing::RunUntilServed([&] { return *done; }, 0.05f);
        EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
        FileUtils::DeleteFile(PathUtils::GetPDResRealFilePath("c.ab"));
    }
    GameUpdateRun::retryDelay = GameUpdateRun::defaultRetryDelay;
    GameUpdateRun::longestRetryDelay = GameUpdateRun::defaultLongestRetryDelay;
}

// A slot's download keeps its callback until it reports; the callback once held the slot, so a run that ended while a
// file loaded (the client quitting during a failed update) kept the slot and its download for good.
TEST_F(GameUpdateRunTest, ASlotWhoseFileLoadsIsHeldOnlyByItsOwner) {
    server.SetFault("/v2/res/c_3.ab", "stall");
    const Ref slot = New<UMainUpdateHelper>();
    slot->StartLoad("c.ab", 0);
    EXPECT_EQ(slot->HolderCount(), 1);
    EXPECT_FALSE(slot->done());
}

// A report sink is the telemetry's, or a script's; one that failed once stopped the slot's result from arriving, and
// the run waited for ever.
TEST_F(GameUpdateRunTest, AReportSinkThatFailsStopsNothing) {
    GameUpdater::simLogRespond = [](int, const std::string&) { throw Error("the sink is broken"); };
    server.SetFault("/v2/res/c_3.ab", "corrupt", 0, 1);
    Run();
    GameUpdater::simLogRespond = nullptr;
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
    EXPECT_GT(log.Count("the sink is broken"), 0);
}

// The download into memory: one attempt, checked, written and recorded, or a reason; the task ends a step after.
TEST_F(GameUpdateRunTest, ThePlainDownloadGivesItsReasonAndEndsAStepAfter) {
    struct Case {
        std::string name;
        std::string fault;
        bool unwritable = false;
        int failure = 0;
    };
    for (const Case& c : std::vector<Case>{
             {"healthy"}, {"404", "404", false, -1}, {"corrupt", "corrupt", false, -2}, {"unwritable", "", true, -3}}) {
        SCOPED_TRACE(c.name);
        server.ClearFaults();
        if (!c.fault.empty())
            server.SetFault("/v2/res/b_2.ab", c.fault);
        fs::remove_all(PathUtils::resRoot());
        if (c.unwritable)
            WriteFileAtomically(PathUtils::resRoot(), AsBytes(std::string_view("not a folder")));
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
        std::optional<int> failure;
        int framesAfter = -1;
        const auto done = std::make_shared<bool>(false);
        BaseCoroutineHelper::Instance()->StartCoroutine(
            [](std::shared_ptr<bool> done, std::optional<int>* failure) -> Routine {
                co_await GameUpdater::UpdateFile(
                    "b.ab", [failure](const Bytes&) { *failure = 0; }, [failure](int reason) { *failure = reason; },
                    nullptr);
                *done = true;
            }(done, &failure));
        Testing::RunUntilServed(
            [&] {
                if (failure && !*done)
                    ++framesAfter;
                return *done;
            },
            0.02f);
        EXPECT_EQ(failure, c.failure);
        EXPECT_GE(framesAfter, 0) << "the task yields once after its result";
        EXPECT_EQ(GameVersionMgr::Instance()->IsNeedToUpdate("b.ab"), c.failure != 0);
        if (c.unwritable)
            fs::remove(PathUtils::resRoot());
    }
}

TEST_F(GameUpdateRunTest, ResumesACutSingleFileByRange) {
    server.SetFault("/v2/res/c_3.ab", "cut", 50000, 1);
    Run();
    std::vector<std::string> ranges;
    for (const DevServer::Request& request : server.Requests("/v2/res/c_3.ab"))
        ranges.push_back(request.range);
    EXPECT_THAT(ranges, Contains(StartsWith("bytes=")));
}

TEST_F(GameUpdateRunTest, LeavesBasePackagesToSingleFilesWhenTheyCostLess) {
    GameVersionMgr::Instance()->InitServerVersion(serverList + "#up_bb_1_x.zip,abc,1000,1\n" +
                                                  "#config,singleFileSize_1:99999999\n");
    Run();
    EXPECT_THAT(server.Requests("/v2/pkg/up_bb_"), IsEmpty());
    EXPECT_THAT(server.Requests("/v2/pkg/up_c_1_x.zip"), Not(IsEmpty()));
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
    EXPECT_EQ(GameUpdateRun::progress(), 1);
}

// Without Wi-Fi the run asks before more than 5 MiB of single files; moving to Wi-Fi closes the prompt by itself.
TEST_F(GameUpdateRunTest, AsksBeforeLargeDownloadsWithoutWifi) {
    const std::string big(5 * 1024 * 1024 + 1, 'g');
    server.Serve("v2/res/big_1.ab", big);
    GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n" + Line("big.ab", big, 1));
    for (const bool agrees : {true, false}) {
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
        DeviceInfo::nm = "3G";
        SystemInfo::internetReachability = NetworkReachability::CarrierData;
        std::vector<std::string> asked;
        Action accept;
        GameUpdateRun::showConfirm = [&](std::string, std::string message, std::string, Action ok, float seconds) {
            asked.push_back(message);
            EXPECT_EQ(seconds, 0);
            accept = ok;
        };
        bool done = false;
        BaseCoroutineHelper::Instance()->StartCoroutine([](bool* done) -> Routine {
            co_await GameUpdateRun::UpdateGameReses(false);
            *done = true;
        }(&done));
        StepFrames(10);
        EXPECT_FALSE(done) << "the run waits for the player";
        ASSERT_THAT(asked, ElementsAre(StartsWith("NoWifiUpdateCheck")));
        if (agrees)
            accept();
        else
            SystemInfo::internetReachability = NetworkReachability::LocalNetwork;
        Testing::RunUntilServed([&] { return done; }, 0.02f);
        EXPECT_EQ(Installed("big.ab"), big);
        FileUtils::DeleteFile(PathUtils::GetPDResRealFilePath("big.ab"));
    }
    GameUpdateRun::showConfirm = nullptr;
    DeviceInfo::nm = "WIFI";
}

// The prompt's text comes from the publisher's launcher texts: one that did not take the size once ended the run with
// no prompt at all, and the start went no further.
TEST_F(GameUpdateRunTest, APromptTextThatDoesNotTakeTheSizeStillAsks) {
    const std::string big(5 * 1024 * 1024 + 1, 'g');
    server.Serve("v2/res/big_1.ab", big);
    GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n" + Line("big.ab", big, 1));
    DeviceInfo::nm = "3G";
    SystemInfo::internetReachability = NetworkReachability::CarrierData;
    for (const char* text : {"{1} MB left", "100% {", "{0:x} MB left"}) {
        SCOPED_TRACE(text);
        const Testing::LogCapture log;
        ASSERT_TRUE(TPHelper::SetI18NContent(Json(Json::Members{{"NoWifiUpdateCheck", text}}).ToString()));
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
        std::vector<std::string> asked;
        Action accept;
        GameUpdateRun::showConfirm = [&](std::string, std::string message, std::string, Action ok, float) {
            asked.push_back(message);
            accept = ok;
        };
        bool done = false;
        BaseCoroutineHelper::Instance()->StartCoroutine([](bool* done) -> Routine {
            co_await GameUpdateRun::UpdateGameReses(false);
            *done = true;
        }(&done));
        StepFrames(10);
        ASSERT_EQ(asked, std::vector<std::string>{std::string(text) + " 5.0 MB"});
        EXPECT_EQ(log.Count("NoWifiUpdateCheck"), 1);
        accept();
        Testing::RunUntilServed([&] { return done; }, 0.02f);
        EXPECT_EQ(Installed("big.ab"), big);
        FileUtils::DeleteFile(PathUtils::GetPDResRealFilePath("big.ab"));
    }
    GameUpdateRun::showConfirm = nullptr;
    DeviceInfo::nm = "WIFI";
}

TEST_F(GameUpdateRunTest, TakesAPackageAlreadyInPlaceBySize) {
    const std::string zip = PathUtils::root() + "/staging/up_c_1_x.zip";
    fs::create_directories(PathUtils::upRoot());
    fs::copy_file(zip, PathUtils::upRoot() + "/up_c_1_x.zip");
    Run();
    EXPECT_THAT(server.Requests("/v2/pkg/"), IsEmpty());
    EXPECT_EQ(Installed("a.ab"), "new a");
    EXPECT_FALSE(fs::exists(PathUtils::upRoot() + "/up_c_1_x.zip"));
}

// A stale package a few dozen bytes off a listed gigabyte is no package in place: as floats the sizes were equal.
TEST_F(GameUpdateRunTest, APackageInPlaceIsTakenByItsSizeInBytes) {
    const Bytes package = ReadFile(PathUtils::root() + "/staging/up_c_1_x.zip");
    constexpr int64_t listed = int64_t(1) << 30;
    GameVersionMgr::Instance()->InitServerVersion(
        Format("#version,1,1,0\n#up_c_1_x.zip,{0},{1},1\n", Md5Of(package), listed) +
        serverList.substr(serverList.find('\n', serverList.find('\n') + 1) + 1));
    const std::string stale = PathUtils::upRoot() + "/up_c_1_x.zip";
    fs::create_directories(PathUtils::upRoot());
    File(stale, File::Mode::Overwrite).Write(AsBytes(std::string_view("not the package")));
    fs::resize_file(stale, listed + 64);
    Run();
    EXPECT_THAT(server.Requests("/v2/pkg/up_c_1_x.zip"), Not(IsEmpty())) << "the stale file is fetched anew";
    EXPECT_EQ(Installed("a.ab"), "new a");
    EXPECT_FALSE(fs::exists(stale));
}

// On mobile data without the player's consent, the run pauses the Android side's download and asks with the bytes still
// to come. Consent resumes it; moving to Wi-Fi closes the dialog and the paused download goes on by itself.
TEST_F(GameUpdateRunTest, PausesAPackageOnMobileDataUntilThePlayerAgreesOrWifiReturns) {
    ASSERT_TRUE(TPHelper::SetI18NContent(R"({"NoWifiUpdateCheck": "{0} MB left"})"));
    const std::string zip = PathUtils::root() + "/staging/up_c_1_x.zip";
    for (const bool agrees : {true, false}) {
        SCOPED_TRACE(agrees ? "agrees" : "moves to Wi-Fi");
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n" + Line("a.ab", "old a", 1));
        // The message gives the size to one decimal, rounded up: in whole mebibytes, 300 KiB to come read 0.0 MB.
        const int64_t listed = agrees ? 3 * 1024 * 1024 + 512 * 1024 : 300 * 1024;
        GameVersionMgr::Instance()->InitServerVersion(
            Format("#version,1,1,0\n#up_c_1_x.zip,{0},{1},1\n", Md5Of(ReadFile(zip)), listed) +
            Line("a.ab", "new a", 2) + Line("b.ab", "b", 2));
        ScriptedAndroidSide android;
        Dialogs dialogs;
        SystemInfo::internetReachability = NetworkReachability::CarrierData;
        const std::shared_ptr<bool> done = Start();
        Testing::RunUntilServed([&] { return android.starts == 1; }, 0.02f);
        android.Report(1, 0, listed);
        Testing::RunUntilServed([&] { return !dialogs.asked.empty(); }, 0.02f);
        EXPECT_THAT(android.toggles, ElementsAre("pause"));
        EXPECT_EQ(dialogs.asked[0].message, agrees ? "3.5 MB left" : "0.3 MB left");
        EXPECT_EQ(dialogs.asked[0].button, "Continue");
        EXPECT_EQ(dialogs.asked[0].seconds, 0);
        StepFrames(60, 0.02f);
        EXPECT_EQ(dialogs.asked.size(), 1u) << "the run waits on the open dialog";

        if (agrees) {
            dialogs.asked[0].confirm();
            EXPECT_THAT(android.toggles, ElementsAre("pause", "resume"));
            android.Report(1, 100, listed);
        } else {
            SystemInfo::internetReachability = NetworkReachability::LocalNetwork;
            StepFrames(1, 0.02f);
            EXPECT_EQ(dialogs.hidden, 1);
            android.Report(2, 100, listed);
            Testing::RunUntilServed([&] { return android.toggles.size() == 2; }, 0.02f);
            EXPECT_EQ(android.toggles[1], "resume");
        }
        StepFrames(40, 0.02f);
        EXPECT_EQ(dialogs.asked.size(), 1u);
        android.Finish(zip);
        Testing::RunUntilServed([&] { return *done; }, 0.02f);
        EXPECT_EQ(Installed("a.ab"), "new a");
        EXPECT_EQ(android.starts, 1);
    }
}

// Without a network the run asks to retry, and confirms by itself after 5 s; for a second after a confirm it asks no
// more, and a network that returns closes the dialog.
TEST_F(GameUpdateRunTest, WaitsForTheNetworkWithARetryDialog) {
    const std::string zip = PathUtils::root() + "/staging/up_c_1_x.zip";
    ScriptedAndroidSide android;
    Dialogs dialogs;
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed([&] { return android.starts == 1; }, 0.02f);
    android.Report(1, 10, 100);
    SystemInfo::internetReachability = NetworkReachability::NotReachable;
    Testing::RunUntilServed([&] { return !dialogs.asked.empty(); }, 0.02f);
    EXPECT_EQ(dialogs.asked[0].message, "UpdateFailedInfo1");
    EXPECT_EQ(dialogs.asked[0].button, "Retry");
    EXPECT_EQ(dialogs.asked[0].seconds, 5);

    dialogs.asked[0].confirm();
    StepFrames(45, 0.02f);
    EXPECT_EQ(dialogs.asked.size(), 1u) << "quiet for a second after a confirm";
    StepFrames(30, 0.02f);
    ASSERT_EQ(dialogs.asked.size(), 2u);

    SystemInfo::internetReachability = NetworkReachability::LocalNetwork;
    StepFrames(1, 0.02f);
    EXPECT_EQ(dialogs.hidden, 1);
    android.Finish(zip);
    Testing::RunUntilServed([&] { return *done; }, 0.02f);
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(Installed("a.ab"), "new a");
}

// Without the Android side the threaded downloader fetches the package; one cut while the network is gone waits on the
// retry dialog and then goes on by range.
TEST_F(GameUpdateRunTest, WithoutTheAndroidSideAPackageCutOfflineResumesByRange) {
    ASSERT_FALSE(AndroidActivity::currentActivity);
    Dialogs dialogs;
    server.SetFault("/v2/pkg/up_c_1_x.zip", "cut", 100, 1);
    SystemInfo::internetReachability = NetworkReachability::NotReachable;
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed([&] { return !dialogs.asked.empty(); }, 0.02f);
    EXPECT_EQ(dialogs.asked[0].message, "UpdateFailedInfo1");
    SystemInfo::internetReachability = NetworkReachability::LocalNetwork;
    Testing::RunUntilServed([&] { return *done; }, 0.02f);
    EXPECT_EQ(dialogs.hidden, 1);
    EXPECT_EQ(Installed("a.ab"), "new a");
    const std::vector<DevServer::Request> asked = server.Requests("/v2/pkg/up_c_1_x.zip");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].range, "bytes=100-");
}

// The threaded downloader keeps what it fetched in a file of its own beside the package's temporary file, which the
// failure report measured: every failed attempt was told as 0 M downloaded.
TEST_F(GameUpdateRunTest, AFailedThreadedAttemptReportsTheBytesItFetched) {
    ASSERT_FALSE(AndroidActivity::currentActivity);
    Dialogs dialogs;
    std::vector<std::string> reports;
    GameUpdater::simLogRespond = [&](int code, const std::string& message) {
        if (code == LogRespondData::PKG_DOWNLOAD_FAILED)
            reports.push_back(message);
    };
    // An earlier attempt left half of the package, and now every answer breaks off before its first byte.
    const Bytes zip = ReadFile(PathUtils::root() + "/staging/up_c_1_x.zip");
    WriteFileAtomically(PathUtils::upRoot() + "/up_c_1_x.zip.dlt6.dlt3",
                        Bytes(zip.begin(), zip.begin() + static_cast<ptrdiff_t>(zip.size() / 2)));
    server.SetFault("/v2/pkg/up_c_1_x.zip", "cut", 0);
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed([&] { return *done || !dialogs.asked.empty() || !reports.empty(); }, 0.02f);
    GameUpdater::simLogRespond = nullptr;
    ASSERT_FALSE(reports.empty());
    EXPECT_THAT(reports[0], HasSubstr("当前下载的大小为("));
    EXPECT_THAT(reports[0], Not(HasSubstr("当前下载的大小为(0)M")));
}

// A package published again under its name found the partial file of its earlier publication, went on from it and
// failed its digest: that try counted as one of the three, so two more failures on a poor network gave the package up.
TEST_F(GameUpdateRunTest, AnEarlierPublicationsPartialFileCostsNoAttempt) {
    const std::string partial = PathUtils::upRoot() + "/up_c_1_x.zip" + GameCommPaths::DownloadTMPSuffixs[5] +
                                SWDownloadFile::TMP_DOWNLOAD_SUFFIX;
    WriteFileAtomically(partial, AsBytes(std::string_view("bytes of the package as it was published before")));
    server.SetFault("/v2/pkg/up_c_1_x.zip", "corrupt", 10, 3);
    Run();
    const std::vector<DevServer::Request> asked = server.Requests("/v2/pkg/up_c_1_x.zip");
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].range, "bytes=47-");
    EXPECT_EQ(asked[1].range, "");
    EXPECT_THAT(server.Requests("/v2/res/a_2.ab"), IsEmpty()) << "the package, not single files, brought the update";
    EXPECT_EQ(Installed("a.ab"), "new a");
    EXPECT_EQ(log.Count("fetching it whole"), 1);
}

// The earlier publication's bytes went with the first attempt's failure, and the second attempt, which fetched the
// package whole, still took its wrong digest for theirs: it was logged as resumed and cost no attempt.
TEST_F(GameUpdateRunTest, AFailureThatTookTheEarlierBytesLeavesTheNextDigestItsOwn) {
    const std::string zip = PathUtils::root() + "/staging/up_c_1_x.zip";
    fs::create_directories(PathUtils::upRoot());
    WriteFileAtomically(PathUtils::upRoot() + "/up_c_1_x.zip.dlt6",
                        AsBytes(std::string_view("bytes of the package as it was published before")));
    ScriptedAndroidSide android;
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed([&] { return android.starts == 1; }, 0.02f);
    android.Report(0, 10, 100);
    Testing::RunUntilServed([&] { return android.starts == 2; }, 0.02f);
    WriteFileAtomically(PathUtils::root() + "/staging/spoilt.zip", AsBytes(std::string_view("not the package")));
    android.Finish(PathUtils::root() + "/staging/spoilt.zip");
    Testing::RunUntilServed([&] { return android.starts == 3; }, 0.02f);
    EXPECT_EQ(log.Count("fetching it whole"), 0);
    EXPECT_EQ(log.Count("md5 is not right"), 1);
    android.Finish(zip);
    Testing::RunUntilServed([&] { return *done; }, 0.02f);
    EXPECT_EQ(Installed("a.ab"), "new a");
}

/// The loading view's bar with its text, and the login video's player and screen, on a canvas.
struct LoadingTemplate {
    LoadingTemplate() {
        ScreenResizeHelper::Init();
        const Ref<SceneObject> bar = Testing::AddElement<Slider>(view, "SldLoading")->sceneObject();
        const Ref<SceneObject> looks = Testing::AddElement<RectTransform>(bar, "BgList")->sceneObject();
        const Ref<SceneObject> simple = Testing::AddElement<RectTransform>(looks, "Simple")->sceneObject();
        text = Testing::AddElement<Text>(simple, "Text");
        const Ref<SceneObject> fill = Testing::AddElement<RectTransform>(bar, "Fill")->sceneObject();
        Testing::AddElement<RectTransform>(fill, "Simple");
        video->AddComponent<VideoPlayer>()->playOnAwake = false;
        Testing::AddElement<RawImage>(video, "Screen", {0, 0, 160, 90})->setEnabled(false);
        video->SetActive(false);
        GameLoadingView::Instance()->SetViewGO(view, nullptr);
        GameLoadingHelper::SpecialInit(view);
    }
    ~LoadingTemplate() {
        GameLoadingHelper::SpecialDestroy();
        GameLoadingView::Instance()->SetViewGO(nullptr, nullptr);
    }

    const Ref<SceneObject> view = Testing::MakeCanvas("LoadingView");
    const Ref<SceneObject> video = Testing::AddElement<RectTransform>(view, "Video")->sceneObject();
    Ref<Text> text;
};

/// The per-cent figures that the loading view's text showed, one a frame.
struct PercentsShown {
    void Note() {
        std::smatch percent;
        const std::string text = loading.text->text();
        if (std::regex_search(text, percent, std::regex("(\\d+)%$")))
            percents.push_back(std::stoi(percent[1]));
    }

    /// Frames until the run ends, each with a moment for the downloads' workers.
    void StepUntil(const std::shared_ptr<bool>& done, float secondsPerFrame,
                   const std::function<void()>& eachFrame = {}) {
        for (int frame = 0; frame < 4000 && !*done; ++frame) {
            StepFrames(1, secondsPerFrame);
            Note();
            if (eachFrame)
                eachFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(*done);
    }

    void ExpectNeverFalls() const {
        const auto fall = std::adjacent_find(percents.begin(), percents.end(), std::greater<>());
        EXPECT_EQ(fall, percents.end()) << "fell from " << *fall << "% to " << fall[1] << "% at frame "
                                        << fall - percents.begin() + 1;
    }

    const LoadingTemplate loading;
    std::vector<int> percents;
};

// With "silence" configured the bar shows only the percentage; otherwise the stage's text comes first.
TEST_F(GameUpdateRunTest, SilenceShowsOnlyThePercentage) {
    for (const bool silence : {true, false}) {
        SCOPED_TRACE(silence ? "silence" : "talking");
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n" + Line("a.ab", "old a", 1));
        GameVersionMgr::Instance()->InitServerVersion(serverList + (silence ? "#config,silence:1\n" : ""));
        const LoadingTemplate loading;
        std::set<std::string> shown;
        const std::shared_ptr<bool> done = Start();
        Testing::RunUntilServed(
            [&] {
                shown.insert(loading.text->text());
                return *done;
            },
            0.02f);
        shown.erase("");
        ASSERT_THAT(shown, Not(IsEmpty()));
        for (const std::string& text : shown)
            EXPECT_EQ(std::regex_match(text, std::regex("\\d+%")), silence) << text;
        EXPECT_THAT(shown, testing::Contains(std::string(silence ? "100%" : "UpdateTips    100%")));
    }
}

// An update above 10 MiB plays the login video while it runs, and gives the video file its name back at the end.
TEST_F(GameUpdateRunTest, ALargeUpdatePlaysTheLoginVideo) {
    const std::string videoPath = "ArborThemePark/cn/Arbor/UI/Video/LoginVideo.mp4";
    std::string clip = "YUV4MPEG2 W8 H8 F10:1 Ip A1:1 C444\n";
    for (int frame = 0; frame < 2; ++frame)
        clip += "FRAME\n" + std::string(8 * 8 * 3, char(128));
    const std::string persistent = PathUtils::GetPDResRealFilePath(videoPath);
    fs::create_directories(fs::path(persistent).parent_path());
    WriteFileAtomically(persistent, AsBytes(clip));
    const std::string big(10 * 1024 * 1024 + 1, 'g');
    server.Serve("v2/res/big_1.ab", big);
    const std::string video = Format("{0},{1},{2},1\n", videoPath, Md5Of(AsBytes(clip)), clip.size());
    GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n" + video);
    GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n" + video + Line("big.ab", big, 1));
    const LoadingTemplate loading;
    bool played = false;
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed(
        [&] {
            played |= loading.video->activeSelf() && !fs::exists(persistent);
            return *done;
        },
        0.02f);
    EXPECT_TRUE(played);
    EXPECT_FALSE(loading.video->activeSelf());
    EXPECT_EQ(ReadTextFile(persistent), clip);
    EXPECT_EQ(Installed("big.ab"), big);
}

// A package given up leaves its files to the single files: the bar goes on from where the packages left it, never
// back, and ends full, with or without a configured single-file size. It ended at 0% (or 99%) with every file in.
TEST_F(GameUpdateRunTest, APackageGivenUpStillEndsOnAFullBar) {
    server.SetFault("/v2/pkg/up_c_1_x.zip", "404", 0, -1);
    for (const std::string& configured : {std::string(), std::string("#config,singleFileSize_1:100000\n")}) {
        SCOPED_TRACE(configured);
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n" + Line("a.ab", "old a", 1));
        GameVersionMgr::Instance()->InitServerVersion(serverList + configured);
        const LoadingTemplate loading;
        std::vector<int> percents;
        const std::shared_ptr<bool> done = Start();
        Testing::RunUntilServed(
            [&] {
                std::smatch percent;
                const std::string text = loading.text->text();
                if (std::regex_search(text, percent, std::regex("(\\d+)%$")))
                    percents.push_back(std::stoi(percent[1]));
                return *done;
            },
            0.02f);
        EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
        ASSERT_THAT(percents, Not(IsEmpty()));
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << PrintToString(percents);
        EXPECT_EQ(percents.back(), 100);
        EXPECT_THAT(loading.text->text(), StartsWith("UpdateTips "));
        FileUtils::DeleteFile(PathUtils::GetPDResRealFilePath("c.ab"));
    }
}

// Without Wi-Fi the prompt counts only what is still to come: a package that an earlier start left in the package
// folder is no download. Counted, it asked for 6 MB of mobile data with nothing above 5 MiB to fetch.
TEST_F(GameUpdateRunTest, APackageAlreadyInPlaceIsNoDownloadToAskAbout) {
    constexpr int64_t listed = 6 * 1024 * 1024;
    const std::string big(listed, 'p');
    const std::string noWifi = "#version,1,1,0\n" + Format("#up_c_1_x.zip,{0},{1},1\n", Md5Of(AsBytes(big)), listed);
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "to fetch");
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
        GameVersionMgr::Instance()->InitServerVersion(noWifi);
        fs::create_directories(PathUtils::upRoot());
        if (inPlace)
            WriteFileAtomically(PathUtils::upRoot() + "/up_c_1_x.zip", AsBytes(big));
        const Dialogs dialogs;
        DeviceInfo::nm = "3G";
        SystemInfo::internetReachability = NetworkReachability::CarrierData;
        const std::shared_ptr<bool> done = Start();
        StepFrames(3);
        if (inPlace) {
            EXPECT_THAT(dialogs.asked, IsEmpty());
        } else {
            ASSERT_THAT(dialogs.asked, SizeIs(1));
            EXPECT_EQ(dialogs.asked[0].message, Format(TPHelper::I18NGetContent("NoWifiUpdateCheck"), 6.0f));
        }
        DeviceInfo::nm = "WIFI";
        SystemInfo::internetReachability = NetworkReachability::LocalNetwork;
        Testing::RunUntilServed([&] { return *done; }, 0.02f);
    }
}

// Each "done / total MB" that the run shows has no more done than total, and says all done at the end: rounded down
// against a total rounded up, the whole 0.1 MB read 0.0 / 0.1 MB beside 100%.
TEST_F(GameUpdateRunTest, TheMegabytesDoneReachTheTotalAtTheEnd) {
    GameVersionMgr::Instance()->InitServerVersion(serverList + "#config,singleFileSize_1:100000\n");
    const LoadingTemplate loading;
    std::vector<std::string> shown;
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed(
        [&] {
            shown.push_back(loading.text->text());
            return *done;
        },
        0.02f);
    const std::regex megabytes("([0-9.]+) / ([0-9.]+) MB");
    for (const std::string& text : shown)
        for (std::sregex_iterator at(text.begin(), text.end(), megabytes), end; at != end; ++at)
            EXPECT_LE(std::stof((*at)[1]), std::stof((*at)[2])) << text;
    EXPECT_EQ(shown.back(), "UpdateTips   TotalUpdateNotice:0.1 / 0.1 MB    100%");
}

// A failed attempt's bytes are gone with its file: the running total no longer counts them while the next attempt
// begins. It went on saying 0.5 of 1.1 MB were in when nothing was.
TEST_F(GameUpdateRunTest, AFailedAttemptsBytesLeaveTheTotalDone) {
    const std::string zip = PathUtils::root() + "/staging/up_c_1_x.zip";
    const int64_t listed = 1024 * 1024;
    GameVersionMgr::Instance()->InitServerVersion(
        Format("#version,1,1,0\n#up_c_1_x.zip,{0},{1},1\n", Md5Of(ReadFile(zip)), listed) + Line("a.ab", "new a", 2) +
        Line("b.ab", "b", 2) + "#config,singleFileSize_1:100000\n");
    ScriptedAndroidSide android;
    const LoadingTemplate loading;
    const std::shared_ptr<bool> done = Start();
    Testing::RunUntilServed([&] { return android.starts == 1; }, 0.02f);
    android.Report(1, listed / 2, listed);
    StepFrames(40, 0.02f);
    EXPECT_THAT(loading.text->text(), HasSubstr("TotalUpdateNotice:0.5 / 1.1 MB"));
    android.Report(0, listed / 2, listed);
    Testing::RunUntilServed([&] { return android.starts == 2; }, 0.02f);
    StepFrames(40, 0.02f);
    EXPECT_THAT(loading.text->text(), HasSubstr("TotalUpdateNotice:0.0 / 1.1 MB"));
    android.Finish(zip);
    Testing::RunUntilServed([&] { return *done; }, 0.02f);
    EXPECT_EQ(Installed("a.ab"), "new a");
}

// A single file cut short keeps its part for the next try, and the bar keeps it too: it fell back by the part for the
// frames in which the file failed and waited for its retry, and rose again when the retry took the part up.
TEST_F(GameUpdateRunTest, ASingleFileCutShortKeepsItsPartOnTheBar) {
    GameVersionMgr::Instance()->InitServerVersion("#version,1,1,0\n" + Line("c.ab", std::string(100000, 'c'), 3));
    server.SetFault("/v2/res/c_3.ab", "stall", 50000, 1);
    PercentsShown shown;
    // Frames of a quarter of a second run the stalled answer out of time.
    shown.StepUntil(Start(), 0.25f);
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
    EXPECT_THAT(shown.percents, testing::Contains(50)) << "the cut part was on the bar";
    shown.ExpectNeverFalls();
}

// While the failure dialog of one file is open no slot is polled, but what the others have loaded stays on the bar:
// it fell back to the finished files alone, and leapt forward again when the player pressed the button.
TEST_F(GameUpdateRunTest, TheFailureDialogTakesNothingOffTheBar) {
    GameVersionMgr::Instance()->InitServerVersion("#version,1,1,0\n" + Line("c.ab", std::string(100000, 'c'), 3) +
                                                  Line("d.ab", "d", 3));
    server.Serve("v2/res/d_3.ab", "d");
    server.SetFault("/v2/res/c_3.ab", "slow", 40000);
    server.SetFault("/v2/res/d_3.ab", "500");
    PercentsShown shown;
    std::optional<Dialogs> dialogs;
    int openFor = 0;
    shown.StepUntil(Start(), 0.02f, [&] {
        // The dialog comes with a failure of d once c is on its way, and stays for a few frames.
        if (!dialogs && !shown.percents.empty() && shown.percents.back() >= 20)
            dialogs.emplace();
        if (dialogs && !dialogs->asked.empty() && ++openFor == 8) {
            server.ClearFaults();
            dialogs->asked[0].confirm();
        }
    });
    ASSERT_TRUE(dialogs && !dialogs->asked.empty());
    shown.ExpectNeverFalls();
}

// A part left by an earlier release of a file, longer than the file now listed, is none of the new one: it showed the
// whole bar full at the first frame, then fell back once the server refused its range.
TEST_F(GameUpdateRunTest, ALongerPartOfAnEarlierReleaseIsNoProgress) {
    GameVersionMgr::Instance()->InitServerVersion("#version,1,1,0\n" + Line("c.ab", std::string(100000, 'c'), 3) +
                                                  Line("d.ab", std::string(100000, 'd'), 3));
    server.Serve("v2/res/d_3.ab", std::string(100000, 'd'));
    // The other file takes two seconds, so that the bar is watched for a while.
    server.SetFault("/v2/res/d_3.ab", "slow", 50000);
    WriteFileAtomically(PathUtils::GetPDResRealFilePath("c.ab") + SWDownloadFile::TMP_DOWNLOAD_SUFFIX,
                        AsBytes(std::string(300000, 'x')));
    PercentsShown shown;
    shown.StepUntil(Start(), 0.02f);
    EXPECT_EQ(Installed("c.ab"), std::string(100000, 'c'));
    shown.ExpectNeverFalls();
    const auto asked = server.Requests("/v2/res/c_3.ab");
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(asked[0].range, "") << "the whole file is asked for at once";
}

} // namespace
} // namespace Vesk
