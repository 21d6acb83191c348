/*
 * Checks canvases from layout to input: scaling, batching, sorting, ray casts, clicks, late sprite
 * atlases and text layout. Most tests build a small scene with MakeCanvas and AddElement, step
 * frames so that layout and meshes catch up, and then read the results. OverlayDraws and NamesAt
 * give the two views used for this, what would be drawn and what a pointer would hit. The
 * TextLayoutTest cases need no scene and drive TextLayout directly.
 */
#include "platform/assets/Bundle.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/CanvasOrder.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/RectGeometry.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/SpriteAtlas.h"
#include "platform/canvas/Text.h"
#include "platform/device/Screen.h"
#include "platform/graphics/DrawList.h"
#include "platform/graphics/Texture2D.h"
#include "platform/object/ScopeExit.h"
#include "support/Allocations.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

// Asks the registered draw sources for their overlay draws and returns them without rendering, so
// tests can inspect batches and their meshes.
DrawList OverlayDraws() {
    DrawList draws;
    for (DrawSource* source : DrawSource::All())
        source->SubmitOverlay(draws);
    return draws;
}

// Keeps the order of RaycastAll, which the tests below expect to be front to back. It needs a
// current EventSystem.
std::vector<std::string> NamesAt(Vector2 point) {
    std::vector<std::string> names;
    for (const PointerHit& hit : EventSystem::current()->RaycastAll(point))
        names.push_back(hit.sceneObject->name());
    return names;
}

// The expected corners imply a scale of 0.5 at 640 by 480, which makes the canvas 1280 units wide.
// The bar then runs from 10 to 1270 units across and 20 to 60 up, which is 5 to 635 and 10 to 30
// in pixels.
TEST(CanvasTest, RectanglesFollowTheScreenWithOrWithoutACamera) {
    const Ref<SceneObject> root = MakeCanvas();
    root->AddComponent<CanvasScaler>();
    const Ref<RectTransform> bar = AddElement<RectTransform>(root, "Bar");
    bar->setAnchorMax({1, 0});
    bar->setOffsetMin({10, 20});
    bar->setOffsetMax({-10, 60});
    Screen::SetSize(640, 480);

    const Ref<Canvas> canvas = root->GetComponent<Canvas>();
    canvas->setRenderMode(Canvas::Mode::Camera);
    // The empty reference comes first: a canvas in Camera mode without a camera has to give the
    // same screen rectangle as one with a camera.
    for (const Ref<Camera>& camera : {Ref<Camera>(), SceneObject::Create()->AddComponent<Camera>()}) {
        canvas->setWorldCamera(camera);
        StepFrames();
        const auto corners = bar->GetWorldCorners();
        EXPECT_LT(Vector2::Distance(RectGeometry::WorldToScreen(camera, corners[0]), {5, 10}), 0.05f);
        EXPECT_LT(Vector2::Distance(RectGeometry::WorldToScreen(camera, corners[2]), {635, 30}), 0.05f);
        // The bar's top edge is at pixel 30, so these two points lie one pixel to either side of
        // it.
        EXPECT_TRUE(RectGeometry::ContainsScreenPoint(bar, {6, 29}, camera));
        EXPECT_FALSE(RectGeometry::ContainsScreenPoint(bar, {6, 31}, camera));
    }
}

