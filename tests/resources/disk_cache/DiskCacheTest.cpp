/*
 * Tests a cache of files on disk that holds a limited number of names, and a fetcher that
 * downloads files for several callers. The cache tests work in a real folder, where an index file
 * lists the names from the least to the most recently used, and they compare that file byte by
 * byte. Time is moved by hand, because the cache saves its index from Update. The fetcher tests
 * queue requests against a local server and call Update until the answers have come, since that is
 * where queued fetches are started.
 */
#include "core/files/FileUtils.h"
#include "resources/Answers.h"
#include "resources/disk_cache/ResFileHelper.h"
#include "resources/disk_cache/ResFileInfo.h"
#include "resources/disk_cache/ResNetFileHelper.h"
#include "resources/manager/ResManagerConfig.h"
#include "support/DevServer.h"
#include "support/Served.h"

#include <utime.h>

#include <climits>
#include <cstring>
#include <functional>
#include <tuple>

using namespace Vesk;
using namespace Vesk::Testing;
using namespace std::string_literals;
using testing::ElementsAre;

namespace {

class DiskCacheTest : public testing::Test {
protected:
    // Room for two files. Every call builds a new helper, which meets whatever the test has left
    // in the folder.
    Ref<ResFileHelper> Open() const { return New<ResFileHelper>(folder, 2, "info", "info.dat"); }
    void Write(const std::string& name, const std::string& text) const {
        FileUtils::CreateTxtFile(folder + name, text);
    }
    bool Has(const std::string& name) const { return FileUtils::IsFileExists(folder + name); }
    // The index is a count of four bytes, lowest first, then each name behind its length:
    // "\2\0\0\0\1x\1z" lists x and z, with z used last. Gives nothing if the file can't be read.
    std::optional<std::string> Index() const { return FileUtils::ReadTxtFromFile(folder + "info/info.dat"); }
    // The frame moves first, then TimeHelper, then the cache, so that the cache looks at its timer
    // after the clock has advanced.
    static void StepAndUpdate(ResFileHelper& cache, float seconds) {
        StepFrames(1, seconds);
        TimeHelper::Update();
        cache.Update();
    }

