#pragma once

#include "platform/tasks/AsyncOperation.h"
#include "platform/tasks/Routine.h"

namespace Vesk {

/// A routine that has been started. The frame loop steps it until it ends, fails or is stopped; an error is logged.
class SCRIPT_CLASS("Stage") Task final : public Object {
public:
    NO_SCRIPT explicit Task(Routine routine);

    /// Runs the first step at once. Game code starts tasks through `Component::StartCoroutine`.
    NO_SCRIPT void Start();

    /// Destroys the routine's locals. A task may stop itself: it then runs on to its next `co_await`.
    void Stop();

    PROPERTY bool isRunning() const { return !_stack.empty() && !_isStopped; }
    NO_SCRIPT bool Runs(const Routine& routine) const { return isRunning() && _stack.front() == routine; }

private:
    friend class FrameLoop;

    /// Resumes the tasks that are due after the components' Update, or those that wait for the end of the frame.
    static void ResumeAll(bool atEndOfFrame);
    static void StopAll();

    bool IsDue(bool atEndOfFrame) const;
    void ResumeIfDue(bool atEndOfFrame);
    void Resume();
    void Advance();
    void BeginWaiting(Wait wait);
    void ResumeWaiters();

    /// The routine that was started, and those nested in it.
    std::vector<Routine> _stack;
    Wait _wait;
    double _deadline = 0;
    int _waitedInFrame = 0;
    uint64_t _waitedInPass = 0;
    std::vector<Ref<Task>> _waiters;
    bool _isStepping = false;
    bool _isStopped = false;
};

} // namespace Vesk
