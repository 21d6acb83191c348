#include "ui/widgets/UIGlichImage.h"

#include "platform/assets/Resources.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

TEST(UIGlichImageTest, VerticesCarryTheirCornerAndTheMaterialItsValues) {
    const Ref<UIGlichImage> image = AddElement<UIGlichImage>(MakeCanvas(), "Glitch");
    image->setMaterial(New<Material>(Graphic::defaultMaterial()));
    image->weight = 0.5f;
    image->SetAllDirty();
    StepFrames(1);
    std::vector<std::pair<int, int>> corners;
    for (const UIVertex& vertex : image->mesh().vertices)
        corners.emplace_back(vertex.color.r, vertex.color.g);
    EXPECT_THAT(corners,
                testing::ElementsAre(std::pair(0, 0), std::pair(0, 255), std::pair(255, 255), std::pair(255, 0)));
    EXPECT_EQ(image->material()->GetFloat("_Weight"), 0.5f);
}

// A layout may list a curve's keys from the last, and the scripts that evaluated it got its end value throughout.
TEST(UIGlichImageTest, CurvesOfALayoutListedOutOfOrderAreTakenInOrder) {
    Pack({{"builtin.ab/Curves.template", R"({"components": [{"$type": "UIAnimationCurve",
        "positionCurve": {"keys": [[1, 10, 10, 10], [0, 0, 10, 10]]},
        "commonCurve": {"keys": [[2, 0, 0, 0], [0, 0, 0, 0], [1, 1, 0, 0]]}}]})"}});
    const auto curves = Instantiate(Resources::Load<SceneObject>("Curves"))->GetComponent<UIAnimationCurve>();
    EXPECT_FLOAT_EQ(curves->positionCurve->Evaluate(0.5f), 5);
    EXPECT_FLOAT_EQ(curves->commonCurve->Evaluate(1), 1);
    EXPECT_FLOAT_EQ(curves->commonCurve->Evaluate(0.5f), 0.5f);
}

TEST(UIGlichImageTest, AKeywordIsSwitchedOffOnceAndOnlyByWhoSwitchedItOn) {
    const Ref<UIGlichArtImage> art = AddElement<UIGlichArtImage>(MakeCanvas(), "Art");
    const Ref<Material> shared = New<Material>(Graphic::defaultMaterial());
    art->setMaterial(shared);
    shared->EnableKeyword("SCAN_LINE");
    art->useBlock = true;
    art->fade = 0.25f;
    StepFrames(1);
    EXPECT_TRUE(shared->IsKeywordEnabled("BLOCK"));
    EXPECT_EQ(shared->GetFloat("_Fade"), 0.25f);
    EXPECT_TRUE(shared->IsKeywordEnabled("SCAN_LINE")) << "never switched on here, so never off";
    art->useBlock = false;
    StepFrames(1);
    EXPECT_FALSE(shared->IsKeywordEnabled("BLOCK"));
    shared->EnableKeyword("BLOCK");
    StepFrames(1);
    EXPECT_TRUE(shared->IsKeywordEnabled("BLOCK")) << "switched off once only";

    const Ref<UIChannelNoiseAnim> bare = SceneObject::Create()->AddComponent<UIChannelNoiseAnim>();
    StepFrames(1);
    EXPECT_FALSE(bare->NoiseMat());
    const Ref<UIChannelNoiseAnim> noise = art->sceneObject()->AddComponent<UIChannelNoiseAnim>();
    StepFrames(1);
    ASSERT_TRUE(noise->NoiseMat());
    EXPECT_NE(noise->NoiseMat(), shared);
    EXPECT_EQ(art->material(), noise->NoiseMat());
}

// Initialised again, as a script does after the start has, the driver copied its own copy, keywords and all, and then
// never switched off those that it had switched on.
TEST(UIGlichImageTest, ADriverInitialisedAgainKeepsItsCopyAndItsKeywords) {
    const Ref<Image> image = AddElement<Image>(MakeCanvas(), "Noisy");
    const Ref<UIChannelNoiseAnim> noise = image->sceneObject()->AddComponent<UIChannelNoiseAnim>();
    noise->UseBlock = true;
    StepFrames(1);
    const Ref<Material> copy = noise->NoiseMat();
    ASSERT_TRUE(copy && copy->IsKeywordEnabled("BLOCK"));
    noise->Init(nullptr);
    EXPECT_EQ(noise->NoiseMat(), copy);
    EXPECT_EQ(image->material(), copy);
    noise->UseBlock = false;
    StepFrames(1);
    EXPECT_FALSE(image->material()->IsKeywordEnabled("BLOCK"));
}

// A copy of a started driver carries the reference to the copy of the material that its graphic shows: taken for its
// own, both drivers wrote their values into one material, and the two graphics showed whichever wrote last.
TEST(UIGlichImageTest, ACopyOfAStartedDriverDrivesAMaterialOfItsOwn) {
    const Ref<Image> image = AddElement<Image>(MakeCanvas(), "Noisy");
    const Ref<UIChannelNoiseAnim> noise = image->sceneObject()->AddComponent<UIChannelNoiseAnim>();
    noise->UseBlock = true;
    StepFrames(1);
    const Ref<SceneObject> copy = Instantiate(image->sceneObject(), image->transform()->parent());
    const Ref<UIChannelNoiseAnim> copied = copy->GetComponent<UIChannelNoiseAnim>();
    copied->Fade = 0.5f;
    copied->UseBlock = false;
    StepFrames(1);
    ASSERT_TRUE(copied->NoiseMat());
    EXPECT_NE(copied->NoiseMat(), noise->NoiseMat());
    EXPECT_EQ(copy->GetComponent<Image>()->material(), copied->NoiseMat());
    EXPECT_EQ(noise->NoiseMat()->GetFloat("_Fade"), 1);
    EXPECT_TRUE(noise->NoiseMat()->IsKeywordEnabled("BLOCK"));
    EXPECT_EQ(copied->NoiseMat()->GetFloat("_Fade"), 0.5f);
}

// The noise values were not stored: a layout could give none of them, and a copy of a glitching image went back to
// the defaults.
TEST(UIGlichImageTest, ALayoutGivesTheNoiseValuesAndACopyKeepsThem) {
    Pack({{"builtin.ab/Glitch.template", R"({"components": [{"$type": "RectTransform"},
        {"$type": "UIGlichArtRawImage", "fade": 0.5, "useScanLine": true},
        {"$type": "UIChannelNoiseAnim", "Saturation": 0.25, "UseBlock": true}]})"}});
    const Ref<SceneObject> authored = Instantiate(Resources::Load<SceneObject>("Glitch"));
    const Ref<UIGlichArtRawImage> art = authored->GetComponent<UIGlichArtRawImage>();
    EXPECT_EQ(art->fade, 0.5f);
    EXPECT_TRUE(art->useScanLine);
    EXPECT_EQ(art->saturation, 0.85f) << "left out, so as on creation";
    EXPECT_EQ(authored->GetComponent<UIChannelNoiseAnim>()->Saturation, 0.25f);

    art->brightness = 2;
    const Ref<SceneObject> copy = Instantiate(authored);
    EXPECT_EQ(copy->GetComponent<UIGlichArtRawImage>()->brightness, 2);
    EXPECT_EQ(copy->GetComponent<UIGlichArtRawImage>()->fade, 0.5f);
    EXPECT_TRUE(copy->GetComponent<UIChannelNoiseAnim>()->UseBlock);
}

} // namespace
} // namespace Vesk
