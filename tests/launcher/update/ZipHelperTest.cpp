/*
 * The tests build real archives under the test's root folder, extract them with ZipHelper and
 * ZipArchiveExtensions, and compare the result code, the files on disk and the log. ExtractZipFile
 * goes on after an entry it refuses or cannot write, yet returns -1 at the end, so a result of -1
 * may still leave files in the target. An archive that cannot be opened gives -1 too.
 */
#include "launcher/update/ZipHelper.h"

#include "core/files/PathUtils.h"
#include "platform/io/File.h"
#include "platform/io/ZipArchive.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Vesk {
namespace {

using namespace testing;
namespace fs = std::filesystem;

struct ZipHelperTest : Test {
    std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& password = {}) {
        const std::string path = PathUtils::root() + "/zips/test.zip";
        ZipWriter writer(path);
        writer.SetPassword(password);
        for (const auto& [name, content] : entries)
            writer.Add(name, AsBytes(content));
        writer.Commit();
        return path;
    }

    // The target lies two levels below root, so "../escaped.txt" would land in out/, where the
    // test can look for it.
    const std::string target = PathUtils::root() + "/out/inner";
    const Testing::LogCapture log;
};

TEST_F(ZipHelperTest, HostileNamesTouchNothingOutsideTheTarget) {
    // The good entries stand first and last, so good/b.txt shows that extraction goes on after the
    // three refused names. The callback is told only of the entries that were extracted.
    const std::string zip = Zip({{"good/a.txt", "a"},
                                 {"../escaped.txt", "x"},
                                 {"good/../../escaped2.txt", "x"},
                                 {PathUtils::root() + "/absolute.txt", "x"},
                                 {"good/b.txt", "b"}});
    std::vector<std::string> seen;
    EXPECT_EQ(ZipHelper::ExtractZipFile(target, zip, "",
                                        [&](ZipHelper::ExtractInfoData info) { seen.push_back(info.fileName); }),
              -1);
    EXPECT_THAT(seen, ElementsAre("good/a.txt", "good/b.txt"));
    EXPECT_EQ(ReadTextFile(target + "/good/b.txt"), "b");
    EXPECT_FALSE(fs::exists(PathUtils::root() + "/out/escaped.txt"));
    EXPECT_FALSE(fs::exists(PathUtils::root() + "/escaped2.txt"));
    EXPECT_FALSE(fs::exists(PathUtils::root() + "/absolute.txt"));
    EXPECT_EQ(log.Count("leaves the target folder"), 3);

    // The folder is emptied so that good/a.txt can only come from the second extraction. The log
    // was counted before, since this call meets the same names again.
    fs::remove_all(target);
    ZipArchiveExtensions::ExtractAllEx(ZipArchive(zip), target, nullptr, nullptr);
    EXPECT_EQ(ReadTextFile(target + "/good/a.txt"), "a");
    EXPECT_FALSE(fs::exists(PathUtils::root() + "/out/escaped.txt"));
}

TEST_F(ZipHelperTest, AFailedWriteIsNoSuccess) {
    // `blocked` will be a plain file, so blocked/a.txt cannot be written; b.txt must still arrive
    // although the result is a failure.
    const std::string zip = Zip({{"blocked/a.txt", "a"}, {"b.txt", "b"}});
    fs::create_directories(target);
    WriteFileAtomically(target + "/blocked", AsBytes(std::string_view("a file where a folder should be")));
    EXPECT_EQ(ZipHelper::ExtractZipFile(target, zip, "", nullptr), -1);
    EXPECT_EQ(ReadTextFile(target + "/b.txt"), "b");
}

TEST_F(ZipHelperTest, CreatesAndExtractsWithAPassword) {
    const std::string source = PathUtils::root() + "/source";
    WriteFileAtomically(source + "/one.txt", AsBytes(std::string_view("one")));
    WriteFileAtomically(source + "/deep/two.txt", AsBytes(std::string_view("two")));
    const std::string zip = PathUtils::root() + "/made.zip";
    EXPECT_EQ(ZipHelper::CreateZipFile(source, zip, "secret", 9, 8), 0);
    EXPECT_EQ(ZipHelper::ExtractZipFile(target, zip, "wrong", nullptr), -1);
    std::vector<float> fractions;
    EXPECT_EQ(ZipHelper::ExtractZipFile(target, ReadFile(zip), "secret",
                                        [&](ZipHelper::ExtractInfoData info) { fractions.push_back(info.idxPCT); }),
              0);
    EXPECT_EQ(ReadTextFile(target + "/deep/two.txt"), "two");
    // idxPCT is the share of entries done: 1 of 2, then 2 of 2. The folder `deep` does not add a
    // step of its own.
    EXPECT_THAT(fractions, ElementsAre(0.5f, 1.0f));

    // Content that is absent and a path that does not exist fail in different places, each with
    // its own log line.
    EXPECT_EQ(ZipHelper::ExtractZipFile(target, std::optional<Bytes>(), "", nullptr), -1);
    EXPECT_EQ(ZipHelper::ExtractZipFile(target, PathUtils::root() + "/missing.zip", "", nullptr), -1);
    EXPECT_EQ(log.Count("ExtractZipFile zipFileContent is null!"), 1);
    EXPECT_EQ(log.Count("ExtractZipFile new FS"), 1);
}

TEST_F(ZipHelperTest, ExtractAllExSkipsWhatItIsToldAndEndsAtOne) {
    // list.txt begins with the UTF-8 byte order mark, which GetEntryStrContent has to take off.
    const ZipArchive archive(Zip({{"a.txt", std::string(1000, 'a')}, {"list.txt", "\xEF\xBB\xBFline"}, {"dir/", ""}}));
    std::vector<float> progress;
    const std::set<std::string> skip = {"list.txt"};
    ZipArchiveExtensions::ExtractAllEx(
        archive, target, [&](float p) { progress.push_back(p); }, &skip);
    EXPECT_TRUE(fs::exists(target + "/a.txt"));
    EXPECT_FALSE(fs::exists(target + "/list.txt"));
    ASSERT_THAT(progress, Not(IsEmpty()));
    // The last report is exactly 1 although one entry was skipped and one is only a folder.
    EXPECT_EQ(progress.back(), 1);
    EXPECT_EQ(ZipArchiveExtensions::GetEntryStrContent(archive, "list.txt"), "line");
    // A missing entry gives no value, which a caller can tell from an entry that is empty.
    EXPECT_EQ(ZipArchiveExtensions::GetEntryStrContent(archive, "none.txt"), std::nullopt);
}

} // namespace
} // namespace Vesk
