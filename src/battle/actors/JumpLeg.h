#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Delegate.h"
#include "platform/object/Object.h"

namespace Vesk {

class Cat;
class Transform;

/// `JumpLeg`: the arc of a jumping actor, in two phases. The rise lasts a given number of ticks from a vertical speed
/// under an acceleration; the fall starts at rest at the top and lasts until the height is back to 0. With a target
/// the ground point closes in on it so as to land on it; a target that is destroyed, or that went back to the
/// instance pool with its actor, counts as none from then on. Only the owner's view position moves.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JumpLeg final : public Object {
public:
    /// Sets the owner, and nothing else.
    Ref<JumpLeg> SetInfo(const Ref<Cat>& cat);
    /// Times in ticks. A new jump replaces a running one, whose callback is then never called; it starts at the height
    /// and over the ground point that the running one has reached, and comes down to that ground. A jump whose top is
    /// not above its ground lands at the end of the rise. Throws ArgumentError, before anything changes, for numbers
    /// that are not finite, a rise too high for a float, a top above the ground with a `down_a` not above 0, or a
    /// phase longer than 2^24 ticks, which counting in float would never end.
    void StartToJump(float speed, float up_a, float time, float down_a, const Ref<Transform>& tr, Action callback);
    /// Advances the arc by `frame` ticks.
    void Update(float frame);
    /// Stops, forgets the owner and the callback, and goes back to the factory; a second call does nothing.
    void Del();

    PROPERTY bool jumping() const { return _jump; }

private:
    Ref<Cat> _owner;
    Vector3 _pos;
    float _height = 0;
    float _v1 = 0;
    float _a1 = 0;
    float _t1 = 0;
    float _a2 = 0;
    float _t2 = 0;
    Ref<Transform> _tr;
    float _t = 0;
    bool _jump = false;
    bool _falling = false;
    float _timer = 0;
    Action _callback;
};

} // namespace Vesk
