/*
 * Content given as paths and texts is packed into bundles, which are then opened, loaded from,
 * instantiated and unloaded, from C++ and from Lua. Pack leaves its bundles under the package
 * path, where Open finds them by name, so it has to run first. The Packer tests check that
 * mistakes in content are refused while packing, with an error that says where they are, and that
 * content which only looks similar still packs.
 */
#include "platform/Samples.h"
#include "platform/assets/ContentReader.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/TextAsset.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace Vesk {
namespace {

using namespace Testing;
using testing::HasSubstr;

// Opening the same file again gives a separate bundle with assets of its own, which the tests
// below rely on.
Ref<Bundle> Open(const std::string& name) {
    return Bundle::LoadFromFile(Application::packagePath() + '/' + name);
}

// An @ path starts at the root of the template, and in a copy it leads to the copy's own objects.
// Assets such as the Glow are shared between copies, while stats and waves are copied, so changes
// to a do not show in b. Lists count from 1 in Lua. The Top turret is inactive and counts no
// updates until its object is switched on, and the template itself counts none.
TEST(Bundle, ATemplateIsPackedInstantiatedTwiceAndDrivenFromLua) {
    const PackedContent content = Pack({
        {"Effects.ab/Halo.asset", R"({"$type": "Glow", "strength": 3, "next": "Halo#Echo",
                                      "$subAssets": [{"$type": "Effect", "$name": "Echo"}]})"},
        {"Tower.ab/Tower.template", R"({
            "position": [1, 2, 3],
            "components": [{
                "$type": "Turret", "mood": "Angry", "tint": "#ff0000", "secret": 7, "waves": [1, 2],
                "barrels": [{"muzzle": "@Top/Muzzle", "delays": [0.5]}],
                "stats": {"ammo": 5, "recoil": {"keys": [[0, 0], [1, 2]]}},
                "named": {"self": "@", "top": "@Top"}, "partner": "@Top", "effect": "Effects.ab:Halo"
            }],
            "children": [{"name": "Top", "active": false, "children": [{"name": "Muzzle"}],
                          "components": [{"$type": "Turret", "partner": "@", "label": ""}]}]
        })"},
    });
    // The one reference to Effects.ab:Halo makes this dependency. The script still opens
    // Effects.ab itself before it loads from Tower.ab.
    EXPECT_EQ(content.dependencies.at("Tower.ab"), std::vector<std::string>{"Effects.ab"});

    Script().Run(R"lua(
        local package = native.Application.packagePath
        native.Bundle.LoadFromFile(package .. "/Effects.ab")
        local template = native.Bundle.LoadFromFile(package .. "/Tower.ab"):LoadAsset("Tower")
        local function spawn() return native.EngineObject.Instantiate(template):GetComponent(native.Turret) end
        local a, b = spawn(), spawn()

        check.equal({a.name, a.mood, a.secret, a.tint, a.transform.position.z}, {"Tower(Clone)", 4, 7, native.Color.red, 3})
        check.equal({a.label, a.partner.label}, {nil, ""})
        assert(a.partner.partner == a and b.named.self == b.sceneObject)
        assert(b.barrels[1].muzzle == b.transform:Find("Top/Muzzle") and b.barrels[1].delays[1] == 0.5)
        assert(a.effect == b.effect and a.effect:Describe() == "glow 3" and a.effect.next.name == "Echo")

        a.stats.ammo, a.waves[1] = 0, 9
        assert(b.stats.ammo == 5 and b.waves[1] == 1 and a.stats.recoil ~= b.stats.recoil)
        check.near(b.stats.recoil:Evaluate(0.5), 1)

        b.partner.sceneObject:SetActive(true)
        step(2)
        check.equal({a.updates, a.partner.updates, b.partner.updates, template:GetComponent("Turret").updates}, {2, 0, 2, 0})
        assert(a.sceneObject:SendMessage("Receive", "hello") and a.lastMessage == "hello" and a.Receive == nil)
    )lua");
}

