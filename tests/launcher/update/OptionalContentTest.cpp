#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/game/UMainData.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/update/DLCUpdaterVIP.h"
#include "launcher/update/ExtraResVariantUtil.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/GameVersionMgrHelper.h"
#include "launcher/update/ResCtrl.h"
#include "launcher/update/UMainUpdateHelper.h"
#include "net/download/SWDownloadFile.h"
#include "platform/crypto/Md5.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "resources/manager/ResManager.h"
#include "resources/manager/ResManagerConfig.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/Served.h"

#include <gmock/gmock.h>

#include <climits>
#include <filesystem>

namespace Vesk {
namespace {

using namespace testing;
using Testing::DevServer;
namespace fs = std::filesystem;

std::string Md5Of(std::string_view text) {
    Md5 md5;
    md5.Add(AsBytes(text));
    return md5.Finish();
}

std::string Line(std::string_view path, std::string_view content, int svn, int type = 1) {
    return Format("{0},{1},{2},{3},{4}\n", path, Md5Of(content), content.size(), svn, type);
}

struct OptionalContentTest : Test {
    void SetUp() override {
        DriverConfig::urlList = UrlList::FromJson(Format(R"({{"updateUrl": "{0}res"}})", server.Url()));
        versions->InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
        versions->InitLocalVersion("#version,7,0,0\n#config,dlcMaxVersion:2\n");
        UMainData::extraResType = 0;
    }

    void Serve(const std::string& list, const std::vector<std::pair<std::string, std::string>>& files) {
        versions->InitServerVersion(list);
        for (const auto& [path, content] : files)
            server.Serve("res/" + path, content);
    }

