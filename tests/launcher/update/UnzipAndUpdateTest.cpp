/*
 * The tests run GameUpdater::UnzipAndUpdate over zip packages built on the spot, then look at the
 * files in the resource folder, the records in GameVersionMgr and whether the package is still on
 * disk. SetUp gives the version manager its two version texts and puts one old file in place;
 * Package writes an archive, and Apply runs the coroutine and steps frames until it is done. The
 * name up_c_1_x.zip ties the parts together: the server text lists it, the archive on disk bears
 * it, and its resource list is the entry up_c_1_x.txt. Tests that stop a run midway apply a
 * package to its end afterwards, which shows that the stop left nothing held.
 */
#include "core/files/PathUtils.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "launcher/update/GameUpdater.h"
#include "launcher/update/ZipHelper.h"
#include "platform/crypto/Md5.h"
#include "platform/io/File.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace Vesk {
namespace {

using namespace testing;
namespace fs = std::filesystem;

std::string Md5Of(std::string_view text) {
    Md5 md5;
    md5.Add(AsBytes(text));
    return md5.Finish();
}

// One line of a version list: path, MD5 of the content, its size in bytes, and the svn number.
// Line("old.ab", "old", 1) gives "old.ab,", the digest of "old", then ",3,1". A test makes a
// resource fail its check by packing other bytes than the ones it passes here.
std::string Line(std::string_view path, std::string_view content, int svn) {
    return Format("{0},{1},{2},{3}\n", path, Md5Of(content), content.size(), svn);
}

/// Writes `size` as the uncompressed size of the stored entry `name`, in its local and its central header.
void DeclareSize(Bytes& zip, std::string_view name, uint32_t size) {
    // Reads four bytes as a little-endian number, the byte order of zip headers. The top byte is
    // widened before its shift, because as a plain int a value of 0x80 or more would not fit when
    // shifted by 24.
    const auto at = [&](size_t i) { return zip[i] | zip[i + 1] << 8 | zip[i + 2] << 16 | uint32_t(zip[i + 3]) << 24; };
    // The bound uses 46, the fixed length of a central header and the longer of the two kinds, so
    // the name compare below stays inside the archive for both.
    for (size_t i = 0; i + 46 + name.size() <= zip.size(); ++i) {
        const bool local = at(i) == 0x04034b50, central = at(i) == 0x02014b50;
        // The name follows the fixed part of the header. Only name.size() bytes are compared, so
        // no other entry's name may begin with `name`.
        const size_t nameAt = i + (local ? 30 : 46);
        if ((local || central) && std::memcmp(&zip[nameAt], name.data(), name.size()) == 0)
            for (size_t b = 0; b < 4; ++b)
                zip[i + (local ? 22 : 24) + b] = static_cast<uint8_t>(size >> (8 * b));
    }
}

/// The most memory the process has held so far.
int64_t PeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes. The figure is a peak and does not fall when memory is
    // freed, so a difference of two calls shows only growth past the earlier peak.
    return int64_t(usage.ru_maxrss) * 1024;
}

struct UnzipAndUpdateTest : Test {
    void SetUp() override {
        const Ref versions = GameVersionMgr::Instance();
        versions->InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
        // These svn numbers decide what counts as newer: a package line with 3 for same.ab brings
        // nothing new, one with 2 for old.ab does. Only old.ab gets a file below; same.ab exists
        // as a record alone.
        versions->InitLocalVersion("#version,1,0,0\n" + Line("same.ab", "same", 3) + Line("old.ab", "old", 1));
        versions->InitServerVersion("#version,1,0,0\n#up_c_1_x.zip,abc,100,1\n");
        WriteFileAtomically(Res("old.ab"), AsBytes(std::string_view("old")));
    }

    static std::string Res(std::string_view path) { return PathUtils::GetPDResRealFilePath(path); }

