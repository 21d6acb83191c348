#pragma once

#include "platform/object/Error.h"
#include "platform/object/Marks.h"

#include <atomic>
#include <concepts>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>

namespace Vesk {

class Type;

/// The base of whatever scripts or callbacks can hold. Make one with `New<T>()` and hold it by `Ref<T>`.
class SCRIPT_CLASS("Stage") Object {
public:
    virtual ~Object() = default;

    /// The nearest registered class of this object.
    NO_SCRIPT virtual const Type& GetType() const;

    /// The text that formatting and Lua's `tostring` give: the full name of the class, unless overridden.
    virtual std::string ToString() const;

    /// True once a scene object, component or asset has been destroyed. Plain objects never are.
    NO_SCRIPT bool IsDestroyed() const { return _destroyed; }

    /// How many references hold this object.
    NO_SCRIPT int HolderCount() const { return _holders.load(std::memory_order_relaxed); }

protected:
    Object() = default;
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }

    void MarkDestroyed() { _destroyed = true; }

private:
    friend class RefBase;

    // Starts at 1, so that a Ref made inside a constructor, or to an object that is a member, never frees it.
    mutable std::atomic<int> _holders = 1;
    bool _destroyed = false;
};

/// What every `Ref<T>` stores. One layout for all of them lets the registry handle references without knowing `T`.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* object) : _object(const_cast<Object*>(object)) {
        if (_object)
            _object->_holders.fetch_add(1, std::memory_order_relaxed);
    }
    RefBase(const RefBase& other) : RefBase(other._object) {}
    RefBase(RefBase&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    RefBase& operator=(RefBase other) noexcept {
        std::swap(_object, other._object);
        return *this;
    }
    ~RefBase() {
        if (_object)
            Release(_object);
    }

    /// False for none and for a destroyed object.
    explicit operator bool() const { return _object && !_object->_destroyed; }

    /// The object, also when it has been destroyed; null only for none.
    Object* identity() const { return _object; }

    friend bool operator==(const RefBase& a, const RefBase& b) { return a._object == b._object; }
    friend bool operator==(const RefBase& a, std::nullptr_t) { return !a; }

protected:
    [[noreturn]] static void ThrowNone(const std::type_info& type);

    Object* _object = nullptr;

private:
    static void Release(Object* object) noexcept;
};

/// A counted reference to an `Object`, or to an interface that an `Object` implements. `T` may be incomplete wherever
/// the reference is only stored or copied.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(U* object) : RefBase(ObjectOf(object)) {}

    template <class U>
        requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
    Ref(Ref<U> other) : RefBase(std::move(other)) {}

    /// Takes over the count that a new object starts with. `New<T>()` is the usual way.
    static Ref Adopt(T* object) {
        Ref ref;
        ref._object = object;
        return ref;
    }

    /// Null for none. A destroyed object is still there to be read.
    T* get() const {
        if constexpr (std::derived_from<T, Object>)
            return static_cast<T*>(_object);
        else
            return dynamic_cast<T*>(_object);
    }

    /// Throws MissingObjectError for none.
    T* operator->() const {
        if (!_object)
            ThrowNone(typeid(T));
        return get();
    }
    T& operator*() const { return *operator->(); }

private:
    template <class U>
    static const Object* ObjectOf(U* pointer) {
        if constexpr (std::derived_from<U, Object>)
            return pointer;
        else
            return dynamic_cast<const Object*>(pointer);
    }
};

template <class T>
Ref(T*) -> Ref<T>;

template <class T, class... Args>
Ref<T> New(Args&&... args) {
    return Ref<T>::Adopt(new T(std::forward<Args>(args)...));
}

/// The object as a `T`, or none when it is something else.
template <class T>
Ref<T> As(const RefBase& object) {
    return dynamic_cast<T*>(object.identity());
}

/// The one instance of a class, made on first use and never freed.
template <class T>
const Ref<T>& SharedInstance() {
    static const Ref<T> instance = New<T>();
    return instance;
}

/// Data that is shared by reference but belongs to the component or asset that holds it: content spells it out in
/// place, and instantiation makes a deep copy.
class SCRIPT_CLASS("Stage") Record : public Object {
protected:
    Record() = default;
};

/// A C++ type's name as the source spells it, without our namespace.
std::string ReadableName(const std::type_info& type);

} // namespace Vesk

template <class T>
struct std::hash<Vesk::Ref<T>> {
    size_t operator()(const Vesk::Ref<T>& ref) const noexcept {
        // The low bits of an address are always zero, and tables pick their bucket by those.
        return reinterpret_cast<uintptr_t>(ref.identity()) >> 4;
    }
};
