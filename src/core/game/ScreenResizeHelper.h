#pragma once

#include "platform/math/Vector2.h"
#include "platform/object/Delegate.h"

namespace Vesk {

/// Watches the size of the screen, and relates it to the 1920 by 1080 that the UI is laid out for.
class SCRIPT_CLASS("Vesk") ScreenResizeHelper {
public:
    using OnScreenResize = Action;

    /// Takes the size and drops all callbacks.
    static void Init();
    /// Calls the callbacks if the size has changed.
    static void Update();

    /// A callback that is added twice logs a warning, and runs twice.
    static void AddCallback(const OnScreenResize& osr);
    static void RemoveCallback(const OnScreenResize& osr) { _onScreenResize -= osr; }
    /// Rebuilds the chain from its entries.
    static void ClearupCallback();
    static void RemoveAllCallback() { _onScreenResize.Clear(); }

    /// In pixels, as last seen.
    PROPERTY static int width() { return _width; }
    PROPERTY static int height() { return _height; }
    /// True up to 16:9. A wider screen fits the reference height instead.
    PROPERTY static bool isFitWidth();
    /// Reference units to a pixel.
    PROPERTY static float resolutionScale() { return _resolutionScale; }
    /// Computes `resolutionScale` anew.
    static void GetResolutionScale();

    /// The screen, and a square that covers it, in reference units.
    static Vector2 ScreenSize();
    static Vector2 BGSizeDelta();

private:
    static void TakeSize();

    static inline int _width = 0;
    static inline int _height = 0;
    static inline float _resolutionScale = 0;
    static inline Multicast<void()> _onScreenResize;
};

} // namespace Vesk