    // The entries go in as given, with no check against the list, so a test can leave the list
    // out, pack damaged bytes or use a path that leads outside. Commit comes before the return, so
    // the path names a finished archive.
    std::string Package(const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string path = PathUtils::upRoot() + "/up_c_1_x.zip";
        ZipWriter writer(path);
        for (const auto& [name, content] : entries)
            writer.Add(name, AsBytes(content));
        writer.Commit();
        return path;
    }

    // Runs one package to its end. The extraction fractions may repeat but not go down; an empty
    // sequence counts as sorted, so a run that reports no progress passes as well.
    void Apply(const std::string& package) {
        bool done = false;
        std::vector<float> progress;
        // The lambda captures nothing and gets its state as parameters, which are kept in the
        // coroutine's frame. Captures would live in the lambda object, a temporary that is gone
        // after this statement while the coroutine still runs. The pointers lead to locals that
        // last because the wait below ends only once `done` is set.
        const Routine run = [](std::string package, bool* done, std::vector<float>* progress) -> Routine {
            co_await GameUpdater::UnzipAndUpdate(
                "up_c_1_x.zip", package, [progress](float extracted, float) { progress->push_back(extracted); });
            *done = true;
        }(package, &done, &progress);
        BaseCoroutineHelper::Instance()->StartCoroutine(run);
        RunUntil([&] { return done; });
        EXPECT_TRUE(std::ranges::is_sorted(progress));
    }

    const Testing::LogCapture log;
};

TEST_F(UnzipAndUpdateTest, AppliesNewerResourcesAndPassesOverTheRest) {
    // One line for each outcome: same.ab has the recorded version, old.ab is newer, ui/a.ab is
    // unknown so far, and missing.ab has no entry in the archive. bad.ab is listed for "expected"
    // (8 bytes) but packed as "damaged" (7 bytes), and the last two paths lead out of the resource
    // folder.
    const std::string list = Line("same.ab", "same", 3) + Line("old.ab", "new", 2) + Line("ui/a.ab", "a", 5) +
                             Line("bad.ab", "expected", 5) + Line("missing.ab", "m", 5) + Line("../escape.ab", "e", 5) +
                             Line("/abs.ab", "e", 5);
    const std::string package = Package({{"up_c_1_x.txt", list},
                                         {"same.ab", "same"},
                                         {"old.ab", "new"},
                                         {"ui/a.ab", "a"},
                                         {"bad.ab", "damaged"},
                                         {"../escape.ab", "e"},
                                         {"/abs.ab", "e"}});
    Apply(package);

    EXPECT_EQ(ReadTextFile(Res("old.ab")), "new");
    EXPECT_EQ(ReadTextFile(Res("ui/a.ab")), "a");
    EXPECT_FALSE(fs::exists(Res("bad.ab")));
    EXPECT_FALSE(fs::exists(PathUtils::root() + "/escape.ab"));
    // A resource is first written under this suffix and then moved to its real name, so nothing
    // with the suffix may be left after a run.
    EXPECT_FALSE(fs::exists(Res("ui/a.ab.dlt5")));
    EXPECT_FALSE(fs::exists(package)) << "an applied package is deleted";

    const Ref versions = GameVersionMgr::Instance();
    EXPECT_EQ(versions->GetLocalResVerEntry("old.ab")->svnVersion, 2);
    EXPECT_TRUE(versions->IsLocalResExist("ui/a.ab"));
    EXPECT_FALSE(versions->IsLocalResExist("bad.ab")) << "a resource that fails its check is fetched later";
    EXPECT_FALSE(versions->IsLocalResExist("../escape.ab"));
    EXPECT_FALSE(versions->IsNeedToUpdate("up_c_1_x.zip")) << "the package is recorded";
    // The checks above ask the manager; this one reads the file, so the record is known to have
    // been saved too.
    const std::string installed = ReadTextFile(Res("GameVersion_local.txt"));
    EXPECT_THAT(installed, HasSubstr("ui/a.ab," + Md5Of("a")));
}

