#include "core/files/FileUtils.h"

#include "core/files/MD5Hash.h"
#include "core/files/MutexHandle.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "platform/io/Binary.h"
#include "platform/io/File.h"
#include "platform/scene/ManualFrames.h"
#include "platform/text/Base64.h"
#include "platform/web/WebRequest.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <thread>

namespace Vesk {

using testing::ElementsAre;

TEST(FileUtilsTest, APersistentFileHidesThePackagesWhileItExists) {
    const std::string file = PathUtils::GetPDResRealFilePath("a/b.txt");
    ASSERT_TRUE(FileUtils::CreateTxtFile(file, "\xEF\xBB\xBFx"));
    ASSERT_TRUE(FileUtils::AppendTextFile(file, "y"));
    EXPECT_EQ(FileUtils::ReadTxtFromFile(file), "xy");
    EXPECT_EQ(PathUtils::GetAutoResURI("a/b.txt"), "file://" + file);

    ASSERT_TRUE(FileUtils::ClearDir(PathUtils::resRoot()));
    EXPECT_TRUE(FileUtils::IsDirExists(PathUtils::resRoot()));
    EXPECT_EQ(PathUtils::GetAutoResRealFilePath("a/b.txt"), PathUtils::SABasePath() + "a/b.txt");
}

// A web request decodes the escapes of a file address, so the address of a persistent resource must keep a '%' of
// its path as it is: else the load read another file than the one that was checked and stored, even one outside the
// folder, by a name that passes the check of outside paths.
TEST(FileUtilsTest, APersistentResourceIsReadUnderItsOwnName) {
    WriteFileAtomically(PathUtils::root() + "/outside.txt", AsBytes("outside"));
    WriteFileAtomically(PathUtils::GetPDResRealFilePath("A.txt"), AsBytes("another"));
    for (const std::string name : {"%41.txt", "%2e%2e/outside.txt", "100%.txt", "a%25b.txt"}) {
        ASSERT_TRUE(IsSafeRelativeFilePath(name));
        ASSERT_TRUE(FileUtils::CreateTxtFile(PathUtils::GetPDResRealFilePath(name), name));
        const Ref<WebRequest> request = WebRequest::Get(PathUtils::GetAutoResURI(name))->Send();
        RunUntil([&] { return request->isDone(); });
        EXPECT_EQ(request->text(), name) << PathUtils::GetAutoResURI(name);
    }
    ASSERT_TRUE(FileUtils::ClearDir(PathUtils::resRoot()));
}

TEST(FileUtilsTest, FailuresAreLoggedAndLoseNothing) {
    const Testing::LogCapture log;
    const std::string a = PathUtils::root() + "/a", b = PathUtils::root() + "/b";
    EXPECT_TRUE(FileUtils::DeleteFile(a));
    EXPECT_EQ(FileUtils::GenFileMD5(a), std::nullopt);
    EXPECT_EQ(FileUtils::GetFileSize(a), 0);
    EXPECT_TRUE(log.lines().empty());

    FileUtils::CreateTxtFile(a, "first");
    FileUtils::CreateTxtFile(b, "");
    EXPECT_FALSE(FileUtils::MoveFile(a, b));
    EXPECT_EQ(log.Count("MoveFile Failed, " + a + "->" + b + "("), 1);
    EXPECT_EQ(FileUtils::ReadBinFromShareRWFile(b), std::nullopt);
    EXPECT_FALSE(FileUtils::CreateTxtFile(a + "/below", "x"));
    EXPECT_EQ(FileUtils::ReadTxtFromFile(a), "first");
}

// A device that fills up half-way through a write once left the old file deleted and a part of the new one in its
// place: a script's saved data was lost, and a cut resource passed for an installed one.
TEST(FileUtilsTest, AWriteThatFailsHalfWayKeepsTheOldFile) {
    const Testing::LogCapture log;
    const std::string folder = PathUtils::root() + "/saved";
    const std::string file = folder + "/data";
    const std::string big(4096, 'n');
    const std::vector<std::pair<const char*, std::function<bool()>>> writes = {
        {"CreateTxtFile", [&] { return FileUtils::CreateTxtFile(file, big); }},
        {"CreateBinFile", [&] { return FileUtils::CreateBinFile(file, AsBytes(big)); }},
    };
    for (const auto& [name, write] : writes) {
        ASSERT_TRUE(FileUtils::CreateTxtFile(file, "old"));
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const auto previousSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit full = limit;
        full.rlim_cur = 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        const bool written = write();
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, previousSignal);

        EXPECT_FALSE(written) << name;
        EXPECT_EQ(FileUtils::ReadTxtFromFile(file), "old") << name;
        EXPECT_EQ(FileUtils::ListFiles(folder), std::vector{file}) << name << ": no part is left beside it";
        EXPECT_EQ(log.Count(std::string(name) + " Failed, file: " + file), 1) << name;
    }
    ASSERT_TRUE(FileUtils::CreateBinFile(file, AsBytes(big)));
    EXPECT_EQ(FileUtils::ReadTxtFromFile(file), big);
    // The temporary name must fit as well.
    const std::string longest = folder + "/" + std::string(255, 'l');
    EXPECT_TRUE(FileUtils::CreateTxtFile(longest, "x") && FileUtils::CreateTxtFile(longest, "y"));
    EXPECT_EQ(FileUtils::ReadTxtFromFile(longest), "y");
    EXPECT_TRUE(FileUtils::DeleteDir(folder));
}

