/*
 * Tests how one line of a driver version list is parsed, and how the manager compares the
 * installed list with the server's, collects the entries to download and records the finished
 * ones. The manager tests write real list files first and then let the singleton read them, so
 * what is on disk when Init runs decides each result. The singleton, the files and the stored
 * DVM_LGVVER preference outlive a single test, which is why each test writes the state it depends
 * on before using it.
 */
#include "launcher/driver/DriverVersionMgr.h"

#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "launcher/driver/DriverCommPaths.h"
#include "platform/device/Preferences.h"
#include "platform/io/File.h"
#include "platform/object/Text.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Vesk {
namespace {

using namespace testing;

const std::string md5a = "0123456789abcdef0123456789abcdef";
const std::string md5b = "fedcba9876543210fedcba9876543210";

// Replaces the whole list at the path the tests later read back, so no line of an earlier test's
// list of that name remains.
void WriteList(const std::string& name, std::string_view text) {
    WriteFileAtomically(PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(name)), AsBytes(text));
}

TEST(DriverVersionEntry, ParsesLinesAndRejectsBadOnes) {
    Testing::LogCapture log;
    // The space after the last field must not spoil the version number: it parses as 7, and
    // writing the entry out again drops the space.
    const Ref entry = DriverVersionEntry::StrToDriverVersionEntry("a/b.ab," + md5a + ",100,7 ");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->byteSize(), 100);
    EXPECT_EQ(entry->svnVersion(), 7);
    EXPECT_EQ(DriverVersionEntry::DriverVersionEntryToStr(entry), "a/b.ab," + md5a + ",100,7");

    // Each row trips a different check: five fields fail on the count, "big" on the size and "x"
    // on the version. One capture spans the whole loop, so a count of 1 also shows that no other
    // row logged that message.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"no separator", "没有【,】分隔符"},
        {"a,b,1,2,3", "属性数不足4"},
        {"a,b,big,2", "文件大小格式出错"},
        {"a,b,1,x", "文件版本格式出错"},
    };
    for (const auto& [line, message] : bad) {
        EXPECT_FALSE(DriverVersionEntry::StrToDriverVersionEntry(line)) << line;
        EXPECT_EQ(log.Count(message), 1) << line;
    }
    EXPECT_FALSE(DriverVersionEntry::StrToDriverVersionEntry(""));
}

TEST(DriverVersionMgr, ReadsListsInOrderAndSkipsUnsafePaths) {
    Testing::LogCapture log;
    // Five lines with mixed line ends: two name paths outside the resource folder and are dropped,
    // and a.ab comes twice, which leaves two entries.
    WriteList("DriverVersion.txt", "a.ab," + md5a + ",1,1\r\nb.ab," + md5a + ",2,2\r\n../x.ab," + md5a +
                                       ",1,1\n/etc/passwd," + md5a + ",1,1\na.ab," + md5b + ",3,3\r\n");
    const DriverVersionMgr::Table table =
        DriverVersionMgr::Instance()->LoadVersionsInfoFromFile(TPHelper::GetTPPath("DriverVersion.txt"));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.begin()->first, "a.ab");
    EXPECT_EQ(table.begin()->second->version(), md5b) << "the later line wins, at the first one's place";
    EXPECT_EQ(log.Count("unsafe path"), 2);
}

TEST(DriverVersionMgr, CollectsWhatDiffersAndRecordsDownloads) {
    WriteList("DriverVersion_local.txt", "a.ab," + md5a + ",1,1\nb.ab," + md5a + ",2,2");
    WriteList("DriverVersion.txt", "a.ab," + md5a + ",1,1\nb.ab," + md5b + ",20,3\nc.ab," + ToUpper(md5a) +
                                       ",30,1\nArborThemePark/mmo/GameVersion.ab," + md5a + ",5,12");
    const Ref manager = DriverVersionMgr::Instance();
    manager->Init();

    std::vector<Ref<DriverVersionEntry>> list;
    int64_t total = 0;
    manager->CollectNeedToUpdateFiles(list, total);
    std::vector<std::string> paths;
    for (const Ref<DriverVersionEntry>& entry : list)
        paths.push_back(entry->filePath());
    EXPECT_THAT(paths, ElementsAre("b.ab", "c.ab", "ArborThemePark/mmo/GameVersion.ab"));
    // Sizes come from the server's list: 20 + 30 + 5. The unchanged a.ab adds nothing.
    EXPECT_EQ(total, 55);
    EXPECT_FALSE(manager->IsTheSameVersionWithServer("c.ab", md5a)) << "an MD5 in capitals never matches";

    manager->MarkUpdated("b.ab");
    // A path that the server's list lacks must not add a line to the installed list.
    manager->MarkUpdated("unknown.ab");
    const std::string installed =
        ReadTextFile(PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath("DriverVersion_local.txt")));
    // Only b.ab takes over its server line. The c.ab and GameVersion.ab entries also differ but
    // were not marked, so they stay out and would be collected again.
    EXPECT_EQ(installed, "a.ab," + md5a + ",1,1\nb.ab," + md5b + ",20,3");
    EXPECT_FALSE(manager->IsNeedToUpdate("b.ab"));
    EXPECT_FALSE(manager->IsNeedToUpdate("unknown.ab"));
}

