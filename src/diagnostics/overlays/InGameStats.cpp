/*
 * Times the stages of each frame on one camera and draws their averages over it as a small panel
 * of numbers, made of plain quads without any font. Each stage callback stores the time since the
 * previous stage's mark in the current ring slot and then sets its own mark, so the figures depend
 * on the callbacks running in frame order. BeginOfFrame completes the slot and moves on to the
 * next; the end-of-frame coroutine draws. Timing starts once Start has set mStatsWatch, and the
 * callbacks do nothing while that is negative. InGameStatsServer decides which camera carries the
 * panel.
 */
#include "diagnostics/overlays/InGameStats.h"

#include "core/logging/ZLogger.h"
#include "diagnostics/overlays/RenderTiming.h"
#include "platform/device/Application.h"
#include "platform/device/Clock.h"
#include "platform/device/MemoryFigures.h"
#include "platform/device/Screen.h"
#include "platform/device/Time.h"
#include "platform/graphics/CameraOrder.h"
#include "platform/graphics/GL.h"
#include "platform/graphics/ShaderPass.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

#include <algorithm>
#include <cmath>

namespace Vesk {
namespace {

// The overlays that have started and are not yet destroyed. The pointers own nothing: Start adds
// one and OnDestroy must take it out.
std::vector<InGameStats*> overlays;

/// The glyphs as quads in a cell 3 units wide and 5 high, from the bottom left.
struct Bar {
    // The lower left and the upper right corner, the latter exclusive: {0, 4, 3, 5} is the top row
    // over the full width.
    int x0, y0, x1, y1;
};

/// Vertex colour alone, blended, unlit, with switchable depth writes and depth test: the overlay's flat colour.
constexpr std::string_view FlatColorShader = R"({"name": "Hidden/ToolLib/FlatColor", "queue": 3000,
    "properties": {"_ZWrite": 1, "_ZTest": 4},
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "zWrite": "_ZWrite", "zTest": "_ZTest",
                "cull": "Off"}]}
#glsl
varying vec4 tint;
#ifdef VERTEX
void main() {
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() { outColor = tint; }
#endif
)";

Ref<Shader> FlatColor() {
    static Ref<Shader> shader;
    // The cached shader can be destroyed while this reference still holds it, so it is then built
    // anew.
    if (!shader || shader->IsDestroyed())
        shader = New<Shader>(FlatColorShader);
    return shader;
}

// Decimal megabytes without a fraction: 12,300,000 bytes give "12".
std::string Megabytes(int64_t bytes) {
    return Format("{0:0}", static_cast<double>(bytes) / 1'000'000);
}

} // namespace

void InGameStats::ScreenUtil::EnsureInitialized() {
    if (!_initialized)
        Init();
}

void InGameStats::ScreenUtil::Init() {
    // The screen is read once; a later change of its size does not reach these values.
    _initialized = true;
    DefaultHeight = static_cast<float>(Screen::height());
    DefaultWidth = static_cast<float>(Screen::width());
    // A device that does not know its density reports 0, which would shrink the panel to a point.
    const float dpi = Screen::dpi();
    // A phone of 300 dpi gets the factor 2. Other platforms, and readings that are zero or not
    // finite, get 1.
    DPIFactor = Application::isMobilePlatform() && dpi > 0 && std::isfinite(dpi) ? dpi / 150 : 1;
}

void InGameStats::ClearStatsDatas() {
    // Walks a copy, so that a change of the list during the calls cannot invalidate the loop.
    for (InGameStats* overlay : std::vector(overlays))
        overlay->ClearDatas();
}

void InGameStats::SetCreateRenderDatasFrame(int frameId) {
    for (InGameStats* overlay : std::vector(overlays))
        overlay->SetCreateRenderDatasFrameInternal(frameId);
}

void InGameStats::Start() {
    mCam = GetComponent<Camera>();
    // Also resets the marked render frame, so a frame set before this point does not count for
    // this overlay.
    ClearDatas();
    mStatsWatch = Clock::Seconds();
    InitStatsDrawer();
    overlays.push_back(this);
}

void InGameStats::OnEnable() {
    // This may run before Start; the coroutine then waits out its frames without measuring,
    // because mStatsWatch is still negative.
    mEndOfFrameTask = StartCoroutine(EndOfFrames());
}

