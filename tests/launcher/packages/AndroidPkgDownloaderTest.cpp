/*
 * Checks package downloads that are handed to the Android activity, with a local server or with
 * state reports written by hand. BeginDownload starts a transfer; its reports come back as JSON
 * through the NativeProxy hook into the static SetPkgDownloadInfo, and the tests poll the
 * downloader for status and progress. A report counts only when it carries the current download's
 * id, so hand-written ones are built from downloadId().
 */
#include "launcher/packages/AndroidPkgDownloader.h"

#include "core/android/NativeProxy.h"
#include "core/device/DeviceInfo.h"
#include "platform/device/AndroidActivity.h"
#include "platform/device/Application.h"
#include "platform/device/SystemInfo.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/Served.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

// Wires the way back from the activity to the downloader, with a fresh activity and bridge for
// each test.
struct AndroidPkgDownloaderThreadTest : Test {
    void SetUp() override {
        AndroidActivity::currentActivity = New<AndroidActivity>();
        NativeProxy::Init(SceneObject::Create("Bridge"));
        NativeProxy::setPackageDownloadInfo = [](const std::string& json) {
            AndroidPkgDownloader::SetPkgDownloadInfo(json);
        };
    }

    // Polls until SUCCESS or FAIL. A pause is no end here, so this suits only downloads that may
    // use the network they find.
    PkgDownloaderStatus WaitForEnd(AndroidPkgDownloader& downloader) {
        PkgDownloaderStatus status = downloader.GetStatus();
        Testing::RunUntilServed(
            [&] {
                status = downloader.GetStatus();
                return status == PkgDownloaderStatus::SUCCESS || status == PkgDownloaderStatus::FAIL;
            },
            0.05f);
        return status;
    }

    // Declared before the server, so it is destroyed after it and still captures what the server's
    // shutdown logs.
    const Testing::LogCapture log;
    Testing::DevServer server;
};

TEST_F(AndroidPkgDownloaderThreadTest, DownloadsThroughTheAndroidSideAndResumesByRange) {
    const std::string body(300000, 'p');
    const std::string url = server.Serve("pkg/up_c_1_x.zip", body);
    const std::string target = Application::persistentDataPath() + "/updatePackage/up_c_1_x.zip.dlt6";
    // The first 100000 of 300000 bytes are already in place. Offsets count from 0, so the request
    // has to start at byte 100000, and the remaining 200000 are added to the file.
    WriteFileAtomically(target, AsBytes(std::string_view(body).substr(0, 100000)));

    const Ref downloader = New<AndroidPkgDownloader>();
    ASSERT_TRUE(downloader->BeginDownload(url, "up_c_1_x.zip.dlt6", "updatePackage", true, 300000, ""));
    // A true from BeginDownload says only that the start was accepted; no report has been taken in
    // yet.
    EXPECT_EQ(downloader->GetStatus(), PkgDownloaderStatus::NOT_BEGIN);
    EXPECT_EQ(WaitForEnd(*downloader), PkgDownloaderStatus::SUCCESS);
    EXPECT_EQ(downloader->GetProgress(), 1);
    EXPECT_EQ(ReadTextFile(target), body);
    EXPECT_EQ(server.Requests("/pkg/")[0].range, "bytes=100000-");
}

TEST_F(AndroidPkgDownloaderThreadTest, StartsOverWhenTheRangeIsIgnoredAndReportsFailures) {
    const std::string body(50000, 'q');
    const std::string url = server.Serve("pkg/a.zip", body);
    const std::string target = Application::persistentDataPath() + "/updatePackage/a.zip.dlt6";
    // These 5 bytes invite a resume, but the server answers with the whole package. Appending that
    // answer would leave 50005 bytes instead of 50000.
    WriteFileAtomically(target, AsBytes(std::string_view("stale")));
    server.SetFault("/pkg/a.zip", "ignore-ranges", 0, 1);
    const Ref downloader = New<AndroidPkgDownloader>();
    ASSERT_TRUE(downloader->BeginDownload(url, "a.zip.dlt6", "updatePackage", true, 50000, ""));
    EXPECT_EQ(WaitForEnd(*downloader), PkgDownloaderStatus::SUCCESS);
    EXPECT_EQ(ReadTextFile(target), body);

    // The fault covers one request, so a second try would succeed: FAIL shows that the downloader
    // does not retry by itself. The new file name keeps the finished a.zip.dlt6 out of this
    // attempt.
    server.SetFault("/pkg/a.zip", "404", 0, 1);
    ASSERT_TRUE(downloader->BeginDownload(url, "b.zip.dlt6", "updatePackage", true, 50000, ""));
    EXPECT_EQ(WaitForEnd(*downloader), PkgDownloaderStatus::FAIL);
    EXPECT_THAT(downloader->GetFailMsg(), Not(IsEmpty()));
}

