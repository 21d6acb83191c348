/*
 * Runs an immediate-mode GUI, in which controls are plain calls made by listeners and keep no
 * objects of their own. Once a frame `RunPasses` sends the listeners a layout event, then the
 * presses and releases of fingers, then a repaint. Controls draw during the repaint and answer
 * clicks during the finger events, through `Clicked`. A control is known only by its place in the
 * order of calls, so a listener must make the same calls in the same order from press to release.
 * Positions run down from the top left, and are flipped when vertices are sent.
 */
#include "platform/gui/GUI.h"

#include "platform/canvas/Font.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/graphics/GL.h"
#include "platform/graphics/Texture2D.h"
#include "platform/object/Containers.h"
#include "platform/object/Text.h"
#include "platform/scene/Component.h"
#include "platform/tasks/FrameHook.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace Vesk {
namespace {

constexpr int DefaultFontSize = 14;

struct State {
    std::vector<GuiListener*> listeners;
    // The number given to the latest control of the pass that runs; it starts again from 0 for
    // each listener and event.
    int nextId = 0;
    /// The control that a finger went down on, in the pass of a listener. Each finger has its own, so that one
    /// finger's press or lift elsewhere leaves another's click whole.
    struct Hot {
        int finger;
        GuiListener* listener;
        int control;
    };
    std::vector<Hot> hotControls;
    /// Whose pass runs, and the finger of its event.
    GuiListener* listener = nullptr;
    // It is -1 in layout and repaint, which belong to no finger.
    int finger = -1;
    /// The scroll views that are open: their clip and the offset of their contents.
    std::vector<std::pair<Rect, Vector2>> scrolls;
    Ref<Material> boxes;
    Ref<Material> text;
    Ref<GUISkin> skin;
};

// Made on first use, so static objects of other files can call in before this one is initialised.
// It is never deleted, so late calls at exit still find it.
State& Gui() {
    static State* state = new State();
    return *state;
}

/// Lets go of the control that the finger went down on.
void Forget(int finger) {
    std::erase_if(Gui().hotControls, [&](const State::Hot& hot) { return hot.finger == finger; });
}

const FrameHook guiPasses(FramePhase::Layout, GUI::RunPasses);

Vector2 Offset() {
    return Gui().scrolls.empty() ? Vector2() : Gui().scrolls.back().second;
}

/// A rectangle in the pixels of the screen, from the bottom left, within the open scroll view.
Rect OnScreen(Rect position) {
    const Vector2 offset = Offset();
    // The offset moves the contents first, and the clip then cuts the result. With a clip of (0,
    // 0, 100, 100) and no offset, (10, 80, 50, 40) becomes (10, 80, 50, 20).
    Rect shown(position.x + offset.x, position.y + offset.y, position.width, position.height);
    if (!Gui().scrolls.empty()) {
        const Rect clip = Gui().scrolls.back().first;
        const float x0 = std::max(shown.x, clip.x);
        const float y0 = std::max(shown.y, clip.y);
        const float x1 = std::min(shown.x + shown.width, clip.x + clip.width);
        const float y1 = std::min(shown.y + shown.height, clip.y + clip.height);
        // A control scrolled wholly out of view gets a size of 0 rather than a negative one, so it
        // can be neither pressed nor filled.
        shown = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    return shown;
}

// Takes heights measured down from the top and flips them: on a screen 1080 high, a top of 100 is
// sent as 980. It must run between `GL::Begin` and `GL::End`.
void Quad(float x0, float top, float x1, float bottom) {
    const float height = static_cast<float>(Screen::height());
    GL::Vertex3(x0, height - top, 0);
    GL::Vertex3(x1, height - top, 0);
    GL::Vertex3(x1, height - bottom, 0);
    GL::Vertex3(x0, height - bottom, 0);
}

/// The material that texts are drawn with, made on first use.
Ref<Material> TextMaterial() {
    State& gui = Gui();
    if (!gui.text) {
        gui.text = New<Material>(Shader::Find("UI/Default"));
        if (!gui.text->shader)
            gui.text->shader = Shader::transparent();
    }
    return gui.text;
}

/// All the glyphs before any is drawn, since asking for one can grow the atlas and move the others.
void FetchGlyphs(Font& font, int size, const std::u32string& characters, std::vector<Glyph>& glyphs) {
    // One glyph goes in for each character, line breaks included, so that the same index serves
    // both lists in `MeasureText` and `DrawText`.
    glyphs.clear();
    for (const char32_t character : characters)
        glyphs.push_back(font.GetGlyph(static_cast<int>(character), size));
}

struct TextExtent {
    float widest = 0;
    int lines = 1;
};

// With advances of 8, 7 and 5, "ab\nc" is 15 wide and has 2 lines. A trailing line break counts as
// one more line, and an empty text still counts as one.
TextExtent MeasureText(const std::u32string& characters, const std::vector<Glyph>& glyphs) {
    TextExtent extent;
    float width = 0;
    for (size_t k = 0; k < characters.size(); ++k) {
        if (characters[k] == U'\n') {
            extent.widest = std::max(extent.widest, width);
            width = 0;
            ++extent.lines;
        } else {
            width += glyphs[k].advance;
        }
    }
    // The last line ends without a break, so it is compared here.
    extent.widest = std::max(extent.widest, width);
    return extent;
}

/// The top left of the text's first line, on the screen and within the open scroll view.
Vector2 AlignedOrigin(Rect position, TextAnchor alignment, TextExtent extent, float lineHeight) {
    // This starts from the whole position, not the clipped one, so a text does not shift as its
    // control scrolls past the edge of the view.
    const Vector2 offset = Offset();
    Vector2 origin(position.x + offset.x, position.y + offset.y);
    // The block is centred by its widest line, and shorter lines start at the same x. A text 40
    // wide in a control 100 wide starts 30 in; one that is too wide starts left of the control.
    if (alignment == TextAnchor::UpperCenter || alignment == TextAnchor::MiddleCenter)
        origin.x += (position.width - extent.widest) / 2;
    if (alignment == TextAnchor::MiddleLeft || alignment == TextAnchor::MiddleCenter)
        origin.y += (position.height - lineHeight * static_cast<float>(extent.lines)) / 2;
    return origin;
}

/// One glyph's quad, with its pen at `x` on `baseline`. Glyphs wholly outside the control are left out; one that
/// reaches past its edge, as a descender may, stays.
void DrawGlyph(const Glyph& glyph, float x, float baseline, Rect clip, Vector2 atlas) {
    const float x0 = x + glyph.bounds.x;
    const float x1 = x0 + glyph.bounds.width;
    // Glyph bounds go up from the baseline while y here goes down. With the baseline at 20, a
    // bottom of -4 and a height of 12, the quad runs from 12 to 24.
    const float y0 = baseline - glyph.bounds.y - glyph.bounds.height;
    const float y1 = baseline - glyph.bounds.y;
    if (x1 <= clip.x || x0 >= clip.x + clip.width || y1 <= clip.y || y0 >= clip.y + clip.height)
        return;
    const float u0 = glyph.texels.x / atlas.x;
    const float u1 = (glyph.texels.x + glyph.texels.width) / atlas.x;
    const float v0 = glyph.texels.y / atlas.y;
    const float v1 = (glyph.texels.y + glyph.texels.height) / atlas.y;
    const float height = static_cast<float>(Screen::height());
    // The top of the quad takes the larger v, since the atlas keeps a glyph's upper edge at the
    // higher texel row.
    GL::TexCoord2(u0, v1);
    GL::Vertex3(x0, height - y0, 0);
    GL::TexCoord2(u1, v1);
    GL::Vertex3(x1, height - y0, 0);
    GL::TexCoord2(u1, v0);
    GL::Vertex3(x1, height - y1, 0);
    GL::TexCoord2(u0, v0);
    GL::Vertex3(x0, height - y1, 0);
}

} // namespace

GUISkin::GUISkin() : box(New<GUIStyle>()), label(New<GUIStyle>()), button(New<GUIStyle>()), textField(New<GUIStyle>()) {
    box->background = {0, 0, 0, 0.5f};
    box->alignment = TextAnchor::UpperCenter;
    label->alignment = TextAnchor::UpperLeft;
    button->background = {0.3f, 0.3f, 0.3f, 0.8f};
    button->alignment = TextAnchor::MiddleCenter;
    textField->background = {0.1f, 0.1f, 0.1f, 0.8f};
    textField->alignment = TextAnchor::MiddleLeft;
}

// One skin is shared by all callers. The overloads without a style look it up on each call, so a
// style replaced in it shows from the next call.
Ref<GUISkin> GUI::skin() {
    if (!Gui().skin)
        Gui().skin = New<GUISkin>();
    return Gui().skin;
}

void GUI::AddListener(GuiListener* listener) {
    if (!Contains(Gui().listeners, listener))
        Gui().listeners.push_back(listener);
}

void GUI::RemoveListener(GuiListener* listener) {
    RemoveFirst(Gui().listeners, listener);
    // A press must not outlive its listener: the pointer is compared later, and a new listener
    // could be made at the same address.
    std::erase_if(Gui().hotControls, [&](const State::Hot& hot) { return hot.listener == listener; });
}

void GUI::RunPasses() {
    State& gui = Gui();
    if (gui.listeners.empty())
        return;
    // Kept from frame to frame, so that a frame's passes allocate nothing; the passes do not nest.
    static std::vector<std::tuple<EventType, Vector2, int>> events;
    static std::vector<GuiListener*> listeners;
    events.assign(1, {EventType::Layout, {}, -1});
    for (const Touch& touch : Input::touches()) {
        // Touches are measured from the bottom of the screen and controls from the top.
        const Vector2 at(touch.position.x, static_cast<float>(Screen::height()) - touch.position.y);
        if (touch.phase == TouchPhase::Began)
            events.emplace_back(EventType::MouseDown, at, touch.fingerId);
        else if (touch.phase == TouchPhase::Ended)
            events.emplace_back(EventType::MouseUp, at, touch.fingerId);
        else if (touch.phase == TouchPhase::Canceled)
            // The system took the finger away: it clicks nothing.
            Forget(touch.fingerId);
    }
    events.emplace_back(EventType::Repaint, Vector2(), -1);
    for (const auto& [type, position, finger] : events) {
        // A listener may come or go during another's pass.
        listeners.assign(gui.listeners.begin(), gui.listeners.end());
        // One event goes to all listeners before the next event starts. The copied list may hold a
        // listener that has been removed meanwhile, so each is looked up in the live list before
        // it is called.
        for (GuiListener* listener : listeners) {
            if (!Contains(gui.listeners, listener))
                continue;
            // Set again for each listener, so an event used in one pass still reaches the next.
            // When controls of two listeners overlap, the later claim replaces the earlier in
            // `Clicked`, and the later listener gets the click.
            Event::_type = type;
            Event::_mousePosition = position;
            // Starting again from 0 gives a control the same number at press and at release.
            // Clearing the scroll views drops any that the previous pass left open.
            gui.nextId = 0;
            gui.scrolls.clear();
            gui.listener = listener;
            gui.finger = finger;
            listener->OnGUI();
        }
        // The finger is gone once every listener has seen the release, even if the pressed control
        // was not called again.
        if (type == EventType::MouseUp)
            Forget(finger);
    }
    gui.listener = nullptr;
    gui.finger = -1;
    // Outside a pass the event is a layout, so a control called there neither draws nor takes a
    // click.
    Event::_type = EventType::Layout;
}

// Gives true once, in the pass of the release, when the same finger went down on this control and
// lifts inside it.
bool GUI::Clicked(Rect position) {
    State& gui = Gui();
    // The number is taken in every kind of event, before any test, so that the count does not
    // depend on where the finger is.
    const int id = ++gui.nextId;
    const Rect shown = OnScreen(position);
    const Vector2 at = Event::mousePosition();
    // The far edges are left out, so of two controls that touch, only one takes a finger on their
    // border. The clipped rectangle is tested, so hidden parts of a scroll view cannot be pressed.
    const bool inside = shown.width > 0 && shown.height > 0 && at.x >= shown.x && at.x < shown.x + shown.width &&
                        at.y >= shown.y && at.y < shown.y + shown.height;
    const auto isHot = [&](const State::Hot& hot) {
        return hot.finger == gui.finger && hot.listener == gui.listener && hot.control == id;
    };
    if (Event::type() == EventType::MouseDown && inside) {
        Forget(gui.finger);
        gui.hotControls.push_back({gui.finger, gui.listener, id});
        Event::Use();
    } else if (Event::type() == EventType::MouseUp && std::ranges::any_of(gui.hotControls, isHot)) {
        // A release outside ends the press and uses the event, but gives false.
        Forget(gui.finger);
        Event::Use();
        return inside;
    }
    return false;
}

// The position is already on the screen: no scroll offset or clip is applied here, so `DrawText`
// passes it through `OnScreen` first.
void GUI::DrawRect(Rect position, Color color) {
    if (color.a <= 0 || position.width <= 0 || position.height <= 0)
        return;
    State& gui = Gui();
    if (!gui.boxes)
        gui.boxes = New<Material>(Shader::transparent());
    GL::SetPass(gui.boxes, 0);
    GL::Begin(GL::QUADS);
    GL::Color(color * contentColor);
    GL::TexCoord2(0, 0);
    Quad(position.x, position.y, position.x + position.width, position.y + position.height);
    GL::End();
}

void GUI::DrawText(Rect position, const std::string& text, const GUIStyle& style) {
    // The background goes first so that the text lies over it, and it is drawn even when there is
    // no font or text.
    DrawRect(OnScreen(position), style.background);
    const Ref<Font> font = Font::Default();
    if (!font || text.empty())
        return;
    const int size = style.fontSize > 0 ? style.fontSize : DefaultFontSize;
    // Kept from call to call, so that drawing a text allocates nothing once they have grown.
    static std::u32string characters;
    static std::vector<Glyph> glyphs;
    DecodeUtf8(text, characters);
    FetchGlyphs(*font, size, characters, glyphs);

    const float lineHeight = font->GetLineHeight(size);
    const Vector2 origin = AlignedOrigin(position, style.alignment, MeasureText(characters, glyphs), lineHeight);
    const Rect clip = OnScreen(position);
    // Read after `FetchGlyphs`, which can grow the atlas; an earlier size would give wrong texture
    // coordinates. The texture below is fetched late for the same reason.
    const Vector2 atlas = font->atlasSize();

    const Ref<Material> material = TextMaterial();
    material->SetTexture("_MainTex", font->texture());
    GL::SetPass(material, 0);
    GL::Begin(GL::QUADS);
    GL::Color(style.textColor * contentColor);
    float x = origin.x;
    float baseline = origin.y + font->GetAscent(size);
    for (size_t k = 0; k < characters.size(); ++k) {
        // These steps must match `MeasureText`, or the centring would not fit what is drawn.
        if (characters[k] == U'\n') {
            x = origin.x;
            baseline += lineHeight;
            continue;
        }
        DrawGlyph(glyphs[k], x, baseline, clip, atlas);
        // The pen moves on even when `DrawGlyph` left the glyph out, so the visible rest of a
        // clipped line keeps its place.
        x += glyphs[k].advance;
    }
    GL::End();
}

void GUI::Label(Rect position, const std::string& text) {
    Label(position, text, skin()->label);
}

void GUI::Label(Rect position, const std::string& text, const Ref<GUIStyle>& style) {
    // Other events skip the text entirely. The style is dereferenced without a test, so it must
    // not be null.
    if (Event::type() == EventType::Repaint)
        DrawText(position, text, *style);
}

void GUI::Box(Rect position, const std::string& text, const Ref<GUIStyle>& style) {
    Label(position, text, style);
}

bool GUI::Button(Rect position, const std::string& text) {
    return Button(position, text, skin()->button);
}

// Both calls run in every event: `Label` acts only in a repaint and `Clicked` only on a press or
// release.
bool GUI::Button(Rect position, const std::string& text, const Ref<GUIStyle>& style) {
    Label(position, text, style);
    return Clicked(position);
}

bool GUI::Toggle(Rect position, bool value, const std::string& text) {
    return Toggle(position, value, text, skin()->button);
}

// Nothing is remembered here, so the caller must store the result and pass it in next time. A
// click on a control given true returns false once; other passes return the value unchanged.
bool GUI::Toggle(Rect position, bool value, const std::string& text, const Ref<GUIStyle>& style) {
    Label(position, text, style);
    return Clicked(position) ? !value : value;
}

std::string GUI::TextField(Rect position, const std::string& text) {
    return TextField(position, text, skin()->textField);
}

std::string GUI::TextField(Rect position, const std::string& text, const Ref<GUIStyle>& style) {
    Label(position, text, style);
    Clicked(position);
    return text;
}

std::string GUI::TextArea(Rect position, const std::string& text, const Ref<GUIStyle>& style) {
    return TextField(position, text, style);
}

// Gives back the scroll position held within its range, for the caller to pass in again. Contents
// 300 high in a view 100 high scroll by 200 at most, so 250 becomes 200; contents that fit stay at
// 0.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect view) {
    const Vector2 outer = Offset();
    // Taken before the new view is pushed, so a nested view is clipped by the one around it, and
    // its offset adds to the outer one.
    const Rect clip = OnScreen(position);
    const float most = std::max(0.0f, view.height - position.height);
    const float mostX = std::max(0.0f, view.width - position.width);
    const Vector2 scroll(std::clamp(scrollPosition.x, 0.0f, mostX), std::clamp(scrollPosition.y, 0.0f, most));
    Gui().scrolls.emplace_back(clip, Vector2(outer.x + position.x - scroll.x, outer.y + position.y - scroll.y));
    return scroll;
}

// A call without an open view does nothing.
void GUI::EndScrollView() {
    if (!Gui().scrolls.empty())
        Gui().scrolls.pop_back();
}

} // namespace Vesk
