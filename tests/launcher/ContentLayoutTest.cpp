#include "packer/ContentLayout.h"

#include "core/versions/GameVersionList.h"
#include "platform/assets/BundleFile.h"
#include "platform/device/Application.h"
#include "platform/io/File.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Text.h"
#include "support/Content.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

namespace Vesk {
namespace {

using namespace testing;

const std::string M = "ArborThemePark/mmo/";

PackedContent Content() {
    Packer packer;
    for (const auto& [path, text] :
         std::vector<std::pair<std::string, std::string>>{{"UrlList_Android.txt", "{}"},
                                                          {"arbor.jar", "jar"},
                                                          {M + "Arbor/Driver/LoadingBG.ab/bg.txt", "bg"},
                                                          {"Arbor/Lua/lua.ab/x.LuaStart.lua", "return 1"},
                                                          {"Arbor/UI/a.ab/a.txt", "a"},
                                                          {"builtin.ab/Driver.scene", R"({"objects": []})"}})
        packer.AddFile(path, AsBytes(text));
    return packer.Pack();
}

std::string ListOf(const Bytes& bundle) {
    const std::string path = Application::persistentDataPath() + "/list.ab";
    WriteFileAtomically(path, bundle);
    return std::string(AsText(bundle));
}

TEST(ContentLayout, ListsAnApplicationsFilesInTheirLists) {
    PackedContent content = Content();
    ContentLayout layout;
    layout.CompleteApplication(content);
    const std::string driverList(AsText(content.files.at(M + "DriverVersion.txt")));
    EXPECT_THAT(driverList, StartsWith(M + "GameVersion.ab,"));
    EXPECT_THAT(driverList, HasSubstr("\narbor.jar,"));
    EXPECT_THAT(driverList, HasSubstr(M + "Arbor/Driver/LoadingBG.ab,"));
    EXPECT_THAT(driverList, Not(HasSubstr("lua.ab")));
    const std::string gameList = ListOf(content.files.at(M + "GameVersion.ab"));
    EXPECT_THAT(gameList, HasSubstr("#version,1,0,0"));
    EXPECT_THAT(gameList, HasSubstr("Arbor/Lua/lua.ab,"));
    EXPECT_THAT(gameList, Not(HasSubstr("LoadingBG"))) << "the background belongs to the launcher alone";
    EXPECT_THAT(gameList, Not(HasSubstr("UrlList")));
    EXPECT_THAT(gameList, Not(HasSubstr("builtin.ab")));
}

// The launcher of an application that sets other content variants looks for every list under them, and the pack
// laid the lists out under the default ones, where no client of it found them.
TEST(ContentLayout, LaysTheListsOutUnderTheVariantsThatTheApplicationsLauncherSets) {
    Packer packer;
    for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
             {"builtin.ab/Driver.scene",
              R"({"objects": [{"name": "Start", "children": [{"name": "Driver", "components": [
                   {"$type": "Driver", "themeParkName": "tw", "themeParkMapContent": "hk"}]}]}]})"},
             {"ArborThemePark/hk/Arbor/Driver/INContent.ab/texts.json", "{}"},
             {"Arbor/Lua/lua.ab/x.LuaStart.lua", "return 1"}})
        packer.AddFile(path, AsBytes(text));
    PackedContent content = packer.Pack();
    ContentLayout layout;
    layout.FollowLauncher(content);
    layout.CompleteApplication(content);
    EXPECT_TRUE(content.files.contains("ArborThemePark/tw/GameVersion.ab"));
    ASSERT_TRUE(content.files.contains("ArborThemePark/tw/DriverVersion.txt"));
    EXPECT_FALSE(content.files.contains(M + "DriverVersion.txt"));
    EXPECT_THAT(std::string(AsText(content.files.at("ArborThemePark/tw/DriverVersion.txt"))),
                HasSubstr("\nArborThemePark/hk/Arbor/Driver/INContent.ab,"));
}

