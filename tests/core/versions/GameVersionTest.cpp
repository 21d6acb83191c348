/*
 * Drives the GameVersionMgr singleton and the GameVersionList parser through whole update steps,
 * then reads the list file back to see what would survive a restart. Most manager tests first fill
 * the local list from text, then the server list, call one selecting or marking method, and
 * compare the saved text or the chosen entries. Memory and file are separate states here: marking
 * changes memory first, and the file follows by append, by rewrite or at a flush. The failure
 * tests block the file, its temporary name or the room for it, and check that the older list
 * outlives the failed write.
 */
#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/game/TimeHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/io/File.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace Vesk {

namespace {

using testing::ElementsAre;

// Takes either kind of collected list, since both hold pointers to entries with a filePath. The
// order is kept, so ElementsAre on the result also checks the order of selection.
std::vector<std::string> Paths(const auto& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries)
        paths.push_back(entry->filePath);
    return paths;
}

// The manager outlives each test, so whatever one test leaves in its lists or on disk would reach
// the next. The two members are initialised before the constructor's body runs, which is why the
// body can use them.
struct GameVersionMgrTest : testing::Test {
    /// The singleton starts empty, over no list file.
    GameVersionMgrTest() {
        versions->Init();
        FileUtils::DeleteFile(file);
        // remove_all takes a file, a folder or nothing at all under the temporary name without an
        // error.
        std::filesystem::remove_all(file + std::string(GameVersionMgr::LOCALGAMEVERSIONFILE_TMPEXT));
        versions->InitLocalGameVerionFilePath(file);
    }
    // Reads the disk and not the manager's memory, so a change that is still held back does not
    // show. With no file to read, value() throws and the test fails there.
    GameVersionList Saved() const { return GameVersionList::Parse(FileUtils::ReadTxtFromFile(file).value()); }

    const std::string file = PathUtils::GetPDResRealFilePath("list.txt");
    const Ref<GameVersionMgr> versions = GameVersionMgr::Instance();
};

using GameVersionThreadTest = GameVersionMgrTest;

} // namespace

TEST(GameVersionListTest, TheLastResourceAndTheFirstHeadLinesWin) {
    // The second line for a replaces the first but keeps its place ahead of b. For the version and
    // configuration headings the first line counts, so 121 and other:1 are dropped. In the
    // configuration, bare and x:y:z are not single key and value pairs and vanish. The spaces
    // around 2 and the sign of +3 are accepted, and fields after the type are ignored.
    const auto list = GameVersionList::Parse("a,old,1,1\n#version,120,3,b\r\n#config,k:2,bare,x:y:z,last:v\r\n\r\n"
                                             "#up_c_1_a.zip,m,3000000000,4\nb,m,1,1,word\n#version,121,0,0\n"
                                             "#config,other:1\na,new, 2 ,+3,21,extra\r\n");
    EXPECT_EQ(list.FindResource("a")->resType(), 21);
    // A type that is no number falls back to 1, the same as a missing one. ToString leaves the
    // type out altogether.
    EXPECT_EQ(list.FindResource("b")->resType(), 1);
    EXPECT_EQ(list.ToString(),
              "a,new,2,3\nb,m,1,1\n#version,120,3,b\n#up_c_1_a.zip,m,3000000000,4\n#config,k:2,last:v\n");
}

