#pragma once

#include "platform/gui/GUI.h"
#include "platform/scene/SceneObject.h"

#include <optional>
#include <vector>

namespace Vesk {

/// A developer overlay: a frame-rate toggle in the top left which opens a row of action buttons (collect garbage,
/// collect Lua garbage, unload unused assets, device facts, a custom request to Lua), the log text that the scripts
/// fill, and a line each of memory and render-state figures at the bottom. The scripts answer requests through
/// `processLuaRequest`: "GC", "MEM" and "CPROC|" followed by the text field. Main thread only.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") FPS final : public Component, public GuiListener {
public:
    using ProcessLuaRequestD = Delegate<std::string(const std::string& request)>;

    static inline Ref<FPS> instance;

    /// Takes the object's overlay as `instance`, adding one when it has none.
    static void AddMe(const Ref<SceneObject>& go);

    float updateMemUseInfoTime = 5;
    std::string logContent;
    int fontSize = 16;
    /// Pixels: the toggle's x, y and width; the height added to the font size; the button row's x step, y and button
    /// width; the log view's x and y; the bottom lines' height added to the font size; the bottom margin; the bottom
    /// lines' x; each device line's height added to the font size. Scripts may change or replace it; what is missing
    /// reads as 0.
    std::vector<int> uiValues{30, 20, 45, 10, 100, 0, 60, 0, 50, 10, 10, 5, 3};
    ProcessLuaRequestD processLuaRequest;

    NO_SCRIPT float shownFrameRate() const { return _fpsNum; }
    NO_SCRIPT bool isShowingInfo() const { return _isShowInfo; }
    NO_SCRIPT const std::string& memoryLine() const { return _memUseInfo; }
    NO_SCRIPT const std::string& stateLine() const { return _stateInfo; }
    NO_SCRIPT const std::string& customAnswer() const { return _customRes; }

    void OnGUI() override;

private:
    /// The hook's answer; none without a hook or when it raised.
    std::optional<std::string> AskScripts(const std::string& request) const;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RefreshInfo();
    void RunPressedActions();
    void DrawButtonRow();
    void DrawLogView();
    /// The device block when it is open, then the memory and the state line.
    void DrawBottomLines();
    /// The height of a bottom line.
    float LineHeight() const;
    /// In float, so that no sum or product of a script's values can overflow.
    float Value(size_t index) const { return index < uiValues.size() ? static_cast<float>(uiValues[index]) : 0; }
    /// A button that hides for a second after its action.
    void OneShot(int slot, const std::string& label, bool& flag, float& lastTime);

    Ref<GUIStyle> _guiStyle;
    Vector2 _scrollPos;
    int _frames = 0;
    float _deltaFramesAddTime = 0;
    float _fpsNum = 0;
    bool _isShowInfo = false;
    bool _isShowMore = false;
    bool _cgc = false;
    bool _lgc = false;
    bool _rgc = false;
    bool _customProc = false;
    float _t1 = 0;
    float _t2 = 0;
    float _t3 = 0;
    float _t4 = 0;
    std::string _customParam = "IGSS";
    std::string _customRes;
    float _deltaMemUseInfoUpdateAddTime = 0;
    std::string _memUseInfo;
    std::string _stateInfo;
};

} // namespace Vesk
