#pragma once

#include "platform/graphics/Camera.h"
#include "platform/graphics/CommandBuffer.h"

#include <array>

namespace Vesk {

/// Joins the camera on its object to the render pipeline: it owns the camera's seven command buffers, which the
/// pipeline empties and records every frame, and registers the camera with the camera manager while it is enabled.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraCameraData final : public Component {
public:
    static constexpr int BufferCount = 7;

    UltraCameraData() { SkipFrameCalls(); }

    /// The camera renders into the pipeline's shared target.
    bool overrideInUltraRP = false;
    /// Rewritten every frame from the pipeline.
    bool drawLensFlare = false;
    /// The object's name when the component was enabled; quality volumes name cameras by it.
    std::string dataName;
    /// Rewritten every frame: the camera manager is capturing.
    bool onCapture = false;
    /// How many light pipelines on the object record into the buffers. Outside the shared target, such a camera's
    /// buffers and target are theirs and its content's, and the camera manager leaves them alone.
    NO_SCRIPT int lightPipelines = 0;

    NO_SCRIPT Ref<CommandBuffer> legacyCommanderBeforeOpaque;
    NO_SCRIPT Ref<CommandBuffer> legacyCommanderAfterOpaque;
    NO_SCRIPT Ref<CommandBuffer> legacyCommanderBeforeAlpha;
    NO_SCRIPT Ref<CommandBuffer> legacyCommanderAfterAlpha;
    NO_SCRIPT Ref<CommandBuffer> legacyCommanderAfterLensFlare;
    NO_SCRIPT Ref<CommandBuffer> legacyCommanderPost;
    NO_SCRIPT Ref<CommandBuffer> legacyCommanderFinalBlit;
    /// The camera's opaque sort mode when the component was enabled.
    OpaqueSortMode sourceOpaqueSortMode = OpaqueSortMode::Default;

    /// The camera on the same object, or none.
    PROPERTY PATCHABLE Ref<Camera> renderCamera();
    /// In the pipeline: overriding, and its camera active and enabled.
    PROPERTY PATCHABLE bool activeBufferInUltraRP();
    PROPERTY PATCHABLE bool vaildInRendering();
    PROPERTY PATCHABLE float depth();
    PROPERTY PATCHABLE CameraClearFlags cameraFlag();
    /// Where work that follows the transparent geometry goes: after the lens flares when they are drawn.
    NO_SCRIPT const Ref<CommandBuffer>& ultraRPAfterAlpha() const {
        return drawLensFlare ? legacyCommanderAfterLensFlare : legacyCommanderAfterAlpha;
    }
    /// The frame's last buffer: the final blit when capturing or in the pipeline, else the post buffer.
    PATCHABLE NO_SCRIPT const Ref<CommandBuffer>& ultraRPFinalBlit();

    /// The seven, in their order, none while disabled.
    PATCHABLE NO_SCRIPT std::array<CommandBuffer*, BufferCount> buffers() const;
    /// Empties all seven.
    PATCHABLE NO_SCRIPT void ClearBuffers();

private:
    void OnEnable() override;
    void OnDisable() override;

    /// Hangs the seven buffers on the camera and takes its opaque sort mode.
    void AttachBuffers(Camera& camera);

    Ref<Camera> _renderCamera;
    /// The camera that the buffers hang on while enabled.
    Ref<Camera> _bufferHost;
    bool _isOn = false;
};

} // namespace Vesk