TEST(CanvasTest, GraphicsShareBatchesAndAnUnchangedCanvasDoesNoWork) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Image> image = AddElement<Image>(root, "A");
    AddElement<Image>(root, "B")->sceneObject()->AddComponent<Button>();
    const Ref<Text> text = AddElement<Text>(root, "C");
    text->setText("Hello 世界");
    StepFrames(2);
    const DrawList draws = OverlayDraws();
    // Two draws for three graphics: the images of A and B share one mesh with two quads, and the
    // text has its own. Its seven quads are the five letters and two Chinese characters, as the
    // space gets none.
    ASSERT_EQ(draws.size(), 2);
    EXPECT_EQ(draws[0].mesh->vertexCount(), 2 * 4);
    EXPECT_EQ(draws[1].mesh->vertexCount(), 7 * 4);

    const uint64_t version = text->meshVersion();
    // Cleared by hand, as the GPU side would after an upload. If the canvas rebuilt the mesh in
    // the idle frames the flag would be set again, which the check after them would catch.
    draws[0].mesh->gpu().isStale = false;
    const int64_t allocations = AllocationCount();
    StepFrames(5);
    // The count means something only where the test's own allocation counter is in place, so the
    // comparison is skipped elsewhere.
    if (AllocationsAreOurs())
        EXPECT_EQ(AllocationCount(), allocations);
    EXPECT_FALSE(draws[0].mesh->gpu().isStale);

    image->rectTransform()->setAnchoredPosition({70, 50});
    root->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    StepFrames();
    // Moving an image and fading the whole canvas must not rebuild the text's own mesh. The new
    // alpha still shows in the batch, so it is applied when graphics are merged and not when the
    // text is laid out.
    EXPECT_EQ(text->meshVersion(), version);
    EXPECT_EQ(OverlayDraws()[0].mesh->vertices()[0], Vector3(20, 0, 0));
    EXPECT_EQ(OverlayDraws()[1].mesh->colors()[0].a, 0.5f);
}

// Top is created first and so starts out behind Window, although it carries a canvas of its own.
// At 70, 70 the ray is outside the 50 by 50 window, and the mask keeps Content from being hit
// there.
TEST(CanvasTest, RayCastsGoFrontToBackAndHeedMasksAndGroups) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Canvas> top = AddElement<Image>(root, "Top")->sceneObject()->AddComponent<Canvas>();
    top->sceneObject()->AddComponent<CanvasRaycaster>();
    const Ref<SceneObject> window = AddElement<Image>(root, "Window", {0, 0, 50, 50})->sceneObject();
    window->AddComponent<Mask>();
    AddElement<Image>(window, "Content");
    EXPECT_THAT(NamesAt({10, 10}), ElementsAre("Content", "Window", "Top"));
    EXPECT_THAT(NamesAt({70, 70}), ElementsAre("Top"));

    top->overrideSorting = true;
    top->setSortingLayerName("TopLayer");
    // The order of -1 alone would put Top behind the root canvas. It still comes first, which
    // shows that the sorting layer is compared before the order.
    top->sortingOrder = -1;
    EXPECT_THAT(NamesAt({10, 10}), ElementsAre("Top", "Content", "Window"));
    // The group covers its own object and the children, so Window and Content both drop out.
    window->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_THAT(NamesAt({10, 10}), ElementsAre("Top"));
}

// Scripts may give a camera any depth. Compared as it stood, one that is no number was neither before nor after any
// other, and canvases of cameras made after it stayed behind canvases of higher cameras, drawn under them and hit
// after them.
TEST(CanvasTest, ACameraDepthThatIsNoNumberCountsAsTheDefaultAndLeavesTheOthersInTheirOrder) {
    // Made in an order that is not sorted, with the NaN between Three and Two. Sorting has to
    // carry Two past it to land before Three.
    for (const auto& [name, depth] :
         {std::pair{"One", 1.0f}, {"Three", 3.0f}, {"Unset", std::numeric_limits<float>::quiet_NaN()}, {"Two", 2.0f}}) {
        const Ref<Canvas> canvas = SceneObject::Create(name)->AddComponent<Canvas>();
        const Ref<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
        camera->depth = depth;
        canvas->setRenderMode(Canvas::Mode::Camera);
        canvas->setWorldCamera(camera);
    }
    std::vector<std::string> backToFront;
    for (const CanvasOrder::Sheet* sheet : CanvasOrder::Collect())
        backToFront.push_back(sheet->canvas->sceneObject()->name());
    EXPECT_THAT(backToFront, ElementsAre("Unset", "One", "Two", "Three"));
}

