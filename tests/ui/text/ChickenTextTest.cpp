/*
 * Checks how marked text is parsed into runs and how a run's characters move out of the text's own
 * mesh into a graphic with the run's material. ParseOriginText fills the parse results and is
 * enough for the parser's tests. SetOriginText also makes, reuses or retires the graphics in
 * subTextDic, and meshes are read after StepFrames has run the frames that rebuild them. Every
 * test gets a new canvas and text, but the static ChickenText::fontMatPath is shared.
 */
#include "ui/text/ChickenText.h"

#include "platform/device/Time.h"
#include "platform/graphics/Texture2D.h"
#include "platform/object/Format.h"
#include "platform/scene/ManualFrames.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "world/pool/DuckLoadMgr.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

class ChickenTextTest : public testing::Test {
protected:
    std::vector<int> MaterialsOf(size_t count) const {
        return {text->charMatUse.begin(), text->charMatUse.begin() + static_cast<std::ptrdiff_t>(count)};
    }
    std::vector<std::string> SubTextNames() const {
        std::vector<std::string> names;
        // Pairs the dictionary's key with the name the graphic itself holds, so a reused graphic
        // that kept its old name shows up as a mismatch such as gold=glow.
        for (const auto& [name, sub] : text->subTextDic)
            names.push_back(name + "=" + sub->SubTextMaterialName);
        return names;
    }

    // Must stay above text: members are initialised in the order of their declaration, and the
    // text is added to this root.
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<ChickenText> text = AddElement<ChickenText>(root, "Title", {0, 0, 400, 60});
};

TEST_F(ChickenTextTest, TagsBecomeRunsAndWhatIsNoRunStaysText) {
    struct Case {
        std::string source, shown;
        std::vector<int> materials;
    };
    // A material is an index into matList in order of opening, or -1 outside of runs, with one
    // entry per character and not per byte. In the second case the closing tag of y does not end
    // x, so its four characters are shown and belong to the run, which makes six entries of 0.
    const std::vector<Case> cases = {
        {"a<glow>bc</glow>d", "abcd", {-1, 0, 0, -1}},
        {"<x>ab</y>", "ab</y>", {0, 0, 0, 0, 0, 0}},
        {"<>a<b", "<>a<b", {-1, -1, -1, -1, -1}},
        {"<a>x<b>y</b>z</a>", "xyz", {0, 1, 0}},
        {"你<金>好</金>", "你好", {-1, 0}},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(text->ParseOriginText(each.source), each.shown) << each.source;
        EXPECT_EQ(MaterialsOf(each.materials.size()), each.materials) << each.source;
    }
    text->ParseOriginText("<a>x<b>y</b>z</a>");
    EXPECT_THAT(text->matList, ElementsAre("a", "b"));
}

TEST_F(ChickenTextTest, SecondCoordinatesRunAcrossTheRun) {
    text->ParseOriginText("a<glow>bc</glow>d<one>e</one>");
    const auto uv1 = [&](int vertex) { return text->uv1Dic.at(vertex); };
    // A character owns four vertices, so vertex 4 is the first corner of b. A character is 1 /
    // (length - 1) wide here: in this run of two, b spans 0 to 1 and c spans 1 to 2, past 1.
    EXPECT_EQ(uv1(4), Vector2(0, 1));
    EXPECT_EQ(uv1(5), Vector2(1, 1));
    EXPECT_EQ(uv1(6), Vector2(1, 0));
    EXPECT_EQ(uv1(9), Vector2(2, 1));
    EXPECT_EQ(uv1(16), Vector2(0, 1)) << "a run of one character spans 0 to 1";
    EXPECT_EQ(uv1(17), Vector2(1, 1));
    EXPECT_FALSE(text->uv1Dic.contains(0));

    // Switched off, the coordinates start again at each character: c, now character 1, spans 0 to
    // 1 instead of 1 to 2.
    text->areaMaskUV = false;
    text->ParseOriginText("<glow>bc</glow>");
    EXPECT_EQ(uv1(4), Vector2(0, 1));
    EXPECT_EQ(uv1(5), Vector2(1, 1));
}

