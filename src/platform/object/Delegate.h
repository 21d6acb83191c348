#pragma once

#include "platform/object/Object.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace Vesk {

/// What a delegate calls. Two targets with the same receiver and code are the same callback.
class DelegateTarget : public Object {
public:
    const void* receiver = nullptr;
    std::array<std::byte, 16> code{};
    /// The receiver when it is an Object, or the script function.
    Ref<Object> held;
    /// Names the target in log lines.
    const std::type_info* description = nullptr;
};

/// The side of a delegate that does not depend on its signature.
class DelegateBase {
public:
    explicit operator bool() const { return _target.identity() != nullptr; }

    /// False for none and for a plain function.
    bool HasTarget() const { return *this && _target->receiver; }

    /// The Object that a method is bound to, or the script function; null for anything else.
    Object* HeldObject() const { return *this ? _target->held.identity() : nullptr; }

    std::string ToString() const;

    friend bool operator==(const DelegateBase& a, const DelegateBase& b);

protected:
    Ref<DelegateTarget> _target;
};

template <class Signature>
class Delegate;

/// A callback: a method with its receiver, a function, a lambda or a Lua function. Copies are cheap.
///
/// `{this, &Loader::OnLoaded}` keeps its receiver alive if that is an Object, and equals any other delegate made from
/// the same pair. A lambda equals only its own copies. Calling none throws.
template <class R, class... Args>
class Delegate<R(Args...)> : public DelegateBase {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    template <class F>
        requires(!std::derived_from<F, DelegateBase> && std::is_invocable_r_v<R, F&, Args...>)
    Delegate(F function) {
        if constexpr (std::is_pointer_v<F>) {
            if (function)
                SetCode(Bind(function, typeid(F)), function);
        } else {
            DelegateTarget& target = Bind(std::move(function), typeid(F));
            target.receiver = &target;
        }
    }

    template <class T, class M, class Owner>
        requires std::is_invocable_r_v<R, M Owner::*, T*, Args...>
    Delegate(T* receiver, M Owner::*method) {
        auto call = [receiver, method](Args... args) { return (receiver->*method)(std::forward<Args>(args)...); };
        DelegateTarget& target = Bind(call, typeid(T));
        target.receiver = static_cast<const Owner*>(receiver);
        SetCode(target, method);
        if constexpr (std::derived_from<T, Object>)
            target.held = const_cast<std::remove_const_t<T>*>(receiver);
    }

    template <class T, class M, class Owner>
        requires std::is_invocable_r_v<R, M Owner::*, T*, Args...>
    Delegate(const Ref<T>& receiver, M Owner::*method) : Delegate(&*receiver, method) {
        _target->held = receiver.identity();
    }

    /// A delegate that runs `function` but holds, and compares as, `identity`.
    template <class F>
    static Delegate StandingFor(Ref<Object> identity, F function) {
        const Object& object = *identity;
        Delegate delegate;
        DelegateTarget& target = delegate.Bind(std::move(function), typeid(object));
        target.receiver = identity.identity();
        target.held = std::move(identity);
        return delegate;
    }

    R operator()(Args... args) const {
        // The callback may overwrite or free this very delegate.
        const Ref<DelegateTarget> running = _target;
        return static_cast<Callable&>(*running).Call(std::forward<Args>(args)...);
    }

private:
    template <class>
    friend class Multicast;

    struct Callable : DelegateTarget {
        virtual R Call(Args... args) = 0;
    };

    template <class F>
    struct Closure final : Callable {
        explicit Closure(F function) : function(std::move(function)) {}
        R Call(Args... args) override { return static_cast<R>(function(std::forward<Args>(args)...)); }
        F function;
    };

    explicit Delegate(const DelegateBase& erased) : DelegateBase(erased) {}

    template <class F>
    DelegateTarget& Bind(F function, const std::type_info& description) {
        _target = New<Closure<F>>(std::move(function));
        _target->description = &description;
        return *_target;
    }

    template <class Pointer>
    static void SetCode(DelegateTarget& target, Pointer pointer) {
        static_assert(sizeof pointer <= sizeof target.code);
        std::memcpy(target.code.data(), &pointer, sizeof pointer);
    }
};

using Action = Delegate<void()>;

/// The side of a multicast list that does not depend on its signature.
class MulticastBase {
public:
    explicit operator bool() const { return _entries != nullptr; }
    size_t size() const { return _entries ? _entries->size() : 0; }
    bool Contains(const DelegateBase& callback) const;
    void Clear() { _entries = nullptr; }

    /// These trust the caller that the signature fits. Adding none does nothing.
    void AddErased(const DelegateBase& callback);
    void RemoveErased(const DelegateBase& callback);

protected:
    // Changed in place only while nothing else holds it, so a call walks the list as it was when the call began.
    std::shared_ptr<const std::vector<DelegateBase>> _entries;
};

template <class Signature>
class Multicast;

/// Callbacks in the order of their addition. Duplicates are allowed, and `-=` removes the last equal entry. Calling an
/// empty list does nothing; an error in one callback skips the rest and reaches the caller.
template <class... Args>
class Multicast<void(Args...)> : public MulticastBase {
public:
    using Entry = Delegate<void(Args...)>;

    void operator+=(const Entry& callback) { AddErased(callback); }
    void operator-=(const Entry& callback) { RemoveErased(callback); }

    void operator()(Args... args) const {
        ForEach([&](const Entry& entry) { entry(args...); });
    }

    /// For callers that guard or filter each entry themselves.
    template <class F>
    void ForEach(F visit) const {
        if (const auto entries = _entries)
            for (const DelegateBase& entry : *entries)
                visit(Entry(entry));
    }
};

} // namespace Vesk
