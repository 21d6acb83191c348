#pragma once

namespace Vesk {

/// Shows the screen on a desktop, and reports its size, focus, pointers and keys.
class Window {
public:
    /// At the screen's size, before anything has been drawn. Throws when there is no display.
    static void Open();
};

} // namespace Vesk