TEST_F(ChickenTextTest, NestedRunsLeaveTheCharactersOfInnerRunsAlone) {
    struct Case {
        std::string source;
        int character;
        Vector2 left, right;
    };
    // An outer run's length includes its inner characters. In the first source it has three, so
    // its step is 1 / 2: x spans 0 to 0.5 and z, at place 2, spans 1 to 1.5, while y keeps its own
    // run's 0 to 1. Runs left open end with the text, so the b run of the last source holds y and
    // z.
    const std::vector<Case> cases = {
        {"<a>x<a>y</a>z</a>", 0, {0, 1}, {0.5f, 1}}, {"<a>x<a>y</a>z</a>", 1, {0, 1}, {1, 1}},
        {"<a>x<a>y</a>z</a>", 2, {1, 1}, {1.5f, 1}}, {"<a>x<b>y<a>z", 0, {0, 1}, {0.5f, 1}},
        {"<a>x<b>y<a>z", 1, {0, 1}, {1, 1}},         {"<a>x<b>y<a>z", 2, {0, 1}, {1, 1}},
    };
    for (const Case& each : cases) {
        text->ParseOriginText(each.source);
        EXPECT_EQ(text->uv1Dic.at(4 * each.character), each.left) << each.source << " " << each.character;
        EXPECT_EQ(text->uv1Dic.at(4 * each.character + 1), each.right) << each.source << " " << each.character;
    }

    // Each run closes once, at the end, innermost first. Walking every run's whole range took minutes here.
    constexpr int depth = 200'000;
    std::string deep;
    for (int i = 0; i < depth; ++i)
        deep += "<a>x";
    EXPECT_EQ(text->ParseOriginText(deep), std::string(depth, 'x'));
    EXPECT_EQ(text->uv1Dic.size(), size_t{4} * depth);
    // The outermost run holds the whole text, so its step is 1 / 199999; the innermost holds one
    // character and spans 0 to 1.
    EXPECT_EQ(text->uv1Dic.at(1), Vector2(1.0f / (depth - 1), 1));
    EXPECT_EQ(text->uv1Dic.at(4 * (depth - 1) + 1), Vector2(1, 1));
}

TEST_F(ChickenTextTest, RunCharactersMoveToTheirMaterialsGraphic) {
    text->SetOriginText("a<glow>bc</glow>d");
    StepFrames(2);
    ASSERT_THAT(SubTextNames(), ElementsAre("glow=glow"));
    const Ref<ChickenSubText> glow = text->subTextDic.at("glow");
    ASSERT_EQ(glow->vertsData.size(), 8);
    EXPECT_EQ(glow->vertsData[5].uv1, Vector2(2, 1));
    EXPECT_THAT(glow->indicesData, ElementsAre(0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4));
    const std::vector<UIVertex>& own = text->mesh().vertices;
    // The run's quads stay in the text's own mesh, collapsed to the origin with zero alpha, so d
    // keeps its vertex numbers.
    ASSERT_EQ(own.size(), 16);
    EXPECT_EQ(own[4].color.a, 0);
    EXPECT_EQ(own[4].position, Vector3());
    EXPECT_NE(own[0].position, Vector3());
    EXPECT_EQ(glow->mesh().vertices.size(), 8);

    // A text set directly has none of the runs of the one parsed before it, as a list's cell given the next item's
    // name in place of a marked title: the characters where the old runs stood were drawn with their materials.
    text->setText("a much longer text than before");
    StepFrames(2);
    // The graphic is emptied and not destroyed, so this same reference is filled again below.
    EXPECT_TRUE(glow->vertsData.empty());
    EXPECT_NE(text->mesh().vertices[4].position, Vector3());
    text->SetOriginText("a<glow>bc</glow>d");
    StepFrames(2);
    EXPECT_EQ(glow->vertsData.size(), 8) << "parsed again, the runs are back";
}

