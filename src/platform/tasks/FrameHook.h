#pragma once

namespace Vesk {

/// The points of a frame at which the platform's facilities run, in their order.
enum class FramePhase {
    Input,       ///< Device events arrive.
    Operations,  ///< Asynchronous operations and other results of workers complete.
    Physics,     ///< After the components' FixedUpdate, in each fixed step.
    AfterUpdate, ///< After the components' Update and the step-wise tasks.
    Animation,   ///< Before the components' LateUpdate.
    Layout,      ///< After LateUpdate: canvases rebuild.
    Render,      ///< Cameras draw.
    Overlay,     ///< What is drawn on top of all cameras.
    Present,     ///< After the tasks that wait for the end of the frame.
    Quit,        ///< Once, after every scene object has been destroyed: devices close. The workers stop after it.
};

/// Joins a facility to every frame, so that the frame loop need not know of it. Define one at namespace scope:
/// `const FrameHook hook(FramePhase::Layout, RebuildCanvases);`. Hooks of one phase run in no particular order.
class FrameHook {
public:
    FrameHook(FramePhase phase, void (*run)());

    /// An error in one hook is logged, and the others still run.
    static void RunAll(FramePhase phase);
};

} // namespace Vesk
