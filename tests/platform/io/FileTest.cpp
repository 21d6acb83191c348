#include "platform/io/File.h"

#include "platform/device/Application.h"
#include "platform/device/Preferences.h"
#include "platform/io/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace Vesk {
namespace {

TEST(File, RefusesPathsThatLeaveTheirFolder) {
    using namespace std::string_view_literals;
    for (const auto path : {"/etc"sv, ".."sv, "a/../b"sv, "a/.."sv, "..\\b"sv, "\\a"sv, "a\0b"sv})
        EXPECT_FALSE(IsSafeRelativePath(path)) << path;
    for (const auto path : {"a", "a/b..c", "..a/b", "./a"})
        EXPECT_TRUE(IsSafeRelativePath(path)) << path;
}

TEST(File, AFailedAtomicWriteLeavesNoTrace) {
    const std::string folder = Application::persistentDataPath() + "/a/b";
    WriteFileAtomically(folder + "/file", AsBytes("old"));
    EXPECT_THROW(WriteFileAtomically(folder, AsBytes("new")), FileError);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Application::persistentDataPath() + "/a"), {}), 1);
    EXPECT_EQ(ReadTextFile(folder + "/file"), "old");
}

// Two processes rewriting one file at once shared the temporary name: the second to rename failed, and a kill could
// leave the other's half-written copy in place.
TEST(File, TwoProcessesWriteOneFileAtomicallyAtOnce) {
    const std::string folder = Application::persistentDataPath() + "/shared";
    const std::string path = folder + "/list.txt";
    const std::string ours(200000, 'a');
    const std::string theirs(200000, 'b');
    const auto writeOften = [&](const std::string& text) {
        int failures = 0;
        for (int i = 0; i < 200; ++i)
            try {
                WriteFileAtomically(path, AsBytes(text), ".dlt4");
            } catch (const FileError&) {
                ++failures;
            }
        return failures;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(std::min(writeOften(theirs), 100));
    EXPECT_EQ(writeOften(ours), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_THAT(ReadTextFile(path), testing::AnyOf(ours, theirs));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// Where the folder cannot be made, the error once gave only the open's reason, which says nothing of the folder.
TEST(File, ATargetWhoseFolderCannotBeMadeSaysWhy) {
    const std::string blocker = Application::persistentDataPath() + "/blocker";
    WriteFileAtomically(blocker, AsBytes("a file where a folder should be"));
    for (const File::Mode mode : {File::Mode::Overwrite, File::Mode::Append}) {
        try {
            File(blocker + "/sub/file", mode);
            ADD_FAILURE() << "the file was opened";
        } catch (const FileError& error) {
            EXPECT_THAT(error.what(), testing::StartsWith("Could not make the folder of " + blocker + "/sub/file: "));
        }
    }
    EXPECT_EQ(ReadTextFile(blocker), "a file where a folder should be");
}

TEST(Json, KeepsOrderAndIntegersAndSurvivesDeepNesting) {
    const std::string text = R"({"z":9007199254740993,"a":[1.5,"中\n",null,true]})";
    EXPECT_EQ(Json::Parse(text).ToString(), text);
    EXPECT_THROW(Json::Parse(std::string(100'000, '[') + std::string(100'000, ']')), DataError);
}

TEST(Json, RefusesTextAfterAZeroByte) {
    using namespace std::string_literals;
    for (const std::string& text : {"[1]\0garbage"s, "{\"a\":\"b\0c\"}"s, "\0"s}) {
        try {
            Json::Parse(text);
            ADD_FAILURE() << "parsed " << text.size() << " bytes holding a zero byte";
        } catch (const DataError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("zero byte"));
        }
    }
}

TEST(Preferences, OutliveTheRun) {
    const std::string package = Application::packagePath();
    const std::string data = Application::persistentDataPath();
    // The store keeps what it read for its folder, and an earlier test's file went with that test's folders.
    Preferences::DeleteAll();
    Preferences::SetInt("volume", 3);
    Preferences::SetFloat("scale", 2);

    Application::SetFolders(package, data + "/other");
    EXPECT_FALSE(Preferences::HasKey("volume"));
    Application::SetFolders(package, data);
    EXPECT_EQ(Preferences::GetInt("volume"), 3);
    EXPECT_EQ(Preferences::GetFloat("scale"), 2);
    EXPECT_EQ(Preferences::GetString("volume", "other kind"), "other kind");
}

/// The player's own files are no one else's on a shared machine: the persistent folder that the host makes, and the
/// preferences, which hold the device's identifier, whatever mode an earlier copy had. Other files keep the mask's
/// mode.
TEST(File, ThePlayersFilesAreTheirOwnersOnly) {
    const auto mode = [](const std::string& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
    };
    using enum std::filesystem::perms;
    const mode_t earlier = ::umask(022);
    const std::string package = Application::packagePath();
    const std::string data = Application::persistentDataPath();
    std::filesystem::create_directory(data + "/theirs");
    Application::SetFolders(package, data + "/theirs");
    EXPECT_EQ(mode(data + "/theirs"), owner_all | group_read | group_exec | others_read | others_exec);
    Application::SetFolders(package, data + "/made/here");
    EXPECT_EQ(mode(data + "/made/here"), owner_all);

    WriteFileAtomically(data + "/made/here/preferences.json", AsBytes("{}"));
    WriteFileAtomically(data + "/made/here/plain", AsBytes("plain"));
    EXPECT_EQ(mode(data + "/made/here/preferences.json"), owner_read | owner_write | group_read | others_read);
    Preferences::SetString("device.identifier", "0123");
    EXPECT_EQ(mode(data + "/made/here/preferences.json"), owner_read | owner_write);
    EXPECT_EQ(mode(data + "/made/here/plain"), owner_read | owner_write | group_read | others_read);
    ::umask(earlier);
    Application::SetFolders(package, data);
}

} // namespace
} // namespace Vesk