    DevServer server;
    const Ref<GameVersionMgr> versions = GameVersionMgr::Instance();
    const Testing::LogCapture log;
};

TEST(DLCItemTest, GenProgressPicksTheUnitBySize) {
    struct Case {
        int64_t count;
        int64_t size;
        std::string text;
        float progress;
    };
    for (const Case& c : std::vector<Case>{{512, 1024, "512/1024B", 0.5f},
                                           {0, 1025, "0.00/1.00K", 0},
                                           {1048576, 2097152, "1.00/2.00M", 0.5f},
                                           {0, 0, "0/0B", 0}}) {
        float progress = -1;
        EXPECT_EQ(DLCItem::GenProgress(c.count, c.size, progress), c.text);
        EXPECT_FLOAT_EQ(progress, c.progress) << c.text;
    }
}

TEST_F(OptionalContentTest, VideosOfTheOtherDefinitionDoNotConcernTheDevice) {
    Serve("#version,7,0,0\n" + Line("Video/Intro_HD.mp4", "hd", 1), {});
    for (const int type : {0, 1}) {
        UMainData::extraResType = type;
        EXPECT_EQ(GameVersionMgrHelper::NeedCheckUpdate("Video/Intro_HD.mp4"), type == 1);
        EXPECT_EQ(GameVersionMgrHelper::NeedCheckUpdate("Video/Intro_SD.m4v"), type == 0);
        EXPECT_TRUE(GameVersionMgrHelper::NeedCheckUpdate("Video/Intro.mp4"));
        EXPECT_TRUE(GameVersionMgrHelper::NeedCheckUpdate("Arbor/NoExtension"));
        // Only a listed variant replaces the path, and a tagged name stays as it is.
        EXPECT_EQ(ExtraResVariantUtil::GetVariantResPath("Video/Intro.mp4"),
                  type == 1 ? "Video/Intro_HD.mp4" : "Video/Intro.mp4");
        EXPECT_EQ(ExtraResVariantUtil::GetVariantResPath("Video/Intro_SD.mp4"), "Video/Intro_SD.mp4");
    }
    EXPECT_EQ(ExtraResVariantUtil::GetVariantResPath("Arbor/Lua/lua"),
              ResManager::Instance()->ResPathVariant("Arbor/Lua/lua"));
    EXPECT_EQ(ResCtrl::GetResSize("Video/Intro.mp4"), 2);
    EXPECT_EQ(ResCtrl::GetResSize("Video/Other.mp4"), -1);
}

TEST_F(OptionalContentTest, DownloadInfoNamesTheRevisionAndEveryFormAgrees) {
    DriverConfig::urlList = UrlList::FromJson(R"({"updateUrl": "http://cdn/{0}/res"})");
    Serve("#version,7,0,0\n" + Line("a/b/c.ab", "c", 12), {});
    std::string url, md5, shortUrl, shortMd5, shortestUrl;
    int svn = 0;
    EXPECT_TRUE(GameUpdater::GetResDownloadInfo("a/b/c.ab", url, md5, svn));
    EXPECT_EQ(url, "http://cdn/" + Md5Of("c") + "/res/a/b/c_12.ab");
    EXPECT_EQ(svn, 12);
    EXPECT_TRUE(GameUpdater::GetResDownloadInfo("a/b/c.ab", shortUrl, shortMd5));
    EXPECT_TRUE(GameUpdater::GetResDownloadInfo("a/b/c.ab", shortestUrl));
    EXPECT_THAT((std::vector{shortUrl, shortMd5, shortestUrl}), ElementsAre(url, md5, url));
    // An unlisted resource is still asked for, without an MD5 and at revision 0.
    EXPECT_FALSE(GameUpdater::GetResDownloadInfo("x/y.ab", url));
    EXPECT_EQ(url, "http://cdn//res/x/y_0.ab");
}

TEST_F(OptionalContentTest, SingleFilesSizeAddsTheDevicesShares) {
    int64_t size = -1;
    Serve("#version,7,0,0\n", {});
    EXPECT_FALSE(GameVersionMgrHelper::GetSingleFilesSize(size));
    EXPECT_EQ(size, 0);
    Serve("#version,7,0,0\n#config,singleFileSize_7:100,singleFileSize_7sd:20,singleFileSize_7hd:900,"
          "singleFileSize_7SDMV:3\n",
          {});
    EXPECT_TRUE(GameVersionMgrHelper::GetSingleFilesSize(size));
    EXPECT_EQ(size, 123);
}

TEST_F(OptionalContentTest, ClearTMPDownloadFileRemovesPartialDownloadsOnly) {
    // A client killed while it downloaded leaves the lock file beside its partial one, and the record of the address
    // that a download with neither a digest nor a size keeps.
    const std::vector<std::string> partial = {
        "a.ab.dlt1",    "deep/er/b.ab.dlt3", "c.zip.dlt6", "deep/er/b.ab.dlt3.lock", "deep/er/b.ab.dlt3.src",
        "h.ab.dlt3.src"};
    const std::vector<std::string> kept = {"a.ab", "d.dlt", "e.dlt12", "f.lock", "g.dlt12.lock", "i.src", "j.ab.src"};
    for (const auto& path : partial)
        WriteFileAtomically(PathUtils::GetPDResRealFilePath(path), AsBytes(std::string_view("x")));
    for (const auto& path : kept)
        WriteFileAtomically(PathUtils::GetPDResRealFilePath(path), AsBytes(std::string_view("x")));
    ResCtrl::ClearTMPDownloadFile();
    for (const auto& path : partial)
        EXPECT_FALSE(fs::exists(PathUtils::GetPDResRealFilePath(path))) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(fs::exists(PathUtils::GetPDResRealFilePath(path))) << path;
    EXPECT_EQ(log.Count("del "), 6);
}

// The clean-ups of partial files deleted that of a download that was running, which then failed at its end: clearing
// them all, and a slot that starts the same file without resuming.
TEST_F(OptionalContentTest, PartialFilesOfARunningDownloadAreLeftByTheCleanUps) {
    const std::string content(300000, 'r');
    Serve("#version,7,0,0\n" + Line("big.ab", content, 1), {{"big_1.ab", content}});
    const std::string partial = PathUtils::GetPDResRealFilePath("big.ab") + SWDownloadFile::TMP_DOWNLOAD_SUFFIX;
    const ScopeExit resume([] { GameUpdater::supportBreakPointResume = true; });
    for (const bool bySlot : {false, true}) {
        SCOPED_TRACE(bySlot ? "a slot that does not resume" : "clearing every partial file");
        std::optional<int> result;
        const Ref<SWDownloadFile> download = GameUpdater::UpdateFile("big.ab", [&](int r) { result = r; });
        download->SetPauseState(true);
        Testing::RunUntilServed([&] { return fs::exists(partial); }, 0.05f);
        const Ref slot = New<UMainUpdateHelper>();
        if (bySlot) {
            GameUpdater::supportBreakPointResume = false;
            slot->StartLoad("big.ab", 0);
        } else {
            ResCtrl::ClearTMPDownloadFile();
        }
        EXPECT_TRUE(fs::exists(partial));
        EXPECT_TRUE(fs::exists(partial + ".lock")) << "the lock that keeps another client out";

        download->SetPauseState(false);
        Testing::RunUntilServed(
            [&] {
                download->Update();
                slot->Update();
                return result.has_value() && (!bySlot || slot->done());
            },
            0.05f);
        EXPECT_EQ(result, 0);
        if (bySlot)
            EXPECT_EQ(slot->result(), 0);
        EXPECT_EQ(FileUtils::ReadTxtFromFile(PathUtils::GetPDResRealFilePath("big.ab")), content);
        GameUpdater::supportBreakPointResume = true;
    }
}

TEST_F(OptionalContentTest, ALevelWithNothingToFetchIsRecordedAtOnce) {
    Serve("#version,7,0,0\n", {});
    std::vector<std::string> seen;
    DLCUpdaterVIP::DownloadDLC(
        1, [&](int64_t size) { seen.push_back(Format("size {0}", size)); },
        [&](int result) { seen.push_back(Format("result {0}", result)); },
        [&](std::string text, float) { seen.push_back(text); });
    EXPECT_THAT(seen, ElementsAre("size 0", "0/0B", "0/0B", "result 0"));
    EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), 1);
    EXPECT_FALSE(DLCUpdaterVIP::loading());
}

// A lower level asked for after a higher one was done recorded the lower one as reached, so that the higher level's
// missing files were left out of every later update.
TEST_F(OptionalContentTest, ALowerLevelAskedAgainLeavesTheHigherOneReached) {
    Serve("#version,7,0,0\n" + Line("one.ab", "1", 1, 12) + Line("two.ab", "2", 1, 22),
          {{"one_1.ab", "1"}, {"two_1.ab", "2"}});
    for (const auto& [level, reached] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {1, 2}, {2, 2}}) {
        int result = 99;
        DLCUpdaterVIP::DownloadDLC(
            level, nullptr, [&](int r) { result = r; }, nullptr);
        Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
        EXPECT_EQ(result, 0) << level;
        EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), reached) << level;
    }
    EXPECT_TRUE(versions->IsLocalResExist("two.ab"));
}