TEST(CanvasTest, ClicksRiseToTheButtonUnlessTheFingerLeavesOrDrags) {
    const Ref<Slider> slider = AddElement<Slider>(MakeCanvas(), "Slider", {0, 0, 400, 100});
    const Ref<Button> button = AddElement<Button>(slider->sceneObject(), "Button");
    AddElement<Image>(button->sceneObject(), "Icon");
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    // The tap lands on Icon, which has no click handler, so the click rises to its parent, the
    // button.
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current()->selected(), button->sceneObject());

    // The finger stays over the button but moves 70 units, so the slider above takes the gesture
    // as a drag and the button loses its click. The slider ends at 80 of 400 units, a value of
    // 0.2.
    InputFeed::Press(0, {10, 50});
    InputFeed::Move(0, {80, 50});
    InputFeed::Release(0);
    StepFrames(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(slider->value(), 0.2f);
    EXPECT_FALSE(button->isPressed());

    // Runs after the counting handler and destroys the canvas, the button included, in the middle
    // of its own click. The tap must still finish, with the count raised to 2.
    button->onClick += [&] { DestroyImmediate(button->canvas()->sceneObject()); };
    Tap({50, 50});
    EXPECT_EQ(clicks, 2);
}

// The sprite in View.ab has no texture, just the tag of an atlas. The test holds back the delivery
// callback for three frames, during which the request must not be repeated, and then hands over
// the atlas.
TEST(CanvasTest, ASpriteAsksOnceForItsAtlasAndShowsItWhenItComes) {
    Pack({{"Icons.ab/Sheet.png", std::string(AsText(New<Texture2D>(8, 8)->EncodeToPNG()))},
          {"Icons.ab/Icons.asset", R"({"$type": "SpriteAtlas", "texture": "Sheet", "sprites": ["Icons#Coin"],
               "$subAssets": [{"$type": "Sprite", "$name": "Coin", "rect": [4, 0, 4, 4]}]})"},
          {"View.ab/Coin.asset", R"({"$type": "Sprite", "atlasTag": "Icons"})"}});
    std::vector<std::string> tags;
    SpriteAtlas::Delivery deliver;
    // The event lives as long as the process: the handler leaves with this test's locals.
    const Delegate<void(std::string, SpriteAtlas::Delivery)> hear = [&](std::string tag,
                                                                        SpriteAtlas::Delivery callback) {
        tags.push_back(tag);
        deliver = callback;
    };
    SpriteAtlas::atlasRequested += hear;
    // Also runs when the ASSERT below leaves the test early. The delegate has a name so that the
    // same one can be added and removed.
    const ScopeExit stopHearing([&] { SpriteAtlas::atlasRequested -= hear; });
    const auto load = [](std::string bundle, std::string asset) {
        return Bundle::LoadFromFile(Application::packagePath() + "/" + bundle)->LoadAsset(asset);
    };
    const Ref<Image> image = AddElement<Image>(MakeCanvas(), "Icon");
    image->setSprite(As<Sprite>(load("View.ab", "Coin")));
    StepFrames(3);
    ASSERT_THAT(tags, ElementsAre("Icons"));

    const Ref<SpriteAtlas> atlas = As<SpriteAtlas>(load("Icons.ab", "Icons"));
    deliver(atlas);
    StepFrames();
    // Coin's rect starts at 4, 0 and is 4 by 4 in an 8 by 8 sheet, so its far corner is at (4 + 4)
    // / 8 = 1 across and 4 / 8 = 0.5 up.
    EXPECT_EQ(image->mesh().vertices[2].uv0, Vector2(1, 0.5f));
    EXPECT_EQ(atlas->GetSprite("Coin")->texture(), image->mainTexture());
    EXPECT_FALSE(atlas->GetSprite("Gem"));
}

