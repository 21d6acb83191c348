/*
 * Renders scenes through materials whose shaders read what the renderer provides, such as the
 * shadow map, a stencil value or a lightmap, so that a wrong binding shows as a wrong colour. The
 * fixture makes the screen and a camera with a blue background before each test, and blue
 * therefore means that nothing was drawn there. The screen is twice as wide as high, and the
 * expected colours fit a view from -2 to 2 across and -1 to 1 upwards: point 0.25 lies at -1 and
 * point 0.75 at 1.
 */
#include "platform/device/Screen.h"
#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/LightmapSettings.h"
#include "platform/scene/ManualFrames.h"
#include "support/Pictures.h"

namespace Vesk {
namespace {

using namespace Testing;

/// Shadows, stencils, lightmaps and overlays, each seen in the pixels of a 64 by 32 screen.
class SceneFeaturesTest : public testing::Test {
protected:
    SceneFeaturesTest() {
        Screen::SetSize(64, 32);
        MakeCamera("Main", Color::blue());
    }

    // The fragment is only the body of main, and the declarations stand before both the vertex and
    // the fragment half. The vertex half hands on the position in the world and the mesh's uv. The
    // description must hold at least one JSON member, since a comma precedes it.
    static Ref<Material> Paint(const std::string& description, const std::string& declarations,
                               const std::string& fragment) {
        return New<Material>(New<Shader>(R"({"name": "Test", )" + description + "}\n#glsl\n" + declarations +
                                         "\nvarying vec3 world;\nvarying vec2 uv;\n#ifdef VERTEX\nvoid main() {\n"
                                         "    world = (_ObjectToWorld * vec4(inPosition, 1.0)).xyz;\n"
                                         "    uv = inUv;\n    gl_Position = ObjectToClip(inPosition);\n}\n"
                                         "#else\nvoid main() { " +
                                         fragment + " }\n#endif\n"));
    }

    static Ref<Texture2D> Frame() {
        StepFrames();
        return Graphics::Capture();
    }
};

TEST_F(SceneFeaturesTest, ADirectionalLightsShadowMapDarkensWhatLiesBehindACaster) {
    const Ref<Light> light = SceneObject::Create("Sun")->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = LightShadows::Hard;
    light->shadowStrength = 0.75f;
    // The buffer runs at the light's event after its shadow map, so a marker of 1 after a frame
    // tells that the map was made, even when no shadow can be seen.
    const int marker = Shader::PropertyToID("_AfterShadow");
    const Ref<CommandBuffer> after = New<CommandBuffer>();
    after->SetGlobalFloat(marker, 1);
    light->commandBuffers.Add(LightEvent::AfterShadowMap, after);

    const Ref<MeshRenderer> receiver = MakeSquare({0, 0, 0}, 4, Color::white());
    // The shader compares its own depth, as the light sees it, with the nearest depth in the map.
    // The margin of 0.001 keeps rounding from putting a surface behind itself. Hidden points get 1
    // less the strength: 1 - 0.75 = 0.25.
    receiver->setSharedMaterial(Paint(R"("queue": 2000)",
                                      "uniform sampler2D _ShadowMap;\nuniform mat4 _WorldToShadow;\n"
                                      "uniform vec4 _ShadowParams;",
                                      "vec4 at = _WorldToShadow * vec4(world, 1.0);\n"
                                      "    bool hidden = at.z - 0.001 > texture(_ShadowMap, at.xy).r;\n"
                                      "    outColor = vec4(vec3(hidden ? 1.0 - _ShadowParams.x : 1.0), 1.0);"));
    // Only its shadow shows.
    MakeSquare({-1, 0, -2}, 1, Color::red())->shadowCastingMode = ShadowCastingMode::ShadowsOnly;

    const Ref<Texture2D> picture = Frame();
    // The caster is centred at -1 across, which is point 0.25. Were it drawn itself, that point
    // would be red and not grey.
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, {0.25f, 0.25f, 0.25f}));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::white()));
    EXPECT_EQ(Shader::GetGlobalFloat(marker), 1);

    // At no strength the map is still made, and darkens nothing.
    light->shadowStrength = 0;
    // The marker still holds 1 from the first frame, so it is cleared for the second to prove
    // anything.
    Shader::SetGlobalFloat(marker, 0);
    EXPECT_TRUE(Shows(Frame(), {0.25f, 0.5f}, Color::white()));
    EXPECT_EQ(Shader::GetGlobalFloat(marker), 1);
}