// A run started again while its file loaded kept the earlier run's download, whose result it refused as a stale one,
// and then waited on that download for ever.
TEST_F(OptionalContentTest, ARunStartedAgainLeavesTheEarlierDownloadBehind) {
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1, 12), {{"one_1.ab", "first"}});
    server.SetFault("res/one_1.ab", "stall", 0, 1);
    const Ref item = New<DLCItem>();
    item->StartDLC(1, nullptr, nullptr, nullptr);
    // The first request is the one held back.
    Testing::RunUntilServed([&] { return !server.Requests("/res/one_1.ab").empty(); });
    int result = 99;
    item->StartDLC(
        1, nullptr, [&](int r) { result = r; }, nullptr);
    Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), 1);
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath("one.ab")), "first");
}

// A level outside those that exist once ended at once as a success and overwrote the level reached.
TEST_F(OptionalContentTest, ALevelThatDoesNotExistIsRefusedAndTheRunningOneGoesOn) {
    Serve("#version,7,0,0\n" + Line("two.ab", "level", 2, 22), {{"two_2.ab", "level"}});
    server.SetFault("res/two_2.ab", "stall");
    versions->MarkConfig("dlcVersion", "1");
    int result = 99;
    DLCUpdaterVIP::DownloadDLC(
        2, nullptr, [&](int r) { result = r; }, nullptr);
    for (const int level : {0, -1, 3, INT_MIN, INT_MAX}) {
        EXPECT_THROW(DLCUpdaterVIP::DownloadDLC(
                         level, nullptr, [&](int r) { result = r; }, nullptr),
                     ArgumentError)
            << level;
        StepFrames(2);
        EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), 1) << level;
        EXPECT_TRUE(DLCUpdaterVIP::loading()) << level;
    }
    EXPECT_EQ(result, 99);
    DLCUpdaterVIP::KillDLC();
}

