#pragma once

#include "platform/object/Delegate.h"

#include <coroutine>
#include <exception>
#include <ranges>
#include <variant>

namespace Vesk {

class AsyncOperation;
class Task;
class RoutineFrame;
struct Wait;

/// A step-wise task that has not been started: what a coroutine returns. Copies share the one coroutine, and the
/// default is none. Start it with `Component::StartCoroutine`, `co_await` it, or step it by hand.
///
/// A coroutine takes its parameters by value, and a lambda that is one captures nothing. A method of an Object keeps
/// that object alive until it ends.
class SCRIPT_CLASS("Stage") Routine {
public:
    class promise_type;

    Routine() = default;

    explicit operator bool() const { return _frame.identity() != nullptr; }

    /// Runs up to the next `co_await`, and gives false when the routine has ended instead. Its errors pass through.
    bool MoveNext() const;
    /// What it last waited for; the next frame before its first step.
    NO_SCRIPT Wait Current() const;
    /// Ends the routine and destroys its locals: at once, or when the step that is running returns.
    void Abandon() const;

    friend bool operator==(const Routine& a, const Routine& b) { return a._frame == b._frame; }

private:
    Ref<RoutineFrame> _frame;
};

struct NextFrame {};

/// After everything has been drawn, and before it is shown.
struct EndOfFrame {};

/// In game time, which `Time::timeScale` affects.
struct WaitSeconds {
    float seconds;
};

struct WaitRealSeconds {
    float seconds;
};

/// What a routine can `co_await`. A nested routine starts at once, and its caller goes on as soon as it ends; an error
/// in it ends the whole task. Waiting for none, for 0 seconds or for something that is done already takes one frame.
struct Wait
    : std::variant<NextFrame, EndOfFrame, WaitSeconds, WaitRealSeconds, Ref<AsyncOperation>, Ref<Task>, Routine> {
    using variant::variant;
};

/// Owns a coroutine's frame, and never destroys it while it runs.
class RoutineFrame final : public Object {
public:
    ~RoutineFrame() override;

private:
    friend class Routine;

    void Release();

    std::coroutine_handle<> _handle;
    Ref<Object> _receiver;
    Wait _current;
    std::exception_ptr _error;
    bool _isRunning = false;
    bool _isAbandoned = false;
};

class Routine::promise_type {
public:
    promise_type() = default;

    template <class First, class... Others>
    explicit promise_type(First& first, Others&...) {
        constexpr bool isLambda = requires { &First::operator(); } && !std::derived_from<First, DelegateBase> &&
                                  !std::derived_from<First, MulticastBase>;
        static_assert(!isLambda || std::is_empty_v<First>, "A coroutine captures nothing: pass it parameters");
        if constexpr (std::derived_from<First, Object>)
            _receiver = &first;
    }

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always await_transform(Wait wait);
    void return_void() {}
    void unhandled_exception();

private:
    const Object* _receiver = nullptr;
    RoutineFrame* _frame = nullptr;
};

} // namespace Vesk

/// Refuses, as far as the types tell, a coroutine whose parameter would dangle after its first wait.
template <class First, class... Others>
struct std::coroutine_traits<Vesk::Routine, First, Others...> {
    template <class T>
    static constexpr bool isView = std::is_reference_v<T> || std::ranges::borrowed_range<T>;

    // For a method or a lambda, `First` is a reference to its object.
    using Bare = std::remove_cvref_t<First>;
    static constexpr bool mayBeReceiver = std::is_class_v<Bare> && !std::ranges::range<Bare> &&
                                          !std::derived_from<Bare, Vesk::RefBase> &&
                                          !std::derived_from<Bare, Vesk::DelegateBase>;

    static_assert((mayBeReceiver || !isView<First>)&&(!isView<Others> && ...),
                  "A coroutine takes its parameters by value");

    using promise_type = Vesk::Routine::promise_type;
};
