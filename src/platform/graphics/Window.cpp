/*
 * Connects an SDL window to the engine in both directions. The poll and the present hook register
 * themselves when the program's statics are initialised, and both do nothing until Open has set
 * the shared window pointer. From then on each poll drains SDL's queue and passes the events on to
 * the screen, the frame loop and the input feed, while the present phase stretches the engine's
 * screen texture over the back buffer and swaps. Open must run before the graphics device opens,
 * because the device adopts whichever context is current at that moment.
 */
#include "platform/graphics/Window.h"

#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/gles/Device.h"
#include "platform/object/Format.h"
#include "platform/scene/FrameLoop.h"
#include "platform/tasks/FrameHook.h"

#include <SDL.h>

namespace Vesk {
namespace {

// The mouse shares the press, move and release calls with touches, which are told apart by SDL's
// finger ids.
constexpr int64_t MouseSource = -1;

constexpr std::pair<SDL_Keycode, Key> SpecialKeys[] = {
    {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},     {SDLK_LEFT, Key::Left},    {SDLK_RIGHT, Key::Right},
    {SDLK_HOME, Key::Home},     {SDLK_END, Key::End},       {SDLK_LSHIFT, Key::Shift}, {SDLK_RSHIFT, Key::Shift},
    {SDLK_LCTRL, Key::Control}, {SDLK_RCTRL, Key::Control}, {SDLK_LALT, Key::Alt},     {SDLK_RALT, Key::Alt}};

SDL_Window* window = nullptr;

// SDL's codes up to SDLK_DELETE (127) are plain characters and convert directly, so SDLK_a becomes
// Key(97). Codes above that are known only through the table, and the rest, such as the function
// keys, give None.
Key KeyOf(SDL_Keycode code) {
    for (const auto& [special, key] : SpecialKeys)
        if (code == special)
            return key;
    return code <= SDLK_DELETE ? Key(code) : Key::None;
}

// SDL counts y downwards from the top edge, the engine upwards from the bottom: on a screen 600
// high, y = 0 becomes 600.
Vector2 FromTop(float x, float y) {
    return {x, float(Screen::height()) - y};
}

// Finger positions arrive as fractions of the window, so (0.25, 0.25) on an 800 by 600 screen
// becomes (200, 450).
Vector2 PositionOf(const SDL_TouchFingerEvent& finger) {
    return FromTop(finger.x * float(Screen::width()), finger.y * float(Screen::height()));
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return Screen::SetSize(std::max(event.data1, 1), std::max(event.data2, 1));
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return FrameLoop::NotifyFocus(true);
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Once another window has the focus, the releases of held keys and buttons may not arrive
        // here.
        InputFeed::CancelAll();
        return FrameLoop::NotifyFocus(false);
    case SDL_WINDOWEVENT_MINIMIZED:
        return FrameLoop::NotifyPause(true);
    case SDL_WINDOWEVENT_RESTORED:
        return FrameLoop::NotifyPause(false);
    }
}

void Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return Application::Quit();
    case SDL_WINDOWEVENT:
        return HandleWindowEvent(event.window);
    case SDL_MOUSEMOTION:
        return InputFeed::Move(MouseSource, FromTop(float(event.motion.x), float(event.motion.y)));
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            InputFeed::Press(MouseSource, FromTop(float(event.button.x), float(event.button.y)));
        return;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            InputFeed::Release(MouseSource);
        return;
    case SDL_FINGERDOWN:
        return InputFeed::Press(event.tfinger.fingerId, PositionOf(event.tfinger));
    case SDL_FINGERMOTION:
        return InputFeed::Move(event.tfinger.fingerId, PositionOf(event.tfinger));
    case SDL_FINGERUP:
        return InputFeed::Release(event.tfinger.fingerId);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const Key key = KeyOf(event.key.keysym.sym); key != Key::None && !event.key.repeat)
            InputFeed::SetKey(key, event.type == SDL_KEYDOWN);
        return;
    case SDL_TEXTINPUT:
        return InputFeed::TypeText(event.text.text);
    }
}

void PollEvents() {
    // The window is tested again before each event, so nothing is taken from SDL's queue while
    // there is none.
    for (SDL_Event event; window && SDL_PollEvent(&event);)
        Handle(event);
}

void Present() {
    if (!window)
        return;
    int width = 0, height = 0;
    // On a high-density display the drawable can have more pixels than the window's own size says.
    SDL_GL_GetDrawableSize(window, &width, &height);
    Device::CopyToWindow(*Graphics::screen(), width, height);
    SDL_GL_SwapWindow(window);
}

void Resize(int width, int height, bool isFullScreen) {
    if (!window)
        return;
    // Full screen takes the desktop's size, which the window then reports as the screen's.
    SDL_SetWindowFullscreen(window, isFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!isFullScreen)
        SDL_SetWindowSize(window, width, height);
}

// Call it right after the SDL call it checks, since SDL_GetError gives the latest message only.
void Require(bool hasWorked) {
    if (!hasWorked)
        throw Error(Format("No window can be opened: {0}", std::string_view(SDL_GetError())));
}

const InputFeed::Poll eventPoll(PollEvents);
const FrameHook presentHook(FramePhase::Present, Present);

} // namespace

void Window::Open() {
    if (Device::IsOpen())
        throw Error("The window must open before anything is drawn");

    // SDL reads these hints while it starts video and makes the window, so they come first.
    // Without the second, a finger would also arrive as a left mouse button and press twice.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    Require(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0);
    // These attributes apply to windows and contexts made afterwards, so they must precede
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, Graphics::isLinearColorSpace());

    window = SDL_CreateWindow("Vesk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Screen::width(), Screen::height(),
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    Require(window && SDL_GL_CreateContext(window));
    Screen::SetSurfaceResizer(Resize);
    // SDL_GL_CreateContext has just made its context current, so the device finds it and makes
    // none of its own.
    Device::Open();
}

} // namespace Vesk