// A grown atlas is a new texture. The run's graphic kept the one that it was given when it was made, and drew the
// quads of the new layout, whose coordinates are shares of the larger atlas, from the old one: wrong characters.
TEST_F(ChickenTextTest, ARunIsDrawnFromTheAtlasThatItsCharactersWereLaidOutIn) {
    text->SetOriginText("a<glow>bc</glow>d");
    StepFrames(2);
    const Ref<Font> font = text->font();
    ASSERT_TRUE(font) << "the device has a font";
    const Ref<ChickenSubText> glow = text->subTextDic.at("glow");
    const Ref<Texture> before = font->texture();
    ASSERT_EQ(glow->mainTexture(), before);

    // GetGlyph is called for its effect: large ideographs fill the atlas until the font has
    // another texture. The bound ends the loop if that never happens, and the assertion below then
    // fails.
    for (int c = 0x4E00; font->texture() == before && c < 0x4E00 + 5000; ++c)
        font->GetGlyph(c, 120);
    ASSERT_NE(font->texture(), before) << "the atlas grew";
    StepFrames(2);
    EXPECT_EQ(glow->vertsData.size(), 8);
    EXPECT_EQ(glow->mainTexture(), font->texture());
}

TEST_F(ChickenTextTest, AnUnusedGraphicIsReusedForANewMaterialOrDestroyed) {
    text->SetOriginText("<glow>a</glow>");
    const Ref<ChickenSubText> first = text->subTextDic.at("glow");
    text->SetOriginText("<gold>a</gold>");
    EXPECT_THAT(SubTextNames(), ElementsAre("gold=gold"));
    EXPECT_EQ(text->subTextDic.at("gold"), first);
    // With no new run to take it, the spare graphic is destroyed, and a Ref to a destroyed object
    // reads as false.
    text->SetOriginText("plain");
    StepFrames(1);
    EXPECT_TRUE(text->subTextDic.empty());
    EXPECT_FALSE(first);
    std::vector<std::string> cached;
    std::vector<Ref<Material>> materials;
    text->GetCacheMatData(cached, materials);
    EXPECT_THAT(cached, ElementsAre("glow", "gold")) << "a material is loaded once, and kept";

    // A graphic whose object a script destroyed is made again, and the spare one goes to a new material.
    text->SetOriginText("<a>x</a><b>y</b>");
    // The graphic of a is dead from here, and that of b becomes spare when c replaces it. Two
    // children at the end show that none was left behind.
    DestroyImmediate(text->subTextDic.at("a")->sceneObject());
    text->SetOriginText("<a>x</a><c>y</c>");
    StepFrames(1);
    EXPECT_THAT(SubTextNames(), ElementsAre("a=a", "c=c"));
    for (const auto& [name, sub] : text->subTextDic)
        EXPECT_TRUE(sub) << name;
    EXPECT_EQ(text->transform()->childCount(), 2);
}

TEST_F(ChickenTextTest, ThousandsOfMaterialsComeAndGoInTimeThatGrowsWithThem) {
    // Erasing each spare graphic's key from the ordered map, and destroying the graphics first first, each cost the
    // number of graphics: a text of this many runs held the frame for many seconds when its runs changed.
    constexpr int materials = 40'000;
    // The runs are never closed, so they nest, each with one character directly in it.
    const auto runs = [](const char* prefix, int count) {
        std::string source;
        for (int i = 0; i < count; ++i)
            source += Format("<{0}{1}>a", prefix, i);
        return source;
    };
    text->SetOriginText(runs("m", materials));
    ASSERT_EQ(text->subTextDic.size(), materials);
    const Ref<ChickenSubText> firstGraphic = text->subTextDic.at("m0"),
                              lastGraphic = text->subTextDic.at(Format("m{0}", materials - 1));

    // Half of the runs stay, and the other half take the graphics of the runs that went, last first.
    text->SetOriginText(runs("m", materials / 2) + runs("n", materials / 2));
    StepFrames(1);
    ASSERT_EQ(text->subTextDic.size(), materials);
    EXPECT_EQ(text->transform()->childCount(), materials);
    EXPECT_EQ(text->subTextDic.at("m0"), firstGraphic);
    // The spare graphics are those of m20000 to m39999 and the last is taken first, so n0 gets
    // that of m39999. The runs that stay fill places 0 to 19999, which puts n0 at 20000.
    EXPECT_EQ(text->subTextDic.at("n0"), lastGraphic);
    EXPECT_EQ(text->subTextDic.values_container()[materials / 2].first, "n0") << "those that stay come first";

    text->SetOriginText("<m0>a");
    StepFrames(1);
    EXPECT_THAT(SubTextNames(), ElementsAre("m0=m0"));
    EXPECT_EQ(text->transform()->childCount(), 1);
    EXPECT_FALSE(lastGraphic);

    text->SetOriginText(runs("m", materials));
    // No frame is stepped after this: disabling the text has to remove its graphics within the
    // call.
    text->setEnabled(false);
    EXPECT_EQ(text->transform()->childCount(), 0);
}

