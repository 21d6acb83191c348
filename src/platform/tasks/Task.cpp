/*
 * Runs each started routine as a stack, with the nested ones above their callers. ResumeAll goes
 * through the shared task list, IsDue tests the stored wait, and Resume has Advance step the top
 * routine until it waits for something other than a nested one. BeginWaiting then records the wait
 * with its frame, pass and deadline. A task that ends by itself resumes its waiters at once, and
 * one stopped in mid-step is unwound after the step.
 */
#include "platform/tasks/Task.h"

#include "platform/device/Clock.h"
#include "platform/device/Time.h"
#include "platform/object/Console.h"

namespace Vesk {
namespace {

std::vector<Ref<Task>> tasks;
uint64_t currentPass = 0;

/// Ten frames of 0.1f must end a wait of one second, whichever way the floats were rounded.
constexpr double DeadlineSlack = 1e-6;

} // namespace

Task::Task(Routine routine) : _stack{std::move(routine)} {}

void Task::Start() {
    tasks.emplace_back(this);
    Resume();
}

void Task::Stop() {
    const Ref self(this);
    _isStopped = true;
    _wait = NextFrame();
    // Waiters are not resumed from here. Their next poll in IsDue sees that this task no longer
    // runs.
    _waiters.clear();
    // A nested routine that is running may still use the locals of its callers.
    if (_isStepping)
        return;
    // Taken out first, so destructors that call back find an empty stack. The innermost routine
    // goes first, as it may use its callers' locals.
    const std::vector<Routine> stack = std::exchange(_stack, {});
    for (auto routine = stack.rbegin(); routine != stack.rend(); ++routine)
        routine->Abandon();
}

void Task::ResumeAll(bool atEndOfFrame) {
    ++currentPass;
    // The size is read anew each time, as a step may start tasks and grow the list. Their
    // _waitedInPass keeps them from a second step in this pass.
    for (size_t i = 0; i < tasks.size(); ++i)
        if (const Ref<Task> task = tasks[i]; !Guarded([&] { task->ResumeIfDue(atEndOfFrame); }))
            task->Stop();
    std::erase_if(tasks, [](const Ref<Task>& task) { return !task->isRunning(); });
}

void Task::StopAll() {
    for (const Ref<Task>& task : std::exchange(tasks, {}))
        task->Stop();
}

bool Task::IsDue(bool atEndOfFrame) const {
    if (!isRunning() || _waitedInPass == currentPass || std::holds_alternative<EndOfFrame>(_wait) != atEndOfFrame)
        return false;
    // No frame check here: a wait for the end of the frame that began in this frame's update pass
    // ends in the same frame.
    if (atEndOfFrame)
        return true;
    if (_waitedInFrame == Time::frameCount())
        return false;
    // A deadline that is NaN counts as reached, where a plain >= would wait for good.
    if (std::holds_alternative<WaitSeconds>(_wait))
        return !(Time::_time < _deadline);
    if (std::holds_alternative<WaitRealSeconds>(_wait))
        return !(Clock::Seconds() < _deadline);
    if (const auto* operation = std::get_if<Ref<AsyncOperation>>(&_wait))
        return !*operation || Ref(*operation)->isDone();
    if (const auto* task = std::get_if<Ref<Task>>(&_wait))
        return !*task || !(*task)->isRunning();
    return true;
}

void Task::ResumeIfDue(bool atEndOfFrame) {
    // Polling an operation can run its callbacks, and those can stop this task.
    if (IsDue(atEndOfFrame) && isRunning())
        Resume();
}

void Task::Resume() {
    const Ref self(this);
    _wait = NextFrame();
    _isStepping = true;
    const bool hasFailed = !Guarded([this] { Advance(); });
    _isStepping = false;
    if (hasFailed || _isStopped)
        Stop();
    if (!isRunning())
        ResumeWaiters();
}

void Task::Advance() {
    while (isRunning()) {
        const Routine routine = _stack.back();
        const bool isWaiting = routine.MoveNext();
        if (!isRunning())
            return;
        if (!isWaiting) {
            _stack.pop_back();
            continue;
        }
        Wait wait = routine.Current();
        const auto* nested = std::get_if<Routine>(&wait);
        // An empty routine is stored as an ordinary wait, which IsDue lets through on the next
        // frame.
        if (!nested || !*nested)
            return BeginWaiting(std::move(wait));
        _stack.push_back(*nested);
    }
}

void Task::BeginWaiting(Wait wait) {
    _wait = std::move(wait);
    _waitedInFrame = Time::frameCount();
    _waitedInPass = currentPass;
    // A wait of 1 second begun at time 5 is due from 5.999999.
    if (const auto* scaled = std::get_if<WaitSeconds>(&_wait))
        _deadline = Time::_time + scaled->seconds - DeadlineSlack;
    else if (const auto* real = std::get_if<WaitRealSeconds>(&_wait))
        _deadline = Clock::Seconds() + real->seconds - DeadlineSlack;
    else if (const auto* task = std::get_if<Ref<Task>>(&_wait); task && *task && (*task)->isRunning())
        (*task)->_waiters.emplace_back(this);
}

void Task::ResumeWaiters() {
    // A waiter may have been stopped or have moved on since it was listed, so its present wait is
    // checked first.
    for (const Ref<Task>& waiter : std::exchange(_waiters, {}))
        if (const auto* awaited = std::get_if<Ref<Task>>(&waiter->_wait); awaited && awaited->get() == this)
            waiter->Resume();
}

} // namespace Vesk