TEST_F(UnzipAndUpdateTest, AFailedWriteIsNeverRecorded) {
    // A file where the resource's folder should be stands for a full disk: the write fails.
    WriteFileAtomically(Res("ui"), AsBytes(std::string_view("in the way")));
    // b.ab comes after the resource that cannot be written, so its record shows that one failure
    // does not end the run.
    const std::string package =
        Package({{"up_c_1_x.txt", Line("ui/a.ab", "a", 5) + Line("b.ab", "b", 5)}, {"ui/a.ab", "a"}, {"b.ab", "b"}});
    Apply(package);
    EXPECT_FALSE(GameVersionMgr::Instance()->IsLocalResExist("ui/a.ab"));
    EXPECT_TRUE(GameVersionMgr::Instance()->IsLocalResExist("b.ab"));
    EXPECT_EQ(ReadTextFile(Res("ui")), "in the way");
}

TEST_F(UnzipAndUpdateTest, LeavesAPackageWithoutItsListAlone) {
    // Without up_c_1_x.txt there is nothing to check ui/a.ab against, so it is not installed, and
    // the package is neither deleted nor recorded.
    const std::string package = Package({{"ui/a.ab", "a"}});
    Apply(package);
    EXPECT_TRUE(fs::exists(package));
    EXPECT_FALSE(GameVersionMgr::Instance()->IsLocalResExist("ui/a.ab"));
    EXPECT_TRUE(GameVersionMgr::Instance()->IsNeedToUpdate("up_c_1_x.zip"));
    EXPECT_EQ(log.Count("version file is null"), 1);

    // Now the same path holds bytes that are no archive at all. This failure has its own log text,
    // and the coroutine must still come to an end, or Apply would go on waiting.
    WriteFileAtomically(package, AsBytes(std::string_view("not a zip")));
    Apply(package);
    EXPECT_EQ(log.Count("Read is null"), 1);
}

TEST_F(UnzipAndUpdateTest, ACallerThatFailsOrStopsLeavesTheNextPackageFree) {
    // A progress callback that raises is logged, and the package is still applied.
    bool done = false;
    // `done` is set only if the await returns normally, so the wait below also shows that the
    // callback's exception does not reach the caller.
    const Routine failing = [](std::string package, bool* done) -> Routine {
        co_await GameUpdater::UnzipAndUpdate("up_c_1_x.zip", package,
                                             [](float, float) { throw std::runtime_error("sink broke"); });
        *done = true;
    }(Package({{"up_c_1_x.txt", Line("ui/a.ab", "a", 5)}, {"ui/a.ab", "a"}}), &done);
    BaseCoroutineHelper::Instance()->StartCoroutine(failing);
    RunUntil([&] { return done; });
    EXPECT_TRUE(GameVersionMgr::Instance()->IsLocalResExist("ui/a.ab"));
    // The callback may run more than once, so only a lower bound is checked.
    EXPECT_GE(log.Count("sink broke"), 1);

    // A task stopped while it waits for its worker does not hold the shared state for ever.
    {
        const Routine stopped = GameUpdater::UnzipAndUpdate("up_c_1_x.zip", PathUtils::upRoot() + "/none.zip", nullptr);
        BaseCoroutineHelper::Instance()->StartCoroutine(stopped);
        BaseCoroutineHelper::Instance()->StopCoroutine(stopped);
    }
    StepFrames(1);
    // If the stopped task still held the shared state, this package would not get its turn, so the
    // return of Apply is part of the check.
    Apply(Package({{"up_c_1_x.txt", Line("c.ab", "c", 5)}, {"c.ab", "c"}}));
    EXPECT_TRUE(GameVersionMgr::Instance()->IsLocalResExist("c.ab"));
}