void InGameStats::OnDisable() {
    if (mEndOfFrameTask)
        StopCoroutine(mEndOfFrameTask);
    mEndOfFrameTask = nullptr;
}

void InGameStats::OnDestroy() {
    std::erase(overlays, this);
}

void InGameStats::OnApplicationFocus(bool) {
    // Runs on losing and on gaining the focus. The first total after a clear lands in slot 0,
    // which the averages leave out, so a long pause does not spoil them.
    ClearStatsDatas();
}

double InGameStats::Reading() const {
    // Whole milliseconds since Start. A single stage time is therefore a whole number, and the
    // tenths on the panel come from averaging.
    return std::floor((Clock::Seconds() - mStatsWatch) * 1000);
}

void InGameStats::ClearDatas() {
    // Slots fill upwards from 0, and a zero total marks one that is not filled yet.
    // GetAvgValAndUpdateMaxVal relies on both, so the index and the rings have to be reset
    // together.
    mCurFrameIndex = 0;
    for (Ring* ring : {&mTotalTimeAry, &mUpdateTimeAry, &mBeforeRenderTimeAry, &mCullingTimeAry, &mDrawingTimeAry,
                       &mOnGUITimeAry, &mFrameCycleTimeAry})
        ring->fill(0);
    mCreateRenderDatasFrame = 0;
    // The memory texts are made here alone, so they show the state at the last clear and not a
    // running figure.
    const int64_t allocated = MemoryFigures::totalAllocatedMemory();
    // What the allocator has handed out stands for the collector's total, and the scripts' heaps for the used part.
    mMonoMemDesc = Megabytes(allocated) + "/" + Megabytes(MemoryFigures::scriptHeapMemory());
    mRamMemDesc = Megabytes(allocated) + "/" + Megabytes(MemoryFigures::totalReservedMemory());
}

void InGameStats::SetCreateRenderDatasFrameInternal(int frameId) {
    mCreateRenderDatasFrame = frameId;
}

void InGameStats::InitStatsDrawer() {
    ScreenUtil::EnsureInitialized();
    mDrawMat = New<Material>(FlatColor());
    // No depth writes and a depth test that always passes, so the panel covers the scene whatever
    // the depth buffer holds.
    mDrawMat->SetInt("_ZWrite", 0);
    mDrawMat->SetInt("_ZTest", int(CompareFunction::Always));
    mPanelScale = Application::isMobilePlatform() ? ScreenUtil::DPIFactor : 2;
    // Indexed by the digit itself in DrawDigit, so the order must stay 0 to 9.
    mDrawDigitDelegates = {&InGameStats::Draw0, &InGameStats::Draw1, &InGameStats::Draw2, &InGameStats::Draw3,
                           &InGameStats::Draw4, &InGameStats::Draw5, &InGameStats::Draw6, &InGameStats::Draw7,
                           &InGameStats::Draw8, &InGameStats::Draw9};
}

// Fixed steps run before Update, several times in a frame or not at all. Both callbacks go to
// BeginOfFrame, which lets the first one of each frame through.
void InGameStats::FixedUpdate() {
    BeginOfFrame();
}

void InGameStats::Update() {
    BeginOfFrame();
}

void InGameStats::BeginOfFrame() {
    // A component added in the middle of a frame measures from its first whole frame on.
    if (mStatsWatch < 0 || mLastFarmeCount == Time::frameCount())
        return;
    mLastFarmeCount = Time::frameCount();
    const double reading = Reading();
    // Still writes to the slot of the frame that just ended: its stage times were stored while it
    // ran, and these two values complete it. The index must move after them, or they would land
    // beside the wrong frame.
    mFrameCycleTimeAry[mCurFrameIndex] = static_cast<float>(reading - mCheckTime_EndOfFrame);
    mTotalTimeAry[mCurFrameIndex] = static_cast<float>(reading - mCheckTime_FixedUpdate);
    mCheckTime_FixedUpdate = reading;
    mCurFrameIndex = (mCurFrameIndex + 1) % StatsFrameNum;
}

void InGameStats::LateUpdate() {
    if (mStatsWatch < 0)
        return;
    const double reading = Reading();
    // Counted from the start of the frame, so it holds the fixed steps as well as the updates.
    mUpdateTimeAry[mCurFrameIndex] = static_cast<float>(reading - mCheckTime_FixedUpdate);
    mCheckTime_LateUpdate = reading;
}