TEST_F(ChickenTextTest, AQuadMustHaveFourCornersAndNamesOutsideTheFolderAreNotLoaded) {
    const LogCapture log;
    const Ref<ChickenSubText> sub = ChickenSubText::AddSubText(text->transform(), nullptr);
    EXPECT_EQ(sub->sceneObject()->name(), "ChickenSubText_MatNull");
    sub->AddQuadData(std::nullopt);
    sub->AddQuadData(std::vector<UIVertex>());
    sub->AddQuadData(std::vector<UIVertex>(3));
    EXPECT_EQ(log.Count("ChickenSubText AddQuaddat verts null"), 1);
    EXPECT_EQ(log.Count("ChickenSubText AddQuaddat verts.Length: 0"), 1);
    EXPECT_EQ(log.Count("ChickenSubText AddQuaddat verts.Length: 3"), 1);
    EXPECT_TRUE(sub->vertsData.empty());

    text->SetOriginText("<../../secret>x</../../secret>");
    // No load is started for such a name, though it still gets its entry in cacheMatDic.
    EXPECT_TRUE(text->duckSet.empty());
    EXPECT_TRUE(text->cacheMatDic.contains("../../secret"));
}

TEST_F(ChickenTextTest, ARunMaterialOfTheWrongKindIsNamedAndTheRunKeepsTheTextsMaterial) {
    const LogCapture log;
    StartResourceManager({{"Plain.ab/Plain.txt", "not a material"}});
    DuckLoadMgr::Init();
    // The path is static, so it is put back for later tests as soon as SetOriginText has asked for
    // the load.
    const std::string folder = std::exchange(ChickenText::fontMatPath, "");
    text->SetOriginText("<Plain>ab</Plain>");
    ChickenText::fontMatPath = folder;
    ASSERT_EQ(text->duckSet.size(), 1);
    RunUntil([&] {
        DuckLoadMgr::Instance()->Update(Time::unscaledDeltaTime());
        return text->duckSet[0]->res_ob() != nullptr;
    });
    StepFrames(2);
    EXPECT_EQ(log.Count("The run material Plain is no material"), 1);
    // The failed name keeps a null entry, and its graphic falls back to the material the text
    // draws with.
    EXPECT_EQ(text->cacheMatDic.at("Plain"), nullptr);
    EXPECT_EQ(text->subTextDic.at("Plain")->material(), text->materialForRendering());
}

TEST_F(ChickenTextTest, WithoutAMaterialOfItsOwnItDrawsWithItsFontsAndSoDoesARunThatIsLoading) {
    const Ref<Font> font = text->font();
    ASSERT_TRUE(font) << "the device has a font";
    const Ref<Material> fonts = text->materialForRendering();
    ASSERT_TRUE(fonts);
    EXPECT_NE(fonts, Graphic::defaultMaterial());
    EXPECT_EQ(fonts->shader, Graphic::defaultMaterial()->shader);
    EXPECT_EQ(fonts->GetTexture("_MainTex"), font->texture());
    EXPECT_EQ(text->materialForRendering(), fonts) << "made once";

    text->SetOriginText("<glow>ab</glow>");
    ASSERT_TRUE(text->subTextDic.contains("glow"));
    // The glow material is not loaded yet, so the run borrows the text's.
    EXPECT_EQ(text->subTextDic.at("glow")->material(), fonts);

    const Ref own = New<Material>(Graphic::defaultMaterial());
    text->setMaterial(own);
    EXPECT_EQ(text->materialForRendering(), own);
}

} // namespace
} // namespace Vesk
