/*
 * Renders one canvas holding an image, a mask, a filled bar and a text, then checks colours in the
 * captured frame rather than meshes or layout. The elements sit side by side, so a probe point
 * belongs to a single feature. Picture steps the frames before it captures, and At turns pixel
 * positions into the fractions of the screen that the colour checks take.
 */
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/Text.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "support/CanvasFixture.h"
#include "support/Pictures.h"

#include <cstdlib>

namespace Vesk {
namespace {

using namespace Testing;

/// Draws the frame, and keeps it where VESK_PICTURES names a folder, to be looked at.
Ref<Texture2D> Picture(const std::string& name) {
    StepFrames();
    if (const char* folder = std::getenv("VESK_PICTURES"))
        Graphics::SaveScreenshot(std::string(folder) + "/" + name + ".png");
    return Graphics::Capture();
}

Vector2 At(Vector2 pixel) {
    return {pixel.x / float(Screen::width()), pixel.y / float(Screen::height())};
}

TEST(CanvasPictureTest, ImagesMasksAndTextsReachThePixels) {
    Screen::SetSize(320, 180);
    MakeCamera("Camera", Color::black());
    const Ref<SceneObject> root = MakeCanvas();
    const Ref<Image> red = AddElement<Image>(root, "Red", {10, 10, 60, 40});
    red->setColor(Color::red());

    const Ref<Image> window = AddElement<Image>(root, "Window", {100, 10, 40, 40});
    window->sceneObject()->AddComponent<Mask>()->showMaskGraphic = false;
    // Reaches 20 units past the window on each side, spanning x 80 to 160 around the window's 100
    // to 140. The probe at x 95 is thus inside this image but outside the mask, and must stay
    // black.
    AddElement<Image>(window->sceneObject(), "Clipped", {-20, -20, 80, 80})->setColor(Color::green());

    const Ref<Image> bar = AddElement<Image>(root, "Bar", {160, 10, 100, 20});
    bar->setColor(Color::blue());
    bar->setKind(Image::Kind::Filled);
    bar->setFill(Image::Fill::Left);
    // Half of 100 units starting at x 160 ends at x 210, so x 180 is blue and x 240 is background.
    bar->setFillAmount(0.5f);

    const Ref<Text> text = AddElement<Text>(root, "Text", {10, 80, 300, 60});
    text->setFontSize(32);
    text->setText("加载中 Loading");

    const Ref<Texture2D> picture = Picture("canvas");
    EXPECT_TRUE(Shows(picture, At({40, 30}), Color::red()));
    EXPECT_TRUE(Shows(picture, At({120, 30}), Color::green()));
    EXPECT_TRUE(Shows(picture, At({95, 30}), Color::black()));
    EXPECT_TRUE(Shows(picture, At({180, 20}), Color::blue()));
    EXPECT_TRUE(Shows(picture, At({240, 20}), Color::black()));
    // Glyph shapes depend on the font, so bright pixels are counted over the 300 by 60 text area
    // instead of probing single points.
    int lit = 0;
    for (int y = 80; y < 140; ++y)
        for (int x = 10; x < 310; ++x)
            lit += picture->GetPixel(x, y).r > 0.5f;
    EXPECT_GT(lit, 300);
}

} // namespace
} // namespace Vesk