// An apply whose task was stopped went on writing files and records on its worker, under whatever came next; the
// resources it had moved into place meanwhile were left unrecorded when it was stopped at quit.
TEST_F(UnzipAndUpdateTest, AStoppedApplyStopsItsWorkerAndRecordsWhatItMoved) {
    // Enough files that the stop below comes while some are still to be written; the check that
    // atStop is less than `count` depends on it.
    constexpr int count = 2000;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string list;
    for (int k = 0; k < count; ++k) {
        const std::string name = Format("many/f{0}.ab", k);
        // The name at the end makes each content unique. Files 0 and 26 are both 2000 times 'a',
        // but end in many/f0.ab and many/f26.ab, so their digests differ.
        entries.emplace_back(name, std::string(2000, static_cast<char>('a' + k % 26)) + name);
        list += Line(name, entries.back().second, 5);
    }
    // The list goes in last, so that entries[k] stays file k for `inPlace` and the loops below. It
    // also means the updater cannot count on the list being the first entry.
    entries.emplace_back("up_c_1_x.txt", list);
    const std::string package = Package(entries);
    const auto inPlace = [&] {
        int n = 0;
        for (int k = 0; k < count; ++k)
            n += fs::exists(Res(entries[k].first));
        return n;
    };

    const Routine stopped = GameUpdater::UnzipAndUpdate("up_c_1_x.zip", package, nullptr);
    BaseCoroutineHelper::Instance()->StartCoroutine(stopped);
    // Waiting for the first file makes sure that the worker is already moving resources when the
    // stop comes.
    RunUntil([&] { return fs::exists(Res(entries[0].first)); });
    BaseCoroutineHelper::Instance()->StopCoroutine(stopped);
    const int atStop = inPlace();
    // A worker that was still running would use this time to put more files in place, and the
    // second count would be higher.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(inPlace(), atStop) << "nothing is written after the stop";
    EXPECT_LT(atStop, count);
    // Each file in place needs its record. ASSERT ends the test at the first file without one,
    // instead of printing up to 2000 failures.
    for (int k = 0; k < count; ++k)
        if (fs::exists(Res(entries[k].first)))
            ASSERT_TRUE(GameVersionMgr::Instance()->IsLocalResExist(entries[k].first)) << entries[k].first;
    EXPECT_TRUE(fs::exists(package)) << "the package stays to be applied again";

    Apply(package);
    EXPECT_EQ(inPlace(), count);
    EXPECT_FALSE(GameVersionMgr::Instance()->IsNeedToUpdate("up_c_1_x.zip"));
}

// An archive declares each entry's size; one that claimed gigabytes was given them in memory before a byte was read,
// so a broken package killed the client on every start, since the package stays to be applied again.
TEST_F(UnzipAndUpdateTest, AnEntryWhoseSizeLiesTakesNoMemoryForIt) {
    // 2147483632 bytes, 16 short of 2 GiB and about eight times the growth allowed below.
    constexpr uint32_t huge = 0x7FFFFFF0;
    // `entry` is the one whose headers get the false size `declared`; the content and the list
    // line stay correct. With `throughZipHelper` the archive goes to ZipHelper instead of the
    // updater.
    struct Case {
        std::string name;
        std::string entry;
        uint32_t declared;
        bool throughZipHelper = false;
    };
    for (const Case& c : std::vector<Case>{{"a resource claims more", "a.ab", huge},
                                           {"a resource claims less", "a.ab", 2},
                                           {"the list claims more", "up_c_1_x.txt", huge},
                                           {"an archive for scripts", "a.ab", huge, true}}) {
        SCOPED_TRACE(c.name);
        // No record of a.ab may be left from the round before, or its svn number 2 would no longer
        // count as new and the entry might be passed over unread.
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
        const std::string path = PathUtils::upRoot() + "/up_c_1_x.zip";
        {
            ZipWriter writer(path);
            // The entries are stored as they are. DeclareSize changes only the uncompressed size,
            // so for a.ab the headers then claim 2 or 2147483632 bytes while 4 are there.
            writer.SetCompression(0, 0);
            writer.Add("up_c_1_x.txt", AsBytes(Line("a.ab", "aaaa", 2)));
            writer.Add("a.ab", AsBytes(std::string_view("aaaa")));
            writer.Commit();
        }
        Bytes zip = ReadFile(path);
        DeclareSize(zip, c.entry, c.declared);
        WriteFileAtomically(path, zip);

        // Taken after the archive was built and read back, so that work is not counted as the
        // extraction's.
        const int64_t before = PeakMemory();
        // ZipHelper reports the failure by its result. Apply returns nothing, so for the updater
        // the outcome is read from the records and the disk below.
        if (c.throughZipHelper)
            EXPECT_EQ(ZipHelper::ExtractZipFile(PathUtils::root() + "/out", path, "", nullptr), -1);
        else
            Apply(path);
        EXPECT_LT(PeakMemory() - before, int64_t(256) << 20);
        EXPECT_FALSE(GameVersionMgr::Instance()->IsLocalResExist("a.ab"));
        EXPECT_FALSE(fs::exists(Res("a.ab.dlt5")));
        EXPECT_FALSE(fs::exists(PathUtils::root() + "/out/a.ab"));
        EXPECT_FALSE(fs::exists(path + ".dlt5"));
        // A package that was not applied stays on disk, so it is cleared away for the next case.
        // fs::remove also accepts a path that no longer exists.
        fs::remove(path);
    }
}