TEST(DriverVersionMgr, AnEmptyMd5IsATextLikeAnyOther) {
    // An entry listed with an empty MD5 on both sides is current: fetching it could never pass its check.
    WriteList("DriverVersion_local.txt", "e.ab,,1,1\nf.ab,,1,1");
    WriteList("DriverVersion.txt", "e.ab,,1,1\nf.ab," + md5a + ",1,1");
    const Ref manager = DriverVersionMgr::Instance();
    manager->Init();
    std::vector<Ref<DriverVersionEntry>> list;
    int64_t total = 0;
    manager->CollectNeedToUpdateFiles(list, total);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->filePath(), "f.ab");
    EXPECT_FALSE(manager->IsNeedToUpdate("e.ab"));
    EXPECT_TRUE(manager->IsNeedToUpdate("f.ab"));
    EXPECT_TRUE(DriverVersionMgr::IsTheSameVersion(manager->GetLocalVersionEntry("e.ab"),
                                                   manager->GetServerVersionEntry("e.ab")));
}

TEST(DriverVersionMgr, KeepsTheInstalledGameVersionUntilAnUpdateEnds) {
    WriteList("DriverVersion_local.txt", "ArborThemePark/mmo/GameVersion.ab," + md5a + ",5,12");
    WriteList("DriverVersion.txt", "ArborThemePark/mmo/GameVersion.ab," + md5b + ",5,13");
    // Pairs of stored preference and expected version, with 12 in the installed list. A stored 0
    // counts as unset and gives 12, 10 is kept because it is lower, and 15 comes down to 12.
    const std::vector<std::pair<int, int>> cases = {{0, 12}, {10, 10}, {15, 12}};
    for (const auto& [stored, expected] : cases) {
        Preferences::SetInt("DVM_LGVVER", stored);
        DriverVersionMgr::Release();
        DriverVersionMgr::Instance()->Init();
        EXPECT_EQ(DriverVersionMgr::Instance()->localGVVersion(), expected) << stored;
        EXPECT_EQ(Preferences::GetInt("DVM_LGVVER"), expected);
    }
    // The manager still holds 12 from the last case; only this call moves the preference to the
    // server's 13.
    DriverVersionMgr::Instance()->UpdateLocalGVVersion();
    EXPECT_EQ(Preferences::GetInt("DVM_LGVVER"), 13);

    // A server list that leaves the game's list out once took the player's version down to 0 at the update's end.
    for (const std::string& server :
         {"arbor.jar," + md5a + ",5,3", "ArborThemePark/mmo/GameVersion.ab," + md5b + ",5,0"}) {
        // The first server list has no line for the game's list and the second gives it version 0.
        // Neither may replace the 12 already held.
        WriteList("DriverVersion.txt", server);
        Preferences::SetInt("DVM_LGVVER", 12);
        DriverVersionMgr::Release();
        DriverVersionMgr::Instance()->Init();
        DriverVersionMgr::Instance()->UpdateLocalGVVersion();
        EXPECT_EQ(DriverVersionMgr::Instance()->localGVVersion(), 12) << server;
        EXPECT_EQ(Preferences::GetInt("DVM_LGVVER"), 12);
    }
}

TEST(DriverVersionMgr, AFailedRewriteKeepsTheOldList) {
    WriteList("DriverVersion_local.txt", "a.ab," + md5a + ",1,1");
    WriteList("DriverVersion.txt", "a.ab," + md5b + ",1,2");
    const Ref manager = DriverVersionMgr::Instance();
    manager->Init();
    const std::string path = PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath("DriverVersion_local.txt"));
    // A folder in the way of the temporary file makes the write fail.
    std::filesystem::create_directories(AtomicTemporaryPath(path, DriverCommPaths::DriverVerTmpSuffix));
    Testing::LogCapture log;
    // The failure is reported by the return value, and the old list must stay whole on disk, since
    // it is what the next comparison starts from.
    EXPECT_FALSE(manager->UpdateLocalVersionFile());
    EXPECT_EQ(ReadTextFile(path), "a.ab," + md5a + ",1,1");
}

} // namespace
} // namespace Vesk
