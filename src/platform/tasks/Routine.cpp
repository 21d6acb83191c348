/*
 * Steps a coroutine by hand and carries its results out. While MoveNext resumes it, the promise
 * stores the awaited Wait or the escaping error in the shared RoutineFrame, where Current and
 * MoveNext find them. Abandoning it in mid-step only sets a flag, and MoveNext releases the
 * coroutine once the step returns.
 */
#include "platform/tasks/Routine.h"

namespace Vesk {

bool Routine::MoveNext() const {
    // Keeps the frame alive even if the step drops the last other reference to it.
    const Ref<RoutineFrame> frame = _frame;
    if (!frame || !frame->_handle)
        return false;
    if (frame->_isRunning)
        throw Error("A routine was stepped from inside its own step");

    frame->_isRunning = true;
    frame->_handle.resume();
    frame->_isRunning = false;
    if (!frame->_handle.done() && !frame->_isAbandoned)
        return true;

    frame->Release();
    if (frame->_error)
        std::rethrow_exception(std::exchange(frame->_error, {}));
    return false;
}

Wait Routine::Current() const {
    return _frame->_current;
}

void Routine::Abandon() const {
    const Ref<RoutineFrame> frame = _frame;
    if (!frame)
        return;
    frame->_isAbandoned = true;
    if (!frame->_isRunning)
        frame->Release();
}

RoutineFrame::~RoutineFrame() {
    Release();
}

void RoutineFrame::Release() {
    _current = NextFrame();
    // The handle is emptied first, so a local's destructor that leads back here cannot destroy the
    // coroutine twice.
    if (const auto handle = std::exchange(_handle, {}))
        handle.destroy();
    _receiver = nullptr;
}

Routine Routine::promise_type::get_return_object() {
    Routine routine;
    routine._frame = New<RoutineFrame>();
    _frame = routine._frame.get();
    _frame->_handle = std::coroutine_handle<promise_type>::from_promise(*this);
    _frame->_receiver = const_cast<Object*>(_receiver);
    return routine;
}

std::suspend_always Routine::promise_type::await_transform(Wait wait) {
    _frame->_current = std::move(wait);
    return {};
}

void Routine::promise_type::unhandled_exception() {
    _frame->_error = std::current_exception();
}

} // namespace Vesk