// A stop that comes while one large entry is being written ends that write, so a quit does not wait for the rest of
// it; the part written is dropped, neither moved into place nor recorded, and the package stays to be applied again.
TEST_F(UnzipAndUpdateTest, AStopInTheMiddleOfALargeEntryDropsWhatItWrote) {
    // 268435456 bytes, which take long enough to write that the stop below comes before the end.
    const std::string big(256 << 20, 'z');
    const std::string package = Package(
        {{"up_c_1_x.txt", Line("big.ab", big, 5) + Line("after.ab", "a", 5)}, {"big.ab", big}, {"after.ab", "a"}});
    const Routine stopped = GameUpdater::UnzipAndUpdate("up_c_1_x.zip", package, nullptr);
    BaseCoroutineHelper::Instance()->StartCoroutine(stopped);
    // The file with the suffix appears when the writing begins, so this is the moment at which the
    // entry is only partly written.
    RunUntil([&] { return fs::exists(Res("big.ab.dlt5")); });
    BaseCoroutineHelper::Instance()->StopCoroutine(stopped);

    // There is no wait between the stop and these checks: the part written must be gone by the
    // time StopCoroutine returns.
    EXPECT_FALSE(fs::exists(Res("big.ab")));
    EXPECT_FALSE(fs::exists(Res("big.ab.dlt5")));
    EXPECT_FALSE(fs::exists(Res("after.ab")));
    EXPECT_FALSE(GameVersionMgr::Instance()->IsLocalResExist("big.ab"));
    EXPECT_TRUE(fs::exists(package));

    // The second run starts from the beginning of the entry and must also reach after.ab, which
    // the stopped run did not get to.
    Apply(package);
    EXPECT_EQ(fs::file_size(Res("big.ab")), big.size());
    EXPECT_TRUE(GameVersionMgr::Instance()->IsLocalResExist("after.ab"));
}

TEST_F(UnzipAndUpdateTest, AnAppendAfterACutLineKeepsItsFirstLine) {
    const std::string path = Res("GameVersion_local.txt");
    // The file ends in the middle of a line, without a line break. Text appended directly would
    // give "old.ab,0123new.ab,..." and new.ab would be lost, so the append has to start a line of
    // its own.
    WriteFileAtomically(path, AsBytes("#version,1,0,0\n" + Line("same.ab", "same", 3) + "old.ab,0123"));
    GameVersionMgr::Instance()->AppendLocalVersionFile(Line("new.ab", "n", 4));
    // Loading the text again shows that the cut line does no harm to the whole lines before and
    // after it.
    GameVersionMgr::Instance()->InitLocalVersion(ReadTextFile(path));
    EXPECT_TRUE(GameVersionMgr::Instance()->IsLocalResExist("new.ab"));
    EXPECT_TRUE(GameVersionMgr::Instance()->IsLocalResExist("same.ab"));
}

} // namespace
} // namespace Vesk
