#include "launcher/update/UMainHelper.h"

#include "core/device/DeviceInfo.h"
#include "core/files/FileUtils.h"
#include "core/files/GameCommPaths.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/BaseLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionList.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/driver/UrlList.h"
#include "launcher/update/DLCUpdaterVIP.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/UMainUpdateHelper.h"
#include "platform/crypto/Md5.h"
#include "platform/device/Preferences.h"
#include "platform/io/File.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "support/Content.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace Vesk {
namespace {

using testing::HasSubstr;

std::string Md5Of(std::string_view text) {
    Md5 md5;
    md5.Add(AsBytes(text));
    return md5.Finish();
}

std::string Line(std::string_view path, std::string_view md5, int size, int svn) {
    return Format("{0},{1},{2},{3}\n", path, md5, size, svn);
}

struct UMainHelperTest : testing::Test {
    void SetUp() override { Preferences::DeleteAll(); }

    static std::string Res(std::string_view path) { return PathUtils::GetPDResRealFilePath(path); }
    static std::string InstalledList() { return Res(TPHelper::GetTPPath(GameCommPaths::GameVersionFilePath_local)); }

    void Install(const std::string& list) {
        WriteFileAtomically(InstalledList(), AsBytes(list));
        GameVersionMgr::Instance()->InitLocalGameVerionFilePath(InstalledList());
        GameVersionMgr::Instance()->InitLocalVersion(list);
    }

    /// The installed list as the next start reads it.
    GameVersionList Reread() const {
        return GameVersionList::Parse(AsText(*FileUtils::ReadBinFromFile(InstalledList())));
    }

    const Testing::LogCapture log;
};

TEST_F(UMainHelperTest, CheckClearCacheServesOnlyARequest) {
    UMainHelper::CheckClearCache();
    EXPECT_EQ(log.Count("CheckClearCache"), 0);

    Preferences::SetInt("NeedClearCache", 1);
    UMainHelper::CheckClearCache();
    EXPECT_EQ(log.Count("[CheckClearCache] res:(True)(True)"), 1);
    EXPECT_EQ(Preferences::GetInt("NeedClearCache", -1), 0);
}

// Each installed file against its record and the package's list.
TEST_F(UMainHelperTest, ClearLocalResKeepsNewerCopiesAndHandsTheRestToThePackage) {
    const std::string same = "same content";
    WriteFileAtomically(Res("shipped.ab"), AsBytes(same));
    WriteFileAtomically(Res("newer.ab"), AsBytes(same));
    WriteFileAtomically(Res("edited.ab"), AsBytes(std::string_view("edited")));
    Install("#version,1,0,0\n" + Line("shipped.ab", Md5Of(same), 12, 5) + Line("newer.ab", Md5Of(same), 12, 9) +
            Line("edited.ab", Md5Of("original"), 8, 4) + Line("missing.ab", "abc", 3, 2) +
            Line("gone.ab", "def", 3, 2));
    Testing::Pack({{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"),
                    "#version,1,0,0\n" + Line("shipped.ab", "packaged", 20, 5) + Line("newer.ab", "older", 20, 3) +
                        Line("missing.ab", "inpackage", 30, 7)}});

    bool done = false;
    UMainHelper::ClearLocalRes(0, [&] { done = true; });
    EXPECT_FALSE(done);
    RunUntil([&] { return done; });

    EXPECT_FALSE(FileUtils::IsFileExists(Res("shipped.ab")));
    EXPECT_TRUE(FileUtils::IsFileExists(Res("newer.ab")));
    EXPECT_TRUE(FileUtils::IsFileExists(Res("edited.ab")));
    const GameVersionList list = Reread();
    const auto record = [&](const std::string& path) { return list.FindResource(path)->ToVersionStr(); };
    EXPECT_EQ(record("shipped.ab"), "shipped.ab,packaged,20,5");
    EXPECT_EQ(record("newer.ab"), "newer.ab," + Md5Of(same) + ",12,9");
    EXPECT_EQ(record("edited.ab"), "edited.ab," + Md5Of("edited") + ",8,4");
    EXPECT_EQ(record("missing.ab"), "missing.ab,inpackage,30,7");
    EXPECT_EQ(record("gone.ab"), "gone.ab,0,3,0");
    EXPECT_EQ(log.Count("gone.ab res not exist, load will failed"), 1);
    // The record that stood was not written again.
    const auto lines = GameVersionList::Lines(AsText(*FileUtils::ReadBinFromFile(InstalledList())));
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.starts_with("newer.ab"); }), 1);
    EXPECT_EQ(Preferences::GetInt("NeedClearCache", 0), 1);
}