TEST_F(OptionalContentTest, DownloadsALevelFileByFileAndHandsOverToALaterRequest) {
    const std::string big(5000, 'b');
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1, 12) + Line("two.ab", big, 2, 22) +
              Line("base.ab", "base", 1, 1),
          {{"one_1.ab", "first"}, {"two_2.ab", big}, {"base_1.ab", "base"}});
    std::vector<int64_t> sizes;
    int result = 99;
    DLCUpdaterVIP::setWaitFrame(2);
    DLCUpdaterVIP::DownloadDLC(
        1, [&](int64_t size) { sizes.push_back(size); }, nullptr, nullptr);
    DLCUpdaterVIP::DownloadDLC(
        1, [&](int64_t size) { sizes.push_back(size); }, [&](int r) { result = r; }, nullptr);
    Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
    EXPECT_EQ(result, 0);
    // Level 1 takes its own files and the missing necessary one, not level 2's; the second request got the known
    // size at once.
    EXPECT_THAT(sizes, ElementsAre(9, 9));
    EXPECT_EQ(ReadFile(PathUtils::GetPDResRealFilePath("one.ab")).size(), 5u);
    EXPECT_FALSE(fs::exists(PathUtils::GetPDResRealFilePath("two.ab")));
    EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), 1);
    EXPECT_TRUE(versions->IsLocalResExist("one.ab"));
}

// A part left by an earlier release of a file, longer than the file now listed, is none of the new one: resuming, the
// level's progress read ten times the whole before the server refused the part's range.
TEST_F(OptionalContentTest, ALongerPartOfAnEarlierReleaseIsNoProgress) {
    DLCUpdaterVIP::supportBreakPointResume = true;
    const ScopeExit restore([] { DLCUpdaterVIP::supportBreakPointResume = false; });
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1, 12), {{"one_1.ab", "first"}});
    FileUtils::CreateTxtFile(PathUtils::GetPDResRealFilePath("one.ab") + SWDownloadFile::TMP_DOWNLOAD_SUFFIX,
                             std::string(50, 'x'));
    std::vector<float> shown;
    int result = 99;
    DLCUpdaterVIP::DownloadDLC(
        1, nullptr, [&](int r) { result = r; }, [&](const std::string&, float progress) { shown.push_back(progress); });
    Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(PathUtils::GetPDResRealFilePath("one.ab")).size(), 5u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << PrintToString(shown);
    ASSERT_THAT(shown, Not(IsEmpty()));
    EXPECT_EQ(shown.back(), 1);
}

TEST_F(OptionalContentTest, AFailedFileEndsTheRunAndAKilledRunStaysSilent) {
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1, 12), {{"one_1.ab", "first"}});
    server.SetFault("res/one_1.ab", "404");
    std::vector<int> reports;
    DLCUpdaterVIP::simLogRespond = [&](int code, const std::string&) { reports.push_back(code); };
    int switches = 0;
    DLCUpdaterVIP::switchCdn = [&] { ++switches; };
    int result = 99;
    DLCUpdaterVIP::DownloadDLC(
        1, nullptr, [&](int r) { result = r; }, nullptr);
    Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
    EXPECT_EQ(result, -1);
    EXPECT_THAT(reports, ElementsAre(1001));
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), 0);

    server.ClearFaults();
    result = 99;
    DLCUpdaterVIP::DownloadDLC(
        1, nullptr, [&](int r) { result = r; }, nullptr);
    StepFrames(1);
    DLCUpdaterVIP::KillDLC();
    StepFrames(60);
    EXPECT_EQ(result, 99);
    DLCUpdaterVIP::simLogRespond = nullptr;
    DLCUpdaterVIP::switchCdn = nullptr;
}