TEST(GameVersionListTest, MalformedAndUnsafeLinesAreLoggedAndSkipped) {
    const Testing::LogCapture log;
    using namespace std::string_literals;
    // One case for each rule: too few fields, a size beyond 32 bits for a resource (a package may
    // have 3000000000), a number that does not parse, a path that climbs out or is absolute, a NUL
    // inside, an empty name, a trailing slash or dot, and a negative size. The s suffix keeps the
    // text after the NUL, which a plain literal would cut off.
    for (const std::string& line :
         std::vector<std::string>{"alone"s, "a,m,1", "a,m,3000000000,1", "a,m,1,x", "../a,m,1,1", "/a,m,1,1",
                                  "#a/../../b,m,1,1", "#p,m,1,1,1", "#version,1,2", "a\0b,m,1,1"s, ",m,1,1", "a/,m,1,1",
                                  "a\\.,m,1,1", "#.,m,1,1", "#,m,1,1", "a,m,-1,1", "#p,m,-1,1"}) {
        const size_t before = log.lines().size();
        EXPECT_EQ(GameVersionList::Parse("good,m,1,1\n" + line).ToString(), "good,m,1,1\n") << line;
        // Exactly one more line: each bad line is reported once, and the good line before it is
        // reported not at all.
        EXPECT_EQ(log.lines().size(), before + 1) << line;
    }
    // Each part multiplies what came before by 100: 1, then 100, then 10000 + 12 = 10012. Reading
    // ends at a part that is no number, so 1.x.3 gives 1. The sum wraps at 32 bits: 42949673 * 100
    // = 4294967300, less 4294967296, leaves 4.
    EXPECT_EQ(GameVersionMgr::GetNumByVersion("1.0.12"), 10012);
    EXPECT_EQ(GameVersionMgr::GetNumByVersion("1.x.3"), 1);
    EXPECT_EQ(GameVersionMgr::GetNumByVersion("42949673.0"), 4);
}

TEST_F(GameVersionMgrTest, SelectsPackages) {
    versions->InitLocalVersion("#version,120,3,0");
    // With 120 and 3 installed, up_c_9 and up_c_10 are above 3 and up_bb_120 matches the major
    // version. up_c_3 and up_d_1 are not above 3, and up_bb_12 belongs to another major version.
    // The result does not follow the server's order: 10 comes before 9, as when names are compared
    // as text.
    versions->InitServerVersion(
        "#version,120,9,0\n#up_c_9_a.zip,m,1,1\n#up_bb_120_a.zip,m,10,1\n#up_c_3_a.zip,m,100,1\n"
        "#up_c_10_a.zip,m,1000,1\n#up_d_1_a.zip,m,7,1\n#up_bb_12_a.zip,m,7,1");
    GameVersionMgr::Packages list;
    int64_t listBytes, total;
    versions->CollectUpdatePkgs(list, listBytes, total);
    EXPECT_THAT(Paths(list), ElementsAre("up_bb_120_a.zip", "up_c_10_a.zip", "up_c_9_a.zip"));

    versions->MarkPkgUpdated("up_bb_120_a.zip");
    versions->MarkPkgUpdated("up_c_10_a.zip");
    // Only up_c_9 is left to fetch, hence 1 byte. The total of 11 is that byte plus the 10 of
    // up_bb_120, which is already marked; the 1000 of up_c_10 is not in it.
    versions->CollectUpdatePkgs(list, listBytes, total);
    EXPECT_EQ(listBytes, 1);
    EXPECT_EQ(total, 11);

    // Within major version 120 the two package records stay. Moving to 121 drops them, because
    // they describe packages of the version before.
    versions->UpdateMajorVersion();
    EXPECT_EQ(Saved().packages.size(), 2u);
    versions->InitServerVersion("#version,121,0,0");
    versions->UpdateMajorVersion();
    EXPECT_EQ(Saved().ToString(), "#version,121,0,0\n");
}

// A server list with no version line, as an empty or spoilt file in its place gives, took the installed major version
// and the record of the installed packages with it, so that the next update with a sound list fetched every package
// again.
TEST_F(GameVersionMgrTest, AServerListWithoutAVersionLeavesTheInstalledOne) {
    // The last case has a version heading with too few fields, which the parser skips, beside a
    // resource line that is sound. A list can therefore have entries and still no version.
    for (const std::string_view server : {"", "\n \n", "<html>Not here</html>", "#version,2,1\nx.ab,m,1,1"}) {
        SCOPED_TRACE(server);
        versions->InitLocalVersion("#version,1,3,0\n#up_c_3_a.zip,m,10,1");
        // InitLocalVersion with one list fills memory only. Without this flush there would be no
        // file for Saved() to read when UpdateMajorVersion rightly writes nothing.
        versions->FlushLocalVersionFile();
        versions->InitServerVersion(server);
        versions->UpdateMajorVersion();
        EXPECT_EQ(Saved().ToString(), "#version,1,3,0\n#up_c_3_a.zip,m,10,1\n");
    }
}

