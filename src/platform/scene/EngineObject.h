#pragma once

#include "platform/object/Type.h"

namespace Vesk {

/// A scene object, component or asset: something that can be destroyed while it is still held. A `Ref` to it then tests
/// false, its plain fields stay readable, and its scene operations throw.
class SCRIPT_CLASS("Stage") EngineObject : public Object {
public:
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    PROPERTY virtual const std::string& name() const { return _name; }
    PROPERTY virtual void setName(std::string name) { _name = std::move(name); }

    /// Never 0, and never given out twice.
    int GetInstanceID() const { return _instanceId; }

    /// "name (full name of the class)", or "null" once destroyed.
    std::string ToString() const override;

    /// Destroys before the frame is drawn, or at its end if that is past; with a delay, in the first frame after that
    /// many seconds of game time. Destroying none, or twice, does nothing.
    static void Destroy(const Ref<EngineObject>& object, float delay = 0);
    static void DestroyImmediate(const Ref<EngineObject>& object);

    /// A deep copy, named with "(Clone)" appended. For a component, its whole object is copied and the twin is given.
    /// References within the copied tree lead to the copies, records are copied, and assets are shared.
    static Ref<EngineObject> Instantiate(const Ref<EngineObject>& original);
    static Ref<EngineObject> Instantiate(const Ref<EngineObject>& original, const Ref<class Transform>& parent,
                                         bool worldPositionStays = false);

    /// Runs when content or instantiation has filled the stored fields, before any life-cycle call.
    NO_SCRIPT virtual void OnFieldsLoaded() {}

protected:
    EngineObject();

    /// Ends this object's life, and finishes with `Bury`.
    virtual void DestroyNow() { Bury(); }

    /// Marks the object destroyed. At the end of the frame its callbacks and its references to other destroyed objects
    /// are dropped, since those would otherwise keep one another in memory for good.
    void Bury();

    /// Throws MissingObjectError once destroyed.
    void EnsureAlive() const {
        if (IsDestroyed())
            ThrowDestroyed();
    }

private:
    friend class FrameLoop;

    [[noreturn]] void ThrowDestroyed() const;
    static void DestroyPending();
    static void ReleaseBuried();

    std::string _name;
    int _instanceId;
};

inline void Destroy(const Ref<EngineObject>& object, float delay = 0) {
    EngineObject::Destroy(object, delay);
}

inline void DestroyImmediate(const Ref<EngineObject>& object) {
    EngineObject::DestroyImmediate(object);
}

/// The same, typed. An instance of a template is a plain scene object.
template <class T, class... Placement>
auto Instantiate(const Ref<T>& original, const Placement&... placement) {
    const Ref<EngineObject> copy = EngineObject::Instantiate(original, placement...);
    if constexpr (requires { typename T::InstanceType; })
        return As<typename T::InstanceType>(copy);
    else
        return As<T>(copy);
}

} // namespace Vesk
