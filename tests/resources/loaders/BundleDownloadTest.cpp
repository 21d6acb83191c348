#include "core/files/FileUtils.h"
#include "platform/assets/TextAsset.h"
#include "platform/io/File.h"
#include "resources/Answers.h"
#include "resources/manager/ResManagerConfig.h"
#include "support/DevServer.h"
#include "support/Served.h"

#include <functional>

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

class BundleDownloadTest : public testing::Test {
protected:
    BundleDownloadTest() {
        StartResourceManager({});
        Manager().SetLoaderCount(1);
        ResManagerConfig::SetUrlPrefix(server.Url());
        bytes = Pack({{"UI/Hat.ab/Hat.txt", "new"}}, server.root()).files.at("UI/Hat.ab");
        server.Serve("UI/Hat_7.ab", bytes);
    }

    void List(const std::string& path, int type) {
        GameVersionMgr::Instance()->InitServerVersion(
            Format("{0},{1},{2},7,{3}\n", path, MD5Hash::Get(ByteView(bytes)), bytes.size(), type));
    }

    /// The text of the bundle's main asset, or "failed". Nothing stays cached. The clock stands still while a
    /// download waits for the server, unless its stall is what the test waits for.
    std::string Load(const std::string& path = "UI/Hat", bool stalls = false) {
        Answers answers;
        Manager().LoadRes(path, answers.callback);
        const auto isAnswered = [&] { return !answers.items.empty(); };
        if (stalls)
            RunUntil(isAnswered, 0.005f);
        else
            RunUntilServed(isAnswered, 0.005f);
        Settle();
        EXPECT_EQ(answers.items.size(), 1);
        EXPECT_THAT(FileUtils::ListFiles(PathUtils::root(), "*.dlt?", true), testing::IsEmpty());
        if (!answers.items[0])
            return "failed";
        const std::string text = As<TextAsset>(answers.items[0]->res())->text();
        Manager().DelRes(answers.items[0]);
        return text;
    }

    DevServer server;
    Bytes bytes;
    const std::string installed = PathUtils::GetPDResRealFilePath("UI/Hat.ab");
};

TEST_F(BundleDownloadTest, OneRequestReplacesAnOutdatedCopyAndTheNextLoadMakesNone) {
    Pack({{"UI/Hat.ab/Hat.txt", "old"}}, PathUtils::resRoot());
    List("UI/Hat.ab", 12);
    Ref<EngineObject> alongside;
    Manager().SimLoadAB("UI/Hat", [&](Ref<EngineObject> bundle) { alongside = bundle; });
    EXPECT_EQ(Load(), "new");
    EXPECT_TRUE(alongside);
    EXPECT_EQ(Load(), "new");
    EXPECT_EQ(server.Requests("/UI").size(), 1);
    EXPECT_EQ(FileUtils::ReadBinFromFile(installed), bytes);
}

TEST_F(BundleDownloadTest, EveryFaultAnswersOnceAndFreesTheSlot) {
    List("UI/Hat.ab", 2);
    for (const auto& [fault, tries] : {std::pair{"corrupt", 1}, {"404", 3}, {"stall", 3}}) {
        server.ClearFaults();
        server.ClearRequests();
        server.SetFault("*", fault, 10);
        EXPECT_EQ(Load("UI/Hat", fault == std::string_view("stall")), "failed") << fault;
        // A try that gave up may reach the server's log after the answer.
        RunUntil([&] { return server.Requests("/UI").size() >= size_t(tries); }, 0);
        EXPECT_EQ(server.Requests("/UI").size(), tries) << fault;
        EXPECT_FALSE(FileUtils::IsFileExists(installed)) << fault;
    }
    server.ClearFaults();
    server.SetFault("*", "cut", 10, 2);
    EXPECT_EQ(Load(), "new");
}

