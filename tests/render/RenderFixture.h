#pragma once

#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/scene/ManualFrames.h"
#include "render/core/RenderSettingsVolume.h"
#include "render/core/UltraRenderPipeline.h"
#include "support/Content.h"
#include "support/Pictures.h"

namespace Vesk::Testing {

/// A pass of the test's own, which asks for depth when told to and counts its calls.
class DepthAskingPass final : public UltraRenderer<ShadowSetting> {
public:
    bool active() const override { return _rendererSetting && _rendererSetting->enabled(); }
    bool isCameraDepthTextureEnable() const override { return wantsDepth; }
    void OnEnable() override {
        ++enables;
        if (failEnables > 0) {
            --failEnables;
            throw Error("The pass could not start");
        }
    }
    void OnDisable() override { ++disables; }
    void ExcuteUpdate() override { ++updates; }
    void ExcutePreRender() override { ++preRenders; }
    void ExcutePostRender() override { ++postRenders; }

    bool wantsDepth = false;
    /// How many of the next `OnEnable`s raise.
    int failEnables = 0;
    int enables = 0;
    int disables = 0;
    int updates = 0;
    int preRenders = 0;
    int postRenders = 0;
};

/// A device that cannot draw into float targets: a fixture's first base, so that the setting comes before the device
/// opens.
struct WithoutFloatTargets {
    WithoutFloatTargets() { Settings::Set("graphics.floatTargets", Json(false)); }
};

/// A 64 by 32 screen, with the content's shaders in the built-in bundle, a pipeline and a quality volume.
class RenderFixture : public testing::Test {
protected:
    /// In the linear colour space, shaders work in linear light and 8-bit targets store sRGB.
    explicit RenderFixture(bool isLinear = false) {
        // The device opens once a process, with the settings of the first test that draws.
        _deviceAsAsked = !Graphics::isOpen() || (Graphics::isLinearColorSpace() == isLinear &&
                                                 (Settings::GetBool("graphics.floatTargets", true) ||
                                                  !Graphics::SupportsRenderTextureFormat(RenderTextureFormat::RHalf)));
        Settings::Set("graphics.linearColorSpace", Json(isLinear));
        Screen::SetSize(64, 32);
        PackContentShaders();
        Graphics::Open();
        volume = SceneObject::Create("Quality")->AddComponent<RenderSettingsVolume>();
    }

    /// Makes the pipeline on its own object.
    Ref<UltraRenderPipeline> StartPipeline() {
        pipeline = SceneObject::Create("Pipeline")->AddComponent<UltraRenderPipeline>();
        return pipeline;
    }

    /// An orthographic camera that renders into the shared target, seeing -2 to 2 across and -1 to 1 up.
    static Ref<Camera> MakePipelineCamera(const std::string& name, float depth, Color background) {
        const Ref<Camera> camera = MakeCamera(name, background);
        camera->depth = depth;
        camera->sceneObject()->AddComponent<UltraCameraData>()->overrideInUltraRP = true;
        return camera;
    }

    /// A red square over the left half on blue, seen by a camera at depth 0, and a green square at the top right on
    /// layer 3, seen by an overlay camera at depth 1 that clears only depth.
    static void MakeStack() {
        MakePipelineCamera("Back", 0, Color::blue())->cullingMask = 1;
        MakeSquare({-1, 0, 0}, 2, Color::red());
        const Ref<Camera> front = MakePipelineCamera("Front", 1, Color::black());
        front->clearFlags = CameraClearFlags::Depth;
        front->cullingMask = 1 << 3;
        MakeSquare({1, 0.5f, 0}, 1, Color::green())->sceneObject()->setLayer(3);
    }

    static Ref<Texture2D> Frame(int frames = 1) {
        StepFrames(frames);
        return Graphics::Capture();
    }

    Ref<UltraRenderTargetHandle> SharedTarget() const { return pipeline->context()->ultraRenderTargetHandle; }

    /// False when an earlier test of the same process opened the device in the other colour space, or with the float
    /// targets that this one asked to be without.
    bool DeviceAsAsked() const { return _deviceAsAsked; }

    Ref<RenderSettingsVolume> volume;
    Ref<UltraRenderPipeline> pipeline;

private:
    bool _deviceAsAsked = true;
};

} // namespace Vesk::Testing
