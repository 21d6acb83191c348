/*
 * Draws small scenes of squares, lines, cameras and command buffers, and judges them by colours at
 * single points of the captured picture, by the device's counters, or by what is logged or thrown.
 * A test sets up its scene and records its buffers first, then steps the frames, then looks.
 * Points are fractions of the picture from its bottom left. On the square screen the expected
 * colours fit a view from -1 to 1 both ways, so point 0.75 lies at 0.5 in the scene. The device's
 * counters run on from test to test, so they are compared with an earlier reading.
 */
#include "platform/canvas/Image.h"
#include "platform/device/Screen.h"
#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/gles/Device.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/ManualFrames.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

class DrawingTest : public testing::Test {
protected:
    // The fixture is built anew for each test, so a test that resizes the screen need not put the
    // size back. The depth shader further down divides by 64 and relies on this size.
    DrawingTest() { Screen::SetSize(64, 64); }

    // Stepping alone issues no draw calls, as a test below checks; it is the capture that asks for
    // the pixels.
    static Ref<Texture2D> Frame() {
        StepFrames();
        return Graphics::Capture();
    }

    // The buffer is attached while still empty. Callers record into it afterwards, before the
    // frames are stepped, so the camera has to hold this very buffer and not what it contained
    // when it was added.
    static Ref<CommandBuffer> Attach(const Ref<Camera>& camera, CameraEvent event) {
        const Ref<CommandBuffer> buffer = New<CommandBuffer>();
        camera->commandBuffers.Add(event, buffer);
        return buffer;
    }

    // The description is spliced into a JSON object after the name and a comma, so it must be at
    // least one member, without outer braces. The fragment is whole GLSL with its own main that
    // writes outColor; only the vertex half is supplied here.
    static Ref<Material> Paint(const std::string& description, const std::string& fragment) {
        return New<Material>(New<Shader>(R"({"name": "Test", )" + description + "}\n#glsl\n#ifdef VERTEX\n" +
                                         "void main() { gl_Position = ObjectToClip(inPosition); }\n#else\n" + fragment +
                                         "\n#endif\n"));
    }
};