// An installed copy that has been damaged on the device once failed at every start, and nothing fetched it again. Now
// it is fetched at once; when the server fails too, it is no longer listed, so the next update fetches it, and so does
// the next load: that one had found no copy to repair, and the player went without the bundle until the next start.
TEST_F(BundleDownloadTest, ADamagedInstalledCopyIsFetchedAgain) {
    List("UI/Hat.ab", 1);
    const Ref versions = GameVersionMgr::Instance();
    versions->InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
    for (const bool serverFails : {false, true}) {
        SCOPED_TRACE(serverFails ? "the server fails too" : "a healthy server");
        server.ClearFaults();
        server.ClearRequests();
        versions->InitLocalVersion(Format("UI/Hat.ab,{0},{1},7\n", MD5Hash::Get(ByteView(bytes)), bytes.size()));
        Bytes damaged = bytes;
        damaged[damaged.size() / 2] ^= 0x5a;
        WriteFileAtomically(installed, damaged);
        ASSERT_FALSE(versions->IsNeedToUpdate("UI/Hat.ab"));
        if (serverFails)
            server.SetFault("*", "404");
        EXPECT_EQ(Load(), serverFails ? "failed" : "new");
        EXPECT_EQ(server.Requests("/UI").size(), serverFails ? 3u : 1u);
        EXPECT_EQ(versions->IsNeedToUpdate("UI/Hat.ab"), serverFails);
        if (serverFails) {
            EXPECT_FALSE(FileUtils::IsFileExists(installed));
            server.ClearFaults();
            EXPECT_EQ(Load(), "new");
            EXPECT_FALSE(versions->IsNeedToUpdate("UI/Hat.ab"));
        }
        EXPECT_EQ(FileUtils::ReadBinFromFile(installed), bytes);
    }
}

TEST_F(BundleDownloadTest, AMemoryOnlyBundleIsCheckedAndNeverStored) {
    List("UI/Hat.ab", 4);
    server.SetFault("*", "corrupt", 10, 1);
    EXPECT_EQ(Load(), "failed");
    EXPECT_EQ(Load(), "new");
    EXPECT_FALSE(FileUtils::IsFileExists(installed));
}

// A bundle fetched on demand whose path an older release had the other way round, as a folder or below a file, failed
// its download or its move at every load, and every load fetched it again; a script that saves what it fetched itself
// failed the same way at every try.
TEST_F(BundleDownloadTest, WhatAnOlderReleaseLeftInTheWayGivesWay) {
    const Ref versions = GameVersionMgr::Instance();
    versions->InitLocalGameVerionFilePath(PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
    List("UI/Hat.ab", 2);
    const std::string folder = PathUtils::GetPDResRealFilePath("UI");
    const std::pair<std::string, std::string> olderReleases[] = {
        {"an empty folder", ""},
        {"a folder of its own files", "UI/Hat.ab/Old.txt"},
        {"a file of its own where a folder goes", "UI"},
    };
    const std::pair<std::string, std::function<void()>> fetches[] = {
        {"a load",
         [&] {
             EXPECT_EQ(Load(), "new");
             EXPECT_EQ(Load(), "new");
             EXPECT_EQ(server.Requests("/UI").size(), 1);
         }},
        {"a script's save",
         [&] { EXPECT_TRUE(Manager().resVersion()->SavePDRes("UI/Hat.ab", MD5Hash::Get(ByteView(bytes)), bytes)); }},
    };
    for (const auto& [fetch, run] : fetches)
        for (const auto& [left, older] : olderReleases) {
            SCOPED_TRACE(fetch + " after " + left);
            std::filesystem::remove_all(folder);
            versions->InitLocalVersion(older.empty() ? "" : older + ",abc,2,3\n");
            if (older.empty())
                std::filesystem::create_directories(installed);
            else
                WriteFileAtomically(PathUtils::GetPDResRealFilePath(older), Bytes{1, 2});
            server.ClearRequests();
            run();
            EXPECT_EQ(FileUtils::ReadBinFromFile(installed), bytes);
            if (!older.empty())
                EXPECT_FALSE(versions->IsLocalResExist(older));
        }
}

// No list names such a path, and a script's request for one opened the bundle beside the data folder, or wherever the
// path led.
TEST_F(BundleDownloadTest, AnUnlistedPathCannotLeaveTheResourceFolder) {
    const Bytes outside = Pack({{"Out.ab/Out.txt", "outside"}}, server.root()).files.at("Out.ab");
    WriteFileAtomically(PathUtils::GetPDResRealFilePath("../Out.ab"), outside);
    WriteFileAtomically(PathUtils::GetPDResRealFilePath("Out.ab"), outside);
    EXPECT_EQ(Load("Out"), "outside");
    EXPECT_EQ(Load("../Out.ab"), "failed");
}

TEST_F(BundleDownloadTest, AListedPathCannotLeaveTheResourceFolder) {
    List("../UI/Hat.ab", 2);
    EXPECT_EQ(Load("../UI/Hat.ab"), "failed");
    EXPECT_FALSE(Manager().resVersion()->SavePDRes("../UI/Hat.ab", MD5Hash::Get(ByteView(bytes)), bytes));
    EXPECT_FALSE(FileUtils::IsDirExists(PathUtils::root() + "/UI"));
}

} // namespace
