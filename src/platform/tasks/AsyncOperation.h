#pragma once

#include "platform/object/Delegate.h"

namespace Vesk {

/// Work that ends on a later frame, and never inside the call that starts it. A step-wise task can `co_await` it.
class SCRIPT_CLASS("Stage") AsyncOperation : public Object {
public:
    PROPERTY virtual bool isDone() { return _isDone; }
    /// From 0 to 1.
    PROPERTY float progress() const { return _isDone ? 1 : _progress; }

    /// Called once, when the operation ends.
    Multicast<void(Ref<AsyncOperation>)> completed;

    /// Starts an operation whose whole work is one call, made early in the next frame.
    NO_SCRIPT static Ref<AsyncOperation> Defer(Action work);

protected:
    AsyncOperation() = default;

    /// Has `Advance` called early in every frame from the next on, and keeps the operation alive until it ends.
    void Begin();
    /// Gives true when the work is done. An error is logged, and also ends the operation.
    virtual bool Advance() { return true; }
    void Finish();

    float _progress = 0;

private:
    static void AdvanceAll();
    static const class FrameHook _advanceHook;

    bool _isDone = false;
};

} // namespace Vesk
