/*
 * Checks the helpers of the render core: number sequences, generated meshes, camera rays, cached
 * shader sheets, camera textures and numbered target names. Most expected values can be worked out
 * by hand from the arguments. The shader look-up and the global shader values are shared state, so
 * a test that replaces the look-up must put it back.
 */
#include "core/scene/ShaderUtils.h"
#include "platform/object/ScopeExit.h"
#include "render/RenderFixture.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "support/LogCapture.h"

namespace Vesk {
namespace {

using namespace Testing;
using Utilities = UltraRuntimeUtilities;

// The digits of the index are mirrored behind the point: 3 is 11 in base 2 and gives 0.11, which
// is 0.75, and 5 is 101 and gives 0.625. Index 0 has no digits, so even radix 0 gives 0. For other
// indices, radix 1 would never shrink the index and radix 0 would divide by zero, so both throw.
TEST(UtilitiesTest, HaltonSequencesAndTheirBadRadixes) {
    EXPECT_FLOAT_EQ(Utilities::GetHaltonSeq(3, 2), 0.75f);
    EXPECT_FLOAT_EQ(Utilities::GetHaltonSeq(5, 2), 0.625f);
    EXPECT_FLOAT_EQ(Utilities::GetHaltonSeq(2, 3), 2.0f / 3);
    EXPECT_EQ(Utilities::GetHaltonSeq(0, 0), 0);
    EXPECT_THROW(Utilities::GetHaltonSeq(1, 1), ArgumentError);
    EXPECT_THROW(Utilities::GetHaltonSeq(4, 0), ArgumentError);
    EXPECT_FLOAT_EQ(Utilities::Exp2(3), 8);
}

TEST(UtilitiesTest, MeshGenerators) {
    const Ref<Mesh> cells = Utilities::GenQuadMeshFrame({{0, 1, 0}, {2, 1, 0}}, 2);
    // The two cells touch, so they share two of their eight corners. Their lines are not shared: 2
    // cells by 4 lines by 2 ends make 16 indices.
    EXPECT_EQ(cells->vertexCount(), 6);
    EXPECT_EQ(cells->GetIndices(0).size(), 16u);
    EXPECT_EQ(cells->GetTopology(0), MeshTopology::Lines);
    EXPECT_THROW(Utilities::GenQuadMeshFrame({}, 1), RangeError);
    // Cells of no size, or too small for the spread of the positions, are points, with four lines each.
    for (const float scale : {0.0f, 1e-30f}) {
        const Ref<Mesh> points = Utilities::GenQuadMeshFrame({{0, 1, 0}, {2, 1, 0}, {-3, 1, -3e4f}}, scale);
        SCOPED_TRACE(scale);
        EXPECT_EQ(points->GetIndices(0).size(), 24u);
        for (const Vector3& vertex : points->vertices())
            EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.z)) << vertex.ToString();
    }

    const Ref<Mesh> grid = Utilities::GenLineGridMeshFrame({{0, 0, 0}, {4, 0, 0}}, 2);
    // Unlike the line cells above, each square keeps four vertices of its own, here with two
    // triangles each.
    EXPECT_EQ(grid->vertexCount(), 8);
    EXPECT_EQ(grid->triangles().size(), 12u);
    // The corners nearest the middle fall least.
    const auto falloff = grid->uv2();
    // The middle is at x 2. The nearest corners, at x 1 and z 1 or -1, are the root of 2 away, and
    // the farthest, at x -1, the root of 10. The falloff is 1 minus the distance over the farthest
    // one, so it ends at 0.
    EXPECT_FLOAT_EQ(falloff[2].x, 1 - std::sqrt(2.0f) / std::sqrt(10.0f));
    EXPECT_FLOAT_EQ(std::ranges::min(falloff, {}, &Vector2::x).x, 0);
    EXPECT_THROW(Utilities::GenLineGridMeshFrame({{0, 0, 0}}, 1), RangeError);

    const Ref<Mesh> frame = Utilities::GenFrameMesh(Mesh::quad());
    EXPECT_EQ(frame->GetIndices(0).size(), 12u);
}

TEST(UtilitiesTest, TheViewPortRayPointsAtTheFarCorners) {
    const Ref<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
    camera->fieldOfView = 90;
    camera->farClipPlane = 10;
    camera->setAspect(2);
    const Matrix4x4 rays = Utilities::GetViewPortRay(*camera);
    // At 90 degrees the half height equals the distance, 10, and an aspect of 2 makes the half
    // width 20. Row 0 is the lower left corner and row 3 the upper right.
    EXPECT_LT(Vector3::Distance(rays.GetRow(0).xyz(), {-20, -10, 10}), 1e-4f);
    EXPECT_LT(Vector3::Distance(rays.GetRow(3).xyz(), {20, 10, 10}), 1e-4f);
    EXPECT_EQ(rays.Get(1, 3), 0);
}

