/*
 * Small classes exercise the registry from two sides: overloads, out values, callbacks and
 * messages for scripts, and stored, transient and nested fields for packed content. Turret gathers
 * kinds of field that a template can fill and counts its own updates, while Gadget gathers kinds
 * of call that a script can make. The inheritance chains add base classes, an interface and a type
 * that is not registered.
 */
#pragma once

#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/object/List.h"
#include "platform/scene/Asset.h"
#include "platform/scene/SceneObject.h"
#include "platform/script/LuaValue.h"

// Classes that use every feature of the registry.

namespace Vesk {

class SCRIPT_INTERFACE("Samples") Listener {
public:
    virtual ~Listener() = default;
    virtual int Hear(const std::string& word) = 0;
};

class SCRIPT_CLASS("Samples") Effect : public Asset {
public:
    virtual std::string Describe() const { return "nothing"; }

    Ref<Effect> next;
};

class SCRIPT_CLASS("Samples") Glow : public Effect {
public:
    std::string Describe() const override { return "glow " + std::to_string(strength); }

    int strength = 0;
};

class SCRIPT_CLASS("Samples") Turret : public Component {
public:
    // The gap makes the number of Angry, 4, differ from its position, so mixing up the two shows.
    enum class Mood { Calm, Angry = 4 };

    struct SCRIPT_CLASS() Barrel {
        Ref<Transform> muzzle;
        std::vector<float> delays;
    };

    struct SCRIPT_CLASS() Stats : Record {
        int ammo = 0;
        Ref<AnimationCurve> recoil;
    };

    PROPERTY int secret() const { return _secret; }

    Mood mood = Mood::Calm;
    Color tint;
    // Keeps an absent text apart from an empty one.
    std::optional<std::string> label;
    std::vector<Barrel> barrels;
    Ref<Stats> stats;
    Ref<List<int>> waves;
    OrderedMap<std::string, Ref<SceneObject>> named;
    Ref<Turret> partner;
    Ref<Effect> effect;
    // Not stored, so content that names it is refused.
    TRANSIENT int updates = 0;
    TRANSIENT std::string lastMessage;

private:
    void Update() override { ++updates; }
    // SendMessage reaches it although it is private, but a script cannot read it as a member.
    MESSAGE void Receive(std::string text) { lastMessage = std::move(text); }
    /// The Android side's package downloads report under this name.
    MESSAGE void NCallSetDownloadBBPkgState(std::string state) { lastMessage = std::move(state); }

    // Content and scripts both name it secret, without the underscore.
    STORED int _secret = 0;
};

template <class T>
class Stack : public Object {
public:
    void Push(T value) { items.push_back(value); }

    std::vector<T> items;
};

using TextStack SCRIPT_CLASS("Samples") = Stack<std::string>;

class SCRIPT_CLASS("Samples") Gadget : public Object, public Listener {
public:
    using Callback = Delegate<int(int)>;

    static std::string Pick(int64_t) { return "integer"; }
    static std::string Pick(float) { return "float"; }
    static std::string Pick(const std::optional<std::string>& text) { return text ? "text" : "nil"; }
    static std::string Pick(const std::vector<Vector3>&, bool flag = true) { return flag ? "list" : "list!"; }

    static int64_t Echo(int64_t value) { return value; }
    static uint8_t Narrow(uint8_t value) { return value; }
    static Bytes Reverse(ByteView bytes) { return {bytes.rbegin(), bytes.rend()}; }
    // For 7 and 2 with a total of 10 it gives quotient 3, total 13 and true. A zero b gives
    // quotient 0, leaves total as it was and returns false.
    static bool Divide(int a, OUT int& quotient, int b, int& total) {
        total += quotient = b ? a / b : 0;
        return b != 0;
    }
    static Any Pass(const Any& value) { return value; }
    static int Tell(const Ref<Listener>& listener) { return listener->Hear("hello"); }
    static void Count(const Ref<LuaTable>& table) { table->Set("count", table->Get<int>("count") + 1); }
    static void Throw() { throw Error("thrown in C++"); }
    static Ref<Gadget> MakeDerived();

    int Hear(const std::string& word) override { return static_cast<int>(word.size()); }
    // Not virtual, so a call through a Gadget reference gives "gadget" even for a Gizmo.
    std::string Kind() const { return "gadget"; }

    /// Holds an object on the C++ stack while it calls back.
    int Fire(int value) {
        const Ref self(this);
        return callback(value);
    }

    static inline int total = 0;
    int _hidden = 0;
    std::vector<std::vector<int>> grid;
    Callback callback;
    Multicast<void(int)> changed;
    Ref<Listener> listener;
};

class SCRIPT_CLASS("Samples") Gizmo : public Gadget {
public:
    std::string Kind() const { return "gizmo"; }
};

// Stands after Gizmo because its local struct derives from it, and is inline because several files
// may include this header. The struct has no registration mark, so the exact type of the result is
// one that the registry was not given.
inline Ref<Gadget> Gadget::MakeDerived() {
    struct Unregistered : Gizmo {};
    return New<Unregistered>();
}

} // namespace Vesk