    const std::string folder = PathUtils::root() + "/cache/";
};

TEST_F(DiskCacheTest, EvictsTheLeastRecentlyUsedAndSavesOnlyWhenItsTimeHasCome) {
    const Ref<ResFileHelper> cache = Open();
    cache->AddFileContent("x", AsBytes("1"));
    cache->AddFileContent("y", AsBytes("2"));
    // Reading x makes y the least recently used, so adding z to a cache of two drops y and not x.
    EXPECT_EQ(cache->GetFileContent("x"), ToBytes("1"));
    cache->AddFileContent("z", AsBytes("3"));
    EXPECT_FALSE(cache->GetFileContent("y"));

    const auto stepAndUpdate = [&](float seconds) { StepAndUpdate(*cache, seconds); };
    // The first timed save comes once the run is 30 seconds old, which it may be already; each later one 30 seconds
    // after the last.
    stepAndUpdate(31);
    EXPECT_EQ(Index(), "\2\0\0\0\1x\1z"s);
    cache->AddFileContent("w", AsBytes("4"));
    // Adding w drops x. After the first 16 seconds the last save is too recent and the file still
    // shows the old list; after the second, 32 seconds have passed and the new list is written.
    for (const auto& expected : {"\2\0\0\0\1x\1z"s, "\2\0\0\0\1z\1w"s}) {
        stepAndUpdate(16);
        EXPECT_EQ(Index(), expected);
    }
    cache->Clean();
    // No time has passed since Clean, so it writes the empty index itself without waiting for the
    // timer.
    EXPECT_EQ(Index(), "\0\0\0\0"s);
    EXPECT_FALSE(Has("x") || Has("z") || Has("w"));
}

// A save that failed counted as made: the names that the index had gained then never reached the disk unless a later
// read or add happened to change it again.
TEST_F(DiskCacheTest, AnIndexThatCouldNotBeSavedIsSavedWhenItsTimeComesAgain) {
    // Each case gives a label, a change to make and the index expected in the end. The first makes
    // no change of its own: opening a folder that holds y but no usable index already leaves a
    // list that needs saving.
    const std::vector<std::tuple<std::string, std::function<void(ResFileHelper&)>, std::string>> changes = {
        {"reconciled", [](ResFileHelper&) {}, "\1\0\0\0\1y"s},
        {"added", [](ResFileHelper& cache) { EXPECT_TRUE(cache.AddFileContent("z", AsBytes("3"))); },
         "\2\0\0\0\1y\1z"s},
        {"cleaned", [](ResFileHelper& cache) { cache.Clean(); }, "\0\0\0\0"s},
    };
    for (const auto& [change, make, expected] : changes) {
        EXPECT_TRUE(FileUtils::DeleteDir(folder, true));
        Write("y", "2");
        // Writing a file beneath info.dat turns that path into a folder, so the index can neither
        // be written nor read there until it is deleted.
        Write("info/info.dat/in the way", "");
        const Ref<ResFileHelper> cache = Open();
        make(*cache);
        StepAndUpdate(*cache, 31);
        EXPECT_FALSE(Index()) << change;
        EXPECT_TRUE(FileUtils::DeleteDir(folder + "info/info.dat", true));
        // Nothing touches the cache between the two steps, so this save comes about only if the
        // failed one left the index marked as unsaved.
        StepAndUpdate(*cache, 31);
        EXPECT_EQ(Index(), expected) << change;
    }
}

TEST_F(DiskCacheTest, ACacheThatMayHoldNoFileDoesNotReportAnAddAsDone) {
    for (const int maxCacheNum : {0, -1}) {
        const auto cache = New<ResFileHelper>(folder, maxCacheNum, "info", "info.dat");
        // The add must return false and leave neither a file nor an entry, for a limit of zero as
        // for a negative one.
        EXPECT_FALSE(cache->AddFileContent("x", AsBytes("1"))) << maxCacheNum;
        EXPECT_FALSE(Has("x") || cache->GetFileContent("x")) << maxCacheNum;
    }
}

TEST_F(DiskCacheTest, ReconcilesADamagedIndexWithTheFolder) {
    // The count claims 2147483647 names. The entries z, gone and y are readable, and after them
    // comes a length far beyond the few bytes that remain, so reading must stop at the end of the
    // data and trust neither number.
    Write("info/info.dat", "\xff\xff\xff\x7f\1z\4gone\1y\xff\xff\xff\xff\7cut"s);
    for (const char* name : {"x", "y", "z"})
        Write(name, name);
    // Three files compete for two places. y gets by far the oldest modification time and is the
    // one to go, although the index lists it after z.
    const utimbuf longAgo{1, 1};
    utime((folder + "y").c_str(), &longAgo);
    Open();
    // gone has no file and loses its entry; x has a file but no entry and joins at the end. No
    // Update was needed for this to reach the disk.
    EXPECT_EQ(Index(), "\2\0\0\0\1z\1x"s);
    EXPECT_FALSE(Has("y"));
}

// Each use of a name looked for it in the whole list: reading each of tens of thousands of cached files took a time
// that grew as the square of their number.
TEST_F(DiskCacheTest, TensOfThousandsOfNamesKeepTheOrderOfTheirUse) {
    constexpr int count = 60000;
    const auto name = [](int id) { return "file" + std::to_string(id); };
    // Builds the expected bytes of an index. One byte is enough for a length here because the
    // longest name, "file59999", has nine characters.
    const auto indexOf = [](const std::vector<std::string>& names) {
        std::string bytes(4, '\0');
        const auto size = static_cast<uint32_t>(names.size());
        std::memcpy(bytes.data(), &size, 4);
        for (const std::string& entry : names)
            bytes += static_cast<char>(entry.size()) + entry;
        return bytes;
    };
    FileUtils::DeleteFile(folder + "info/info.dat");
    {
        // The limit equals the number of names, so nothing is evicted and only the order is
        // tested. GetAddFilePath enters a name in the list although no file is written.
        const auto index = New<ResFileInfo>(folder, "info", "info.dat", count);
        for (int id = 0; id < count; ++id)
            index->GetAddFilePath(name(id));
        // The even ones are used again, the odd ones by their first thousand, and one is dropped.
        for (int id = 0; id < count; id += 2)
            index->UpdateFileInfo(name(id));
        index->DelFileInfo(name(1001));
        EXPECT_TRUE(index->Save());
    }
    // Using the even names again moves them behind the odd ones, so the list is 1, 3, 5 and so on
    // without 1001, then 0, 2, 4 and so on: 59999 names.
    std::vector<std::string> expected;
    for (int id = 1; id < count; id += 2)
        if (id != 1001)
            expected.push_back(name(id));
    for (int id = 0; id < count; id += 2)
        expected.push_back(name(id));
    EXPECT_EQ(Index(), indexOf(expected));

    // An index that names a file twice lists it once, where it was last used.
    Write("info/info.dat", indexOf({"a", "b", "a", "c"}));
    // None of these names has a file, and ResFileInfo keeps them all the same.
    EXPECT_TRUE(New<ResFileInfo>(folder, "info", "info.dat", count)->Save());
    EXPECT_EQ(Index(), indexOf({"b", "a", "c"}));
}

TEST_F(DiskCacheTest, NoNameLeadsOutOfTheFolder) {
    // The index itself names a file outside the folder, with 7 as the length of "../save", so
    // names read from disk need the same check as names passed in.
    Write("info/info.dat", "\1\0\0\0\7../save"s);
    Write("../save", "precious");
    const Ref<ResFileHelper> cache = Open();
    // A relative way out, an absolute path to the same file, a name with a null character inside
    // and an empty name.
    for (const std::string& name : {"../save"s, PathUtils::root() + "/save", "x\0y"s, ""s}) {
        EXPECT_FALSE(cache->GetFileContent(name));
        EXPECT_FALSE(cache->AddFileContent(name, AsBytes("spoilt")));
        cache->DelFileContent(name);
    }
    // Clean deletes the listed files, so the outer file would be lost here if the index's bad
    // entry had been kept.
    cache->Clean();
    EXPECT_EQ(FileUtils::ReadTxtFromFile(folder + "../save"), "precious");
}

/// A fetcher of one slot over a server that has the name "one", and a caller that records what it hears.
class ResNetFileHelperTest : public testing::Test {
protected:
    ResNetFileHelperTest() { server.Serve("f/one", "1"); }