TEST(UtilitiesTest, WithoutTheUberShaderEveryFrameStopsWithTheShadersName) {
    // Earlier tests of the same process may have loaded the shader, which then stays found while it lives.
    ShaderUtils::SetShaderFind(
        [](const std::string& name) { return name == Utilities::uberShaderName ? nullptr : Shader::Find(name); });
    // The guard restores the look-up however the test ends, as the replacement would outlive it.
    const ScopeExit findAgain([] { ShaderUtils::SetShaderFind({}); });
    const LogCapture log;
    SceneObject::Create()->AddComponent<UltraRenderPipeline>();
    StepFrames(3);
    EXPECT_EQ(log.Count("Invalid shader (Hidden/Q5/Lumo-ToonURP/Lumo_Uber)"), 3);
}

class SheetTest : public RenderFixture {};

TEST_F(SheetTest, ASheetIsCachedWithWhatItsUsersLeftAndAMissingShaderIsRefusedEachTime) {
    const Ref<UltraPropertySheetFactory> factory = New<UltraPropertySheetFactory>();
    const Ref<PropertySheet> blur = factory->Get(Utilities::blurShaderName);
    blur->EnableKeyword("WIDE");
    EXPECT_EQ(factory->Get(Utilities::blurShaderName), blur);
    EXPECT_TRUE(blur->material->IsKeywordEnabled("WIDE"));
    EXPECT_EQ(blur->material->name(), "UltraRenderPipeline - Lumo_Blur");
    // The second attempt shows that a failed look-up is not cached as an empty sheet.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            factory->Get("Hidden/Nowhere");
            ADD_FAILURE();
        } catch (const ArgumentError& error) {
            EXPECT_STREQ(error.what(), "Invalid shader (Hidden/Nowhere)");
        }
    }
    factory->Dispose();
    // The test still holds the sheet, but disposing of the factory takes its material away.
    EXPECT_FALSE(blur->material);
}

TEST_F(SheetTest, TheBlurReadsAGlobalRadiusWhenItsBlockHasNone) {
    const Ref<Texture2D> halves = New<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            halves->SetPixel(x, y, Color::red());
    halves->Apply();
    const Ref<RenderTexture> blurred = New<RenderTexture>(8, 8, 0);
    const Ref<Material> up = New<Material>(Shader::Find(Utilities::blurShaderName));
    for (const float radius : {0.0f, 2.0f}) {
        Shader::SetGlobalFloat(LumoUniforms::_BlurRadius, radius);
        Graphics::Blit(halves, blurred, up, 1);
        // Column 3 is the last red one, so radius 0 leaves it red and radius 2 mixes in the
        // columns beyond the edge.
        const float red = Graphics::Capture(blurred)->GetPixel(3, 4).r;
        EXPECT_TRUE(radius == 0 ? red > 0.99f : red < 0.9f) << radius << ": " << red;
    }
}

TEST_F(SheetTest, CameraTexturesScaleAndFreeTheirStorage) {
    const Ref<Camera> camera = MakeCamera("Hidden");
    UltraCameraTexture texture;
    texture.SetCameraTexture(camera, 0.5f, 1001, 64, UltraRPTextureFormat::WarFogTexture, false);
    // Half of 1001 is cut down to 500. Further down, a scale of 1.5 counts as 1, so 100 stays 100.
    EXPECT_EQ(texture.GetRenderTexture()->width(), 500);
    EXPECT_EQ(texture.GetRenderTexture()->format(), RenderTextureFormat::R8);
    EXPECT_TRUE(texture.GetRenderTexture()->IsCreated());
    const Ref<RenderTexture> first = texture.GetRenderTexture();
    texture.SetCameraTexture(camera, 1.5f, 100, 64, UltraRPTextureFormat::ReflectionTexture, true);
    EXPECT_EQ(camera->targetTexture()->width(), 100);
    EXPECT_EQ(camera->targetTexture()->depth(), 16);
    EXPECT_EQ(camera->targetTexture()->antiAliasing(), 4);
    texture.CleanUp();
    EXPECT_FALSE(texture.valid);
    EXPECT_FALSE(texture.GetRenderTexture());
    // The camera still refers to the texture after CleanUp, but its storage is gone.
    EXPECT_FALSE(camera->targetTexture()->IsCreated());
    // Neither is in the pool: a new loan of the same kind is another texture.
    EXPECT_NE(RenderTexture::GetTemporary(first->descriptor()), first);
}

TEST(TargetPoolTest, NumbersItsIdsAndStartsOver) {
    UltraTargetPool pool;
    EXPECT_EQ(pool.Get(), Shader::PropertyToID("_TargetPool1"));
    EXPECT_EQ(pool.Get(3), Shader::PropertyToID("_TargetPool3"));
    // Asking for number 3 does not move the counter, so the next free number is 2. After Reset the
    // numbers start at 0, not at 1 as in a new pool.
    EXPECT_EQ(pool.Get(), Shader::PropertyToID("_TargetPool2"));
    pool.Reset();
    EXPECT_EQ(pool.Get(), Shader::PropertyToID("_TargetPool0"));
}

} // namespace
} // namespace Vesk
