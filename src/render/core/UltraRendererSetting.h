#pragma once

#include "platform/object/Object.h"

namespace Vesk {

/// The tunables of one scene pass, as a renderer profile stores them. Every class derived from it is found by the
/// quality manager at start, so a new pass needs no list of its own.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraRendererSetting : public Record {
public:
    PROPERTY bool enabled() const { return _enabled; }
    /// Setting true validates again, also when it already was.
    PROPERTY PATCHABLE void setEnabled(bool enabled);

    /// Takes the other's enabled flag when `t` is above 0, and then moves its values towards the other's. The other
    /// must be of the same class.
    virtual void LerpSetting(const Ref<UltraRendererSetting>& from, float t) = 0;
    /// Puts the defaults back, and leaves the enabled flag alone.
    virtual void Reset() = 0;
    virtual void OnValidate() {}

protected:
    UltraRendererSetting() = default;

    /// The flag part of `LerpSetting`; throws when the other is none or of another class.
    template <class T>
    Ref<T> LerpFlag(const Ref<UltraRendererSetting>& from, float t) {
        Ref<T> other = As<T>(from);
        if (!other)
            throw ArgumentError("A setting takes values only from one of its own class");
        if (t > 0)
            setEnabled(other->enabled());
        return other;
    }

private:
    STORED bool _enabled = false;
};

} // namespace Vesk