TEST(TextLayoutTest, WrapsAtSpacesAndBetweenChineseCharacters) {
    TextLayout layout;
    TextSettings settings{.font = Font::Default(), .fontSize = 20, .verticalOverflow = VerticalOverflow::Overflow};
    // Returns the index of the first character on each line. The limit is the measured width of a
    // sample string, so the expected breaks don't depend on the font's exact metrics.
    const auto starts = [&](std::string_view text, std::string_view widest) {
        settings.extents.x = layout.GetPreferredWidth(widest, settings);
        layout.Populate(text, settings);
        std::vector<int> firsts;
        for (const TextLine& line : layout.lines())
            firsts.push_back(line.firstCharacter);
        return firsts;
    };
    EXPECT_THAT(starts("one two three", "one two"), ElementsAre(0, 8));
    // Four characters fit, but breaking there would start the next line with the full stop. The
    // character before it moves down too, so the second line starts at 3 and not at 4.
    EXPECT_THAT(starts("正在加载。资源", "正在加载"), ElementsAre(0, 3));
    EXPECT_THAT(starts("mmmmm", "mm"), ElementsAre(0, 2, 4));
    // A line break ends its line, and the empty lines count: they start at 2 and at 3, the latter
    // being the end of the text.
    EXPECT_THAT(starts("a\n\n", "aaa"), ElementsAre(0, 2, 3));
    // With no width at all a line still takes one character, so layout moves forward instead of
    // looping.
    EXPECT_THAT(starts("ab", ""), ElementsAre(0, 1));
    EXPECT_THAT(starts("", "a"), ElementsAre(0));
}

TEST(TextLayoutTest, TagsTakeNoRoomAndMayBeQuotedUnclosedOrStray) {
    TextLayout layout;
    TextSettings settings{.font = Font::Default()};
    const std::string text = "</color>a <color=\"#FF000080\">b<x>";
    EXPECT_EQ(layout.GetPreferredWidth("a b<x>", settings), layout.GetPreferredWidth(text, settings));
    // Laid out again because the order in which the two arguments above are evaluated is
    // unspecified, and the layout keeps the result of its last call.
    layout.GetPreferredWidth(text, settings);
    // The quads are a, b and the three characters of the unknown tag, which is shown as plain
    // text. The space and the color tags add none.
    ASSERT_EQ(layout.vertices().size(), 5 * 4);
    EXPECT_EQ(layout.vertices()[0].color, Color32(255, 255, 255, 255));
    EXPECT_EQ(layout.vertices()[4].color, Color32(255, 0, 0, 128));

    settings.quadForEveryCharacter = true;
    layout.GetPreferredWidth(text, settings);
    // Now tags and spaces get quads as well. The text is plain ASCII, so its size in bytes is also
    // its number of characters.
    EXPECT_EQ(layout.vertices().size(), text.size() * 4);
}

TEST(CanvasTest, TextsFollowAFontAtlasThatGrows) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Text> small = AddElement<Text>(root, "Small");
    small->setText("a");
    StepFrames();
    // A UV times the atlas size is a position in texels. Growing the atlas changes the UV but not
    // the texel, so this value can be compared across sizes.
    const Vector2 texel = small->mesh().vertices[0].uv0 * small->font()->atlasSize().x;

    const Ref<Text> large = AddElement<Text>(root, "Large", {0, 0, 2000, 500});
    large->setFontSize(200);
    // Six large glyphs force the shared atlas to grow. Small was not touched, yet its mesh has to
    // get new UVs, or it would sample the wrong place in the larger texture.
    large->setText("正在加载资源");
    StepFrames();
    EXPECT_GT(small->font()->atlasVersion(), 0);
    EXPECT_EQ(small->mesh().vertices[0].uv0 * small->meshTexture()->width(), texel);
}

} // namespace
} // namespace Vesk
