#include "platform/io/File.h"

#include "platform/device/Application.h"
#include "platform/device/Preferences.h"
#include "platform/io/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));
    EXPECT_EQ(ReadTextFile(folder + "/file"), "old");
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

} // namespace
} // namespace Vesk