TEST_F(DrawingTest, SortsBlendsAndCulls) {
    MakeCamera("Main", Color::blue())->cullingMask = 1;
    // The half transparent square is made before the red one behind it, so drawing in order of
    // creation would blend it with the wrong colour. Over red, half green gives (0.5, 0.5, 0).
    MakeSquare({0.5f, 0.5f, -1}, 0.5f, {0, 1, 0, 0.5f});
    MakeSquare({0.5f, 0.5f, 0}, 1, Color::red());
    MakeSquare({0.5f, 0.5f, 1}, 1, Color::white());
    // Turned half round, the square shows its back and is culled. The next one is dropped for its
    // layer: a culling mask of 1 admits layer 0 alone, not layer 3. Both places stay blue.
    MakeSquare({-0.5f, 0.5f, 0}, 1, Color::red())->transform()->setEulerAngles({0, 180, 0});
    MakeSquare({-0.5f, -0.5f, 0}, 1, Color::red())->sceneObject()->setLayer(3);
    const Ref<MeshRenderer> outside = MakeSquare({5, 0, 0}, 1, Color::red());
    const Ref<LineRenderer> line = SceneObject::Create()->AddComponent<LineRenderer>();
    line->setSharedMaterial(New<Material>(Shader::unlit()));
    line->setPositionCount(2);
    line->SetPositions({{0, -0.5f, 0}, {1, -0.5f, 0}});
    line->widthMultiplier = 0.2f;

    const Ref<Texture2D> picture = Frame();
    // Point 0.55 is 0.1 in the scene, inside the red square but outside the small green one, which
    // spans 0.25 to 0.75. The white square farther back must not show through.
    EXPECT_TRUE(Shows(picture, {0.55f, 0.55f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {0.75f, 0.75f}, {0.5f, 0.5f, 0}));
    EXPECT_TRUE(Shows(picture, {0.25f, 0.75f}, Color::blue()));
    EXPECT_TRUE(Shows(picture, {0.25f, 0.25f}, Color::blue()));
    // The line runs at height -0.5 with a width of 0.2, so it covers -0.6 to -0.4, and this point
    // lies on its middle.
    EXPECT_TRUE(Shows(picture, {0.75f, 0.25f}, Color::white()));
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(outside->isVisible());
}

// Cameras draw in the order of their depths, and one that is no number at the default depth, as the camera stack
// takes it. Compared as it stood, it was neither below nor above any other, and a camera added after it drew after
// every camera before it, whatever their depths.
TEST_F(DrawingTest, CamerasDrawByDepthAndOneThatIsNoNumberAtTheDefault) {
    for (const auto& [name, depth] : {std::pair{"Three", 3.0f},
                                      {"Unset", std::numeric_limits<float>::quiet_NaN()},
                                      {"One", 1.0f},
                                      {"Below", -1.0f}})
        MakeCamera(name)->depth = depth;
    std::vector<std::string> drawn;
    const Delegate<void(const Ref<Camera>&)> heard = [&](const Ref<Camera>& camera) {
        drawn.push_back(camera->sceneObject()->name());
    };
    Camera::onPostRender += heard;
    // The listener writes to a local vector, so it must be gone before the vector is. Declared
    // last, this guard is destroyed first, however the test ends.
    const ScopeExit stop([&] { Camera::onPostRender -= heard; });
    StepFrames();
    EXPECT_THAT(drawn, testing::ElementsAre("Below", "Unset", "One", "Three"));
}

TEST_F(DrawingTest, ALineWithMorePointsThanMemoryHoldsIsRefusedByItsCount) {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer's allocator may hand out the memory and then run out of it while it is filled";
#endif
    const Ref<LineRenderer> line = SceneObject::Create()->AddComponent<LineRenderer>();
    line->setPositionCount(2);
    try {
        // The refusal must arrive as an Error that names the count; any other exception would pass
        // the handler and fail the test. The line must also keep its two points, so a failed
        // resize changes nothing.
        line->setPositionCount(std::numeric_limits<int>::max());
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("2147483647 points")) << error.what();
    }
    EXPECT_EQ(line->positionCount(), 2);
}

TEST_F(DrawingTest, NothingIsDrawnUntilPixelsAreAskedFor) {
    SceneObject::Create()->AddComponent<Camera>()->backgroundColor = Color::green();
    // An earlier test may have opened the device already, so its state is compared with what it
    // was and not with closed.
    const bool wasOpen = Device::IsOpen();
    const int64_t draws = Device::statistics().drawCalls;
    StepFrames();
    EXPECT_EQ(Device::IsOpen(), wasOpen);
    EXPECT_EQ(Device::statistics().drawCalls, draws);
    EXPECT_TRUE(Shows(Graphics::Capture(), {0.5f, 0.5f}, Color::green()));
}