void InGameStats::OnPreCull() {
    if (mStatsWatch < 0)
        return;
    const double reading = Reading();
    // The time between this component's LateUpdate and the start of culling.
    mBeforeRenderTimeAry[mCurFrameIndex] = static_cast<float>(reading - mCheckTime_LateUpdate);
    mCheckTime_OnPreCull = reading;
}

void InGameStats::OnPreRender() {
    if (mStatsWatch < 0)
        return;
    const double reading = Reading();
    mCullingTimeAry[mCurFrameIndex] = static_cast<float>(reading - mCheckTime_OnPreCull);
    mCheckTime_OnPreRender = reading;
}

void InGameStats::OnPostRender() {
    if (mStatsWatch < 0)
        return;
    const double reading = Reading();
    const float drawing = static_cast<float>(reading - mCheckTime_OnPreRender);
    mDrawingTimeAry[mCurFrameIndex] = drawing;
    mCheckTime_OnPostRender = reading;
    // Keeps the drawing time of the marked frame and of the one after it apart from the rings,
    // where they would be overwritten. The sum is made in 64 bits because frameId may be the
    // largest int.
    if (Time::frameCount() == mCreateRenderDatasFrame)
        mRenderTime_CreateRenderDatasFrame = drawing;
    else if (Time::frameCount() == int64_t{mCreateRenderDatasFrame} + 1)
        mRenderTime_CreateRenderDatasNextFrame = drawing;
}

Routine InGameStats::EndOfFrames() {
    while (true) {
        // The wait comes before the check, so `continue` gives the frame up and does not spin.
        co_await EndOfFrame{};
        if (mStatsWatch < 0)
            continue;
        const double reading = Reading();
        mOnGUITimeAry[mCurFrameIndex] = static_cast<float>(reading - mCheckTime_OnPostRender);
        // Taken before DrawCost, so the cost of drawing the panel falls into the frame cycle time
        // and not into the GUI time.
        mCheckTime_EndOfFrame = reading;
        DrawCost();
    }
}

// Averages the filled slots and puts their peak in `max`. With totals of 16, 17 and 16 in slots 0
// to 2 and slot 3 being filled, slots 1 and 2 count: the total averages 16.5 with a peak of 17.
float InGameStats::GetAvgValAndUpdateMaxVal(const Ring& ring, float& max) const {
    max = 0;
    float sum = 0;
    int count = 0;
    for (int slot = 1; slot < StatsFrameNum; ++slot) {
        // The total decides for every ring whether a slot is filled, as its own value may rightly
        // be 0.
        if (mTotalTimeAry[slot] < 0.1f)
            break;
        // The current slot mixes values of this frame with those of an earlier round.
        if (slot == mCurFrameIndex)
            continue;
        max = std::max(max, ring[slot]);
        sum += ring[slot];
        ++count;
    }
    // With no slot counted this gives 0 and not 0 / 0.
    return sum / static_cast<float>(std::max(1, count));
}

std::string InGameStats::GetAvgValStrAndUpdateMaxVal(const Ring& ring, float& max) const {
    return Format("{0:0.0}", GetAvgValAndUpdateMaxVal(ring, max));
}

// Turns panel units into screen pixels. Both edges of a quad go through the same truncation, so
// bars that share a local edge meet without a gap.
Vector2 InGameStats::Pixel(float localX, float localY) const {
    return {std::trunc(mPanelScale * localX + mPanelScreenSpaceX),
            std::trunc(mPanelScale * localY + mPanelScreenSpaceY)};
}

void InGameStats::Quad(int localX, int localY, int x0, int y0, int x1, int y1) {
    // Summed in 64 bits: a script may place a glyph at any int.
    const Vector2 low = Pixel(static_cast<float>(int64_t{localX} + x0), static_cast<float>(int64_t{localY} + y0));
    const Vector2 high = Pixel(static_cast<float>(int64_t{localX} + x1), static_cast<float>(int64_t{localY} + y1));
    // Adds four corners to the open quad batch, so it must run between GL::Begin and GL::End, as
    // DrawCost arranges.
    GL::Vertex3(low.x, high.y, 0);
    GL::Vertex3(high.x, high.y, 0);
    GL::Vertex3(high.x, low.y, 0);
    GL::Vertex3(low.x, low.y, 0);
}