TEST_F(SceneFeaturesTest, AStencilFromIntegerPropertiesMasksALaterDraw) {
    const Ref<MeshRenderer> mask = MakeSquare({-1, 0, 0}, 1, Color::white());
    // The stencil settings are names of properties here, and their numbers come from the
    // material's integers set below. With a colour mask of 0 the square leaves its mark in the
    // stencil and none in the picture.
    mask->setSharedMaterial(
        Paint(R"("queue": 2000, "passes": [{"colorMask": 0, "stencilRef": "_Stencil", "stencilComp": "_StencilComp",
                 "stencilPass": "_StencilOp"}])",
              "", "outColor = vec4(1.0);"));
    mask->sharedMaterial()->SetInt("_Stencil", 3);
    mask->sharedMaterial()->SetInt("_StencilComp", int(CompareFunction::Always));
    mask->sharedMaterial()->SetInt("_StencilOp", int(StencilOp::Replace));
    // Queue 2001 puts this draw after the mask's 2000, which it needs, as the stencil must be
    // written before it is compared. It covers the whole view and lies nearer than the mask, so
    // the stencil alone decides where it shows.
    const Ref<MeshRenderer> masked = MakeSquare({0, 0, -1}, 4, Color::red());
    masked->setSharedMaterial(Paint(R"("queue": 2001, "passes": [{"stencilRef": 3, "stencilComp": "Equal"}])", "",
                                    "outColor = vec4(1.0, 0.0, 0.0, 1.0);"));

    const Ref<Texture2D> picture = Frame();
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::blue()));
    // Point 0.1 is -1.6 in the scene, just outside the mask's span of -1.5 to -0.5.
    EXPECT_TRUE(Shows(picture, {0.1f, 0.5f}, Color::blue()));
}

TEST_F(SceneFeaturesTest, ARendererReadsItsLightmapAndWhiteWithoutOne) {
    const Ref<LightmapData> baked = New<LightmapData>();
    baked->lightmapColor = New<Texture2D>(1, 1);
    baked->lightmapColor->SetPixel(0, 0, {0, 1, 0, 1});
    baked->lightmapColor->Apply();
    // The empty first entry makes the index count: the lit square asks for entry 1, and a list
    // with a null in it must be accepted.
    LightmapSettings::lightmaps = {nullptr, baked};
    const Ref<Material> material = Paint(R"("queue": 2000)", "uniform sampler2D _Lightmap;\nuniform vec4 _Lightmap_ST;",
                                         "outColor = texture(_Lightmap, uv * _Lightmap_ST.xy + _Lightmap_ST.zw);");
    const Ref<MeshRenderer> lit = MakeSquare({-1, 0, 0}, 1, Color::white());
    lit->setSharedMaterial(material);
    lit->lightmapIndex = 1;
    // Both squares share one material, so the lightmap has to be bound for each renderer and not
    // for the material. This one sets no index and must read white, not its neighbour's green.
    MakeSquare({1, 0, 0}, 1, Color::white())->setSharedMaterial(material);

    const Ref<Texture2D> picture = Frame();
    EXPECT_TRUE(Shows(picture, {0.25f, 0.5f}, Color::green()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.5f}, Color::white()));
    // The list is static and would carry over into later tests. The checks above do not end the
    // test when they fail, so this line is still reached.
    LightmapSettings::lightmaps.clear();
}

/// Draws one square onto the screen, in pixels from the bottom left.
class SquareOverlay final : public DrawSource {
public:
    // The material is stored before drawing starts, so a request for the overlay finds it set.
    explicit SquareOverlay(Ref<Material> material) : _material(std::move(material)) { StartDrawing(); }

    void SubmitOverlay(DrawList& draws) override {
        // The quad is one unit wide about its centre. Scaled by 16 and moved by 8, it covers
        // pixels 0 to 16 both ways.
        draws.push_back({.mesh = Mesh::quad(),
                         .material = _material,
                         .matrix = Matrix4x4::TRS({8, 8, 0}, {}, {16, 16, 1}),
                         .sortingOrder = 1});
    }

private:
    Ref<Material> _material;
};

TEST_F(SceneFeaturesTest, OverlaysDrawOverEveryCameraInPixels) {
    MakeSquare({0, 0, 0}, 4, Color::red());
    const Ref<Material> green = New<Material>(Shader::unlit());
    green->setColor(Color::green());
    // The overlay has to stay alive until the frame has been captured.
    const SquareOverlay overlay(green);

    const Ref<Texture2D> picture = Frame();
    // Pixel 4 lies inside the square and pixel 20 outside it, to the right and then above.
    // Dividing by 64 and 32 turns pixels into fractions of the picture.
    EXPECT_TRUE(Shows(picture, {4.0f / 64, 4.0f / 32}, Color::green()));
    EXPECT_TRUE(Shows(picture, {20.0f / 64, 4.0f / 32}, Color::red()));
    EXPECT_TRUE(Shows(picture, {4.0f / 64, 20.0f / 32}, Color::red()));
}

} // namespace
} // namespace Vesk
