#include "ui/widgets/UIEraserTexture.h"

#include "platform/canvas/RectGeometry.h"
#include "support/CanvasFixture.h"
#include "ui/widgets/UEventListener.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

class UIEraserTextureTest : public testing::Test {
protected:
    float Cover(int x, int y) const { return eraser->GetTexturePixels()[x + y * eraser->texture()->height()].r; }

    const Ref<Image> card = AddElement<Image>(MakeCanvas(), "Card", {0, 0, 200, 200});
    const Ref<UIEraserTexture> eraser = card->sceneObject()->AddComponent<UIEraserTexture>();
};

TEST_F(UIEraserTextureTest, AReplayedDragClearsTheCoverAlongItsPath) {
    eraser->Reset(10, 10, 1);
    // What the game's script does with the drags of the card.
    UEventListener::Get(card->sceneObject())->onDrag = [&](Ref<SceneObject>, Ref<PointerEvent> event) {
        Vector2 local;
        RectGeometry::ScreenToLocal(card->rectTransform(), event->position, nullptr, local);
        eraser->Erase(local.x / 200 + 0.5f, local.y / 200 + 0.5f, 200, 200, 8, 8);
    };
    InputFeed::Press(0, {20, 100});
    StepFrames(1);
    for (float x = 30; x <= 180; x += 10) {
        InputFeed::Move(0, {x, 100});
        StepFrames(1);
    }
    InputFeed::Release(0);
    StepFrames(2);
    EXPECT_EQ(Cover(32, 32), 0);
    EXPECT_EQ(Cover(50, 30), 0);
    EXPECT_EQ(Cover(32, 40), 1);
    EXPECT_EQ(Cover(2, 32), 1);
    EXPECT_EQ(Cover(32, 10), 1);
}

// A card set up under a hidden screen, before it first woke, had no mask yet and refused as if destroyed.
TEST(UIEraserTextureHiddenTest, ACardSetUpUnderAHiddenScreenKeepsItsCover) {
    const Ref<SceneObject> screen = AddElement<RectTransform>(MakeCanvas(), "Screen")->sceneObject();
    screen->SetActive(false);
    const Ref<UIEraserTexture> eraser =
        AddElement<Image>(screen, "Card")->sceneObject()->AddComponent<UIEraserTexture>();
    eraser->SetTexturePixels(std::vector<Color>(128 * 128, Color(1, 1, 1)), 60, 60);
    eraser->Erase(0.5f, 0.5f, 100, 100, 8, 8);
    screen->SetActive(true);
    StepFrames(1);
    ASSERT_TRUE(eraser->texture());
    EXPECT_EQ(eraser->texture()->width(), 128);
    EXPECT_EQ(eraser->GetTexturePixels()[64 + 64 * 128].r, 0);
    EXPECT_EQ(eraser->GetTexturePixels()[2 + 2 * 128].r, 1);
    eraser->DestroyTexture();
    EXPECT_THROW(eraser->Reset(10, 10, 1), MissingObjectError);
}

// A card that a script set before it gave the card its image still shows its mask on the image once it wakes, though
// the script does not set it again.
TEST(UIEraserTextureHiddenTest, ACardSetBeforeItHadItsImageShowsItsMaskOnceAwake) {
    const Ref<SceneObject> card = AddElement<RectTransform>(MakeCanvas(), "Card")->sceneObject();
    card->SetActive(false);
    const Ref<UIEraserTexture> eraser = card->AddComponent<UIEraserTexture>();
    eraser->Reset(10, 10, 1);
    const Ref<Image> image = card->AddComponent<Image>();
    image->setMaterial(New<Material>(Shader::Find("UI/Default")));
    card->SetActive(true);
    EXPECT_EQ(image->material()->GetTexture("_RendTex"), eraser->texture());
    eraser->Reset(10, 10, 1);
    EXPECT_EQ(image->material()->GetTexture("_RendTex"), eraser->texture());
}

TEST_F(UIEraserTextureTest, TheMaskGrowsForLargeMapsAndBadPixelListsChangeNothing) {
    eraser->Reset(50, 50, 1);
    EXPECT_EQ(eraser->texture()->width(), 64);
    eraser->Reset(51, 10, 1);
    EXPECT_EQ(eraser->texture()->width(), 128);
    EXPECT_FALSE(eraser->UseSmallSize());
    EXPECT_EQ(eraser->GetTexturePixels().size(), 128 * 128);

    EXPECT_THROW(eraser->SetTexturePixels(std::vector<Color>(10), 10, 10), ArgumentError);
    EXPECT_EQ(eraser->texture()->width(), 128);
    eraser->SetTexturePixels(std::vector<Color>(64 * 64, Color::white()), 10, 10);
    EXPECT_TRUE(eraser->UseSmallSize());

    // A brush at the corner is clipped to the mask, and one of height 3 has square corners.
    eraser->Erase(0, 0, 100, 100, 6, 3);
    EXPECT_EQ(Cover(0, 0), 0);
    EXPECT_EQ(Cover(2, 0), 0);
    EXPECT_EQ(Cover(3, 0), 1);
    eraser->Erase(0.5f, 0.5f, 0, 100, 4, 4);
    eraser->DestroyTexture();
    eraser->Erase(0.5f, 0.5f, 100, 100, 4, 4);
    EXPECT_FALSE(eraser->texture());
}

} // namespace
} // namespace Vesk
