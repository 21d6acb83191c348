/*
 * Drives the CanvasTools helpers and the CanvasDepth component against live scene objects and
 * checks what they return, log or throw. The tests build a small tree, usually under a canvas,
 * call helpers on it and read the outcome back from the objects. Deferred destruction, layout and
 * screen capture are settled as frames pass, so StepFrames stands between such a call and the
 * check that needs its effect. Log lines are counted through a LogCapture, which has to be alive
 * when the helper runs. Checks within a test build on the state that earlier ones leave, so their
 * order matters.
 */
#include "ui/tools/CanvasTools.h"

#include "platform/assets/Resources.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Format.h"
#include "platform/particles/ParticleSystem.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "ui/tools/CanvasDepth.h"
#include "ui/widgets/UIImageAnimation.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

// The order of these calls is the order of the siblings, which the depth-first lookup relies on.
Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
    Ref<SceneObject> child = SceneObject::Create(std::move(name));
    child->transform()->SetParent(parent->transform(), false);
    return child;
}

TEST(CanvasToolsTest, ChildrenAreFoundDepthFirstAndMissingOnesAreLogged) {
    const Ref<SceneObject> root = SceneObject::Create("Root");
    const Ref<SceneObject> first = Child(root, "First");
    const Ref<SceneObject> deep = Child(first, "x");
    Child(root, "x");
    // Two objects are named x. First was attached before the direct child, and the search goes
    // down into it before moving on to its sibling, so the nested x wins; a level-by-level search
    // would return the direct child.
    EXPECT_EQ(CanvasTools::GetChildByName("x", root), deep);
    EXPECT_EQ(CanvasTools::FindChild(root, "First/x"), deep);
    // An object counts as its own child, and the relation reaches through more than one level.
    EXPECT_TRUE(CanvasTools::IsChild(root->transform(), root->transform()));
    EXPECT_TRUE(CanvasTools::IsChild(root->transform(), deep->transform()));
    EXPECT_FALSE(CanvasTools::IsChild(deep->transform(), root->transform()));
    EXPECT_FALSE(CanvasTools::IsChild(nullptr, root->transform()));
    EXPECT_EQ(CanvasTools::GetRoot(deep), root);

    // These failing lookups return null or an empty list and report through the log; they do not
    // throw.
    const LogCapture log;
    EXPECT_EQ(CanvasTools::GetChildByName("y", root), nullptr);
    EXPECT_EQ(CanvasTools::FindChild(nullptr, "a/b"), nullptr);
    EXPECT_EQ(CanvasTools::FindComponentsInChild("NoSuchClass", root, true).size(), 0);
    EXPECT_EQ(log.Count("Root can't find y"), 1);
    EXPECT_EQ(log.Count("CanvasTools.FindChild parent is null (a/b)"), 1);
    EXPECT_EQ(log.Count("No Such Type NoSuchClass"), 1);

    // Destroying First takes the x below it along. The Any made from deep still holds a reference,
    // yet IsNil must see that the object behind it is gone.
    DestroyImmediate(first);
    EXPECT_TRUE(CanvasTools::IsNil(Any(deep)));
    EXPECT_TRUE(CanvasTools::IsNil(Any()));
    EXPECT_FALSE(CanvasTools::IsNil(Any(root)));
}

TEST(CanvasToolsTest, TypesAreFoundInTheGameThenTheEngineUIThenItsCore) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Image> image = AddElement<Image>(root, "Image");
    EXPECT_EQ(CanvasTools::GetTypeName(image), "UI.Image");
    EXPECT_EQ(CanvasTools::GetTypeName(SceneObject::Create()->transform()), "Transform");
    EXPECT_EQ(CanvasTools::GetTypeName(nullptr), "Null");

    // The three spellings must resolve to the very same type object, hence the comparison of
    // addresses.
    for (const char* name : {"Image", "UI.Image", "Stage.UI.Image"})
        EXPECT_EQ(CanvasTools::GetTypeFromAssembly(name).get(), &TypeOf<Image>()) << name;
    EXPECT_EQ(CanvasTools::GetTypeFromAssembly("Transform").get(), &TypeOf<Transform>());
    EXPECT_EQ(CanvasTools::GetTypeFromAssembly("Brenn.Plugins.UI.CanvasDepth").get(), &TypeOf<CanvasDepth>());
    // Image belongs to the UI part of the engine, so the core module alone does not know it.
    EXPECT_EQ(CanvasTools::GetTypeFromEngineModule("Image"), nullptr);

    EXPECT_EQ(CanvasTools::FindInChild("Image", root, "Image"), image);
    // Added under its full name and then asked for under its short one, the component must come
    // back as the same instance.
    const Ref<Component> depth = CanvasTools::AddMissingComponent(image->sceneObject(), "Brenn.Plugins.UI.CanvasDepth");
    EXPECT_EQ(CanvasTools::AddMissingComponent(image->sceneObject(), "CanvasDepth"), depth);
    // Every name that finds the image, the one that `GetTypeName` gives among them, finds it there already.
    for (const char* name : {"Image", "UI.Image", "Stage.UI.Image"})
        EXPECT_EQ(CanvasTools::AddMissingComponent(image->sceneObject(), name), image) << name;
    // After three requests under three names there is still a single Image.
    EXPECT_EQ(image->sceneObject()->GetComponents<Image>().size(), 1u);
    // Adding a component of an unknown type throws, whereas searching for one merely logs and
    // finds nothing.
    EXPECT_THROW(CanvasTools::AddComponent(root, "NoSuchClass"), ArgumentError);
}