void InGameStats::DrawCost() {
    // The measuring goes on without a usable camera; just the drawing stops.
    if (!mCam || mCam->IsDestroyed() || !mCam->isActiveAndEnabled() || !mDrawMat)
        return;
    const float s = mPanelScale;
    GL::PushMatrix();
    GL::SetPass(mDrawMat, 0);
    GL::LoadPixelMatrix();
    GL::Begin(GL::QUADS);

    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    // X and Y are fractions of the screen. With X = 1, a width of 1920 and a scale of 2 the origin
    // is at 1872, and the background, 24 units wide from there, ends exactly at the right edge.
    mPanelScreenSpaceX = std::max(0.0f, X * width - 24 * s);
    // The lower bound is 51.25 units. The last number stands 51 units below the origin, so its
    // foot stays on the screen, while the background may reach past the edge.
    mPanelScreenSpaceY = std::max(std::min(height, Y * height - 12.5f * s), 12.5f * s * 4.1f);
    mWorldDigitWidth = LocalDigitWidth * s;
    mWorldDigitHeight = LocalDigitHeight * s;
    mWorldDigitStroke = LocalDigitStroke * s;

    const float x0 = mPanelScreenSpaceX - 1.5f * s;
    const float x1 = mPanelScreenSpaceX + 24 * s;
    const float y1 = mPanelScreenSpaceY + 10 * s;
    const float y0 = mPanelScreenSpaceY - 60 * s;
    // Sent before the digits of the same batch, which therefore lie on top of it.
    GL::Color(Color_Background);
    GL::Vertex3(x0, y1, 0);
    GL::Vertex3(x1, y1, 0);
    GL::Vertex3(x1, y0, 0);
    GL::Vertex3(x0, y0, 0);

    // Rows are 7 units apart for digits 5 high. From x 3 a value of four digits and a tenth ends
    // at 24, the right edge of the background.
    DrawNum(3, 0, GetAvgValAndUpdateMaxVal(mTotalTimeAry, mMaxTotalTime), true, Color_Total);
    DrawNum(3, -7, GetAvgValAndUpdateMaxVal(mUpdateTimeAry, mMaxUpdateTime), true, Color_Update);
    DrawNum(3, -14, GetAvgValAndUpdateMaxVal(mBeforeRenderTimeAry, mMaxBeforeRenderTime), true, Color_BeforeRender);
    DrawNum(3, -21, GetAvgValAndUpdateMaxVal(mCullingTimeAry, mMaxCullingTime), true, Color_CameraRender);
    DrawNum(3, -28, GetAvgValAndUpdateMaxVal(mDrawingTimeAry, mMaxDrawingTime), true, Color_CameraRender);
    DrawNum(3, -35, GetAvgValAndUpdateMaxVal(mOnGUITimeAry, mMaxOnGUITime), true, Color_OnGUI);
    DrawNum(3, -42, GetAvgValAndUpdateMaxVal(mFrameCycleTimeAry, mMaxFrameCycleTime), true, Color_FrameCycle);
    float gpu = 0;
    // An exception that left here would skip GL::End and GL::PopMatrix and leave the batch open
    // and the matrix pushed.
    try {
        gpu = RenderTiming::instance()->deltaTime() * 1000;
    } catch (const std::exception& error) {
        Console::LogError(error.what());
    }
    DrawNum(3, -51, std::isnan(gpu) ? 0 : gpu, true, Color::white());

    GL::End();
    GL::PopMatrix();
}