// A script's callback that fails once ended the run's task half-way: its download went on unheard, and the level never
// finished. Now the failure is logged and the run goes on.
TEST_F(OptionalContentTest, ACallbackThatFailsStopsNothing) {
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1, 12), {{"one_1.ab", "first"}});
    int result = 99;
    DLCUpdaterVIP::DownloadDLC(
        1, [](int64_t) { throw Error("size"); }, [&](int r) { result = r; },
        [](std::string, float) { throw Error("progress"); });
    Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), 1);
    EXPECT_GT(log.Count("DLCUpdaterVIP callback error(progress)"), 0);
}

// A script that moves on to the next level from a callback of the one that ends: the end of the first run once took the
// new run's result callback, killed the new run and told it 0, and a size callback's run had its progress told to the
// new run.
TEST_F(OptionalContentTest, ACallbackThatStartsAnotherLevelLeavesThatRunAlone) {
    Serve("#version,7,0,0\n" + Line("two.ab", "level", 2, 22), {{"two_2.ab", "level"}});
    server.SetFault("res/two_2.ab", "stall");
    for (const std::string from : {"size", "last progress"}) {
        SCOPED_TRACE(from);
        std::vector<std::string> second;
        const auto next = [&] {
            DLCUpdaterVIP::DownloadDLC(
                2, nullptr, [&](int r) { second.push_back(Format("result {0}", r)); },
                [&](std::string text, float) { second.push_back(text); });
        };
        int progressReports = 0;
        DLCUpdaterVIP::DownloadDLC(
            1,
            [&](int64_t) {
                if (from == "size")
                    next();
            },
            nullptr,
            [&](std::string, float) {
                if (++progressReports == 2 && from == "last progress")
                    next();
            });
        StepFrames(3);
        EXPECT_TRUE(DLCUpdaterVIP::loading());
        for (const std::string& heard : second)
            EXPECT_THAT(heard, EndsWith("/5B")) << "level 2 hears only of itself";
        EXPECT_FALSE(second.empty());
        DLCUpdaterVIP::KillDLC();
    }
}

// Paths that an older release had as a folder and a level has as a file, or the other way round: what the older one
// left barred the file, every run of the level ended with a failed write, and the level could never be reached.
TEST_F(OptionalContentTest, WhatAnOlderReleaseLeftInTheWayGivesWay) {
    std::string installed = "#version,7,0,0\n#config,dlcMaxVersion:2\n";
    for (const std::string path : {"one.ab/old.ab", "d"}) {
        WriteFileAtomically(PathUtils::GetPDResRealFilePath(path), AsBytes(std::string_view("old")));
        installed += Line(path, "old", 1);
    }
    fs::create_directories(PathUtils::GetPDResRealFilePath("empty.ab"));
    versions->InitLocalVersion(installed);
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 2, 12) + Line("d/e.ab", "e", 2, 12) +
              Line("empty.ab", "empty", 2, 12),
          {{"one_2.ab", "first"}, {"d/e_2.ab", "e"}, {"empty_2.ab", "empty"}});
    int result = 99;
    DLCUpdaterVIP::DownloadDLC(
        1, nullptr, [&](int r) { result = r; }, nullptr);
    Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AsText(ReadFile(PathUtils::GetPDResRealFilePath("one.ab"))), "first");
    EXPECT_EQ(AsText(ReadFile(PathUtils::GetPDResRealFilePath("d/e.ab"))), "e");
    EXPECT_EQ(AsText(ReadFile(PathUtils::GetPDResRealFilePath("empty.ab"))), "empty");
    EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), 1);
    EXPECT_FALSE(versions->IsLocalResExist("one.ab/old.ab")) << "the records of the removed files go with them";
    EXPECT_FALSE(versions->IsLocalResExist("d"));
}