TEST(ContentLayout, WritesAServerTreeWithVersionedNamesAndPackages) {
    ContentLayout layout;
    layout.revision = 12;
    layout.updateValue = "v2";
    layout.versionA = 2;
    layout.packages = {{"up_c_2_x.zip", {"Arbor/UI/"}}};
    const std::string folder = Application::persistentDataPath() + "/cdn";
    layout.WriteServerTree(Content(), folder);

    for (const std::string& path : std::vector<std::string>{
             "v2/res/arbor_12.jar", "v2/res/Arbor/Lua/lua_12.ab", "v2/res/Arbor/UI/a_12.ab",
             "v2/res/" + M + "GameVersion_12.ab", "v2/res/" + M + "DriverVersion.txt", "v2/pkg/up_c_2_x.zip"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + path)) << path;
    EXPECT_FALSE(std::filesystem::exists(folder + "/v2/res/UrlList_Android_12.txt"));

    const ZipArchive package(folder + "/v2/pkg/up_c_2_x.zip");
    ASSERT_TRUE(package.Find("up_c_2_x.txt"));
    EXPECT_THAT(std::string(AsText(package.Read(*package.Find("up_c_2_x.txt")))), StartsWith("Arbor/UI/a.ab,"));
    EXPECT_TRUE(package.Find("Arbor/UI/a.ab"));
    EXPECT_FALSE(package.Find("Arbor/Lua/lua.ab"));
    const std::string gameList(AsText(ReadFile(folder + "/v2/res/" + M + "GameVersion_12.ab")));
    EXPECT_THAT(gameList, HasSubstr("#version,1,2,0"));
    EXPECT_THAT(gameList, HasSubstr("#up_c_2_x.zip,"));
    // The client's own reading of the list that the packer wrote.
    const BundleFile bundle = BundleFile::Parse(ReadFile(folder + "/v2/res/" + M + "GameVersion_12.ab"));
    ASSERT_EQ(bundle.entries.size(), 1u);
    const GameVersionList read = GameVersionList::Parse(AsText(bundle.entries[0].data));
    ASSERT_TRUE(read.major);
    EXPECT_EQ(read.major->version, "1");
    EXPECT_EQ(read.major->versionA, "2");
    ASSERT_TRUE(read.FindPackage("up_c_2_x.zip"));
    EXPECT_EQ(read.FindPackage("up_c_2_x.zip")->byteSize,
              static_cast<int64_t>(std::filesystem::file_size(folder + "/v2/pkg/up_c_2_x.zip")));
    ASSERT_TRUE(read.FindResource("Arbor/UI/a.ab"));
    EXPECT_EQ(read.FindResource("Arbor/UI/a.ab")->svnVersion, 12);
}