// A damaged install that lost many files names the first few and counts the rest in one line; every record is mended.
TEST_F(UMainHelperTest, ClearLocalResNamesAFewLostFilesAndCountsThemAll) {
    std::string list = "#version,1,0,0\n";
    for (int k = 0; k < 25; ++k)
        list += Line(Format("lost/{0}.ab", k), "def", 3, 2);
    Install(list);
    Testing::Pack({{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"), "#version,1,0,0\n"}});

    bool done = false;
    UMainHelper::ClearLocalRes(1, [&] { done = true; });
    RunUntil([&] { return done; });

    EXPECT_EQ(log.Count(" res not exist, load will failed"), 10);
    EXPECT_EQ(log.Count("[ClearLocalRes] 25 res in all not exist, load will failed; the first 10 are named above"), 1);
    const GameVersionList reread = Reread();
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(reread.FindResource(Format("lost/{0}.ab", k))->ToVersionStr(), Format("lost/{0}.ab,0,3,0", k));
}

TEST_F(UMainHelperTest, ClearLocalResOfTheWaitingCallerAsksForNoCacheClear) {
    Install("#version,1,0,0\n" + Line("gone.ab", "def", 3, 2));
    bool done = false;
    UMainHelper::ClearLocalRes(1, [&] { done = true; });
    RunUntil([&] { return done; });
    EXPECT_EQ(Reread().FindResource("gone.ab")->ToVersionStr(), "gone.ab,0,3,0");
    EXPECT_FALSE(Preferences::HasKey("NeedClearCache"));
}

// The repair took the records as they stood at its call and ran a frame later: a file that an update recorded meanwhile
// was taken for a damaged copy and deleted. Run twice, it ends as once.
TEST_F(UMainHelperTest, ClearLocalResTakesTheRecordsAsTheyStandWhenItRuns) {
    for (const int repairs : {1, 2}) {
        SCOPED_TRACE(repairs);
        WriteFileAtomically(Res("x.ab"), AsBytes(std::string_view("old")));
        WriteFileAtomically(Res("y.ab"), AsBytes(std::string_view("y")));
        Install("#version,1,0,0\n" + Line("x.ab", Md5Of("old"), 3, 5) + Line("y.ab", Md5Of("y"), 1, 2));
        Testing::Pack({{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"),
                        "#version,1,0,0\n" + Line("x.ab", "shipped", 7, 3) + Line("y.ab", "packaged", 8, 2)}});
        int done = 0;
        for (int k = 0; k < repairs; ++k)
            UMainHelper::ClearLocalRes(1, [&] { ++done; });
        // An update records a newer file before the package's list is in.
        WriteFileAtomically(Res("x.ab"), AsBytes(std::string_view("newest")));
        GameVersionMgr::Instance()->MarkAppendUpdatedResEntry(
            GameResVerEntry::CreateFromStr(Format("x.ab,{0},6,9", Md5Of("newest"))));
        RunUntil([&] { return done == repairs; });

        EXPECT_EQ(ReadTextFile(Res("x.ab")), "newest");
        EXPECT_FALSE(FileUtils::IsFileExists(Res("y.ab")));
        const GameVersionList list = Reread();
        EXPECT_EQ(list.FindResource("x.ab")->ToVersionStr(), "x.ab," + Md5Of("newest") + ",6,9");
        EXPECT_EQ(list.FindResource("y.ab")->ToVersionStr(), "y.ab,packaged,8,2");
    }
}

// The repair hashed and settled every installed file in one frame: 1 GB of files froze it for 1.7 s here, and 20,000
// lost files, each with its warning, for 0.7 s.
TEST_F(UMainHelperTest, ClearLocalResSpreadsALargeInstallOverFrames) {
    constexpr int count = 600;
    std::string list = "#version,1,0,0\n";
    for (int i = 0; i < count; ++i)
        list += Line(Format("lost/{0}.ab", i), "abc", 3, 2);
    WriteFileAtomically(Res("kept.ab"), AsBytes(std::string_view("kept")));
    Install(list + Line("kept.ab", Md5Of("kept"), 4, 2));
    Testing::Pack({{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"), "#version,1,0,0\n"}});
    bool done = false;
    UMainHelper::ClearLocalRes(1, [&] { done = true; });
    const std::string lost = "res not exist, load will failed";
    RunUntil([&] { return log.Count(lost) > 0; });
    EXPECT_FALSE(done) << "one frame settled the whole install";
    RunUntil([&] { return done; });
    // A few are named, and one line counts them all.
    EXPECT_EQ(log.Count(lost), 10);
    EXPECT_EQ(log.Count(Format("{0} res in all not exist", count)), 1);
    const GameVersionList installed = Reread();
    EXPECT_EQ(installed.FindResource("lost/599.ab")->ToVersionStr(), "lost/599.ab,0,3,0");
    EXPECT_EQ(installed.FindResource("kept.ab")->ToVersionStr(), "kept.ab," + Md5Of("kept") + ",4,2");
}

// Spread over frames, the repair would settle a file by its record and its look from before an update that replaced
// both meanwhile: the new file would be deleted for the package's copy.
TEST_F(UMainHelperTest, ClearLocalResLeavesToAnUpdateWhatItChangedMeanwhile) {
    // The repair takes the records from the end of the list, so this one is settled frames after the first lost ones.
    std::string list = "#version,1,0,0\n" + Line("x.ab", Md5Of("old"), 3, 5);
    for (int i = 0; i < 200; ++i)
        list += Line(Format("lost/{0}.ab", i), "abc", 3, 2);
    WriteFileAtomically(Res("x.ab"), AsBytes(std::string_view("old")));
    Install(list);
    Testing::Pack(
        {{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"), "#version,1,0,0\n" + Line("x.ab", "packaged", 8, 5)}});
    bool done = false;
    UMainHelper::ClearLocalRes(1, [&] { done = true; });
    RunUntil([&] { return log.Count("res not exist, load will failed") > 0; });
    WriteFileAtomically(Res("x.ab"), AsBytes(std::string_view("newest")));
    GameVersionMgr::Instance()->MarkAppendUpdatedResEntry(
        GameResVerEntry::CreateFromStr(Format("x.ab,{0},6,9", Md5Of("newest"))));
    RunUntil([&] { return done; });
    EXPECT_EQ(ReadTextFile(Res("x.ab")), "newest");
    EXPECT_EQ(Reread().FindResource("x.ab")->ToVersionStr(), "x.ab," + Md5Of("newest") + ",6,9");
}

// A caller that waits for the repair once waited for ever on a device with no installed list.
TEST_F(UMainHelperTest, ClearLocalResWithNothingInstalledStillCallsBack) {
    for (const bool hasList : {false, true}) {
        if (hasList)
            Install("#version,1,0,0\n");
        else
            FileUtils::DeleteFile(InstalledList());
        bool done = false;
        UMainHelper::ClearLocalRes(1, [&] { done = true; });
        EXPECT_TRUE(done) << (hasList ? "an empty list" : "no list");
    }
}

// A file that could not be read was taken for a damaged one: recorded with no hash, or deleted when the package holds
// it. Its link leads to the process's memory, whose first page reads as an error.
TEST_F(UMainHelperTest, ClearLocalResLeavesTheRecordOfAFileItCannotRead) {
    for (const bool packaged : {false, true}) {
        SCOPED_TRACE(packaged ? "packaged" : "not packaged");
        std::filesystem::create_directories(PathUtils::resRoot());
        std::filesystem::remove(Res("y.ab"));
        std::filesystem::create_symlink("/proc/self/mem", Res("y.ab"));
        Install("#version,1,0,0\n" + Line("y.ab", Md5Of("yy"), 2, 9));
        Testing::Pack({{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"),
                        "#version,1,0,0\n" + (packaged ? Line("y.ab", "packaged", 8, 9) : "")}});
        bool done = false;
        UMainHelper::ClearLocalRes(1, [&] { done = true; });
        RunUntil([&] { return done; });
        EXPECT_EQ(Reread().FindResource("y.ab")->ToVersionStr(), "y.ab," + Md5Of("yy") + ",2,9");
        EXPECT_TRUE(std::filesystem::is_symlink(Res("y.ab")));
        EXPECT_GT(log.Count("GenFileMD5 Failed"), 0) << "the log names the file that cannot be read";
        std::filesystem::remove(Res("y.ab"));
    }
}

// A repair that ran while a package was applied took a resource that the worker had moved into place, and not yet
// recorded, for a damaged copy and deleted it; the worker then recorded the file that was gone.
TEST_F(UMainHelperTest, ClearLocalResWaitsForAPackageBeingApplied) {
    WriteFileAtomically(Res("small.ab"), AsBytes(std::string_view("old")));
    Install("#version,1,0,0\n" + Line("small.ab", Md5Of("old"), 3, 1));
    GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n#up_c_1_x.zip,abc,100,1\n");
    Testing::Pack({{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"),
                    "#version,1,0,0\n" + Line("small.ab", "packaged", 8, 1)}});
    // The first resource is recorded at once; the second is too small a share to be recorded before the end, and the
    // third is missing, so the worker says so while the second stands in place unrecorded.
    const std::string package = PathUtils::upRoot() + "/up_c_1_x.zip";
    ZipWriter writer(package);
    writer.Add("up_c_1_x.txt", AsBytes(Line("first.ab", Md5Of("f"), 1, 2) + Line("small.ab", Md5Of("new"), 1, 2) +
                                       Line("missing.ab", "abc", 100000, 2)));
    writer.Add("first.ab", AsBytes(std::string_view("f")));
    writer.Add("small.ab", AsBytes(std::string_view("new")));
    writer.Commit();

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false;
    const BaseLogger::LogMsgCallback holdWorker = [&](const std::string& text, LogLevel) {
        if (text.find("missing.ab] is null") == std::string::npos)
            return;
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    };
    const auto release = [&] {
        std::scoped_lock lock(mutex);
        released = true;
        changed.notify_all();
    };
    BaseLogger::RegisterLogMsgCallBack(holdWorker);
    const ScopeExit leave([&] {
        release();
        GameUpdater::StopWorker();
        BaseLogger::UnRegisterLogMsgCallBack(holdWorker);
    });

    bool applied = false;
    BaseCoroutineHelper::Instance()->StartCoroutine([](std::string package, bool* applied) -> Routine {
        co_await GameUpdater::UnzipAndUpdate("up_c_1_x.zip", package, nullptr);
        *applied = true;
    }(package, &applied));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::minutes(1), [&] { return held; }))
            << "the worker never got there";
    }
    bool repaired = false;
    // The package's list is in once its load says so.
    UMainHelper::ClearLocalRes(1, [&] { repaired = true; });
    RunUntil([&] { return log.Count("GameVersion.ab)") > 0; });
    StepFrames(10);
    EXPECT_FALSE(repaired) << "the repair waits for the apply";
    release();
    RunUntil([&] { return applied && repaired; });

    EXPECT_EQ(ReadTextFile(Res("small.ab")), "new");
    EXPECT_EQ(Reread().FindResource("small.ab")->ToVersionStr(), "small.ab," + Md5Of("new") + ",1,2");
}

// A repair that ran while a single file or an optional-content file came in took the new file, moved into place and
// not yet recorded, for a damaged copy and deleted it, as the package held the path; the download then recorded the
// file that was gone. A download's result waits for its owner's next look, which a dialog or a pause can hold off.
TEST_F(UMainHelperTest, ClearLocalResKeepsAFileThatJustCameIn) {
    Testing::DevServer server;
    DriverConfig::urlList = UrlList::FromJson(Format(R"({{"updateUrl": "{0}v2/res"}})", server.Url()));
    server.Serve("v2/res/x_9.ab", "new");
    // A speed limit sleeps on the test's clock, which stands still here.
    DLCUpdaterVIP::setSpeedLimit(0);
    const ScopeExit forget([] {
        DLCUpdaterVIP::KillDLC();
        DLCUpdaterVIP::setSpeedLimit(DLCUpdaterVIP::DEFAULT_SPEED_LIMIT);
        DriverConfig::urlList = nullptr;
    });
    for (const bool optional : {false, true}) {
        SCOPED_TRACE(optional ? "optional content" : "single file");
        WriteFileAtomically(Res("x.ab"), AsBytes(std::string_view("old")));
        Install("#version,1,0,0\n" + Line("x.ab", Md5Of("old"), 3, 5));
        GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n#config,dlcMaxVersion:1\n" +
                                                      Line("x.ab", Md5Of("new"), 3, 9));
        Testing::Pack({{TPHelper::GetTPPath("GameVersion.ab/GameVersion.txt"),
                        "#version,1,0,0\n" + Line("x.ab", "packaged", 8, 5)}});
        const Ref slot = New<UMainUpdateHelper>();
        std::optional<int> result;
        if (optional)
            DLCUpdaterVIP::DownloadDLC(
                1, nullptr, [&](int code) { result = code; }, nullptr);
        else
            slot->StartLoad("x.ab", 0);
        // No frame runs until the file is in place, so nobody has looked at the download yet.
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (FileUtils::ReadTxtFromFile(Res("x.ab")) != "new" && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (optional)
            DLCUpdaterVIP::Stop();
        bool repaired = false;
        UMainHelper::ClearLocalRes(1, [&] { repaired = true; });
        RunUntil([&] { return repaired; });
        if (optional) {
            DLCUpdaterVIP::Continue();
            RunUntil([&] { return result.has_value(); });
            EXPECT_EQ(result, 0);
        } else {
            RunUntil([&] {
                slot->Update();
                return slot->done();
            });
            EXPECT_EQ(slot->result(), 0);
        }
        EXPECT_EQ(FileUtils::ReadTxtFromFile(Res("x.ab")), "new");
        EXPECT_EQ(Reread().FindResource("x.ab")->ToVersionStr(), "x.ab," + Md5Of("new") + ",3,9");
    }
}

TEST(UMainHelperRulesTest, WeightsAndPromptsFollowTheSizes) {
    EXPECT_FLOAT_EQ(UMainHelper::CalcUPPercent(0, 0), 0);
    EXPECT_FLOAT_EQ(UMainHelper::CalcUPPercent(1000, 0), 1);
    EXPECT_FLOAT_EQ(UMainHelper::CalcUPPercent(80, 95), 0.5f);
    DeviceInfo::nm = "3G";
    EXPECT_FALSE(UMainHelper::NeedShowNoWifiUpdateCheck(5242880));
    EXPECT_TRUE(UMainHelper::NeedShowNoWifiUpdateCheck(5242881));
    DeviceInfo::nm = "WIFI";
    EXPECT_FALSE(UMainHelper::NeedShowNoWifiUpdateCheck(5242881));
    EXPECT_FLOAT_EQ(UMainHelper::FloorMB(1572864), 1.5f);
    EXPECT_FLOAT_EQ(UMainHelper::CeilMB(1572865), 1.6f);
    for (const auto& [done, total, shown] :
         {std::tuple{int64_t(0), int64_t(1572865), 0.0f}, std::tuple{int64_t(1572864), int64_t(1572865), 1.5f},
          std::tuple{int64_t(1572865), int64_t(1572865), 1.6f}})
        EXPECT_FLOAT_EQ(DoneMB(done, total), shown) << done;
}

TEST_F(UMainHelperTest, IsClearBBPkgWeighsWhatIsOutdated) {
    constexpr int64_t MiB = 1024 * 1024;
    GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
    GameVersionMgr::Instance()->InitServerVersion("#version,1,0,0\n" + Line("a.ab", "abc", 1000, 2));
    struct Case {
        int64_t packages, singleFiles;
        bool configured, newApplication, expected;
    };
    for (const Case& c : std::vector<Case>{{100 * MiB, 0, false, true, true},
                                           {100 * MiB, 0, false, false, false},
                                           {100, 200, true, false, true},
                                           {2000, 100, true, false, true},
                                           {500, 100, true, false, false}})
        EXPECT_EQ(UMainHelper::IsClearBBPkg(c.packages, c.singleFiles, c.configured, c.newApplication), c.expected)
            << c.packages << " " << c.singleFiles;
}

TEST_F(UMainHelperTest, VerifyGenFileMD5NeverShowsLessThanNothing) {
    WriteFileAtomically(Res("small.zip"), AsBytes(std::string_view("small")));
    for (const auto& [path, md5] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"small.zip", Md5Of("small")}, {"missing.zip", std::nullopt}}) {
        std::vector<float> progress;
        std::optional<std::optional<std::string>> result;
        CoroutineHelper::Instance()->StartCoroutine(UMainHelper::VerifyGenFileMD5(
            Res(path), 5, [&](float p) { progress.push_back(p); },
            [&](std::optional<std::string> received) { result = std::move(received); }));
        RunUntil([&] { return result.has_value(); });
        EXPECT_EQ(*result, md5) << path;
        for (const float p : progress)
            EXPECT_THAT(p, testing::AllOf(testing::Ge(0.0f), testing::Le(1.0f)));
    }
}

TEST_F(UMainHelperTest, VerifyGenFileMD5DeliversItsHashPastAFailingProgressCallback) {
    // Large enough that the hash is still running when the first progress is shown, which then fails.
    const std::string content(16 << 20, 's');
    WriteFileAtomically(Res("large.zip"), AsBytes(content));
    std::optional<std::optional<std::string>> result;
    int calls = 0;
    CoroutineHelper::Instance()->StartCoroutine(UMainHelper::VerifyGenFileMD5(
        Res("large.zip"), std::ssize(content),
        [&](float) {
            ++calls;
            throw std::runtime_error("progress broke");
        },
        [&](std::optional<std::string> received) { result = std::move(received); }));
    RunUntil([&] { return result.has_value(); });
    EXPECT_EQ(*result, Md5Of(content));
    ASSERT_GE(calls, 1);
    EXPECT_GE(log.Count("progress broke"), 1);
}

// A stopped check left the hash of its file running to the end on a shared worker, which held up the quit as well.
TEST_F(UMainHelperTest, VerifyGenFileMD5StopsItsHashWithItsTask) {
    const std::string file = Res("large.zip");
    WriteFileAtomically(file, {});
    // Sparse, so that the hash has 4 GB to read and the disk holds none of it.
    std::filesystem::resize_file(file, int64_t(4) << 30);
    const ScopeExit remove([&] { std::filesystem::remove(file); });
    const auto isOpen = [&] {
        std::error_code error;
        for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd"))
            if (std::filesystem::read_symlink(descriptor.path(), error) == file)
                return true;
        return false;
    };
    const Ref task = CoroutineHelper::Instance()->StartCoroutine(
        UMainHelper::VerifyGenFileMD5(file, int64_t(4) << 30, nullptr, nullptr));
    RunUntil(isOpen);
    task->Stop();
    EXPECT_FALSE(isOpen()) << "the hash goes on after its task";
}

// The shown part of the check holds short of the end while the hash runs, but never falls back: of a package listed at
// 21 MiB it read 20 MiB and then 19.8 for as long as the hash took.
TEST_F(UMainHelperTest, VerifyGenFileMD5NeverShowsLessThanBefore) {
    // A file far larger than the listed size, so that the hash runs for many frames.
    const std::string content(64 << 20, 's');
    WriteFileAtomically(Res("large.zip"), AsBytes(content));
    std::vector<float> progress;
    std::optional<std::optional<std::string>> result;
    CoroutineHelper::Instance()->StartCoroutine(UMainHelper::VerifyGenFileMD5(
        Res("large.zip"), 21 << 20, [&](float p) { progress.push_back(p); },
        [&](std::optional<std::string> received) { result = std::move(received); }));
    RunUntil([&] { return result.has_value(); });
    ASSERT_GE(progress.size(), 4u) << "the hash outran the frames";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << testing::PrintToString(progress);
    EXPECT_LT(progress.back(), 1);
}

} // namespace
} // namespace Vesk