TEST(CanvasToolsTest, ScrollViewsTextMeshesAndAColumnsHeightAreFound) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<ScrollRect> scroll = AddElement<ScrollRect>(root, "List");
    const Ref<MeshText> label = AddElement<MeshText>(scroll->sceneObject(), "Label");
    EXPECT_EQ(CanvasTools::FindInChildScrollRect(root, "List"), scroll);
    EXPECT_EQ(CanvasTools::FindInChildTextMesh(root, "List/Label"), label);
    // List exists but has no MeshText itself, and the one on its child is not taken instead.
    EXPECT_EQ(CanvasTools::FindInChildTextMesh(root, "List"), nullptr);
    for (const char* name : {"ScrollRect", "UI.GridLayoutGroup", "MeshText"})
        EXPECT_NE(CanvasTools::GetTypeFromEngineUIModule(name), nullptr) << name;
    EXPECT_EQ(CanvasTools::FindInChild("UI.ScrollRect", root, "List"), scroll);

    const Ref<VerticalLayoutGroup> column = AddElement<VerticalLayoutGroup>(root, "Column", {0, 0, 100, 10});
    // The heights 30 and 45 add up to 75. The -1 means that no height is asked for; added in, it
    // would give 74. Bare has no LayoutElement and must not disturb the sum, and the column's
    // initial height of 10 is replaced.
    for (const float height : {30.0f, 45.0f, -1.0f})
        AddElement<LayoutElement>(column->sceneObject(), "Item")->preferredHeight = height;
    AddElement<RectTransform>(column->sceneObject(), "Bare");
    CanvasTools::UpdateVerticalLayeroutGroup(column->sceneObject());
    EXPECT_EQ(column->rectTransform()->rect().height, 75) << "an element that asks no height adds nothing";
    // A canvas that is not a column and a null object have no expectation of their own: the calls
    // pass by returning normally.
    CanvasTools::UpdateVerticalLayeroutGroup(root);
    CanvasTools::UpdateVerticalLayeroutGroup(nullptr);
}

