#pragma once

#include <functional>

namespace Vesk {

class Component;

/// Runs the frames. The host calls it, and so do tests; FramePhase shows where the facilities join in.
class FrameLoop {
public:
    /// Runs one frame that lasts `seconds`. Throws when called from inside a frame.
    static void Step(float seconds);

    /// The device's events, passed on to the components at once.
    static void NotifyFocus(bool hasFocus);
    static void NotifyPause(bool isPaused);
    static void NotifyLowMemory();

    /// Tells the components, destroys every scene object, stops every task and joins the workers.
    static void Quit();

private:
    static void RunFixedSteps();
    static void Broadcast(const std::function<void(Component&)>& call);
};

} // namespace Vesk