TEST_F(GameVersionMgrTest, SelectsFilesByTypeAndState) {
    versions->InitLocalVersion("same,m,1,1\nchanged,old,1,1");
    // The entry same has an equal md5 in both lists and is never selected; changed differs and is.
    // Type numbers are given out of order so that the results show the selection and not the
    // numbering.
    versions->InitServerVersion(
        "t16,m,1,1,16\nt2,m,1,1,2\nt21,m,1,1,21\nt0,m,1,1,0\nt1,m,1,1\nchanged,m,1,1,6\nsame,m,1,1");
    const auto select = [&](int level, int state) {
        GameVersionMgr::Resources list;
        int64_t bytes;
        versions->CollectNeedToUpdateGameReses(list, bytes, level, state);
        return Paths(list);
    };
    // Each wider state adds to the one before: DT_DLC adds type 0, and from level 2 also type 21;
    // DT_ALL adds type 2 even at level 0; DT_ALLEX adds type 16, which makes six of the seven
    // lines. The results run from the server's last line back to its first.
    EXPECT_THAT(select(9, GameVersionMgr::DT_NORMAL), ElementsAre("changed", "t1"));
    EXPECT_THAT(select(1, GameVersionMgr::DT_DLC), ElementsAre("changed", "t1", "t0"));
    EXPECT_THAT(select(2, GameVersionMgr::DT_DLC), ElementsAre("changed", "t1", "t0", "t21"));
    EXPECT_THAT(select(0, GameVersionMgr::DT_ALL), ElementsAre("changed", "t1", "t0", "t21", "t2"));
    EXPECT_EQ(select(0, GameVersionMgr::DT_ALLEX).size(), 6u);
}

TEST_F(GameVersionMgrTest, AnInstallKeepsOnlyNewerDownloads) {
    // Gives three of the four downloaded entries a file on the device. The entry named lost gets
    // none, which is what has it dropped from the merged list.
    for (const char* path : {"newer", "equal", "extra"})
        FileUtils::CreateTxtFile(PathUtils::GetPDResRealFilePath(path), "");
    EXPECT_TRUE(
        versions->InitLocalVersion("equal,app,1,40\nnewer,app,1,40\n#version,5,0,0\n#p,app,1,2",
                                   "newer,old,2,50\nequal,old,2,40\nextra,old,2,1\nlost,old,2,1\n#version,4,0,0\n"
                                   "#p,old,1,2\n#q,old,1,1\n#config,a:b"));
    // The fourth field decides: newer has 50 against 40 and keeps its download, while equal has 40
    // on both sides and goes back to the application's entry. The application's version 5 beats 4,
    // its record of #p wins, #q is carried over, and the old configuration is not.
    EXPECT_EQ(FileUtils::ReadTxtFromFile(file),
              "newer,old,2,50\nequal,app,1,40\nextra,old,2,1\n#version,5,0,0\n#p,app,1,2\n#q,old,1,1\n");
    EXPECT_TRUE(FileUtils::IsFileExists(PathUtils::GetPDResRealFilePath("newer")));
    // When the application's entry wins, the downloaded file is deleted with it, as it would
    // otherwise still lie over the application's copy.
    EXPECT_FALSE(FileUtils::IsFileExists(PathUtils::GetPDResRealFilePath("equal")));

    // Here the downloaded list has the higher major version, 6 against 5, so it stays whole and
    // the application's #p is not merged in.
    EXPECT_TRUE(versions->InitLocalVersion("#version,5,0,0\n#p,app,1,2", "#version,6,1,0\n#q,old,1,1"));
    EXPECT_EQ(FileUtils::ReadTxtFromFile(file), "#version,6,1,0\n#q,old,1,1\n");
}

