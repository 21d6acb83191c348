#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/gles/Device.h"
#include "platform/scene/ManualFrames.h"
#include "render/core/RenderSettingsVolume.h"
#include "render/core/UltraRenderPipeline.h"
#include "support/Content.h"
#include "support/Pictures.h"

#include <benchmark/benchmark.h>

namespace Vesk {
namespace {

/// Two stacked cameras into a multisampled shared target, with forty squares. Choosing the HDR format asks the device,
/// so only a drawn frame is HDR.
std::vector<Ref<SceneObject>> MakeScene(bool hdr) {
    std::vector<Ref<SceneObject>> objects;
    const Ref<RenderSettingsVolume> volume = SceneObject::Create()->AddComponent<RenderSettingsVolume>();
    volume->hdr = hdr;
    volume->antialiasing = Antialiasing::MutilSamplerAntialiasing4x;
    objects.push_back(volume->sceneObject());
    objects.push_back(SceneObject::Create()->AddComponent<UltraRenderPipeline>()->sceneObject());
    for (int i = 0; i < 2; ++i) {
        const Ref<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
        camera->depth = float(i);
        camera->orthographic = true;
        camera->transform()->setPosition({0, 0, -10});
        camera->clearFlags = i == 0 ? CameraClearFlags::SolidColor : CameraClearFlags::Depth;
        camera->sceneObject()->AddComponent<UltraCameraData>()->overrideInUltraRP = true;
        objects.push_back(camera->sceneObject());
    }
    for (int i = 0; i < 40; ++i)
        objects.push_back(
            Testing::MakeSquare({float(i % 8) - 4, float(i / 8) - 2, 0}, 0.8f, Color::red())->sceneObject());
    return objects;
}

/// Every scene pass on: shadows of both kinds, war fog, a mirror, 32 extra lights, the opaque blur, the outline of ten
/// squares and the photo grid.
void AddPasses(std::vector<Ref<SceneObject>>& objects) {
    const Ref<RenderSettingsVolume> volume = objects.front()->GetComponent<RenderSettingsVolume>();
    volume->sharedProfile = New<UltraRendererProfile>();
    volume->mutilLight = true;
    for (UltraRendererSetting* setting : volume->sharedProfile->All())
        setting->setEnabled(true);
    volume->sharedProfile->shadowSetting->SetShadowMode(UltraShadowMode::Mix);
    FogSetting::Settings fog;
    fog.fogMode = UltraFogMode::WarFog;
    fog.warFogMarkMode = true;
    volume->sharedProfile->fogSetting->setSettings(fog);
    const Ref<Light> sun = SceneObject::Create("ShadowLight")->AddComponent<Light>();
    sun->type = LightType::Directional;
    objects.push_back(sun->sceneObject());
    objects.push_back(SceneObject::Create("reflectionplane"));
    for (int i = 0; i < 32; ++i) {
        const Ref<Light> light = SceneObject::Create()->AddComponent<Light>();
        light->transform()->setPosition({float(i % 8) - 4, float(i / 8) - 2, -1});
        objects.push_back(light->sceneObject());
    }
}

void Run(benchmark::State& state, bool draws, bool passes = false) {
    Screen::SetSize(640, 360);
    Testing::PackContentShaders();
    if (draws)
        Graphics::Open();
    std::vector<Ref<SceneObject>> scene = MakeScene(draws);
    if (passes)
        AddPasses(scene);
    StepFrames(3);
    for (auto _ : state)
        StepFrames();
    state.counters["drawn"] = Device::IsOpen();
    for (const Ref<SceneObject>& object : scene)
        DestroyImmediate(object);
}

/// The frame loop and the pipeline's recording, with the device closed so that nothing is drawn.
void PipelineFrameRecording(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(PipelineFrameRecording)->Unit(benchmark::kMicrosecond);

/// The same frame drawn at 640 by 360 by the software renderer.
void PipelineFrameDrawn(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(PipelineFrameDrawn)->Unit(benchmark::kMillisecond);

/// The recorded frame with every scene pass on.
void PipelineFramePassesRecording(benchmark::State& state) {
    Run(state, false, true);
}
BENCHMARK(PipelineFramePassesRecording)->Unit(benchmark::kMicrosecond);

/// The same, drawn.
void PipelineFramePassesDrawn(benchmark::State& state) {
    Run(state, true, true);
}
BENCHMARK(PipelineFramePassesDrawn)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vesk