TEST_F(DrawingTest, ABlockIsCopiedWhenRecordedAndWinsOverMaterialAndGlobal) {
    // The fragment has a main only when ON is defined, so the picture also depends on the keyword
    // that the buffer enables before its draws.
    const Ref<Material> material =
        Paint(R"("keywords": ["ON"])", "uniform float _R, _G, _B;\n#ifdef ON\n"
                                       "void main() { outColor = vec4(_R, _G, _B, 1.0); }\n#endif");
    const Ref<MaterialPropertyBlock> block = New<MaterialPropertyBlock>();
    const Ref<CommandBuffer> buffer = Attach(MakeCamera("Main"), CameraEvent::AfterEverything);
    for (const char* name : {"_R", "_G", "_B"})
        buffer->SetGlobalFloat(Shader::PropertyToID(name), 0.25f);
    buffer->EnableShaderKeyword("ON");
    block->SetFloat("_R", 1);
    buffer->DrawMesh(Mesh::quad(), Matrix4x4::identity(), material, 0, 0, block);
    // This change comes after the draw was recorded and must not reach it. Red stays 1 from the
    // block's copy, green is 0.5 from the material, which is read when the buffer runs, and blue
    // is 0.25 from the global.
    block->SetFloat("_R", 0);
    // The shader describes no passes of its own, so pass 7 does not exist and the draw must leave
    // the picture alone. Drawn, it would turn red to the material's 0.5.
    buffer->DrawMesh(Mesh::quad(), Matrix4x4::identity(), material, 0, 7);
    const Ref<Material> destroyed = New<Material>(Shader::unlit());
    buffer->DrawMesh(Mesh::quad(), Matrix4x4::identity(), destroyed);
    // Its draw is already recorded, so the buffer meets a destroyed material when it runs and has
    // to skip it.
    DestroyImmediate(destroyed);
    material->SetFloat("_R", 0.5f);
    material->SetFloat("_G", 0.5f);

    EXPECT_TRUE(Shows(Frame(), {0.5f, 0.5f}, {1, 0.5f, 0.25f}));
}

TEST_F(DrawingTest, TemporariesSpanBuffersAndTheDepthTextureIsReadyFirst) {
    const Ref<Camera> camera = MakeCamera("Main");
    camera->depthTextureMode = DepthTextureMode::Depth;
    MakeSquare({0, 0, -5}, 1, Color::green());
    const int copy = Shader::PropertyToID("_Copy");
    const Ref<CommandBuffer> first = Attach(camera, CameraEvent::BeforeForwardOpaque);
    // The first buffer gets the temporary and the second reads it by the same id at a later event,
    // so it must outlive the buffer that got it. Nothing here releases it, yet the last check
    // wants the name to be empty after the frame.
    first->GetTemporaryRT(copy, 64, 64, 0, FilterMode::Point, RenderTextureFormat::RHalf);
    first->Blit({}, copy,
                Paint(R"("queue": 2000)",
                      "uniform sampler2D _CameraDepthTexture;\n"
                      "void main() { outColor = texture(_CameraDepthTexture, gl_FragCoord.xy / 64.0); }"));
    Attach(camera, CameraEvent::AfterEverything)->Blit(copy, RenderTargetId::Kind::CameraTarget);

    const Ref<Texture2D> picture = Frame();
    // The target holds red only, so green and blue read 0. The square leaves a depth of 0.25 in
    // the middle, and where nothing was drawn the depth is 1, which shows as full red.
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, {0.25f, 0, 0}));
    EXPECT_TRUE(Shows(picture, {0.1f, 0.1f}, Color::red()));
    EXPECT_FALSE(Shader::GetGlobalTexture(copy));
}

TEST_F(DrawingTest, AKernelFillsTheArgumentsOfAnIndirectDraw) {
    const Ref<ComputeShader> compute = New<ComputeShader>(R"({"kernels": {"Count": [4, 1, 1]}}
#glsl
layout(std430, binding = 1) buffer _Arguments { uint numbers[]; };
void Count() { numbers[0] = 6u; atomicAdd(numbers[1], 1u); })");
    const Ref<ComputeBuffer> arguments = New<ComputeBuffer>(5, 4);
    const Ref<CommandBuffer> buffer = Attach(MakeCamera("Main"), CameraEvent::AfterEverything);
    buffer->SetComputeBufferParam(compute, Shader::PropertyToID("_Arguments"), arguments);
    // One group of a kernel sized 4 by 1 by 1 runs four times, and each run adds 1 to the instance
    // count. The dispatch has to be recorded before the draw that reads the counts. Six indices
    // make the quad's two triangles.
    buffer->DispatchCompute(compute, compute->FindKernel("Count"), 1, 1, 1);
    buffer->DrawMeshInstancedIndirect(
        Mesh::quad(), 0, Paint(R"("passes": [{"dstBlend": "One"}])", "void main() { outColor = vec4(0.125); }"), 0,
        arguments);

    // Four instances of 0.125 add up to 0.5. The data is read as bytes, so index 4 is the low byte
    // of the second number, the instance count.
    EXPECT_TRUE(Shows(Frame(), {0.5f, 0.5f}, Color::gray()));
    EXPECT_EQ(arguments->GetData()[4], 4);
}

