#include "launcher/update/GameUpdateRun.h"

#include "core/device/DeviceInfo.h"
#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/driver/DriverConfig.h"
#include "platform/crypto/Md5.h"
#include "platform/device/SystemInfo.h"
#include "platform/io/File.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <filesystem>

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
        const std::string zip = PathUtils::root() + "/staging/up_c_1_x.zip";
        ZipWriter writer(zip);
        writer.Add("up_c_1_x.txt", AsBytes(packageList));
        writer.Add("a.ab", AsBytes(std::string_view("new a")));
        writer.Add("b.ab", AsBytes(std::string_view("b")));
        writer.Commit();
        const Bytes package = ReadFile(zip);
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
        bool done = false;
        BaseCoroutineHelper::Instance()->StartCoroutine([](bool* done) -> Routine {
            co_await GameUpdateRun::UpdateGameReses(false);
            *done = true;
        }(&done));
        RunUntil([&] { return done; }, 0.02f);
    }

    static std::string Installed(std::string_view path) { return ReadTextFile(PathUtils::GetPDResRealFilePath(path)); }

    const Testing::LogCapture log;
    DevServer server;
    std::string serverList;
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
    if (GetParam().kind.empty())
        EXPECT_THAT(server.Requests("/v2/pkg/"), IsEmpty()) << "an applied package is recorded";
}

INSTANTIATE_TEST_SUITE_P(, GameUpdateRunTest,
                         Values(Fault{"Healthy"}, Fault{"CorruptPackage", "/v2/pkg/up_c_1_x.zip", "corrupt", 40},
                                Fault{"MissingPackage", "/v2/pkg/up_c_1_x.zip", "404"},
                                Fault{"CutSingleFile", "/v2/res/c_3.ab", "cut", 50000, 1},
                                Fault{"SingleFile404Twice", "/v2/res/c_3.ab", "404", 0, 2}),
                         [](const TestParamInfo<Fault>& info) { return info.param.name; });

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
        RunUntil([&] { return done; }, 0.02f);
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

} // namespace
} // namespace Vesk