    DevServer server;
    // Members are initialised in the order of their declaration, so the server must stay above the
    // fetcher, which asks it for an address.
    const Ref<ResNetFileHelper> fetcher = New<ResNetFileHelper>(server.Url("f/"), 1);
    std::vector<std::string> got;
    const ResNetFileHelper::OnResNetFileLoaded record = [this](const std::optional<Bytes>& content) {
        got.emplace_back(content ? AsText(*content) : "failed");
    };
};

TEST_F(ResNetFileHelperTest, CallersShareAFetchAndCanWithdrawUntilTheirTurn) {
    const ResNetFileHelper::OnResNetFileLoaded withdrawn = [&](const auto&) { got.push_back("withdrawn"); };

    // The first caller withdraws the second in the middle of the round of answers and then raises.
    // Neither may keep the third caller from its content.
    fetcher->GetFileContent("one", [&](const auto&) {
        fetcher->CancelGetFileContent("one", withdrawn);
        throw Error("a broken caller");
    });
    fetcher->GetFileContent("one", withdrawn);
    fetcher->GetFileContent("one", record);
    fetcher->GetFileContent("unwanted", withdrawn);
    fetcher->GetFileContent("missing", record);
    // The only caller for this name leaves before the first Update, so no request for it may reach
    // the server.
    fetcher->CancelGetFileContent("unwanted", withdrawn);
    RunUntilServed([&] {
        fetcher->Update();
        return fetcher->GetAllTaskNum() == 0;
    });
    EXPECT_THAT(got, ElementsAre("1", "failed"));
    // One request for "one", shared by its three callers, and one for "missing".
    EXPECT_EQ(server.Requests("/f/").size(), 2);
}

TEST_F(ResNetFileHelperTest, AFetchWhoseTaskIsStoppedFailsAndTheNameIsFetchedAgain) {
    const auto fetchAll = [&] {
        RunUntilServed([&] {
            fetcher->Update();
            return fetcher->GetAllTaskNum() == 0;
        });
    };

    fetcher->GetFileContent("one", record);
    // Update starts the fetch, so that there is a running task to stop.
    fetcher->Update();
    CoroutineHelper::Instance()->StopAllCoroutines(ResManagerConfig::coroutineName);
    // This call comes before the fetcher has noticed the stop, so it joins the dead fetch and
    // fails with it instead of waiting for good.
    fetcher->GetFileContent("one", record);
    fetchAll();
    // Leaves time for a late or second answer, which would lengthen the list.
    Settle();
    EXPECT_THAT(got, ElementsAre("failed", "failed"));
    // The failure is not remembered: asking again makes a new fetch, which succeeds.
    fetcher->GetFileContent("one", record);
    fetchAll();
    EXPECT_THAT(got, ElementsAre("failed", "failed", "1"));
}

// A script's fetcher of 2147483647 parallel requests once made that many fetchers at once, and ran out of memory.
TEST_F(ResNetFileHelperTest, AnyNumberOfParallelFetchesThatAScriptAllowsIsMadeAsFetchesNeedIt) {
    server.Serve("f/two", "2");
    for (const int parallel : {INT_MAX, 2}) {
        got.clear();
        const auto wide = New<ResNetFileHelper>(server.Url("f/"), parallel);
        for (const char* name : {"one", "two", "one"})
            wide->GetFileContent(name, record);
        wide->Update();
        wide->Update();
        // Three calls for two names make two tasks, because "one" is shared. The second Update
        // must not change that, whatever the limit.
        EXPECT_EQ(wide->GetAllTaskNum(), 2) << parallel;
        RunUntilServed([&] {
            wide->Update();
            return got.size() == 3;
        });
        // The two fetches may finish in either order.
        std::ranges::sort(got);
        EXPECT_THAT(got, ElementsAre("1", "1", "2")) << parallel;
    }
}

} // namespace
