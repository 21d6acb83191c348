#include "launcher/driver/SplitHoldFiles.h"

#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "platform/assets/TextAsset.h"
#include "platform/io/Binary.h"
#include "platform/io/File.h"
#include "platform/scene/SceneObject.h"
#include "resources/data/AssetList.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Vesk {
namespace {

Bytes Record(std::string_view tag, std::string_view path, std::string_view data, int32_t length = -1) {
    BinaryWriter writer;
    writer.WriteString(tag);
    writer.WriteString(path);
    writer.Write<int32_t>(length < 0 ? static_cast<int32_t>(data.size()) : length);
    writer.WriteBytes(AsBytes(data));
    return writer.bytes;
}

void PlaceRecords(const std::vector<Bytes>& records) {
    const Ref holder = SceneObject::Create("SplitHoldAssets");
    const Ref list = holder->AddComponent<AssetList>();
    for (const Bytes& record : records)
        list->list.push_back(New<TextAsset>(record));
}

std::string Res(std::string_view path) {
    return PathUtils::GetPDResRealFilePath(path);
}

TEST(SplitHoldFiles, WritesMissingFilesOnlyAndSkipsBadRecords) {
    const Testing::LogCapture log;
    WriteFileAtomically(Res("kept.txt"), AsBytes(std::string_view("old")));
    std::filesystem::create_directories(Res("empty/folder"));
    PlaceRecords({Record("Vesk_SHA", "UrlList_Android.txt", "{}"), Record("Vesk_SHA", "kept.txt", "new"),
                  Record("Other", "other.txt", "x"), Record("Vesk_SHA", "../escape.txt", "x"),
                  Record("Vesk_SHA", "long.txt", "abc", 1000), Record("Vesk_SHA", "", "x"),
                  Record("Vesk_SHA", ".", "x"), Record("Vesk_SHA", "empty/", "x"),
                  Record("Vesk_SHA", "kept.txt/under.txt", "x")});
    SplitHoldFiles::Decide(std::nullopt);

    EXPECT_EQ(ReadTextFile(Res("UrlList_Android.txt")), "{}");
    EXPECT_EQ(ReadTextFile(Res("kept.txt")), "old");
    EXPECT_FALSE(std::filesystem::exists(Res("other.txt")));
    EXPECT_FALSE(std::filesystem::exists(Res("../escape.txt")));
    EXPECT_FALSE(std::filesystem::exists(Res("long.txt")));
    EXPECT_TRUE(std::filesystem::is_directory(Res("empty/folder"))) << "a path that names a folder is skipped";
    EXPECT_EQ(log.Count("[SHA_APP_SPLIT] unsafe path skipped"), 4);
    // Under a file no folder can be made: the write fails, and is not reported as saved.
    EXPECT_EQ(log.Count("[SHA_APP_SPLIT] save"), 1);
    EXPECT_EQ(log.Count("CreateBinFile Failed, file: " + Res("kept.txt/under.txt")), 1);
    EXPECT_FALSE(SceneObject::Find("SplitHoldAssets"));
    EXPECT_FALSE(std::filesystem::exists(Res("SHASD_local.txt")));
}

// Only a copy of the address list that reads as none gives way to the scene's: one of an earlier release stays.
TEST(SplitHoldFiles, TheAddressListReplacesOnlyACopyThatReadsAsNone) {
    for (const auto& [copy, kept] : {std::pair<std::string, bool>{R"({"gameReleaseVersion": "0"})", true},
                                     {std::string(8, '\0'), false},
                                     {"", false},
                                     {R"({"baseUrl": ")", false}}) {
        WriteFileAtomically(Res("UrlList_Android.txt"), AsBytes(copy));
        PlaceRecords({Record("Vesk_SHA", "UrlList_Android.txt", R"({"gameReleaseVersion": "1"})")});
        SplitHoldFiles::Decide(std::nullopt);
        EXPECT_EQ(ReadTextFile(Res("UrlList_Android.txt")), kept ? copy : R"({"gameReleaseVersion": "1"})") << copy;
    }
}

TEST(SplitHoldFiles, APackageThatLosesItsListDropsTheInstalledLists) {
    SplitHoldFiles::Decide(Bytes{'{', '}'});
    EXPECT_EQ(ReadTextFile(Res("SHASD_local.txt")), "{}");
    for (const char* list : {"DriverVersion_local.txt", "GameVersion_local.txt", "ExtraVersion_local.txt"})
        WriteFileAtomically(Res(TPHelper::GetTPPath(list)), AsBytes(std::string_view("x")));

    PlaceRecords({Record("Vesk_SHA", "a.txt", "a")});
    SplitHoldFiles::Decide(std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(Res("SHASD_local.txt")));
    for (const char* list : {"DriverVersion_local.txt", "GameVersion_local.txt", "ExtraVersion_local.txt"})
        EXPECT_FALSE(std::filesystem::exists(Res(TPHelper::GetTPPath(list)))) << list;
    EXPECT_EQ(ReadTextFile(Res("a.txt")), "a");
}

} // namespace
} // namespace Vesk