TEST(ContentLayout, APackThatFailsMidwayLeavesTheListsThatClientsFollow) {
    const std::string folder = Application::persistentDataPath() + "/live";
    ContentLayout layout;
    layout.packages = {{"up_c_1_x.zip", {"Arbor/UI/"}}};
    layout.WriteServerTree(Content(), folder);
    const std::string launcherList = folder + "/public/res/" + M + "DriverVersion.txt";
    const std::string before(AsText(ReadFile(launcherList)));

    layout.revision = 2;
    layout.packages = {{"up_c_2_x.zip", {"Arbor/UI/"}}};
    std::filesystem::create_directories(folder + "/public/res/Arbor/UI/a_2.ab/in-the-way");
    PackedContent changed = Content();
    const ByteView other = AsBytes("changed");
    changed.files["Arbor/UI/a.ab"].assign(other.begin(), other.end());
    EXPECT_THROW(layout.WriteServerTree(changed, folder), FileError);
    EXPECT_EQ(std::string(AsText(ReadFile(launcherList))), before);
    EXPECT_FALSE(std::filesystem::exists(folder + "/public/res/" + M + "GameVersion_2.ab"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/public/pkg/up_c_2_x.zip"));
}

// Every file was listed under the revision of the release, so each release gave every package other bytes and every
// player downloaded every package again, however little had changed. A file keeps the revision of the release in
// which it last changed, and a package of unchanged files its bytes.
TEST(ContentLayout, AFileKeepsTheRevisionInWhichItLastChanged) {
    const std::string folder = Application::persistentDataPath() + "/kept";
    ContentLayout layout;
    layout.packages = {{"up_c_1_x.zip", {"Arbor/UI/"}}, {"up_c_1_y.zip", {"Arbor/Lua/"}}};
    const auto publish = [&](int revision, std::string_view script, std::string_view ui = "a") {
        Packer packer;
        packer.AddFile("Arbor/UI/a.ab/a.txt", AsBytes(ui));
        packer.AddFile("Arbor/Lua/lua.ab/x.LuaStart.lua", AsBytes(script));
        layout.revision = revision;
        layout.WriteServerTree(packer.Pack(), folder);
        const std::string root = folder + "/public/";
        // The list's text, without the bundle's header round it.
        const std::string list(AsText(ReadFile(root + "res/" + M + "GameVersion_" + std::to_string(revision) + ".ab")));
        return std::make_tuple(list.substr(list.find("#version")), ReadFile(root + "pkg/up_c_1_x.zip"),
                               ReadFile(root + "pkg/up_c_1_y.zip"));
    };
    const auto [list1, ui1, lua1] = publish(1, "return 1");
    const auto [list2, ui2, lua2] = publish(2, "return 2");
    EXPECT_THAT(list2, ContainsRegex("\nArbor/UI/a\\.ab,[0-9a-f]+,[0-9]+,1\n"));
    EXPECT_THAT(list2, ContainsRegex("\nArbor/Lua/lua\\.ab,[0-9a-f]+,[0-9]+,2\n"));
    EXPECT_EQ(ui2, ui1) << "a package of unchanged files";
    EXPECT_NE(lua2, lua1);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/public/res/Arbor/UI/a_1.ab"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/public/res/Arbor/UI/a_2.ab"));

    // Rolled back to the first release's bytes, the script is a change all the same: a client that took the second
    // must take it again, and never under a revision below the one it holds.
    const auto [list3, ui3, lua3] = publish(3, "return 1");
    EXPECT_THAT(list3, ContainsRegex("\nArbor/Lua/lua\\.ab,[0-9a-f]+,[0-9]+,3\n"));
    EXPECT_THAT(list3, ContainsRegex("\nArbor/UI/a\\.ab,[0-9a-f]+,[0-9]+,1\n"));
    EXPECT_EQ(ui3, ui1);
    const std::string launcherList(AsText(ReadFile(folder + "/public/res/" + M + "DriverVersion.txt")));
    EXPECT_THAT(launcherList, HasSubstr(M + "GameVersion.ab,"));
    EXPECT_THAT(launcherList, EndsWith(",3"));

    // Stored under the name of the revision it kept, a file changed in a release published again under the same
    // revision is still a change to what clients of that revision hold.
    EXPECT_THAT([&] { publish(3, "return 1", "b"); }, ThrowsMessage<DataError>(HasSubstr("published already")));
}

TEST(ContentLayout, ReadsTheTreesLauncherListAsAClientDoesOnceAnEditorSavedItAgain) {
    const std::string folder = Application::persistentDataPath() + "/kept";
    const std::string launcherList = folder + "/public/res/" + M + "DriverVersion.txt";
    ContentLayout layout;
    Packer packer;
    packer.AddFile("Arbor/UI/a.ab/a.txt", AsBytes("a"));
    layout.WriteServerTree(packer.Pack(), folder);
    const std::string saved = "\xEF\xBB\xBF" + Replace(std::string(AsText(ReadFile(launcherList))), "\n", "\r\n");
    WriteFileAtomically(launcherList, AsBytes(saved));

    layout.revision = 2;
    layout.WriteServerTree(packer.Pack(), folder);
    const std::string list(AsText(ReadFile(folder + "/public/res/" + M + "GameVersion_2.ab")));
    EXPECT_THAT(list.substr(list.find("#version")), ContainsRegex("\nArbor/UI/a\\.ab,[0-9a-f]+,[0-9]+,1\n"))
        << "unchanged, it keeps its revision";
}