// A downloaded file that went from the device was read from the application's older copy for good: the list still
// named it installed, so no update fetched it again.
TEST_F(GameVersionMgrTest, AnInstalledFileGoneFromTheDeviceIsForgotten) {
    for (const char* path : {"kept", "shipped-too"})
        FileUtils::CreateTxtFile(PathUtils::GetPDResRealFilePath(path), "");
    versions->InitLocalVersion("kept,new,1,9\nshipped-too,new,1,9\nlost,new,1,9\ngone-extra,new,1,9\n"
                               "as-shipped,app,1,1\n#version,5,0,0");
    const std::string shipped = "kept,app,1,1\nshipped-too,app,1,1\nlost,app,1,1\nas-shipped,app,1,1\n#version,5,0,0";
    // Two entries go: lost, whose md5 differs from the shipped one, and gone-extra, which was not
    // shipped. as-shipped has no file on the device either, but its entry equals the shipped one,
    // so nothing was ever downloaded for it.
    EXPECT_EQ(versions->ForgetLostResources(shipped), 2);
    std::string md5;
    for (const auto& [path, isKept] :
         {std::pair("kept", true), std::pair("shipped-too", true), std::pair("lost", false),
          std::pair("gone-extra", false), std::pair("as-shipped", true)})
        EXPECT_EQ(versions->GetLocalResV(path, md5), isKept) << path;
    std::vector<std::string> saved;
    for (const auto& [path, entry] : Saved().resources)
        saved.push_back(path);
    EXPECT_THAT(saved, ElementsAre("kept", "shipped-too", "as-shipped"));
    EXPECT_EQ(versions->ForgetLostResources(shipped), 0) << "the list is written once, and nothing more is lost";
}

TEST_F(GameVersionMgrTest, RewritesAreThrottledAndAFailedOneKeepsTheList) {
    const Testing::LogCapture log;
    versions->InitServerVersion("a,m,1,1\nb,m,1,1");
    // Six seconds pass, so the first mark may write at once. The second follows in the same frame
    // and stays in memory, which is why b exists for the manager while the file has one entry.
    StepFrames(6, 1);
    TimeHelper::Update();
    versions->MarkUpdatedDLC("a");
    versions->MarkUpdatedDLC("b");
    EXPECT_TRUE(versions->IsLocalResExist("b"));
    EXPECT_EQ(Saved().resources.size(), 1u);

    // A folder with a file in it under the temporary name makes the rewrite fail. An empty one
    // would not do, since the manager removes it.
    FileUtils::CreateTxtFile(AtomicTemporaryPath(file, ".dlt4") + "/in the way", "");
    versions->FlushLocalVersionFile();
    EXPECT_EQ(log.Count("CreateBinFile Failed"), 1);
    EXPECT_EQ(Saved().resources.size(), 1u);
}

TEST_F(GameVersionMgrTest, AConfigurationValueThatWouldSplitItsLineIsRefusedAndTheListKept) {
    versions->InitLocalVersion("a,m,1,1\n#config,k:1");
    // Each value or key holds a character that the list uses as a separator. The first would read
    // back as a configuration line followed by a resource x.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"k", "2\nx,m,1,1"}, {"k", "2\r"}, {"k", "a:b"}, {"k", "a,b"}, {"k:j", "2"}, {"k,j", "2"}}) {
        EXPECT_THROW(versions->MarkConfig(key, value), ArgumentError) << key << " " << value;
        EXPECT_EQ(versions->GetLocalConfigValue("k"), "1");
    }
    versions->MarkConfig("k", "2");
    // The list was loaded without a version, and the rewrite gives it one of 10000.
    EXPECT_EQ(FileUtils::ReadTxtFromFile(file), "a,m,1,1\n#version,10000,0,0\n#config,k:2\n");
}

