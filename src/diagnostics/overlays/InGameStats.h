#pragma once

#include "platform/graphics/Camera.h"
#include "platform/graphics/Material.h"
#include "platform/math/Color.h"

#include <array>

namespace Vesk {

/// A developer overlay on a camera: how many milliseconds each phase of the frame costs, averaged over the last 120
/// frames and drawn in the corner as blocky digits, with the GPU's frame time below. One stopwatch in whole
/// milliseconds stamps the frame start, the end of the per-frame pass, the camera's pre-cull, pre-render and
/// post-render, and the end of the frame. Main thread only.
class SCRIPT_CLASS("ToolLib") InGameStats final : public Component, public CameraListener {
public:
    static constexpr int StatsFrameNum = 120;
    static constexpr int LocalDigitWidth = 3;
    static constexpr int LocalDigitHeight = 5;
    static constexpr int LocalDigitStroke = 1;

    using Ring = std::array<float, StatsFrameNum>;
    using DrawDigitDelegate = void (InGameStats::*)(int localX, int localY);

    /// The screen as it was first asked about.
    struct ScreenUtil {
        static inline float DefaultHeight = 0;
        static inline float DefaultWidth = 0;
        static inline float DPIFactor = 1;
        /// Takes the screen's size and density now; the first overlay does so once.
        static void Init();
        static void EnsureInitialized();

    private:
        static inline bool _initialized = false;
    };

    /// These act on every overlay.
    static void ClearStatsDatas();
    static void SetCreateRenderDatasFrame(int frameId);

    void ClearDatas();
    void SetCreateRenderDatasFrameInternal(int frameId);
    void InitStatsDrawer();
    void BeginOfFrame();
    void DrawCost();
    /// Gives the grid x after the number. A negative number draws nothing.
    int DrawNum(int localX, int localY, float num, bool drawFractionPart, Color color);
    void DrawDigit(int localX, int localY, int num, bool isLeading);
    void DrawDot(int localX, int localY);
    void Draw0(int localX, int localY);
    void Draw1(int localX, int localY);
    void Draw2(int localX, int localY);
    void Draw3(int localX, int localY);
    void Draw4(int localX, int localY);
    void Draw5(int localX, int localY);
    void Draw6(int localX, int localY);
    void Draw7(int localX, int localY);
    void Draw8(int localX, int localY);
    void Draw9(int localX, int localY);
    /// The average of the filled slots, which stop at the first frame under 1 ms; slot 0 and the slot in progress never
    /// count.
    NO_SCRIPT float GetAvgValAndUpdateMaxVal(const Ring& ring, float& max) const;
    NO_SCRIPT std::string GetAvgValStrAndUpdateMaxVal(const Ring& ring, float& max) const;

    /// The panel's anchor, as fractions of the screen.
    float X = 1;
    float Y = 0.6f;

    NO_SCRIPT const Ring& totalTimes() const { return mTotalTimeAry; }
    NO_SCRIPT const Ring& drawingTimes() const { return mDrawingTimeAry; }
    NO_SCRIPT int currentFrameIndex() const { return mCurFrameIndex; }
    NO_SCRIPT float panelScale() const { return mPanelScale; }
    NO_SCRIPT const Ref<Material>& drawMaterial() const { return mDrawMat; }
    NO_SCRIPT const std::string& monoMemDesc() const { return mMonoMemDesc; }
    NO_SCRIPT float renderTimeOfMarkedFrame() const { return mRenderTime_CreateRenderDatasFrame; }
    NO_SCRIPT float renderTimeAfterMarkedFrame() const { return mRenderTime_CreateRenderDatasNextFrame; }

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnPreCull() override;
    void OnPreRender() override;
    void OnPostRender() override;
    void OnApplicationFocus(bool hasFocus) override;

    Routine EndOfFrames();
    double Reading() const;
    void Quad(int localX, int localY, int x0, int y0, int x1, int y1);
    Vector2 Pixel(float localX, float localY) const;

    Ref<Camera> mCam;
    int mLastFarmeCount = -1;
    int mCurFrameIndex = 0;
    Ring mTotalTimeAry{};
    Ring mUpdateTimeAry{};
    Ring mBeforeRenderTimeAry{};
    Ring mCullingTimeAry{};
    Ring mDrawingTimeAry{};
    Ring mOnGUITimeAry{};
    Ring mFrameCycleTimeAry{};
    float mMaxTotalTime = 0;
    float mMaxUpdateTime = 0;
    float mMaxBeforeRenderTime = 0;
    float mMaxCullingTime = 0;
    float mMaxDrawingTime = 0;
    float mMaxOnGUITime = 0;
    float mMaxFrameCycleTime = 0;
    /// Readings in milliseconds, kept in doubles: in a float they would lose whole milliseconds after about 4.7 hours.
    double mCheckTime_FixedUpdate = 0;
    double mCheckTime_LateUpdate = 0;
    double mCheckTime_OnPreCull = 0;
    double mCheckTime_OnPreRender = 0;
    double mCheckTime_OnPostRender = 0;
    double mCheckTime_EndOfFrame = 0;
    int mCreateRenderDatasFrame = 0;
    float mRenderTime_CreateRenderDatasFrame = 0;
    float mRenderTime_CreateRenderDatasNextFrame = 0;
    std::string mMonoMemDesc;
    std::string mRamMemDesc;
    /// The stopwatch: the clock's reading when it started, or below zero before.
    double mStatsWatch = -1;

    Color Color_Background{0, 0, 0, 0.6f};
    Color Color_Total{255 / 255.0f, 228 / 255.0f, 181 / 255.0f, 1};
    Color Color_Update{32 / 255.0f, 178 / 255.0f, 170 / 255.0f, 1};
    Color Color_BeforeRender{240 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};
    Color Color_CameraRender{123 / 255.0f, 180 / 255.0f, 6 / 255.0f, 1};
    Color Color_OnGUI{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};
    Color Color_FrameCycle{204 / 255.0f, 113 / 255.0f, 6 / 255.0f, 1};

    Ref<Material> mDrawMat;
    float mPanelScale = 1;
    float mPanelScreenSpaceX = 0;
    float mPanelScreenSpaceY = 0;
    float mWorldDigitWidth = 0;
    float mWorldDigitHeight = 0;
    float mWorldDigitStroke = 0;
    std::array<DrawDigitDelegate, 10> mDrawDigitDelegates{};
    Ref<Task> mEndOfFrameTask;
};

/// Puts the frame-cost overlay on one camera, chosen by its place in the depth order, and keeps it there.
class SCRIPT_CLASS("ToolLib") InGameStatsServer final : public Component {
public:
    PROPERTY static Ref<InGameStatsServer> instance() { return sInstance; }

    /// `pi` picks the camera: from the lowest depth when 0 or above, from the highest when below; `au` picks it again
    /// every frame, which only the server that `instance` names does.
    static void AddMe(const Ref<SceneObject>& go, int pi, bool au, float x, float y);
    void UpdateXY(float x, float y);
    void UpdateCameraCondition(int pi, bool au);
    /// Removes every overlay and stops picking again.
    void RemoveCameraState();
    static int CameraComp(const Ref<Camera>& a, const Ref<Camera>& b);
    void UpdateCamera();

private:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    Routine UpdateCameraNextFrame();

    static inline Ref<InGameStatsServer> sInstance;
    float _X = 1;
    float _Y = 0.25f;
    int _prefIdx = -1;
    bool _alwaysUpdate = false;
    /// Set when a later `AddMe` named another server: this one stays out of the pick, also once that one is gone.
    bool _isReplaced = false;
};

} // namespace Vesk
