#pragma once

#include "platform/math/Rect.h"
#include "platform/object/Error.h"
#include "platform/object/Marks.h"

namespace Vesk {

/// The surface that the player sees: a window, or a picture in memory when headless.
class SCRIPT_CLASS("Stage") Screen {
public:
    /// In pixels.
    PROPERTY static int width() { return _width; }
    PROPERTY static int height() { return _height; }

    PROPERTY static bool fullScreen() { return _isFullScreen; }
    /// Dots per inch: the setting "screen.dpi", by default 96.
    PROPERTY static float dpi();
    /// The part that no notch or rounded corner covers, in pixels from the lower left corner: the whole screen on a
    /// desktop.
    PROPERTY static Rect safeArea() { return {0, 0, float(_width), float(_height)}; }

    /// Throws ArgumentError for a size below 1.
    static void SetResolution(int width, int height, bool isFullScreen) {
        if (width < 1 || height < 1)
            throw ArgumentError("A resolution is at least 1 by 1");
        SetSize(width, height);
        _isFullScreen = isFullScreen;
        if (_resizeSurface)
            _resizeSurface(width, height, isFullScreen);
    }

    /// The host reports the surface's size with this.
    NO_SCRIPT static void SetSize(int width, int height) {
        _width = width;
        _height = height;
    }

    /// What shows the surface installs this, so that a new resolution reaches it. Headless, there is none.
    NO_SCRIPT static void SetSurfaceResizer(void (*resize)(int width, int height, bool isFullScreen)) {
        _resizeSurface = resize;
    }

private:
    static inline void (*_resizeSurface)(int width, int height, bool isFullScreen) = nullptr;
    static inline int _width = 1280;
    static inline int _height = 720;
    static inline bool _isFullScreen = false;
};

} // namespace Vesk

#include "platform/device/Settings.h"

inline float Vesk::Screen::dpi() {
    return static_cast<float>(Settings::GetNumber("screen.dpi", 96));
}