TEST(FileUtilsTest, ListsByPattern) {
    const std::string root = PathUtils::PDBasePath();
    for (const char* name : {"[a].dlt1", "a.dlt", "sub/b.dlt6"})
        FileUtils::CreateTxtFile(root + name, "");
    EXPECT_THAT(FileUtils::ListFiles(root, "*.dlt?", true), ElementsAre(root + "[a].dlt1", root + "sub/b.dlt6"));
    EXPECT_THAT(FileUtils::ListFiles(root, "*.dlt?"), ElementsAre(root + "[a].dlt1"));
    EXPECT_THAT(FileUtils::ListFiles(root, "[a]*"), ElementsAre(root + "[a].dlt1"));
}

TEST(FileUtilsTest, DigestsAndBase64MatchThePublishedExamples) {
    EXPECT_TRUE(MD5Hash::Verify("abc", "900150983CD24FB0D6963F7D28E17F72"));
    const std::string file = PathUtils::root() + "/million";
    FileUtils::CreateTxtFile(file, std::string(1'000'000, 'a'));
    EXPECT_EQ(FileUtils::GenFileMD5(file), "7707d6ae4e027c70eea2a935c2296f21");
    // A worker stopped in the middle of a large file's hash made its stopper wait for the rest of the file.
    std::stop_source stop;
    EXPECT_EQ(FileUtils::GenFileMD5(file, stop.get_token()), "7707d6ae4e027c70eea2a935c2296f21");
    stop.request_stop();
    EXPECT_EQ(FileUtils::GenFileMD5(file, stop.get_token()), std::nullopt);

    for (const auto& [plain, coded] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(EncodeBase64(AsBytes(plain)), coded);
        EXPECT_EQ(DecodeBase64(coded), ToBytes(plain));
    }
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "Z*9v"})
        EXPECT_THROW(DecodeBase64(bad), DataError) << bad;
}

TEST(FileUtilsTest, AnAbandonedMutexFailsOnce) {
    const Testing::LogCapture log;
    std::unique_ptr<NamedMutex> abandoned;
    std::jthread([&] { abandoned = MutexHandle::MuteWaitOne("abandoned in a test", false); }).join();
    const std::string key = MutexHandle::EncodeMutexKey("abandoned in a test", false, false);
    int runs = 0;
    EXPECT_FALSE(MutexHandle::MutexLock(key, [&] { ++runs; }));
    EXPECT_TRUE(MutexHandle::MutexLock(key, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

// A file that is no table leaves the table as it was; a table with entries that are no texts is taken without them,
// so that one slip shows one key and not every dialog's.
TEST(TPHelperTest, ABadTextFileLeavesTheTableAndABadEntryOnlyItsKey) {
    EXPECT_TRUE(TPHelper::SetI18NContent(R"({"Retry": "Again", "Prompt": "Note"})"));
    const Testing::LogCapture log;
    for (const char* bad : {"", "[]"})
        EXPECT_FALSE(TPHelper::SetI18NContent(bad));
    EXPECT_EQ(TPHelper::I18NGetContent("Retry"), "Again");
    EXPECT_TRUE(TPHelper::SetI18NContent(R"({"Retry": "x", "n": 1, "Exit": null})"));
    EXPECT_EQ(log.Count("the launcher text table gives no text for n, Exit"), 1) << "the keys of no text are named";
    EXPECT_EQ(TPHelper::I18NGetContent("Retry"), "x");
    EXPECT_EQ(TPHelper::I18NGetContent("Exit"), "Exit");
    EXPECT_EQ(TPHelper::I18NGetContent("Prompt"), "Prompt") << "the new table replaces the old one whole";
    EXPECT_EQ(TPHelper::I18NGetContent(std::nullopt), "");
}

} // namespace Vesk