// Draws at least two digits and returns the x where the next glyph can go. From x 3, 16.68 shows
// as 16.6, because tenths are cut and not rounded, and gives 17. A negative number draws nothing
// and returns the x it was given.
int InGameStats::DrawNum(int localX, int localY, float num, bool drawFractionPart, Color color) {
    if (std::isnan(num))
        num = 0;
    if (num < 0)
        return localX;
    // A colour with zero alpha would be invisible, so it stands for "none given" and becomes
    // white.
    GL::Color(color.a == 0 ? Color::white() : color);
    if (!drawFractionPart)
        num += 0.5f;
    // Clamped before the cast, so that a huge value cannot overflow it.
    int n = static_cast<int>(std::min(num, 9999.0f));
    bool thousands = false;
    if (n >= 1000) {
        DrawDigit(localX, localY, n / 1000, false);
        localX += 4;
        n %= 1000;
        thousands = true;
    }
    // After a thousands digit the hundreds digit stands even when it is 0: 1005 is not 105.
    if (n >= 100 || thousands) {
        DrawDigit(localX, localY, n / 100, false);
        localX += 4;
        n %= 100;
    }
    DrawDigit(localX, localY, n / 10, false);
    DrawDigit(localX + 4, localY, n % 10, false);
    if (!drawFractionPart)
        return localX + 8;
    DrawDot(localX + 8, localY);
    // The limit keeps the product at 10,000,000 or less, where a float still holds whole numbers
    // exactly, so the remainder is a digit from 0 to 9. For 1005.27 it is 10052 mod 10 = 2.
    const float tenths = std::fmod(std::trunc(std::min(num, 1e6f) * 10), 10.0f);
    DrawDigit(localX + 10, localY, static_cast<int>(tenths), false);
    return localX + 14;
}

void InGameStats::DrawDigit(int localX, int localY, int num, bool isLeading) {
    // A leading zero leaves its cell blank. DrawNum passes false throughout, so 7 shows as 07.
    if (num == 0 && isLeading)
        return;
    if (num < 0 || num > 9) {
        Console::LogError(Format("num 不是 0 到 9，当前 {0}", num));
        return;
    }
    // The glyph drawers are filled by InitStatsDrawer, which Start runs; a script may call before that.
    if (!mDrawDigitDelegates[num])
        throw Error("The overlay draws digits only once its drawer is set up");
    (this->*mDrawDigitDelegates[num])(localX, localY);
}

void InGameStats::DrawDot(int localX, int localY) {
    // One unit square on the base line; DrawNum gives it two units of advance against four for a
    // digit.
    Quad(localX, localY, 0, 0, 1, 1);
}

