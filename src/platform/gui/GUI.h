#pragma once

#include "platform/canvas/TextLayout.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/object/Object.h"

#include <string>

namespace Vesk {

/// How a control looks: its text's colour, size and place, and whether a box is drawn behind it.
class SCRIPT_CLASS("Stage") GUIStyle final : public Object {
public:
    GUIStyle() = default;
    /// A copy of another style.
    explicit GUIStyle(const GUIStyle& other) = default;

    Color textColor = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// In pixels; 0 is 14.
    int fontSize = 0;
    /// Behind the text; alpha 0 draws none.
    Color background = Color::clear();
};

/// The styles that controls take when they are given none.
class SCRIPT_CLASS("Stage") GUISkin final : public Object {
public:
    GUISkin();

    Ref<GUIStyle> box;
    Ref<GUIStyle> label;
    Ref<GUIStyle> button;
    Ref<GUIStyle> textField;
};

enum class SCRIPT_CLASS("Stage") EventType { Layout, MouseDown, MouseUp, Repaint, Used };

/// The event that the GUI pass in progress handles. Positions are pixels from the top left of the screen.
class SCRIPT_CLASS("Stage") Event {
public:
    PROPERTY static EventType type() { return _type; }
    PROPERTY static Vector2 mousePosition() { return _mousePosition; }
    /// Marks the event as handled, so that no later control takes it.
    static void Use() { _type = EventType::Used; }

private:
    friend class GUI;
    static inline EventType _type = EventType::Layout;
    static inline Vector2 _mousePosition;
};

/// For an enabled component that draws controls. Its pass runs several times a frame: once to lay out, once for each
/// press and release, once to draw.
class GuiListener {
public:
    virtual void OnGUI() = 0;

protected:
    ~GuiListener() = default;
};

/// Controls that are made, drawn and answered in one call, from inside a GUI pass. Rectangles are pixels from the top
/// left of the screen. Text is drawn with the device's font; without one only the boxes show.
class SCRIPT_CLASS("Stage") GUI {
public:
    PROPERTY static Ref<GUISkin> skin();
    /// Tints whatever is drawn.
    static inline Color contentColor = Color::white();

    static void Label(Rect position, const std::string& text);
    static void Label(Rect position, const std::string& text, const Ref<GUIStyle>& style);
    static void Box(Rect position, const std::string& text, const Ref<GUIStyle>& style);
    /// True in the pass of the release that completes a click on it.
    static bool Button(Rect position, const std::string& text);
    static bool Button(Rect position, const std::string& text, const Ref<GUIStyle>& style);
    /// Gives the value, flipped by a click.
    static bool Toggle(Rect position, bool value, const std::string& text);
    static bool Toggle(Rect position, bool value, const std::string& text, const Ref<GUIStyle>& style);
    /// Shows the text; it has no keyboard to edit with yet.
    static std::string TextField(Rect position, const std::string& text);
    static std::string TextField(Rect position, const std::string& text, const Ref<GUIStyle>& style);
    static std::string TextArea(Rect position, const std::string& text, const Ref<GUIStyle>& style);
    /// Shows a part of `view`, shifted by the scroll position, clipped to `position`.
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect view);
    static void EndScrollView();

    /// Runs every listener's pass for this frame's events. The frame loop calls it.
    NO_SCRIPT static void RunPasses();
    NO_SCRIPT static void AddListener(GuiListener* listener);
    NO_SCRIPT static void RemoveListener(GuiListener* listener);

private:
    static bool Clicked(Rect position);
    static void DrawText(Rect position, const std::string& text, const GUIStyle& style);
    static void DrawRect(Rect position, Color color);
};

} // namespace Vesk