TEST_F(OptionalContentTest, TheManagedDownloadRefusesAnUnlistedResourceAndReportsProgress) {
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1), {{"one_1.ab", "first"}});
    int result = 99;
    ResCtrl::DownloadRes(
        "missing.ab", [&](int r) { result = r; }, [](float) {});
    EXPECT_EQ(result, -1);

    result = 99;
    std::vector<float> progress;
    ResCtrl::DownloadRes(
        "one.ab", [&](int r) { result = r; }, [&](float p) { progress.push_back(p); });
    Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ResCtrl::LocalResExist("one.ab"));
    EXPECT_FALSE(ResCtrl::ResNeedUpdate("one.ab"));
    for (const float p : progress)
        EXPECT_THAT(p, AllOf(Ge(0.0f), Le(1.0f)));
}

// A progress callback that failed once ended the task that drives the download, so its result never came.
TEST_F(OptionalContentTest, TheManagedDownloadGoesOnPastAFailingProgressCallback) {
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1), {{"one_1.ab", "first"}});
    int result = 99;
    ResCtrl::DownloadRes(
        "one.ab", [&](int r) { result = r; }, [](float) { throw Error("progress"); });
    Testing::RunUntilServed([&] { return result != 99; }, 0.05f);
    EXPECT_EQ(result, 0);
    EXPECT_GT(log.Count("DownloadRes progress callback error(progress)"), 0);
}

// The task that drives a managed download, stopped with every task of its host, dropped the download and its result
// never came; a task stopped after the result says nothing more.
TEST_F(OptionalContentTest, AManagedDownloadWhoseTaskIsStoppedEndsAsAbandonedOnce) {
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1), {{"one_1.ab", "first"}});
    for (const bool stopEarly : {true, false}) {
        SCOPED_TRACE(stopEarly ? "stopped before the end" : "stopped after the end");
        std::vector<int> results;
        ResCtrl::DownloadRes(
            "one.ab", [&](int r) { results.push_back(r); }, [](float) {});
        if (!stopEarly)
            Testing::RunUntilServed([&] { return !results.empty(); }, 0.05f);
        BaseCoroutineHelper::Instance()->StopAllCoroutines();
        StepFrames(20, 0.1f);
        EXPECT_THAT(results, ElementsAre(stopEarly ? SWDownloadFile::SWDF_ERROR_EXCEPTION : 0));
        fs::remove(PathUtils::GetPDResRealFilePath("one.ab"));
    }
}

// A level's run whose task was stopped with every task of its host stayed loading for good, and a later request for the
// level only took over its callbacks: neither result ever came.
TEST_F(OptionalContentTest, ARunWhoseTaskIsStoppedEndsAsAbandonedAndTheLevelCanBeAskedAgain) {
    Serve("#version,7,0,0\n" + Line("one.ab", "first", 1, 12), {{"one_1.ab", "first"}});
    std::vector<int> results;
    DLCUpdaterVIP::DownloadDLC(
        1, nullptr, [&](int r) { results.push_back(r); }, nullptr);
    StepFrames(1);
    BaseCoroutineHelper::Instance()->StopAllCoroutines();
    StepFrames(20, 0.1f);
    EXPECT_THAT(results, ElementsAre(SWDownloadFile::SWDF_ERROR_EXCEPTION));
    EXPECT_FALSE(DLCUpdaterVIP::loading());
    DLCUpdaterVIP::DownloadDLC(
        1, nullptr, [&](int r) { results.push_back(r); }, nullptr);
    Testing::RunUntilServed([&] { return results.size() == 2; }, 0.05f);
    EXPECT_THAT(results, ElementsAre(SWDownloadFile::SWDF_ERROR_EXCEPTION, 0));
    EXPECT_EQ(DLCUpdaterVIP::GetCurrentDLC(), 1);
}

TEST_F(OptionalContentTest, UpdateUrlPrefixFollowsTheAddressList) {
    ResCtrl::UpdateUrlPrefix();
    EXPECT_EQ(ResManagerConfig::GetResUrl("a.ab"), server.Url() + "res/a.ab");
}

} // namespace
} // namespace Vesk