void InGameStats::Draw0(int x, int y) {
    for (const Bar& bar : {Bar{0, 0, 1, 5}, {0, 0, 3, 1}, {2, 0, 3, 5}, {0, 4, 3, 5}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStats::Draw1(int x, int y) {
    // The middle column of the cell, so that a 1 takes the same advance as the other digits and
    // the columns stay aligned.
    Quad(x, y, 1, 0, 2, 5);
}

void InGameStats::Draw2(int x, int y) {
    // The right bar covers the upper half and the left one the lower; Draw5 has them the other way
    // round.
    for (const Bar& bar : {Bar{0, 4, 3, 5}, {2, 2, 3, 5}, {0, 2, 3, 3}, {0, 0, 1, 3}, {0, 0, 3, 1}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStats::Draw3(int x, int y) {
    for (const Bar& bar : {Bar{0, 4, 3, 5}, {2, 0, 3, 5}, {0, 2, 3, 3}, {0, 0, 3, 1}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStats::Draw4(int x, int y) {
    for (const Bar& bar : {Bar{0, 2, 1, 5}, {0, 2, 3, 3}, {2, 0, 3, 5}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStats::Draw5(int x, int y) {
    for (const Bar& bar : {Bar{0, 4, 3, 5}, {0, 2, 1, 5}, {0, 2, 3, 3}, {2, 0, 3, 3}, {0, 0, 3, 1}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStats::Draw6(int x, int y) {
    // Has no top bar: it is the 9 turned by half a turn, and the two should be changed together.
    for (const Bar& bar : {Bar{0, 0, 1, 5}, {0, 2, 3, 3}, {2, 0, 3, 3}, {0, 0, 3, 1}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStats::Draw7(int x, int y) {
    for (const Bar& bar : {Bar{2, 0, 3, 5}, {0, 4, 3, 5}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStats::Draw8(int x, int y) {
    // The bars of the 0 and a middle one.
    for (const Bar& bar : {Bar{0, 0, 1, 5}, {0, 0, 3, 1}, {2, 0, 3, 5}, {0, 2, 3, 3}, {0, 4, 3, 5}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStats::Draw9(int x, int y) {
    // The bars of the 4 and a top one, so it has no bottom bar.
    for (const Bar& bar : {Bar{0, 2, 1, 5}, {0, 4, 3, 5}, {2, 0, 3, 5}, {0, 2, 3, 3}})
        Quad(x, y, bar.x0, bar.y0, bar.x1, bar.y1);
}

void InGameStatsServer::AddMe(const Ref<SceneObject>& go, int pi, bool au, float x, float y) {
    const Ref<InGameStatsServer> server = go->GetOrAddComponent<InGameStatsServer>();
    // The server that steps back keeps its component but stops updating. Clearing the flag of the
    // new one matters when a server that was replaced earlier is added again.
    if (sInstance && sInstance != server)
        sInstance->_isReplaced = true;
    server->_isReplaced = false;
    sInstance = server;
    server->_X = x;
    server->_Y = y;
    server->_prefIdx = pi;
    server->_alwaysUpdate = au;
}

void InGameStatsServer::Start() {
    StartCoroutine(UpdateCameraNextFrame());
}

void InGameStatsServer::OnDestroy() {
    // A server that was replaced must not clear the reference to its successor.
    if (sInstance.get() == this)
        sInstance = nullptr;
}

Routine InGameStatsServer::UpdateCameraNextFrame() {
    // Waits one frame, so the cameras are looked at as they are then, and values set in the
    // meantime are the ones applied.
    co_await NextFrame{};
    UpdateCamera();
}

void InGameStatsServer::UpdateXY(float x, float y) {
    _X = x;
    _Y = y;
    StartCoroutine(UpdateCameraNextFrame());
}

void InGameStatsServer::UpdateCameraCondition(int pi, bool au) {
    _prefIdx = pi;
    _alwaysUpdate = au;
    StartCoroutine(UpdateCameraNextFrame());
}

void InGameStatsServer::Update() {
    // A server that another `AddMe` replaced would take the overlay back from the scripts' one every frame, and undo
    // their `RemoveCameraState`; and once the scripts have closed theirs, it would put the overlay back.
    if (_isReplaced || (sInstance && sInstance.get() != this))
        return;
    if (_alwaysUpdate)
        UpdateCamera();
}

// Negative when the first camera has the lower order depth, in the manner of a three-way
// comparison.
int InGameStatsServer::CameraComp(const Ref<Camera>& a, const Ref<Camera>& b) {
    const float first = OrderDepth(*a), second = OrderDepth(*b);
    return first < second ? -1 : first == second ? 0 : 1;
}

void InGameStatsServer::UpdateCamera() {
    std::vector<Ref<Camera>> cameras = Camera::allCameras();
    if (cameras.empty())
        return;
    // Stable, so cameras of equal depth keep their listed order and the choice does not flip
    // between calls.
    std::ranges::stable_sort(cameras, [](const Ref<Camera>& a, const Ref<Camera>& b) { return CameraComp(a, b) < 0; });
    const int n = static_cast<int>(cameras.size());
    // Positive indices count from the first camera and negative ones from the last, both clamped.
    // With three cameras 1 gives 1, 5 gives 2, -1 gives 2 and -5 gives 0.
    const int chosen = _prefIdx > 0 ? std::min(_prefIdx, n - 1) : _prefIdx == 0 ? 0 : std::max(0, n + _prefIdx);
    for (int k = 0; k < n; ++k) {
        // At once, not at the frame's end: a script that takes the overlay away and puts it back in one frame would
        // otherwise find the doomed one and keep nothing. A camera from a template may carry copies, which would draw
        // over each other: the chosen camera keeps its first.
        const std::vector<Ref<InGameStats>> copies = cameras[k]->sceneObject()->GetComponents<InGameStats>();
        for (size_t i = k == chosen ? 1 : 0; i < copies.size(); ++i)
            DestroyImmediate(copies[i]);
        if (k != chosen)
            continue;
        // An overlay already on the chosen camera is kept with its samples; a new one on each call
        // would start its averages again every frame while _alwaysUpdate is set.
        const Ref<InGameStats> shown =
            copies.empty() ? cameras[k]->sceneObject()->AddComponent<InGameStats>() : copies.front();
        shown->X = _X;
        shown->Y = _Y;
    }
}

void InGameStatsServer::RemoveCameraState() {
    for (const Ref<Camera>& camera : std::vector(Camera::allCameras()))
        for (const Ref<InGameStats>& stats : camera->sceneObject()->GetComponents<InGameStats>())
            DestroyImmediate(stats);
    // Otherwise the next Update would put the overlay back on a camera.
    _alwaysUpdate = false;
}

} // namespace Vesk