TEST_F(GameVersionMgrTest, APackagesListLineThatIsAHeadingIsSkippedAndTheRestApplied) {
    const Testing::LogCapture log;
    versions->InitLocalVersion("a,m,1,1\n#version,120,0,0");
    GameVersionMgr::Resources entries;
    int64_t total = 0;
    // Both headings have enough fields to pass for resources, so only the path check stops them.
    // The total is the 2 bytes of b; the 5 of each heading is not counted.
    versions->CollectResEntrys("#version,121,5,1\n#config,k:1,5,1\nb,m,2,1", entries, total);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->filePath, "b");
    EXPECT_EQ(total, 2);
    EXPECT_EQ(log.Count("文件路径不安全"), 2);
    versions->MarkAppendUpdatedResEntry(entries);
    versions->FlushLocalVersionFile();
    EXPECT_EQ(Saved().major->version, "120");
    EXPECT_FALSE(Saved().config.dataDict);
}

TEST_F(GameVersionMgrTest, AnEntryThatWouldSplitItsLineIsRefusedAndTheListKept) {
    versions->InitLocalVersion("a,m,1,1");
    const std::vector<std::tuple<std::string, std::string, int>> unwritable = {
        {"b\nc", "m", 1},
        {"b,c", "m", 1},
        {"b", "m,1", 1},
        {"b", "m\r", 1},
        {"../b", "m", 1},
        {"/b", "m", 1},
        {"b/", "m", 1},
        {"b", "m", -1},
        // Read back, these would be the list's version, configuration or package lines.
        {"#version", "9", 1},
        {"#config", "k:1", 1},
        {"#b", "m", 1}};
    for (const auto& [path, md5, size] : unwritable) {
        const auto entry = New<GameResVerEntry>(path, md5, size, 1, 1);
        EXPECT_THROW(versions->MarkAppendUpdatedResEntry(entry), ArgumentError) << path << " " << md5;
        EXPECT_THROW(versions->AddLoadResVer(entry), ArgumentError) << path << " " << md5;
        // The good entry c comes first, so the call has to check the whole list before it takes
        // anything from it.
        EXPECT_THROW(versions->UpdateResVersByList({New<GameResVerEntry>("c", "m", 1, 1, 1), entry}), ArgumentError)
            << path << " " << md5;
    }
    EXPECT_FALSE(versions->GetLocalResVerEntry("c")) << "nothing of a refused list is taken";
    EXPECT_FALSE(versions->GetServerVersionEntry("b"));
    versions->MarkAppendUpdatedResEntry(New<GameResVerEntry>("b", "m", 1, 1, 1));
    // Only the appended line is in the file: a was loaded into memory and never flushed, and an
    // append writes no more than its own entry.
    EXPECT_EQ(FileUtils::ReadTxtFromFile(file), "b,m,1,1\n");
}

TEST_F(GameVersionMgrTest, AFailedAppendRewritesTheWholeListRatherThanLoseIt) {
    versions->InitLocalVersion("a,m,1,1");
    versions->FlushLocalVersionFile();
    // The list's name leads nowhere: the append cannot open it, and a rewrite replaces the link with the list.
    FileUtils::DeleteFile(file);
    std::filesystem::create_symlink(PathUtils::GetPDResRealFilePath("missing-folder/list.txt"), file);
    const Testing::LogCapture log;
    versions->MarkAppendUpdatedResEntry(New<GameResVerEntry>("b", "n", 2, 2));
    EXPECT_EQ(log.Count("Append LocalVersionFile Error"), 1);
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    const GameVersionList saved = Saved();
    // The rewrite comes from memory, so it holds a as well as the entry whose append failed.
    EXPECT_EQ(saved.resources.size(), 2u);
    ASSERT_TRUE(saved.FindResource("b"));
    EXPECT_EQ(saved.FindResource("b")->version, "n");
}