TEST_F(DrawingTest, MultisampledHdrTargetsResolveAndLeaveNoObjectBehind) {
    const Ref<Camera> camera = MakeCamera("Main");
    // Its left edge runs through the middle of a column of pixels.
    MakeSquare({0.5f + 1.0f / 16, 0, 0}, 1, {4, 0, 0});
    int liveAfterFirst = 0;
    const int64_t compiled = Device::statistics().programsCompiled;
    for (int cycle = 0; cycle < 20; ++cycle) {
        // Sixteen pixels across a view of 2 are 0.125 wide each. The square's left edge stands at
        // 0.0625, halfway through column 8, so half of that column's samples hold 4 and the rest
        // 0, which resolves to 2. Values clamped to 1 would fail both checks.
        const Ref<RenderTexture> target = New<RenderTexture>(16, 16, 24, RenderTextureFormat::DefaultHDR);
        target->setAntiAliasing(4);
        camera->setTargetTexture(target);
        StepFrames();
        const Ref<Texture2D> picture = Graphics::Capture(target);
        ASSERT_TRUE(Shows(picture, {0.75f, 0.5f}, {4, 0, 0}));
        ASSERT_TRUE(Shows(picture, {0.5f, 0.5f}, {2, 0, 0}));
        DestroyImmediate(target);
        // The first cycle may create objects that are meant to last, so the count is taken after
        // it, once its target is destroyed.
        if (cycle == 0)
            liveAfterFirst = Device::statistics().liveObjects;
    }
    // What earlier tests left may go meanwhile, but nothing of these cycles stays; and the one program, which an
    // earlier test may have compiled already, is not compiled again.
    EXPECT_LE(Device::statistics().liveObjects, liveAfterFirst);
    EXPECT_LE(Device::statistics().programsCompiled, compiled + 1);
}

TEST_F(DrawingTest, AScreenWiderThanATextureCanBeShowsTheWholeViewShrunk) {
    // The screen's picture is clamped to the largest texture; the camera draws the whole of it, not its left half.
    // So are the overlays, which are laid out in the screen's pixels.
    const float width = 2.0f * float(Texture::MaxSize);
    Screen::SetSize(int(width), 64);
    const Ref<Camera> camera = MakeCamera("Main", Color::blue());
    MakeSquare({0, 0, 0}, 2, Color::red());
    // The bar fills the last quarter of the screen's width, which is twice the picture's limit.
    // Laid out in the picture's pixels instead, it would begin beyond the right edge and point 0.9
    // would not be green.
    AddElement<Image>(MakeCanvas(), "Bar", {width * 0.75f, 0, width / 4, 64})->setColor(Color::green());
    const Ref<Texture2D> picture = Frame();
    EXPECT_LE(picture->width(), Texture::MaxSize);
    EXPECT_TRUE(Shows(picture, {0.5f, 0.5f}, Color::red()));
    EXPECT_TRUE(Shows(picture, {0.6f, 0.5f}, Color::blue()));
    EXPECT_TRUE(Shows(picture, {0.9f, 0.5f}, Color::green()));
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f * float(Texture::MaxSize) / 64) << "the view keeps the screen's shape";
}

TEST_F(DrawingTest, AShaderThatDoesNotCompileIsReportedOnce) {
    const LogCapture log;
    MakeCamera("Main");
    MakeSquare({}, 1, Color::red())->setSharedMaterial(Paint(R"("queue": 2000)", "nonsense"));
    // Several frames meet the same broken shader, so a count of one shows both that the failure is
    // reported and that it is not repeated with each frame.
    StepFrames(3);
    EXPECT_EQ(log.Count("does not compile"), 1);
}

} // namespace
} // namespace Vesk