TEST(Bundle, FindsAssetsByNameAndControlsTheirLife) {
    // The key "last" moves x.LuaStart.lua behind z/Other.txt, against the order of their names,
    // and bundle.json itself is not listed.
    Pack({{"A.ab/x.LuaStart.lua", "code = 1"},
          {"A.ab/z/Other.txt", ""},
          {"A.ab/bundle.json", R"({"last": "x.LuaStart.lua"})"}});
    const Ref<Bundle> bundle = Open("A.ab");
    EXPECT_THAT(bundle->GetAllAssetNames(), testing::ElementsAre("z/Other.txt", "x.LuaStart.lua"));

    // The last extension may be left off a name, and both spellings give the same object. Another
    // opening of the file gives another object, and a type that does not fit gives none.
    const auto first = bundle->LoadAsset<TextAsset>("x.LuaStart");
    EXPECT_EQ(bundle->LoadAsset("x.LuaStart.lua"), first);
    EXPECT_NE(Open("A.ab")->LoadAsset("x.LuaStart"), first);
    EXPECT_FALSE(bundle->LoadAsset<Effect>("x.LuaStart"));
    // A destroyed asset does not stay in the bundle's keeping: the next call loads it afresh, and
    // its text is read further down.
    DestroyImmediate(first);
    const auto second = bundle->LoadAsset<TextAsset>("x.LuaStart");

    // Keeps only the id, so no Ref here holds the asset and the unload may take it. A different id
    // afterwards shows that it was loaded again.
    const int unusedId = bundle->LoadAsset("Other")->GetInstanceID();
    Resources::UnloadUnusedAssets();
    StepFrames();
    EXPECT_NE(bundle->LoadAsset("Other")->GetInstanceID(), unusedId);

    // Closes the bundle but spares its assets. The Ref then tests as none, though the variable was
    // never cleared.
    bundle->Unload(false);
    EXPECT_FALSE(bundle);
    EXPECT_EQ(second->text(), "code = 1");

    const Ref<Bundle> again = Open("A.ab");
    const Ref<EngineObject> third = again->LoadAsset("Other");
    // With true the assets go along with the bundle, even one that a Ref still names.
    again->Unload(true);
    EXPECT_FALSE(third);
}

TEST(Bundle, AnyDamageOpensAsNone) {
    const LogCapture log;
    const Bytes intact = Pack({{"A.ab/a.txt", "text"}}).files.at("A.ab");
    // Tries one changed bit in every byte, and every shorter length from empty to one byte less
    // than the whole.
    for (size_t i = 0; i < intact.size(); ++i) {
        Bytes flipped = intact;
        flipped[i] ^= 1;
        EXPECT_FALSE(Bundle::LoadFromMemory(flipped));
        EXPECT_FALSE(Bundle::LoadFromMemory(std::span(intact).first(i)));
    }
    EXPECT_FALSE(Open("missing.ab"));
}

TEST(BundleThreadTest, OpensAndLoadsScenesOffTheFrame) {
    Pack({{"Map.ab/Maps/Field.scene", R"({"objects": [
        {"name": "A", "components": [{"$type": "Turret", "partner": "@B"}]},
        {"name": "B", "components": [{"$type": "Turret"}]}]})"}});
    // Gives the test a scene that is active before the load. The additive load must leave it
    // active, and the plain load at the end must remove it.
    const Ref<SceneObject> earlier = SceneObject::Create();

    const Ref<BundleRequest> request = Bundle::LoadFromFileAsync(Application::packagePath() + "/Map.ab");
    EXPECT_FALSE(request->isDone());
    RunUntil([&] { return request->isDone(); });
    EXPECT_THAT(request->bundle()->GetAllScenePaths(), testing::ElementsAre("Maps/Field.scene"));

    const Ref<AsyncOperation> load = SceneLoader::LoadSceneAsync("Field", LoadSceneMode::Additive);
    RunUntil([&] { return load->isDone(); });
    // A refers to B, which the scene lists after it, so the reference can only be resolved once
    // both exist.
    EXPECT_EQ(SceneObject::Find("A")->GetComponent<Turret>()->partner->name(), "B");
    EXPECT_EQ(SceneManager::GetActiveScene(), earlier->scene());

    // Without a mode the load replaces the open scenes, including the Field that was added before,
    // so one scene is left.
    SceneLoader::LoadScene("Maps/Field.scene");
    EXPECT_FALSE(earlier);
    EXPECT_EQ(SceneManager::GetScenes().size(), 1u);
}