// On a full device the append of a line failed half-way and so did the rewrite, and the list was deleted: the next
// start took every installed update for missing. The process's file size limit stands in for the full device here.
TEST_F(GameVersionMgrTest, AnAppendThatFailsWithTheRewriteKeepsTheList) {
    versions->InitLocalVersion("#version,1,0,0\na,m,1,1");
    versions->FlushLocalVersionFile();
    const std::string before = FileUtils::ReadTxtFromFile(file).value();
    {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the manager can handle.
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        const ScopeExit restore([&] {
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, signal);
        });
        rlimit full = limit;
        // The new line needs 67 bytes and finds room for 10, so the append fails part of the way
        // through, and a full rewrite is longer still. Only the soft limit is lowered, which lets
        // the process raise it again.
        full.rlim_cur = before.size() + 10;
        setrlimit(RLIMIT_FSIZE, &full);
        const Testing::LogCapture log;
        versions->MarkAppendUpdatedResEntry(New<GameResVerEntry>(std::string(60, 'b'), "n", 2, 2));
        EXPECT_EQ(log.Count("Append LocalVersionFile Error"), 1);
        EXPECT_EQ(log.Count("CreateBinFile Failed"), 1);
    }
    EXPECT_EQ(FileUtils::ReadTxtFromFile(file), before) << "no part of the line stays";
}

// A package whose record could not be rewritten into the list was downloaded whole again at the next start.
TEST_F(GameVersionMgrTest, APackageRecordThatCannotBeRewrittenIsAppended) {
    versions->InitLocalVersion("#version,1,0,0\na,m,1,1");
    versions->InitServerVersion("#version,1,0,0\n#up_c_1_x.zip,abc,100,1\n");
    versions->FlushLocalVersionFile();
    FileUtils::CreateTxtFile(AtomicTemporaryPath(file, ".dlt4") + "/in the way", "");
    const Testing::LogCapture log;
    versions->MarkPkgUpdated("up_c_1_x.zip");
    EXPECT_EQ(log.Count("CreateBinFile Failed"), 1);
    const GameVersionList saved = Saved();
    ASSERT_TRUE(saved.FindPackage("up_c_1_x.zip"));
    // The caller gives only the name; the md5 comes from the package's line in the server list.
    EXPECT_EQ(saved.FindPackage("up_c_1_x.zip")->version, "abc");
    EXPECT_EQ(saved.resources.size(), 1u);
}

TEST_F(GameVersionMgrTest, AnEmptyFolderWhereTheListGoesGivesWay) {
    versions->InitLocalVersion("a,m,1,1");
    // The folder stands first in the list's own place and then in that of the temporary file. It
    // holds another empty folder, so a tree without files counts as empty too.
    for (const std::string& path : {file, AtomicTemporaryPath(file, GameVersionMgr::LOCALGAMEVERSIONFILE_TMPEXT)}) {
        SCOPED_TRACE(path);
        FileUtils::DeleteFile(file);
        std::filesystem::create_directories(path + "/empty");
        versions->MarkConfig("k", "1");
        EXPECT_FALSE(std::filesystem::is_directory(path));
        EXPECT_EQ(Saved().FindResource("a")->version, "m");
    }
    // One that holds a file stays, and the list is not written.
    FileUtils::DeleteFile(file);
    std::filesystem::create_directories(file);
    FileUtils::CreateTxtFile(file + "/kept", "x");
    const Testing::LogCapture log;
    versions->MarkConfig("k", "2");
    EXPECT_TRUE(FileUtils::IsFileExists(file + "/kept"));
    // The path is shared by all tests of the fixture, so the folder must not stay there.
    std::filesystem::remove_all(file);
}

TEST_F(GameVersionThreadTest, AWorkersAppendsSurviveRewrites) {
    std::jthread worker([&] {
        for (int i = 0; i < 200; ++i)
            versions->MarkAppendUpdatedResEntry(New<GameResVerEntry>(std::to_string(i), "m", 1, 1));
    });
    // Each rewrite replaces the whole file while the worker adds lines to it. An append that fell
    // between the copying of the list and its replacement would be lost, and the count would be
    // below 200.
    for (int i = 0; i < 10; ++i)
        versions->MarkConfig("round", std::to_string(i));
    // The worker's destructor would join only after the check below, so the wait has to be
    // explicit.
    worker.join();
    EXPECT_EQ(Saved().resources.size(), 200u);
}

} // namespace Vesk
