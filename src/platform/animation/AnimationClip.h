#pragma once

#include "platform/math/AnimationCurve.h"
#include "platform/scene/Asset.h"

namespace Vesk {

/// A curve together with the number that it drives.
class SCRIPT_CLASS("Stage") ClipCurve final : public AnimationCurve {
public:
    /// From the animated object down, such as "Body/Leg"; empty for that object itself.
    std::string path;
    /// The class of a component there. "SceneObject" has the one property "active".
    std::string component = "Transform";
    /// A number or flag of that component, or a part of a value: "alpha", "localPosition.x".
    std::string property;
};

/// Curves that drive the fields of an object and of those below it. A curve whose target is missing drives nothing.
class SCRIPT_CLASS("Stage") AnimationClip final : public Asset {
public:
    /// Adds a curve. Players that have played the clip already do not see it.
    void AddCurve(std::string path, std::string component, std::string property, const Ref<AnimationCurve>& curve);

    /// The time of the last key, in seconds.
    PROPERTY float length() const { return _length; }
    PROPERTY bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

    /// The time within the clip that a player's time stands for. The length itself gives the last key, also in a loop.
    float Wrap(float time) const;

    NO_SCRIPT const std::vector<Ref<ClipCurve>>& curves() const { return _curves; }
    NO_SCRIPT void OnFieldsLoaded() override;

    WrapMode wrapMode = WrapMode::Once;

private:
    STORED std::vector<Ref<ClipCurve>> _curves;
    float _length = 0;
};

} // namespace Vesk