TEST(Packer, NamesTheFileThePlaceAndTheReasonOfAMistake) {
    // The 1 stands in column 10, after two spaces, the six characters of the quoted key and
    // another space. LF, CR LF and a lone CR each count as one line end. List places count from 0,
    // so waves/1 is the second number.
    const std::pair<const char*, const char*> cases[] = {
        {"{\n  \"name\" 1}", "A.ab/T.template: line 2, column 10"},
        {"{\r\n  \"name\" 1}", "A.ab/T.template: line 2, column 10"}, // saved with CR LF ends
        {"{\r  // a comment ends at a lone CR too\r  \"name\" 1}", "A.ab/T.template: line 3, column 10"},
        {R"({"children": [{"colour": 1}]})", "at /children/0/colour: a scene object has no such key"},
        {R"({"components": [{"$type": "Nope"}]})", "at /components/0: there is no class \"Nope\""},
        {R"({"components": [{"$type": "Turret", "updates": 1}]})", "updates: Turret has no such stored field"},
        {R"({"components": [{"$type": "Turret", "waves": [1, "2"]}]})", "waves/1: expected an integer, found a text"},
        {R"({"components": [{"$type": "Turret", "mood": "Sad"}]})", "Mood has no value \"Sad\""},
        {R"({"components": [{"$type": "Turret", "partner": "@X"}]})", "there is no object \"X\""},
        {R"({"components": [{"$type": "Turret", "effect": "B.ab:E"}]})", "there is no asset \"B.ab:E\""},
        {R"({"components": [{"$type": "Turret", "effect": "T"}]})", "\"T\" is not a Effect"},
    };
    for (const auto& [source, message] : cases) {
        const Sources sources = {{"A.ab/T.template", source}};
        EXPECT_THAT([&] { Pack(sources); }, testing::ThrowsMessage<ContentError>(HasSubstr(message)));
    }
    // A refused pack leaves no bundle open.
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

// The variants of a bundle share its name, and the pack resolved a reference against the last of them alone: one that
// only that variant answered reached every device of another variant as none.
TEST(Packer, RefusesAReferenceThatNotEveryVariantOfABundleAnswers) {
    const Sources common = {{"T.ab/T.template", R"({"components": [{"$type": "Turret", "effect": "B.ab:E"}]})"},
                            {"B.hd.ab/bundle.json", R"({"name": "B.ab"})"},
                            {"B.hd.ab/E.asset", R"({"$type": "Effect"})"}};
    // The hd variant has E in both rounds. The reference holds only when the plain B.ab has it
    // too, since T.ab has no variants and may be used with either.
    for (const bool isInEvery : {false, true}) {
        Sources sources = common;
        sources.emplace_back(isInEvery ? "B.ab/E.asset" : "B.ab/F.asset", R"({"$type": "Effect"})");
        if (isInEvery)
            EXPECT_NO_THROW(Pack(sources));
        else
            EXPECT_THAT([&] { Pack(sources); },
                        testing::ThrowsMessage<ContentError>(HasSubstr(
                            "T.ab/T.template, at /components/0/effect: there is no asset \"B.ab:E\" in every bundle "
                            "named B.ab")));
    }
    // A bundle with variants of its own is taken at the same level as the one it refers to, "T.hd" with "B.hd".
    Sources paired = common;
    // The plain B.ab still lacks E, but now only T.hd refers to it, and that is matched with B.hd,
    // which has it.
    paired.emplace_back("B.ab/F.asset", R"({"$type": "Effect"})");
    paired.emplace_back("T.ab/T.template", R"({"components": [{"$type": "Turret"}]})");
    paired.emplace_back("T.hd.ab/bundle.json", R"({"name": "T.ab"})");
    paired.emplace_back("T.hd.ab/T.template", R"({"components": [{"$type": "Turret", "effect": "B.ab:E"}]})");
    // Takes out the first T template, whose reference would be refused and whose path the new
    // plain one now uses.
    std::erase_if(paired, [&](const auto& source) { return source == common[0]; });
    EXPECT_NO_THROW(Pack(paired));
    EXPECT_TRUE(Bundle::GetAllLoadedBundles().empty());
}

TEST(Packer, RefusesWhatAClientWouldFailOnNamingTheFileAndLine) {
    const std::pair<Sources, const char*> cases[] = {
        {{{"Arbor/Lua/lua.ab/x.LuaStart.lua", "local a = 1\nreturn a\nlocal b"}},
         "Arbor/Lua/lua.ab/x.LuaStart.lua:3: <eof> expected near 'local'"},
        {{{"Maps/M.ab/M.navmesh",
           R"({"surfaces": [{"center": [0, 0, 0], "size": [4, 1, 4]}, {"polygon": [[0, 0, 0]]}]})"}},
         "Maps/M.ab/M.navmesh: surface 1: a polygon needs at least 3 points, not 1"},
        {{{"A.ab/b\xff.txt", "text"}}, "A.ab/b\xff.txt: the name is not UTF-8"},
    };
    for (const auto& [sources, message] : cases)
        EXPECT_THAT([&] { Pack(sources); }, testing::ThrowsMessage<ContentError>(HasSubstr(message)));
}

TEST(Packer, NamesTheFirstOfSeveralBrokenSchemasWhateverTheHeapDoes) {
    // The schemas that failed were kept by the address of their entries, so the one named depended on where the heap
    // had put them. Chunks of an entry's size, freed before the pack, come back in falling addresses.
    const Sources sources = {{"A.ab/a.pb", "not a schema"}, {"A.ab/m.pb", "nor this"}, {"A.ab/z.pb", "nor that"}};
    for (const int spare : {0, 7, 14}) {
        std::vector<std::unique_ptr<char[]>> chunks;
        // The chunks are all held until the clear, so they are separate blocks that come free
        // together, just before the pack allocates.
        for (int i = 0; i < spare; ++i)
            chunks.push_back(std::make_unique<char[]>(88));
        chunks.clear();
        EXPECT_THAT([&] { Pack(sources); }, testing::ThrowsMessage<ContentError>(HasSubstr("A.ab/a.pb: pb:"))) << spare;
    }
}

TEST(Packer, CompilesShadersWhenAskedTo) {
    const std::string shader =
        ReadTextFile(SourcePath("sample/content/Arbor/Shaders/AllShader.ab/UnlitTexture.shader"));
    Packer packer;
    packer.AddFile("S.ab/Good.shader", AsBytes(shader));
    packer.compileShaders = true;
    EXPECT_NO_THROW(packer.Pack());

    // The bad name goes in where main stood, on a line of its own, so the expected line is the
    // number of line ends before that place plus one.
    const size_t main = shader.find("void main");
    ASSERT_NE(main, shader.npos);
    const std::string broken = shader.substr(0, main) + "undeclared_name;\n" + shader.substr(main);
    const auto line = std::ranges::count(shader.substr(0, main), '\n') + 1;
    // A file added under a path that is already there replaces it, so the same packer now sees the
    // broken text.
    packer.AddFile("S.ab/Good.shader", AsBytes(broken));
    EXPECT_THAT([&] { packer.Pack(); },
                testing::ThrowsMessage<ContentError>(HasSubstr(Format("S.ab/Good.shader:{0}: error: ", line))));
    packer.compileShaders = false;
    EXPECT_NO_THROW(packer.Pack()) << "fixtures are not compiled";

    // The rest needs compute shaders, which not every graphics device supports.
    if (!Graphics::supportsComputeShaders())
        return;
    const std::string kernels =
        ReadTextFile(SourcePath("sample/content/Arbor/Shaders/AllShader.ab/gammaHistogram.compute"));
    Packer computing;
    computing.compileShaders = true;
    computing.AddFile("S.ab/Good.compute", AsBytes(kernels));
    EXPECT_NO_THROW(computing.Pack());
    // Steps past the five characters of #glsl and the line end, so the bad name becomes the first
    // line of that section.
    const size_t glsl = kernels.find("#glsl\n") + 6;
    const auto kernelLine = std::ranges::count(kernels.substr(0, glsl), '\n') + 1;
    computing.AddFile("S.ab/Good.compute",
                      AsBytes(kernels.substr(0, glsl) + "undeclared_name;\n" + kernels.substr(glsl)));
    EXPECT_THAT([&] { computing.Pack(); },
                testing::ThrowsMessage<ContentError>(HasSubstr(Format("S.ab/Good.compute:{0}: error: ", kernelLine))));
}

TEST(Packer, RefusesALinkToAFileOutsideItsFolder) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(Application::persistentDataPath()) / "source";
    fs::create_directories(source / "A.ab");
    File((source / "A.ab/inside.txt").string(), File::Mode::Overwrite).Write(AsBytes("inside"));
    File(Application::persistentDataPath() + "/accounts", File::Mode::Overwrite).Write(AsBytes("secret"));
    // A link to a file in the same folder is allowed, so the first pack goes through.
    fs::create_symlink("inside.txt", source / "A.ab/alias.txt");
    Packer packer;
    packer.AddFolder(source.string());
    EXPECT_EQ(AsText(packer.Pack().files.at("A.ab")).find("secret"), std::string::npos);

    // The link is resolved from its own folder: two levels up from source/A.ab lies the persistent
    // data path, where accounts is. It is made only after the first pack, which it would have made
    // fail.
    fs::create_symlink("../../accounts", source / "A.ab/accounts.txt");
    EXPECT_THAT([&] { Packer().AddFolder(source.string()); },
                testing::ThrowsMessage<ContentError>(HasSubstr("A.ab/accounts.txt: a link to a file outside")));
}

} // namespace
} // namespace Vesk