TEST_F(AndroidPkgDownloaderThreadTest, RefusesReportsOfOtherDownloadsAndPausesOnMobileData) {
    EXPECT_FALSE(AndroidPkgDownloader::SetPkgDownloadInfo(R"({"id": "1", "status": 1})")) << "no download yet";
    const Ref downloader = New<AndroidPkgDownloader>();
    ASSERT_TRUE(downloader->BeginDownload(server.Url("missing"), "x.dlt6", "updatePackage", false, 10, ""));
    const std::string id = downloader->downloadId();
    EXPECT_FALSE(AndroidPkgDownloader::SetPkgDownloadInfo(R"({"id": "old", "status": 3})"));
    EXPECT_FALSE(AndroidPkgDownloader::SetPkgDownloadInfo(R"({"status": 3})"));
    EXPECT_EQ(log.Count("is not same as pkgDownloadInfo's id"), 1);

    // The download began without consent to mobile data, so a report of status 1 reads as a pause
    // here. Its progress still counts: 5 of 10 bytes is 0.5.
    SystemInfo::internetReachability = NetworkReachability::CarrierData;
    ASSERT_TRUE(AndroidPkgDownloader::SetPkgDownloadInfo(R"({"id": ")" + id + R"(", "status": 1, "curSize": 5,
        "totalSize": 10})"));
    EXPECT_EQ(downloader->GetStatus(), PkgDownloaderStatus::PAUSE_NO_WIFI);
    EXPECT_FLOAT_EQ(downloader->GetProgress(), 0.5f);
    // The network is still mobile data; consent alone changes the outcome, and even a report of
    // status 2 then reads as DOWNLOADING.
    downloader->SetAllowInternet();
    ASSERT_TRUE(AndroidPkgDownloader::SetPkgDownloadInfo(R"({"id": ")" + id + R"(", "status": 2})"));
    EXPECT_EQ(downloader->GetStatus(), PkgDownloaderStatus::DOWNLOADING);
}

// A state past an int once lost its high bits, and one of them read as a finished download.
TEST_F(AndroidPkgDownloaderThreadTest, TakesAStatePastAnIntForAFailure) {
    const Ref downloader = New<AndroidPkgDownloader>();
    ASSERT_TRUE(downloader->BeginDownload(server.Url("missing"), "x.dlt6", "updatePackage", true, 10, ""));
    // 3 means finished. 4294967299 is 2^32 + 3 and -4294967293 is -2^32 + 3, so both leave 3 when
    // cut to 32 bits; the largest 64-bit value leaves -1. The state has to be judged before it is
    // narrowed.
    const std::vector<std::pair<std::string, PkgDownloaderStatus>> cases = {
        {"3", PkgDownloaderStatus::SUCCESS},
        {"4294967299", PkgDownloaderStatus::FAIL},
        {"-4294967293", PkgDownloaderStatus::FAIL},
        {"9223372036854775807", PkgDownloaderStatus::FAIL},
    };
    for (const auto& [status, expected] : cases) {
        ASSERT_TRUE(AndroidPkgDownloader::SetPkgDownloadInfo(
            Format(R"({{"id": "{0}", "status": {1}}})", downloader->downloadId(), status)));
        EXPECT_EQ(downloader->GetStatus(), expected) << status;
    }
    EXPECT_EQ(log.Count("unknown download state 4294967299"), 1);
}

TEST(AndroidPkgDownloader, StartsWithItsSeventeenArgumentsInOrder) {
    AndroidActivity::currentActivity = New<AndroidActivity>();
    std::string sent;
    AndroidActivity::currentActivity->DefineJson("SdkManager.setDownloadBBPkgListener",
                                                 [](const std::string&) { return std::string("true"); });
    AndroidActivity::currentActivity->DefineJson("SdkManager.startDownloadBBPkg", [&](const std::string& texts) {
        sent = texts;
        return std::string("true");
    });
    const Ref downloader = New<AndroidPkgDownloader>();
    ASSERT_TRUE(downloader->BeginDownload("http://cdn/up_c_1.zip", "up_c_1.zip.dlt6", "updatePackage", false, 10, "m"));
    const Json::Array arguments = Json::Parse(sent).AsArray();
    // Stops the test on a wrong count, since the loop below indexes the first ten.
    ASSERT_EQ(arguments.size(), 17u);
    std::vector<std::string> head;
    for (size_t i = 0; i < 10; ++i)
        head.push_back(arguments[i].AsString());
    EXPECT_THAT(head, ElementsAre(downloader->downloadId(), "updatePackage", "up_c_1.zip.dlt6", "http://cdn/up_c_1.zip",
                                  "false", "true", "true", "unwanted", "auto", "Downloading"))
        << "the launcher texts follow, an unknown key as itself";
}

TEST(AndroidPkgDownloader, EscapesEveryArgument) {
    // The second text holds a quote, a comma and a quote, which unescaped would split it into two
    // elements. The third ends in one backslash, which unescaped would swallow its closing quote;
    // it comes out doubled.
    EXPECT_EQ(AndroidPkgDownloader::ListToJson({"a", R"(b","c)", "d\\"}), R"(["a","b\",\"c","d\\"])");
}

} // namespace
} // namespace Vesk