TEST(CanvasToolsTest, ChildrenTakeTheParentsLayerAndALayerCanSkipItsOwn) {
    const Ref<SceneObject> parent = SceneObject::Create("Parent");
    parent->setLayer(5);
    const Ref<SceneObject> prefab = SceneObject::Create("Prefab");
    prefab->transform()->setLocalPosition({1, 2, 3});
    prefab->transform()->setLocalScale({2, 2, 2});

    // With true the copy loses the prefab's position and scale; with false, below, it keeps its
    // position of (1, 2, 3). The layer comes from the parent, since the prefab was never given
    // layer 5.
    const Ref<SceneObject> reset = CanvasTools::AddChild(parent, prefab, true);
    EXPECT_EQ(reset->transform()->localPosition(), Vector3());
    EXPECT_EQ(reset->transform()->localScale(), Vector3::one());
    EXPECT_EQ(reset->layer(), 5);
    EXPECT_EQ(CanvasTools::AddChild(parent, prefab, false)->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(CanvasTools::AddChild(parent)->transform()->parent(), parent->transform());

    // The same object as reset under another name, now moved to layer 7 so that the next call has
    // something to ignore.
    const Ref<SceneObject> kept = reset;
    kept->setLayer(7);
    const Ref<SceneObject> below = Child(kept, "Below");
    // Layer 7 is the one to ignore, so kept stays on it. The walk still goes on below a skipped
    // object, which is why Below, a child of kept, ends on layer 3.
    CanvasTools::SetLayerWithIgnore(parent, 3, 7);
    EXPECT_EQ(parent->layer(), 3);
    EXPECT_EQ(kept->layer(), 7);
    EXPECT_EQ(below->layer(), 3);
    // Unlike the call above, this one leaves the object it is given alone and ignores no layer:
    // the parent stays on 3 while kept goes from 7 to 9.
    CanvasTools::SetChildLayer(parent->transform(), 9);
    EXPECT_EQ(parent->layer(), 3);
    EXPECT_EQ(kept->layer(), 9);

    // Destroy detaches the object at once but ends its life later. Its transform can still be read
    // on the next line, and the Ref turns false once frames have passed.
    CanvasTools::Destroy(kept);
    EXPECT_EQ(kept->transform()->parent(), nullptr);
    StepFrames();
    EXPECT_FALSE(kept);
}

/// Counts the times it is woken and enabled.
class Wakes final : public Component {
public:
    // The test checks the sum of the two, so 0 means that neither callback ran.
    int awake = 0, enabled = 0;

private:
    void Awake() override { ++awake; }
    void OnEnable() override { ++enabled; }
};

TEST(CanvasToolsTest, AHiddenObjectIsNotWokenByItsDestruction) {
    const Ref<SceneObject> hidden = SceneObject::Create("Hidden");
    hidden->SetActive(false);
    // The popup is active itself and is held inactive by its parent alone. Since Destroy detaches
    // it, it would become active at the root and wake there unless it is switched off first.
    const Ref<SceneObject> popup = Child(hidden, "Popup");
    const Ref<Wakes> wakes = popup->AddComponent<Wakes>();
    CanvasTools::Destroy(popup);
    EXPECT_EQ(popup->transform()->parent(), nullptr);
    EXPECT_FALSE(popup->activeInHierarchy());
    StepFrames();
    EXPECT_FALSE(popup);
    EXPECT_EQ(wakes->awake + wakes->enabled, 0);
}

// Made at the root and then moved, a copy meant for a screen that is still hidden woke and ran there first. A
// flip-book turns its image off when it wakes, which shows here whether it has.
TEST(CanvasToolsTest, ACopyForAHiddenParentWakesOnlyWhenItIsShown) {
    const Ref<SceneObject> hidden = SceneObject::Create("Hidden");
    hidden->SetActive(false);
    const Ref<SceneObject> item = SceneObject::Create("Item");
    item->transform()->setLocalPosition({1, 2, 3});
    item->AddComponent<UIImageAnimation>();
    // Adding the flip-book to the active item has already woken it and turned its image off. The
    // image is turned on again so that the copies start with it on, and a copy whose image is off
    // must have woken.
    item->GetComponent<Image>()->setEnabled(true);
    for (const bool atOrigin : {false, true}) {
        const Ref<SceneObject> copy = CanvasTools::AddChild(hidden, item, atOrigin);
        EXPECT_TRUE(copy->GetComponent<Image>()->enabled()) << "woken at the root, at origin " << atOrigin;
        EXPECT_EQ(copy->transform()->localPosition(), atOrigin ? Vector3() : Vector3(1, 2, 3));
    }
    // Showing the parent wakes both copies, and their images go off.
    hidden->SetActive(true);
    for (const Ref<SceneObject>& copy : hidden->children())
        EXPECT_FALSE(copy->GetComponent<Image>()->enabled()) << "woken once shown";
}

TEST(CanvasToolsTest, RectanglesConvertBetweenTheWorldTheScreenAndTheCanvas) {
    Screen::SetSize(800, 600);
    const Ref<SceneObject> root = SceneObject::Create("URoot");
    const Ref<SceneObject> canvas = MakeCanvas("Canvas");
    canvas->transform()->SetParent(root->transform(), false);
    StepFrames();
    const Ref<RectTransform> middle = AddElement<RectTransform>(canvas, "MiddleLayer", {-400, -300, 800, 600});
    const Ref<RectTransform> same = AddElement<RectTransform>(middle->sceneObject(), "Same", {0, 0, 800, 600});
    same->setAnchorMin({0.5f, 0.5f});
    same->setAnchorMax({0.5f, 0.5f});
    // Both anchors sit at the parent's centre, so a zero offset centres this rectangle on
    // MiddleLayer, whose own position is then set to the world's origin.
    same->setAnchoredPosition({});
    middle->transform()->setPosition({});
    StepFrames();
    const Rect rect = CanvasTools::ConvertLocalRectToCanvas(same);
    EXPECT_NEAR(rect.x, 0, 0.01f);
    EXPECT_NEAR(rect.y, 0, 0.01f);
    EXPECT_NEAR(rect.width, 800, 0.01f);
    EXPECT_NEAR(rect.height, 600, 0.01f);

    // The canvas is an overlay, whose units are the screen's pixels.
    const Ref<RectTransform> outer = AddElement<RectTransform>(canvas, "Outer", {300, 200, 200, 200});
    // Inner spans 400 to 500 by 300 to 400 and Outer 300 to 500 by 200 to 400. They share their
    // right and top edges, so touching an edge still counts as being contained.
    const Ref<RectTransform> inner = AddElement<RectTransform>(canvas, "Inner", {400, 300, 100, 100});
    StepFrames();
    EXPECT_TRUE(CanvasTools::IsContainUI(outer, inner));
    EXPECT_FALSE(CanvasTools::IsContainUI(inner, outer));
    EXPECT_TRUE(CanvasTools::ContainScreenPoint({450, 350}, inner->sceneObject(), nullptr));
    // This point lies in Outer but left of Inner, whose left edge is at 400.
    EXPECT_FALSE(CanvasTools::ContainScreenPoint({350, 350}, inner->sceneObject(), nullptr));
    // The point is Inner's centre, so it maps to zero there. Without a rectangle the result is
    // measured from the middle of the 800 by 600 screen, which puts the corner at (-400, -300).
    EXPECT_LT(Vector2::Distance(CanvasTools::ScreenPointToUIPoint({450, 350, 0}, inner), {0, 0}), 0.01f);
    EXPECT_LT(Vector2::Distance(CanvasTools::ScreenPointToUIPoint({0, 0, 0}), {-400, -300}), 0.01f);
}

TEST(CanvasToolsTest, ParticleHelpersReachEverySystemAndReadTheFirstParticle) {
    // The burst at time 0 is the root system's one source of particles, so they share one age.
    // They live for 2 seconds while the size curve falls in a straight line from 1 to 0.
    Pack({{"builtin.ab/Sparks.template", R"({"components": [{"$type": "ParticleSystem",
            "sizeOverLifetime": {"keys": [[0, 1, -1, -1], [1, 0, -1, -1]]},
            "main": {"duration": 1, "loop": false, "startLifetime": 2, "startSize": [4, 4], "startColor": "#FFFFFF80"},
            "emission": {"rateOverTime": 0, "bursts": [[0, 3]]}}],
        "children": [{"components": [{"$type": "ParticleSystem", "main": {"startLifetime": 0.5}}]}]})"}});
    const Ref<SceneObject> sparks = Instantiate(Resources::Load<SceneObject>("Sparks"));
    const auto root = sparks->GetComponent<ParticleSystem>();
    const auto child = sparks->transform()->GetChild(0)->GetComponent<ParticleSystem>();
    EXPECT_EQ(CanvasTools::GetFirstParticleSize(nullptr), 0);
    CanvasTools::SimulateParticleSystem(sparks, 1, true, true);
    EXPECT_NEAR(CanvasTools::GetParticleSystemTime(sparks), 1, 1e-4);
    const float remaining = CanvasTools::GetFirstParticleRemainingLifetime(sparks);
    EXPECT_NEAR(remaining, 1, 0.05f) << "about halfway through its life";
    // With 1 of 2 seconds left the curve gives 0.5. The start size of 4 is not multiplied in, or
    // the result would be 2.
    EXPECT_NEAR(CanvasTools::GetFirstParticleSize(sparks), remaining / 2, 1e-3) << "it shrinks over its life";
    EXPECT_NEAR(CanvasTools::GetFirstParticleLifetime(sparks), 2, 1e-4);

    // Only the colour is replaced. The alpha stays at the template's hexadecimal 80, which is 128
    // / 255, or about 0.502.
    CanvasTools::SetParticleSystemStartColor(sparks, Color::red());
    EXPECT_EQ(root->main->startColor, Color::red().WithAlpha(root->main->startColor.a));
    EXPECT_NEAR(root->main->startColor.a, 0.5f, 0.01f);
    // Set through the root object and read from the child's system, to show that the helper goes
    // down the tree.
    CanvasTools::SetParticleSystemSimulationSpeed(sparks, 3);
    EXPECT_EQ(child->main->simulationSpeed, 3);
    CanvasTools::PauseParticleSystem(sparks);
    EXPECT_TRUE(child->isPaused());
    CanvasTools::PlayParticleSystems(sparks, true);
    EXPECT_FALSE(root->isPaused());
    EXPECT_NEAR(root->time(), 0, 1e-4) << "a restart begins again";
}

