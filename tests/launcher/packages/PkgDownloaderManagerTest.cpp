/*
 * Takes the package manager through download, digest check and apply, using a small package that
 * is built and listed for each test. DownloadCurVersionPkg starts the package of the current
 * level, VerifyGenFileMD5 turns the temporary file into the checked package, and UnzipAndUpdate
 * installs its files and raises the level. Check and apply end in later frames, so the tests wait
 * for their effects. The manager and the version lists are singletons: each test calls
 * InitPkgDownload, and those that need level 0 after another test set dlcVersion back.
 */
#include "launcher/packages/PkgDownloaderManager.h"

#include "core/android/NativeProxy.h"
#include "core/files/PathUtils.h"
#include "launcher/driver/DriverConfig.h"
#include "launcher/packages/AndroidPkgDownloader.h"
#include "launcher/update/UMainHelper.h"
#include "platform/crypto/Md5.h"
#include "platform/device/AndroidActivity.h"
#include "platform/io/File.h"
#include "platform/io/LockFile.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"
#include "platform/scene/ManualFrames.h"
#include "platform/scene/SceneObject.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/Served.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Vesk {
namespace {

std::string Md5Of(ByteView bytes) {
    Md5 md5;
    md5.Add(bytes);
    return md5.Finish();
}

// Publishes one package, up_d_1_x.zip, holding d.ab and its own list. The local list names no
// files, so both the package and d.ab are still to come.
struct PkgDownloaderManagerThreadTest : testing::Test {
    void SetUp() override {
        AndroidActivity::currentActivity = New<AndroidActivity>();
        NativeProxy::Init(SceneObject::Create("Bridge"));
        NativeProxy::setPackageDownloadInfo = [](const std::string& json) {
            AndroidPkgDownloader::SetPkgDownloadInfo(json);
        };
        DriverConfig::urlList = UrlList::FromJson(Format(R"({{"updatePackageUrl": "{0}pkg"}})", server.Url()));

        // The fields are path, digest, size and revision; d.ab holds the single byte "d", hence
        // size 1. The same line goes into the package's list and the server's.
        const std::string list = Format("d.ab,{0},1,2\n", Md5Of(AsBytes(std::string_view("d"))));
        const std::string zip = PathUtils::root() + "/staging/up_d_1_x.zip";
        ZipWriter writer(zip);
        writer.Add("up_d_1_x.txt", AsBytes(list));
        writer.Add("d.ab", AsBytes(std::string_view("d")));
        // The archive has to be finished before it is read back, because the server list states
        // the digest and size of exactly these bytes.
        writer.Commit();
        const Bytes package = ReadFile(zip);
        server.Serve("pkg/up_d_1_x.zip", package);

        const Ref versions = GameVersionMgr::Instance();
        versions->InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
        versions->InitLocalVersion("#version,1,0,0\n");
        versions->InitServerVersion(
            Format("#version,1,0,0\n#up_d_1_x.zip,{0},{1},1\n", Md5Of(package), package.size()) + list);
    }

    const Testing::LogCapture log;
    Testing::DevServer server;
};

TEST_F(PkgDownloaderManagerThreadTest, DownloadsChecksAndAppliesOneLevelAtATime) {
    const Ref manager = PkgDownloaderManager::Instance();
    // The manager outlives a test: it takes this one's packages.
    manager->InitPkgDownload();
    EXPECT_EQ(manager->GetMaxPkgVersion(), 1);
    EXPECT_EQ(manager->GetCurPkgVersion(), 0);
    ASSERT_TRUE(manager->DownloadCurVersionPkg());
    Testing::RunUntilServed([&] { return manager->GetStatus() == PkgDownloaderStatus::SUCCESS; });
    manager->VerifyGenFileMD5();
    // The percentage reaches 1 only for a package whose digest matched, so this also waits for the
    // checked file that the apply needs.
    RunUntil([&] { return manager->getCheckMd5Percent() == 1; });
    manager->UnzipAndUpdate();
    RunUntil([&] { return manager->IsCurDone(); });
    // A few more frames give a second rise of the level the time to show.
    StepFrames(3);
    EXPECT_EQ(manager->GetCurPkgVersion(), 1) << "the level moves on exactly once";
    manager->UnzipAndUpdate();
    RunUntil([&] { return log.Count("Read is null") == 1; });
    StepFrames(3);
    EXPECT_EQ(manager->GetCurPkgVersion(), 1) << "applying the same package again skips no level";
    EXPECT_EQ(ReadTextFile(PathUtils::GetPDResRealFilePath("d.ab")), "d");
    // Level 1 equals the highest package version, so nothing is left to start.
    EXPECT_TRUE(manager->IsAllDownloaded());
    EXPECT_FALSE(manager->DownloadCurVersionPkg());

    manager->SetLocalConfigValue("dlcVersion", "-3");
    EXPECT_FALSE(manager->DownloadCurVersionPkg()) << "a negative level indexes nothing";
}

/// A transfer that is done as soon as it starts, with the file put in place by the test.
class FinishedDownload final : public IPkgDownloader {
public:
    bool BeginDownload(const std::string&, const std::string&, const std::string&, bool, int64_t,
                       const std::string&) override {
        return true;
    }
    PkgDownloaderStatus GetStatus() override { return status; }
    float GetProgress() override { return 1; }
    void ToggleDownload(bool) override {}
    void SetAllowInternet() override {}
    std::string GetFailMsg() override { return {}; }
    void CancelNotiction() override {}
    void DownloadSpeedLimit(int) override {}

