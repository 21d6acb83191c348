#include "ui/tools/CanvasTools.h"

#include "platform/canvas/Button.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "ui/tools/CanvasDepth.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name) {
    const Ref<SceneObject> child = SceneObject::Create(std::move(name));
    child->transform()->SetParent(parent->transform(), false);
    return child;
}

TEST(CanvasToolsTest, ChildrenAreFoundDepthFirstAndMissingOnesAreLogged) {
    const Ref<SceneObject> root = SceneObject::Create("Root");
    const Ref<SceneObject> first = Child(root, "First");
    const Ref<SceneObject> deep = Child(first, "x");
    Child(root, "x");
    EXPECT_EQ(CanvasTools::GetChildByName("x", root), deep);
    EXPECT_EQ(CanvasTools::FindChild(root, "First/x"), deep);
    EXPECT_TRUE(CanvasTools::IsChild(root->transform(), root->transform()));
    EXPECT_TRUE(CanvasTools::IsChild(root->transform(), deep->transform()));
    EXPECT_FALSE(CanvasTools::IsChild(deep->transform(), root->transform()));
    EXPECT_FALSE(CanvasTools::IsChild(nullptr, root->transform()));
    EXPECT_EQ(CanvasTools::GetRoot(deep), root);

    const LogCapture log;
    EXPECT_EQ(CanvasTools::GetChildByName("y", root), nullptr);
    EXPECT_EQ(CanvasTools::FindChild(nullptr, "a/b"), nullptr);
    EXPECT_EQ(CanvasTools::FindComponentsInChild("NoSuchClass", root, true).size(), 0);
    EXPECT_EQ(log.Count("Root can't find y"), 1);
    EXPECT_EQ(log.Count("CanvasTools.FindChild parent is null (a/b)"), 1);
    EXPECT_EQ(log.Count("No Such Type NoSuchClass"), 1);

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

    for (const char* name : {"Image", "UI.Image", "Stage.UI.Image"})
        EXPECT_EQ(CanvasTools::GetTypeFromAssembly(name).get(), &TypeOf<Image>()) << name;
    EXPECT_EQ(CanvasTools::GetTypeFromAssembly("Transform").get(), &TypeOf<Transform>());
    EXPECT_EQ(CanvasTools::GetTypeFromAssembly("Brenn.Plugins.UI.CanvasDepth").get(), &TypeOf<CanvasDepth>());
    EXPECT_EQ(CanvasTools::GetTypeFromEngineModule("Image"), nullptr);

    EXPECT_EQ(CanvasTools::FindInChild("Image", root, "Image"), image);
    const Ref<Component> depth = CanvasTools::AddMissingComponent(image->sceneObject(), "Brenn.Plugins.UI.CanvasDepth");
    EXPECT_EQ(CanvasTools::AddMissingComponent(image->sceneObject(), "CanvasDepth"), depth);
    EXPECT_THROW(CanvasTools::AddComponent(root, "NoSuchClass"), ArgumentError);
}

TEST(CanvasToolsTest, ChildrenTakeTheParentsLayerAndALayerCanSkipItsOwn) {
    const Ref<SceneObject> parent = SceneObject::Create("Parent");
    parent->setLayer(5);
    const Ref<SceneObject> prefab = SceneObject::Create("Prefab");
    prefab->transform()->setLocalPosition({1, 2, 3});
    prefab->transform()->setLocalScale({2, 2, 2});

    const Ref<SceneObject> reset = CanvasTools::AddChild(parent, prefab, true);
    EXPECT_EQ(reset->transform()->localPosition(), Vector3());
    EXPECT_EQ(reset->transform()->localScale(), Vector3::one());
    EXPECT_EQ(reset->layer(), 5);
    EXPECT_EQ(CanvasTools::AddChild(parent, prefab, false)->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(CanvasTools::AddChild(parent)->transform()->parent(), parent->transform());

    const Ref<SceneObject> kept = reset;
    kept->setLayer(7);
    const Ref<SceneObject> below = Child(kept, "Below");
    CanvasTools::SetLayerWithIgnore(parent, 3, 7);
    EXPECT_EQ(parent->layer(), 3);
    EXPECT_EQ(kept->layer(), 7);
    EXPECT_EQ(below->layer(), 3);
    CanvasTools::SetChildLayer(parent->transform(), 9);
    EXPECT_EQ(parent->layer(), 3);
    EXPECT_EQ(kept->layer(), 9);

    CanvasTools::Destroy(kept);
    EXPECT_EQ(kept->transform()->parent(), nullptr);
    StepFrames();
    EXPECT_FALSE(kept);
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
    const Ref<RectTransform> inner = AddElement<RectTransform>(canvas, "Inner", {400, 300, 100, 100});
    StepFrames();
    EXPECT_TRUE(CanvasTools::IsContainUI(outer, inner));
    EXPECT_FALSE(CanvasTools::IsContainUI(inner, outer));
    EXPECT_TRUE(CanvasTools::ContainScreenPoint({450, 350}, inner->sceneObject(), nullptr));
    EXPECT_FALSE(CanvasTools::ContainScreenPoint({350, 350}, inner->sceneObject(), nullptr));
    EXPECT_LT(Vector2::Distance(CanvasTools::ScreenPointToUIPoint({450, 350, 0}, inner), {0, 0}), 0.01f);
    EXPECT_LT(Vector2::Distance(CanvasTools::ScreenPointToUIPoint({0, 0, 0}), {-400, -300}), 0.01f);
}

TEST(CanvasToolsTest, AScreenShotCopiesARectangleOfTheFrame) {
    Screen::SetSize(200, 100);
    MakeCamera("Camera");
    const Ref<SceneObject> root = MakeCanvas();
    AddElement<Image>(root, "Red", {0, 0, 100, 100})->setColor(Color::red());
    Ref<Texture2D> shot;
    CanvasTools::ScreenShot({50, 0, 100, 50}, [&](Ref<Texture2D> texture) { shot = std::move(texture); });
    EXPECT_EQ(shot, nullptr);
    StepFrames();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 100);
    EXPECT_EQ(shot->height(), 50);
    EXPECT_TRUE(Shows(shot, {0.25f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(shot, {0.75f, 0.5f}, Color::black()));
}

} // namespace
} // namespace Vesk
