#include "launcher/packages/WindowPkgDownloader.h"

#include "core/files/PathUtils.h"
#include "net/download/SWDownloadFile.h"
#include "platform/crypto/Md5.h"
#include "platform/io/File.h"
#include "platform/scene/ManualFrames.h"
#include "support/DevServer.h"
#include "support/Served.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace testing;

std::string Md5Of(std::string_view text) {
    Md5 md5;
    md5.Add(AsBytes(text));
    return md5.Finish();
}

struct WindowPkgDownloaderTest : Test {
    std::string Target() const { return PathUtils::upRoot() + "/up_c_1_x.zip"; }

    /// Polls as the update run does, until the download ends.
    PkgDownloaderStatus Finish(const Ref<WindowPkgDownloader>& downloader) {
        Testing::RunUntilServed(
            [&] {
                downloader->GetProgress();
                return downloader->GetStatus() != PkgDownloaderStatus::DOWNLOADING;
            },
            0.05f);
        return downloader->GetStatus();
    }

    Testing::DevServer server;
    const std::string content = "package bytes";
};

TEST_F(WindowPkgDownloaderTest, TakesACompleteFileAndReplacesAWrongOne) {
    server.Serve("pkg/up_c_1_x.zip", content);
    WriteFileAtomically(Target(), AsBytes(content));
    const Ref downloader = New<WindowPkgDownloader>();
    EXPECT_TRUE(downloader->BeginDownload(server.Url("pkg/up_c_1_x.zip"), "up_c_1_x.zip", "updatePackage", false,
                                          std::ssize(content), Md5Of(content)));
    EXPECT_EQ(downloader->GetStatus(), PkgDownloaderStatus::SUCCESS);
    EXPECT_EQ(downloader->GetProgress(), 1);
    EXPECT_THAT(server.Requests("/pkg/"), IsEmpty());

    WriteFileAtomically(Target(), AsBytes(std::string_view("something else")));
    const Ref again = New<WindowPkgDownloader>();
    again->BeginDownload(server.Url("pkg/up_c_1_x.zip"), "up_c_1_x.zip", "updatePackage", false, std::ssize(content),
                         Md5Of(content));
    EXPECT_EQ(Finish(again), PkgDownloaderStatus::SUCCESS);
    EXPECT_EQ(ReadTextFile(Target()), content);
}

TEST_F(WindowPkgDownloaderTest, AFailedTransferFails) {
    server.SetFault("/pkg/up_c_1_x.zip", "404");
    const Ref downloader = New<WindowPkgDownloader>();
    downloader->BeginDownload(server.Url("pkg/up_c_1_x.zip"), "up_c_1_x.zip", "updatePackage", false, 0, "abc");
    EXPECT_EQ(Finish(downloader), PkgDownloaderStatus::FAIL);
    EXPECT_EQ(downloader->GetProgress(), 0) << "a total of nothing is no progress";
}

// A server whose package is longer than its list says once gave a progress past the whole while it sent the rest.
TEST_F(WindowPkgDownloaderTest, AProgressNeverPassesTheWhole) {
    server.Serve("pkg/up_c_1_x.zip", content + content);
    server.SetFault("/pkg/up_c_1_x.zip", "stall", std::ssize(content) + 5);
    const Ref downloader = New<WindowPkgDownloader>();
    downloader->BeginDownload(server.Url("pkg/up_c_1_x.zip"), "up_c_1_x.zip", "updatePackage", false,
                              std::ssize(content), Md5Of(content));
    const std::string temporary = Target() + SWDownloadFile::TMP_DOWNLOAD_SUFFIX;
    Testing::RunUntilServed([&] {
        downloader->GetProgress();
        std::error_code error;
        return std::filesystem::file_size(temporary, error) == content.size() + 5;
    });
    EXPECT_EQ(downloader->GetProgress(), 1);
    EXPECT_EQ(downloader->GetStatus(), PkgDownloaderStatus::DOWNLOADING);
}

// The transfer keeps its callback until it reports; the callback once held the downloader, so one dropped while the
// server held its package back (the client quitting mid-package) kept itself and its transfer for good.
TEST_F(WindowPkgDownloaderTest, ADownloaderMidTransferIsHeldOnlyByItsOwner) {
    server.Serve("pkg/up_c_1_x.zip", content);
    server.SetFault("/pkg/up_c_1_x.zip", "stall", 4);
    const Ref downloader = New<WindowPkgDownloader>();
    downloader->BeginDownload(server.Url("pkg/up_c_1_x.zip"), "up_c_1_x.zip", "updatePackage", false,
                              std::ssize(content), Md5Of(content));
    EXPECT_EQ(downloader->HolderCount(), 1);
    EXPECT_EQ(downloader->GetStatus(), PkgDownloaderStatus::DOWNLOADING);
}

// A transfer that stood still too long failed the package, and the update run deleted what it had brought, so a slow
// link that stalls now and then started the package from nothing each time, and gave it up after three.
TEST_F(WindowPkgDownloaderTest, ATransferThatStallsAfterBringingBytesGoesOnFromThem) {
    const std::string package(20000, 'p');
    server.Serve("pkg/up_c_1_x.zip", package);
    struct Case {
        int64_t stallAfter;
        int stalls;
        PkgDownloaderStatus status;
        std::vector<std::string> ranges;
    };
    for (const Case& test : {Case{5000, 1, PkgDownloaderStatus::SUCCESS, {"", "bytes=5000-"}},
                             Case{0, -1, PkgDownloaderStatus::FAIL, {""}}}) {
        server.ClearRequests();
        server.SetFault("/pkg/up_c_1_x.zip", "stall", test.stallAfter, test.stalls);
        const Ref downloader = New<WindowPkgDownloader>();
        downloader->BeginDownload(server.Url("pkg/up_c_1_x.zip"), "up_c_1_x.zip", "updatePackage", false,
                                  std::ssize(package), Md5Of(package));
        // The clock moves on only while the server holds its bytes back, until the read gives up.
        RunUntil(
            [&] {
                downloader->GetProgress();
                return downloader->GetStatus() != PkgDownloaderStatus::DOWNLOADING;
            },
            0.05f);
        EXPECT_EQ(downloader->GetStatus(), test.status) << test.stallAfter;
        std::vector<std::string> ranges;
        for (const auto& request : server.Requests("/pkg/"))
            ranges.push_back(request.range);
        EXPECT_EQ(ranges, test.ranges) << test.stallAfter;
        if (test.status == PkgDownloaderStatus::SUCCESS)
            EXPECT_EQ(ReadTextFile(Target()), package);
        server.ClearFaults();
        std::filesystem::remove(Target());
        std::filesystem::remove(Target() + SWDownloadFile::TMP_DOWNLOAD_SUFFIX);
    }
}

} // namespace
} // namespace Vesk