TEST(CanvasToolsTest, TextsMeasureInGeneratorPixels) {
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Text> text = AddElement<Text>(root, "Text", {0, 0, 400, 100});
    text->setFontSize(20);
    const float one = CanvasTools::GetTextPreferredWidth(text, "字");
    EXPECT_GT(one, 10);
    EXPECT_NEAR(CanvasTools::GetTextPreferredWidth(text, "字字字"), 3 * one, 1);
    EXPECT_GT(CanvasTools::GetTextPreferredHeight(text, "字\n字"),
              1.5f * CanvasTools::GetTextPreferredHeight(text, "字"));

    EXPECT_EQ(CanvasTools::GetTextLastCharCursorPos(text), Vector2()) << "no text";
    text->setText("字字");
    // The rectangle is 400 wide with its pivot in the middle, so its left edge is at -200. The
    // last of two characters starts one width further: at a width of 20 that would be -180.
    const Vector2 cursor = CanvasTools::GetTextLastCharCursorPos(text);
    EXPECT_NEAR(cursor.x, -200 + one, 1) << "the left edge of the last character, from the pivot";
    EXPECT_GT(cursor.y, 0) << "halfway down the first line of an upper-left text";
}

TEST(CanvasDepthTest, ASortingLayerThatDoesNotExistIsNamedOnce) {
    const LogCapture log;
    const Ref<SceneObject> root = MakeCanvas();
    // Each case holds a layer name, whether the view is UI, and the number of errors expected. The
    // log is shared by the cases, so the text counted includes both the view's name and the quoted
    // layer, which keeps them apart.
    for (const auto& [layer, isUI, errors] : {std::tuple{"TopLayer", true, 0}, {"Top", true, 1}, {"Top", false, 1}}) {
        const Ref<SceneObject> view = Child(root, Format("View{0}", isUI));
        const Ref<CanvasDepth> depth = view->AddComponent<CanvasDepth>();
        depth->SetLayerAndOrder(layer, 3, isUI);
        // Several frames pass so that an error repeated per frame would show up as a count above
        // 1.
        StepFrames(3);
        EXPECT_EQ(log.Count(Format("[CanvasDepth] {0} asks for the sorting layer \"{1}\"", view->name(), layer)),
                  errors)
            << layer << isUI;
        // The order is applied even when the layer's name is unknown.
        if (isUI)
            EXPECT_EQ(view->GetComponent<Canvas>()->sortingOrder, 3);
        DestroyImmediate(view);
    }
}