TEST(ContentLayout, RefusesWhatTheListsCannotCarryBeforeWritingAnything) {
    struct Case {
        std::function<void(ContentLayout&, Packer&)> spoil;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {[](ContentLayout& layout, Packer&) { layout.major = "1,2"; }, R"(must be a whole number, not "1,2")"},
        {[](ContentLayout& layout, Packer&) { layout.updateValue = "../../escape"; }, "must be a plain name"},
        {[](ContentLayout& layout, Packer&) { layout.updateValue = ".."; }, "must be a plain name"},
        {[](ContentLayout& layout, Packer&) { layout.variant = "../x"; }, R"(variant "../x" must be a plain name)"},
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"../../evil.zip", {"Arbor/"}}};
         },
         R"(The package "../../evil.zip" must be a plain name)"},
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"up_c,2.zip", {"Arbor/"}}};
         },
         "holds a comma"},
        {[](ContentLayout&, Packer& packer) { packer.AddFile("Arbor/UI/b,c.ab/c.txt", AsBytes("c")); },
         R"(The file "Arbor/UI/b,c.ab" holds a comma or a line break)"},
        {[](ContentLayout&, Packer& packer) { packer.AddFile("Arbor/UI/b\nc.txt", AsBytes("c")); }, "a line break"},
        {[](ContentLayout&, Packer& packer) { packer.AddFile("#up_c_9_x.zip", AsBytes("c")); }, "reads as a heading"},
        // A client reads the list that its bundle names last, and not the one named like the bundle.
        {[](ContentLayout&, Packer& packer) {
             packer.AddFile(M + "abDepList.ab/abDepList.lists", AsBytes("{}"));
             packer.AddFile(M + "abDepList.ab/zz.lists", AsBytes(R"({"Arbor/UI/a.ab": ["Arbor/UI/gone.ab"]})"));
         },
         R"("Arbor/UI/a.ab" depends on "Arbor/UI/gone.ab", but the release has no bundle)"},
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"up_c_2.zip", {"Arbor/"}}};
         },
         R"(the package "up_c_2.zip" is one that no client downloads)"},
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"up_d_1.zip", {"Arbor/"}}, {"up_bb_1_x.zip", {"Arbor/"}}, {"scripts.zip", {"Arbor/"}}};
         },
         R"(the package "scripts.zip" is one that no client downloads)"},
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"up_bb_1.zip", {"Arbor/"}}};
         },
         R"(the package "up_bb_1.zip" is one that no client downloads)"},
        // A client picks a package by a prefix inside its name, but downloads only one whose name starts with it.
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"xup_c_2_a.zip", {"Arbor/"}}};
         },
         R"(the package "xup_c_2_a.zip" is one that no client downloads)"},
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"new_up_bb_1_a.zip", {"Arbor/"}}};
         },
         R"(the package "new_up_bb_1_a.zip" is one that no client downloads)"},
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"version2.zip", {"Arbor/"}}};
         },
         R"(would read its line in the game list as the heading "#version")"},
        {[](ContentLayout& layout, Packer&) {
             layout.packages = {{"config.zip", {"Arbor/"}}};
         },
         R"(as the heading "#config")"},
    };
    const std::string folder = Application::persistentDataPath() + "/refused";
    for (const auto& [spoil, reason] : cases) {
        ContentLayout layout;
        Packer packer;
        packer.AddFile("Arbor/UI/a.ab/a.txt", AsBytes("a"));
        spoil(layout, packer);
        PackedContent content = packer.Pack();
        EXPECT_THAT([&] { layout.WriteServerTree(content, folder); }, ThrowsMessage<DataError>(HasSubstr(reason)))
            << reason;
        EXPECT_THAT([&] { layout.CompleteApplication(content); }, ThrowsMessage<DataError>(HasSubstr(reason)));
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

} // namespace
} // namespace Vesk
