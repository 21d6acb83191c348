#include "platform/assets/Resources.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/scene/ManualFrames.h"
#include "render/core/UltraRenderPipeline.h"
#include "render/post/DirectionalOcclusion.h"
#include "render/post/PostEffectVolume.h"
#include "support/Content.h"
#include "support/Pictures.h"

#include <benchmark/benchmark.h>

namespace Vesk {
namespace {

/// What the frame runs besides the stack's uber pass.
enum class Extra { None, DepthOfField, DirectionalOcclusion, Monitors };

/// One pipeline camera over forty squares at two depths, drawn at 640 by 360 by the software renderer, with a global
/// volume that switches on one effect.
void PostEffectFrameDrawn(benchmark::State& state) {
    Screen::SetSize(640, 360);
    Testing::PackContentShaders();
    Graphics::Open();
    std::vector<Ref<SceneObject>> scene;
    const Ref<Camera> camera = Testing::MakeCamera("Main Camera");
    camera->sceneObject()->AddComponent<UltraCameraData>()->overrideInUltraRP = true;
    const Ref<UltraRenderPipeline> pipeline = camera->sceneObject()->AddComponent<UltraRenderPipeline>();
    pipeline->postEffectWeight = 1;
    pipeline->resources = Resources::Load<UltraResources>("UltraResources");
    scene.push_back(camera->sceneObject());
    for (int i = 0; i < 40; ++i)
        scene.push_back(
            Testing::MakeSquare({float(i % 8) - 4, float(i / 8) - 2, float(i % 2) * 4}, 0.8f, Color::white())
                ->sceneObject());
    const Ref<PostEffectVolume> volume = SceneObject::Create()->AddComponent<PostEffectVolume>();
    volume->isGlobal = true;
    scene.push_back(volume->sceneObject());
    switch (Extra(state.range(0))) {
    case Extra::None:
        break;
    case Extra::DepthOfField:
        volume->profile()->AddSettings("DepthOfField");
        break;
    case Extra::DirectionalOcclusion:
        static_cast<DirectionalOcclusion&>(*volume->profile()->AddSettings("DirectionalOcclusion"))
            .intensity.Override(1);
        break;
    case Extra::Monitors:
        pipeline->lightMeter = true;
        pipeline->histogram = true;
        break;
    }

    StepFrames(3);
    for (auto _ : state) {
        StepFrames();
        // Waits for the device, so that the time is the frame's drawing and not only its recording.
        Graphics::Capture();
    }
    for (const Ref<SceneObject>& object : scene)
        DestroyImmediate(object);
}
BENCHMARK(PostEffectFrameDrawn)
    ->ArgName("extra")
    ->Arg(int(Extra::None))
    ->Arg(int(Extra::DepthOfField))
    ->Arg(int(Extra::DirectionalOcclusion))
    ->Arg(int(Extra::Monitors))
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vesk