    // A test may change this after handing the object to the manager, which sees it at its next
    // poll.
    PkgDownloaderStatus status = PkgDownloaderStatus::SUCCESS;
};

// A script that starts the download again while the earlier one is still checked or applied: the earlier one's end
// showed the new download as checked or applied.
TEST_F(PkgDownloaderManagerThreadTest, AnEarlierCheckOrApplyLeavesTheNewDownloadsPercents) {
    const Ref manager = PkgDownloaderManager::Instance();
    // The manager outlives a test: it takes this one's packages.
    manager->InitPkgDownload();
    manager->SetDownloader(New<FinishedDownload>());
    // The manager would keep the finished downloader for later tests. The guard puts a real one
    // back even when an ASSERT leaves the test early.
    const ScopeExit restore([&] { manager->SetDownloader(New<AndroidPkgDownloader>()); });
    const std::string package = PathUtils::upRoot() + "/up_d_1_x.zip";
    const Bytes bytes = ReadFile(PathUtils::root() + "/staging/up_d_1_x.zip");
    for (const bool applying : {false, true}) {
        SCOPED_TRACE(applying ? "apply" : "check");
        // An apply raises the level to 1, where no package is left and the download would refuse
        // to start.
        manager->SetLocalConfigValue("dlcVersion", "0");
        ASSERT_TRUE(manager->DownloadCurVersionPkg());
        // The check reads the temporary name and the apply the checked one, so each pass lays the
        // file where its step looks.
        WriteFileAtomically(applying ? package : package + PkgDownloaderManager::PKGDOWNLOAD_TMPEXT, bytes);
        if (applying)
            manager->UnzipAndUpdate();
        else
            manager->VerifyGenFileMD5();
        // No frame has been stepped since the check or apply began, so its end is still to come
        // when this new download resets the percentages.
        ASSERT_TRUE(manager->DownloadCurVersionPkg());
        // The percentages must stay at 0 and cannot tell when the earlier work is over. Its
        // effects can: the apply raises the level, the check puts the package in place.
        if (applying)
            RunUntil([&] { return manager->GetCurPkgVersion() == 1; });
        else
            RunUntil([&] { return std::filesystem::exists(package); });
        StepFrames(3);
        EXPECT_EQ(manager->getCheckMd5Percent(), 0);
        EXPECT_EQ(manager->getUnZipPercent(), 0);
        std::filesystem::remove(package);
    }
}

// The check of a downloaded package against the game list: a digest in capitals is the same digest, and a wrong one
// leaves the package unchecked and gone. A list in capitals had every package deleted after each download.
TEST_F(PkgDownloaderManagerThreadTest, ChecksAPackageByItsDigestInEitherCase) {
    const Ref manager = PkgDownloaderManager::Instance();
    manager->SetDownloader(New<FinishedDownload>());
    const ScopeExit restore([&] { manager->SetDownloader(New<AndroidPkgDownloader>()); });
    const std::string package = PathUtils::upRoot() + "/up_d_1_x.zip";
    const Bytes bytes = ReadFile(PathUtils::root() + "/staging/up_d_1_x.zip");
    const std::string md5 = Md5Of(bytes);
    const std::vector<std::pair<std::string, bool>> cases = {
        {md5, true}, {ToUpper(md5), true}, {std::string(32, '0'), false}};
    for (const auto& [listed, matches] : cases) {
        SCOPED_TRACE(listed);
        GameVersionMgr::Instance()->InitServerVersion(
            Format("#version,1,0,0\n#up_d_1_x.zip,{0},{1},1\n", listed, bytes.size()));
        // Must follow the new server list, since the manager takes its packages from the list at
        // this call.
        manager->InitPkgDownload();
        manager->SetLocalConfigValue("dlcVersion", "0");
        ASSERT_TRUE(manager->DownloadCurVersionPkg());
        const std::string temporary = package + PkgDownloaderManager::PKGDOWNLOAD_TMPEXT;
        WriteFileAtomically(temporary, bytes);
        manager->VerifyGenFileMD5();
        // The temporary file goes in either outcome, moved into place on a match and deleted
        // otherwise, so this wait suits all cases.
        RunUntil([&] { return !std::filesystem::exists(temporary); });
        StepFrames(3);
        EXPECT_EQ(manager->getCheckMd5Percent() == 1, matches);
        EXPECT_EQ(std::filesystem::exists(package), matches);
        // A wrong digest has left no package; remove returns false for a missing file and does not
        // throw.
        std::filesystem::remove(package);
    }
}

// The package folder's clean-up, run when a script starts the game update mid-game or by a second client, deleted the
// partial file of a package download that was still being written, and the checked package before its apply.
TEST_F(PkgDownloaderManagerThreadTest, HoldsThePackageFromItsDownloadToItsApply) {
    const Ref manager = PkgDownloaderManager::Instance();
    manager->InitPkgDownload();
    const Ref download = New<FinishedDownload>();
    manager->SetDownloader(download);
    const ScopeExit restore([&] { manager->SetDownloader(New<AndroidPkgDownloader>()); });
    manager->SetLocalConfigValue("dlcVersion", "0");
    const std::string package = PathUtils::upRoot() + "/up_d_1_x.zip";
    const std::string temporary = package + PkgDownloaderManager::PKGDOWNLOAD_TMPEXT;
    // The lock belongs to the package's final name, so one lock covers the temporary file and the
    // checked package alike.
    const std::string lock = UMainHelper::PackageLockPath(package);

    std::unique_ptr<LockFile> otherClient = LockFile::TryTake(lock);
    ASSERT_TRUE(otherClient);
    EXPECT_FALSE(manager->DownloadCurVersionPkg()) << "a package another client fetches is not written twice";
    // Lets the lock go; while it is held, the manager refuses each start.
    otherClient.reset();

    download->status = PkgDownloaderStatus::FAIL;
    ASSERT_TRUE(manager->DownloadCurVersionPkg());
    EXPECT_TRUE(LockFile::IsHeld(lock));
    // Called for its effect: the manager learns of the failure by polling and only then drops the
    // lock, which was still held one line earlier.
    manager->GetStatus();
    EXPECT_FALSE(LockFile::IsHeld(lock)) << "a failed download leaves its partial file to others";

    download->status = PkgDownloaderStatus::SUCCESS;
    ASSERT_TRUE(manager->DownloadCurVersionPkg());
    WriteFileAtomically(temporary, ReadFile(PathUtils::root() + "/staging/up_d_1_x.zip"));
    // The clean-up removes package files that nobody holds. It runs here on the temporary file and
    // again below on the checked package, and the manager's lock has to save both.
    UMainHelper::ClearUselessPkgAndTmpFile();
    EXPECT_TRUE(std::filesystem::exists(temporary));
    manager->VerifyGenFileMD5();
    RunUntil([&] { return manager->getCheckMd5Percent() == 1; });
    UMainHelper::ClearUselessPkgAndTmpFile();
    EXPECT_TRUE(std::filesystem::exists(package));
    EXPECT_TRUE(LockFile::IsHeld(lock));
    manager->UnzipAndUpdate();
    RunUntil([&] { return manager->IsCurDone(); });
    StepFrames(3);
    EXPECT_EQ(manager->GetCurPkgVersion(), 1);
    EXPECT_FALSE(LockFile::IsHeld(lock)) << "the applied package is let go";
    std::filesystem::remove(package);
}

} // namespace
} // namespace Vesk