TEST(CanvasToolsTest, AScreenShotCopiesARectangleOfTheFrame) {
    Screen::SetSize(200, 100);
    MakeCamera("Camera");
    const Ref<SceneObject> root = MakeCanvas();
    AddElement<Image>(root, "Red", {0, 0, 100, 100})->setColor(Color::red());
    Ref<Texture2D> shot;
    // Red covers x from 0 to 100 and the shot takes x from 50 to 150, so its left half is red and
    // its right half black. The callback fills shot when the frame ends, so shot must outlive that
    // frame and is still null right after the call.
    CanvasTools::ScreenShot({50, 0, 100, 50}, [&](Ref<Texture2D> texture) { shot = std::move(texture); });
    EXPECT_EQ(shot, nullptr);
    StepFrames();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 100);
    EXPECT_EQ(shot->height(), 50);
    EXPECT_TRUE(Shows(shot, {0.25f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(shot, {0.75f, 0.5f}, Color::black()));

    // A rectangle that no texture can hold is refused at once: at the end of the frame no one would hear of it.
    constexpr float nothing = std::numeric_limits<float>::quiet_NaN(), endless = std::numeric_limits<float>::infinity();
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    // The last pair is finite and positive but far too large.
    for (const auto& [width, height] :
         {std::pair{0.0f, 10.0f}, {10.0f, -10.0f}, {nothing, nothing}, {endless, 10.0f}, {10.0f, 1e9f}}) {
        int calls = 0;
        EXPECT_THROW(CanvasTools::ScreenShot({0, 0, width, height}, [&](Ref<Texture2D>) { ++calls; }), ArgumentError)
            << width << " by " << height;
        // A frame passes after the throw to show that no capture was left queued.
        StepFrames();
        EXPECT_EQ(calls, 0);
    }
}

} // namespace
} // namespace Vesk
