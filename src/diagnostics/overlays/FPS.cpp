/*
 * Draws the developer overlay in immediate mode and gathers the figures it shows. Update works out
 * the frame rate about once a second and calls RefreshInfo at an interval of its own; both leave
 * their results in members that OnGUI merely draws. The drawing helpers share one style object, so
 * the order in which they change its colour matters, and they take their geometry from uiValues. A
 * pressed button does no work where it is drawn: it sets a flag, and RunPressedActions carries the
 * action out at the start of a later pass.
 */
#include "diagnostics/overlays/FPS.h"

#include "platform/assets/Resources.h"
#include "platform/device/MemoryFigures.h"
#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "render/core/UltraRuntimeUtilities.h"
#include "world/camera/GameCameraManager.h"

#include <malloc.h>

#include <cmath>

namespace Vesk {
namespace {

constexpr Color Yellow(1, 0.92f, 0.016f);

std::string Mebibytes(int64_t bytes) {
    return Format("{0}", static_cast<float>(bytes) / 1024 / 1024);
}

} // namespace

void FPS::AddMe(const Ref<SceneObject>& go) {
    instance = go->GetOrAddComponent<FPS>();
}

void FPS::Awake() {
    _frames = 0;
    const Rect safe = Screen::safeArea();
    // One inset that is not zero moves both coordinates: a safe area at (80, 0) puts the toggle at
    // (85, 5), in place of the default (30, 20).
    if (safe.x != 0 || safe.y != 0) {
        if (uiValues.size() < 2)
            uiValues.resize(2);
        uiValues[0] = static_cast<int>(safe.x) + 5;
        uiValues[1] = static_cast<int>(safe.y) + 5;
    }
}

void FPS::OnEnable() {
    // The list gets a plain pointer to this component, so OnDisable has to take it out again.
    GUI::AddListener(this);
}

void FPS::OnDisable() {
    GUI::RemoveListener(this);
}

void FPS::Update() {
    const float delta = Time::unscaledDeltaTime();
    ++_frames;
    _deltaFramesAddTime += delta;
    const float whole = std::trunc(_deltaFramesAddTime);
    // Example: 31 frames add up to 1.02 s, so whole is 1 and rest 0.02. The frame that crossed the
    // second is taken off, which gives 31 / 1 - 1 = 30, and it opens the next window as its first
    // frame with 0.02 s on the clock.
    if (whole >= 1) {
        const float rest = _deltaFramesAddTime - whole;
        _fpsNum = static_cast<float>(_frames) / whole;
        if (rest > 0.001f)
            _fpsNum -= 1;
        // A frame of two seconds or more would otherwise show a rate below zero.
        _fpsNum = std::max(0.0f, _fpsNum);
        _frames = rest > 0.001f ? 1 : 0;
        _deltaFramesAddTime = rest;
    }
    _deltaMemUseInfoUpdateAddTime += delta;
    if (_deltaMemUseInfoUpdateAddTime > updateMemUseInfoTime) {
        RefreshInfo();
        // Subtracting keeps the overshoot, where a reset would let the interval drift. After a
        // stall of 12 s with an interval of 5, this frame and the next both refresh, and 2 s
        // remain.
        _deltaMemUseInfoUpdateAddTime -= updateMemUseInfoTime;
    }
}

std::optional<std::string> FPS::AskScripts(const std::string& request) const {
    // The hook is a script's: one that raises must not stop the overlay half-way, frame after frame.
    if (!processLuaRequest)
        return std::nullopt;
    try {
        return processLuaRequest(request);
    } catch (const std::exception& error) {
        Console::LogError(Format("FPS processLuaRequest({0}) error ({1})", request, error.what()));
        return std::nullopt;
    }
}

void FPS::RefreshInfo() {
    // No hook, a hook that raised and an answer that is no number all read as 0. The figure is
    // shown in the unit the script uses, without conversion.
    const float lua = ParseFloat(Trim(AskScripts("MEM").value_or(""))).value_or(0);
    const int64_t resident = MemoryFigures::residentMemory();
    // UM and UH show the same resident figure, which is read once so that the two cannot differ
    // within a line.
    _memUseInfo = Format("UM:{0}/{1} LM:{2} TAM:{3} TRM:{4} UH:{5} MU:{6} GM:{7}", Mebibytes(resident),
                         SystemInfo::systemMemorySize(), lua, Mebibytes(MemoryFigures::totalAllocatedMemory()),
                         Mebibytes(MemoryFigures::totalReservedMemory()), Mebibytes(resident),
                         Mebibytes(MemoryFigures::scriptHeapMemory()), Settings::GetInteger("graphics.memorySize", 0));
    // The game's camera, which the rig holds; none before the rig exists.
    const Ref<GameCameraManager> rig = GameCameraManager::Instance();
    const Ref<Camera> camera = rig ? rig->GetMainCamera() : nullptr;
    const int lod = static_cast<int>(Settings::GetInteger("graphics.maximumLOD", 2147483647));
    // Without a camera the first size reads 0x0. HD and AA are fixed texts, and a LOD limit above
    // 1000, as the default for an unset one is, reads "Max".
    _stateInfo =
        Format("RS:{0}x{1} {2}x{3} HD:{4} AA:{5} LOD:{6} QL:{7} CHD:{8}", camera ? camera->pixelWidth() : 0,
               camera ? camera->pixelHeight() : 0, Screen::width(), Screen::height(), "True", "True",
               lod > 1000 ? std::string("Max") : std::to_string(lod), Settings::GetInteger("graphics.qualityLevel", 0),
               UltraRuntimeUtilities::defaultHDRRenderTextureFormat() == RenderTextureFormat::RGB111110Float ? "22HDR"
                                                                                                             : "Def");
}

// Places the button by its slot, so slot 3 starts at x 300 with the default step of 100. lastTime
// is written when the action runs, not at the press, so the button stays until RunPressedActions
// has taken the flag. The times start at 0, which also hides the buttons during the first second
// of unscaled time.
void FPS::OneShot(int slot, const std::string& label, bool& flag, float& lastTime) {
    const float h = static_cast<float>(fontSize) + Value(3);
    const Rect place(static_cast<float>(slot) * Value(4), Value(5), Value(6), h);
    if (Time::unscaledTime() - lastTime > 1) {
        if (GUI::Button(place, label))
            flag = true;
    }
}

void FPS::OnGUI() {
    // A render texture left active by earlier drawing would otherwise receive the overlay in place
    // of the screen.
    RenderTexture::active = nullptr;
    if (!_guiStyle) {
        // A copy of the skin's box style, so that the colour and size changes made here do not
        // reach other users of the skin.
        _guiStyle = New<GUIStyle>(*GUI::skin()->box);
        _guiStyle->alignment = GUI::skin()->label->alignment;
        _guiStyle->textColor = Color::green();
    }
    _guiStyle->fontSize = fontSize;
    // Runs before the check of the toggle, so an action pressed just before the overlay was closed
    // is still carried out.
    RunPressedActions();

    _guiStyle->textColor = _fpsNum >= 25 ? Color::green() : _fpsNum >= 10 ? Yellow : Color::red();
    const float h = static_cast<float>(fontSize) + Value(3);
    _isShowInfo = GUI::Toggle(Rect(Value(0), Value(1), Value(2), h), _isShowInfo, Format("{0:F1}", _fpsNum), _guiStyle);
    if (!_isShowInfo)
        return;

    const Color before = _guiStyle->textColor;
    DrawButtonRow();
    DrawLogView();
    DrawBottomLines();
    _guiStyle->textColor = before;
}

void FPS::RunPressedActions() {
    // The actions of the buttons pressed in an earlier pass run now, each once.
    const float now = Time::unscaledTime();
    // Each flag is cleared before its action starts, so an action that raises is not repeated in
    // the next pass.
    if (std::exchange(_cgc, false)) {
        // Hands free heap memory back to the system; it frees no live object.
        malloc_trim(0);
        _t1 = now;
    }
    if (std::exchange(_lgc, false)) {
        AskScripts("GC");
        _t2 = now;
    }
    if (std::exchange(_rgc, false)) {
        Resources::UnloadUnusedAssets();
        _t3 = now;
    }
    if (std::exchange(_customProc, false)) {
        // Without an answer the previous one stays on screen, while an empty answer replaces it.
        if (std::optional<std::string> answer = AskScripts("CPROC|" + _customParam))
            _customRes = std::move(*answer);
        _t4 = now;
    }
}

void FPS::DrawButtonRow() {
    const float h = static_cast<float>(fontSize) + Value(3);
    const float y = Value(5);
    const float width = Value(6);
    const auto at = [&](int slot) { return Rect(static_cast<float>(slot) * Value(4), y, width, h); };
    OneShot(1, "HeapGC", _cgc, _t1);
    OneShot(2, "LuaGC", _lgc, _t2);
    OneShot(3, "ResUL", _rgc, _t3);
    _isShowMore = GUI::Toggle(at(4), _isShowMore, "More", _guiStyle);
    OneShot(5, "CProc", _customProc, _t4);
    // Red holds for the text field and the answer; the "More" toggle before them still has the
    // frame rate's colour.
    _guiStyle->textColor = Color::red();
    _customParam = GUI::TextField(at(6), _customParam, _guiStyle);
    GUI::Label(at(7), _customRes, _guiStyle);
}

float FPS::LineHeight() const {
    return static_cast<float>(fontSize) + Value(9);
}

void FPS::DrawLogView() {
    if (logContent.empty())
        return;
    const float screenWidth = static_cast<float>(Screen::width());
    const float screenHeight = static_cast<float>(Screen::height());
    _guiStyle->textColor = Yellow;
    const Rect view(Value(7), Value(8), screenWidth - Value(7), screenHeight - Value(8) - LineHeight() - Value(10));
    // The content is four screens wide and high, since the text is not measured. The returned
    // position must be kept, or the view would jump back at the next pass.
    _scrollPos = GUI::BeginScrollView(view, _scrollPos, Rect(0, 0, 4 * screenWidth, 4 * screenHeight));
    GUI::TextArea(Rect(0, 0, 4 * screenWidth, 4 * screenHeight), logContent, _guiStyle);
    GUI::EndScrollView();
}

void FPS::DrawBottomLines() {
    const float screenWidth = static_cast<float>(Screen::width());
    const float line = LineHeight();
    // With a screen 1080 high and the default values a line is 26, so the memory line starts at
    // 1080 - 52 - 10 = 1018 and the state line at 1044.
    const float y0 = static_cast<float>(Screen::height()) - 2 * line - Value(10);
    const float x = Value(11);
    if (_isShowMore) {
        _guiStyle->textColor = Color::green();
        // Eight is the number of text lines in the label below, so a line added there needs a
        // larger factor. By default the block is 8 * (16 + 3) = 152 high and ends where the memory
        // line begins.
        const float block = 8 * (static_cast<float>(fontSize) + Value(12));
        GUI::Label(Rect(x, y0 - block, screenWidth, block),
                   "OS:" + SystemInfo::operatingSystem() + "\nDN:" + SystemInfo::deviceName() +
                       "\nDM:" + SystemInfo::deviceModel() + "\nGDN:" + Graphics::deviceName() +
                       "\nGDV:OpenGL ES 3.1\nGDT:OpenGLES3\nPT:" + SystemInfo::processorType() +
                       "\nUID:" + SystemInfo::deviceUniqueIdentifier() + "\n",
                   _guiStyle);
    }
    _guiStyle->textColor = Yellow;
    GUI::Label(Rect(x, y0, screenWidth, line), _memUseInfo, _guiStyle);
    GUI::Label(Rect(x, y0 + line, screenWidth, line), _stateInfo, _guiStyle);
}

} // namespace Vesk
