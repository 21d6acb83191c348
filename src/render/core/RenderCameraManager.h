#pragma once

#include "render/core/UltraCameraData.h"
#include "render/core/UltraManager.h"

#include <tuple>
#include <unordered_map>

namespace Vesk {

/// The stack of pipeline cameras. Each frame it sorts them by depth, chooses the one that renders last and so carries
/// the frame's passes, rebuilds and binds the shared target, empties the cameras' buffers, publishes the view of the
/// lowest camera for UI models, and records screen captures, optionally blurred.
class RenderCameraManager final : public UltraManager {
public:
    using CaptureCallback = Delegate<void(bool captured)>;

    /// The shader property ids of one level of the capture blur.
    struct CaptureBlurLevel {
        int down = 0;
        int up = 0;
    };

    static const Ref<RenderCameraManager>& Instance() { return SharedInstance<RenderCameraManager>(); }

    /// Stores the context and switches the manager on.
    PATCHABLE void InitContext(const Ref<UltraRenderPipelineContext>& context) override;
    PATCHABLE void OnEnable() override;
    /// Detaches every camera from the shared target, releases it and drops any capture.
    PATCHABLE void OnDisable() override;

    /// A camera data joins at the end of the list.
    PATCHABLE void Register(const Ref<UltraCameraData>& data);
    PATCHABLE void Deregister(const Ref<UltraCameraData>& data);
    /// Has the next frame bind the data's camera again, as one that has just joined.
    NO_SCRIPT void ForgetBinding(const UltraCameraData& data);
    /// Sorts by the whole part of the depth, and cameras of one whole part in the order in which the frame draws them;
    /// gives the first camera's depth, or -1 for fewer than two cameras.
    PATCHABLE float SortCameraDatas();
    PATCHABLE void ResetCameraDatasOverrideInRP();
    PATCHABLE void SetCameraDatasOverrideInRP(const std::vector<std::string>& names, bool value);
    /// The fake orthographic view of the UI models. Sizes of 0 or less, or not numbers, are ignored.
    PATCHABLE void SetFakeOrthogonalVP(float size, float aspect);

    /// Asks for a capture in the next frame. The scale is clamped to 0.1 to 1, and at most 16 blur levels are used.
    /// The callback is told, a frame later, whether anything was captured; a camera index of -1 captures the last. A
    /// request that replaces one which has not started yet has that one's callback told that nothing was captured.
    PATCHABLE void SetCaptureTexConfig(float captureScale, CaptureCallback afterCaptureCallBack, bool useBlur,
                                       int blurTimes, float blurRadius, int ovrriedCaptureCameraIndex);
    /// Drops a pending capture and destroys the capture texture; a capture taken this frame is then answered as not
    /// taken.
    PATCHABLE void CleanCapture();
    /// Still owned by the manager.
    Ref<RenderTexture> GetCaptureTex() const { return _captureTexture; }
    /// A copy that the caller owns, or none.
    PATCHABLE Ref<RenderTexture> GetDuplicateTex() const;
    /// -1 for none, -2 for a camera that is not registered, else its place in depth order.
    PATCHABLE int GetCameraIndexDataIndex(const Ref<Camera>& camera);

    /// The frame's camera work; gives the camera that renders last, or none.
    PATCHABLE Ref<UltraCameraData> RenderCameraStack();

    NO_SCRIPT const std::vector<Ref<UltraCameraData>>& cameraDatas() const { return _ultraCameraDatas; }

private:
    /// What the stack holds this frame: the last camera that renders is the main one.
    struct StackSurvey {
        bool anyInPipeline = false;
        int mainIndex = -1;
        int renderingCount = 0;
    };

    StackSurvey SurveyStack();
    /// Makes, remakes or lets go of the one target that the pipeline's cameras share.
    void UpdateSharedTarget(UltraRenderPipelineContext& context, bool anyInPipeline);
    /// Starts each camera's frame afresh and binds it to the shared target or the screen.
    void RefreshCameras(const UltraRenderPipelineContext& context);
    void PrepareMain(const UltraRenderPipelineContext& context, UltraCameraData& main, int renderingCount);
    void FinishCapture();
    /// Has the requests that no pipeline is left to take told, early in the next frame, that nothing was captured.
    void AnswerWhileOff();
    void StartCapture(const UltraRenderPipelineContext& context);
    void RebuildSharedTarget(UltraRenderPipelineContext& context);
    void Bind(UltraCameraData& data, const UltraRenderPipelineContext& context, bool isInPipeline, bool rebuilt);
    void Publish3DView();
    void RecordCapture(UltraRenderPipelineContext& context, int mainIndex);
    void RecordBlur(UltraRenderPipelineContext& context, CommandBuffer& buffer);

    /// In depth order once sorted; `_joined` holds the same in the order in which they registered.
    std::vector<Ref<UltraCameraData>> _ultraCameraDatas;
    std::vector<Ref<UltraCameraData>> _joined;
    /// A camera's place in the sort: its whole depth, its depth, where the frame draws it among those, and where it
    /// joined.
    struct SortEntry {
        std::tuple<int, float, size_t, size_t> key;
        Ref<UltraCameraData> data;
    };
    std::vector<SortEntry> _sortScratch;
    std::unordered_map<const UltraCameraData*, bool> _ultraCameraOverrideStateBuffers;
    float _orthogonalSize = 5;
    float _orthogonalAspect = 1.7f;
    bool _needCapture = false;
    bool _onCapture = false;
    bool _needUpdateCaptureTex = false;
    bool _lastActiveIsCapture = false;
    /// Whether the capturing frame had a camera to capture.
    bool _captureRecorded = false;
    /// Whether an answer to the requests made while no pipeline runs is already due.
    bool _isOffAnswerDue = false;
    /// The frame of the last layout of the stack.
    int _stackFrame = -1;
    std::array<CaptureBlurLevel, 16> _pyramid{};
    int _ovrriedCaptureCameraIndex = -1;
    float _captureScale = 1;
    bool _useBlur = true;
    int _blurTimes = 2;
    float _blurRadius = 1;
    CaptureCallback _afterCaptureCallBack;
    /// The callback of the capture being taken, answered at the start of the next frame.
    CaptureCallback _capturingCallBack;
    /// Callbacks of requests that a later one replaced before they started; each is told that nothing was captured.
    std::vector<CaptureCallback> _supersededCallBacks;
    Ref<RenderTexture> _captureTexture;
};

} // namespace Vesk
