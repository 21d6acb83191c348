#include "battle/actors/JumpLeg.h"

#include "battle/actors/Cat.h"
#include "battle/actors/CatMgr.h"
#include "core/logging/ZLogger.h"
#include "platform/object/Format.h"
#include "platform/scene/Transform.h"
#include "resources/simple/GuardedCall.h"
#include "world/pool/DuckLoadMgr.h"

#include <cmath>

namespace Vesk {

namespace {

/// The share of the way to the target that a step covers. With no time left the target is reached: 0 of 0 ticks was
/// no number, which stuck to the arc and refused every later step, so the jump never landed.
float ShareOf(float step, float left) {
    return step < left ? step / left : 1;
}

} // namespace

Ref<JumpLeg> JumpLeg::SetInfo(const Ref<Cat>& cat) {
    _owner = cat;
    return Ref(this);
}

void JumpLeg::StartToJump(float speed, float up_a, float time, float down_a, const Ref<Transform>& tr,
                          Action callback) {
    // Read first: a driver without an owner refuses before it would run a jump that nothing shows.
    const Vector3 start = _owner->pos();
    // Checked before anything changes: a jump of numbers that are not finite lands at once at the top of its rise or
    // never, and one that rises with nothing to pull it down never lands, so its callback would never come.
    for (const float number : {speed, up_a, time, down_a})
        if (!std::isfinite(number))
            throw ArgumentError(Format("A jump's speeds, time and accelerations must be finite, not {0}, {1}, {2}, {3}",
                                       speed, up_a, time, down_a));
    // A jump begun in the air starts at the height above the running one's ground, and comes down to that ground:
    // with the point in the air as its ground, it would land there and leave the actor hanging.
    const float lifted = _jump ? start.y - _pos.y : 0;
    const float rise = speed * time + up_a * 0.5f * time * time;
    if (!std::isfinite(rise))
        throw ArgumentError(
            Format("A jump of speed {0}, acceleration {1} and time {2} rises beyond any height", speed, up_a, time));
    const float top = lifted + rise;
    if (top > 0 && !(down_a > 0))
        throw ArgumentError(Format("A jump that rises {0} needs a fall acceleration above 0, not {1}", top, down_a));
    // A rise below the start, or 0 / 0, has no fall to come rather than a NaN one.
    const float root = std::sqrt(2 * top / down_a);
    const float fall = std::isnan(root) ? 0 : root;
    // Counted a tick at a time in float, a phase past 2^24 ticks would never reach its end.
    constexpr float LongestPhase = 1 << 24;
    if (!(time <= LongestPhase && fall <= LongestPhase))
        throw ArgumentError(Format("A jump of {0} ticks up and {1} down would never land", time, fall));
    _a1 = up_a;
    _t1 = time;
    _tr = tr;
    _a2 = down_a;
    _jump = true;
    _falling = false;
    _v1 = speed;
    _t2 = fall;
    _height = lifted;
    _pos = start - Vector3::up() * lifted;
    _timer = 0;
    _t = _t1 + _t2;
    _callback = std::move(callback);
}

void JumpLeg::Update(float frame) {
    float step = frame;
    while (_jump) {
        _timer += step;
        // Given back with its actor, the target waits far below the map for the next spawn.
        if (_tr && DuckLoadMgr::IsParked(*_tr))
            _tr = nullptr;
        const Ref<Transform> target = _tr;
        if (_timer < _t1) {
            if (target) {
                _pos = Vector3::Lerp(_pos, target->position(), ShareOf(step, _t));
                _t -= step;
            }
            _owner->setPos(_pos + Vector3::up() * (_height + _v1 * _timer + _a1 * _timer * _timer / 2));
            return;
        }

        Vector3 ground = _pos;
        if (target && _falling) {
            ground = _pos = target->position();
        } else if (target) {
            ground = _pos = Vector3::Lerp(_pos, target->position(), ShareOf(step, _t));
            _t -= step;
        }
        const float top = _v1 * _t1 + _a1 * _t1 * _t1 / 2;
        _owner->setPos(ground + Vector3::up() * (_height + top));
        if (!(_t2 > 0)) {
            _jump = false;
            // One that raises is logged, so that the actor's tick still ends with its base step.
            if (const auto error = GuardedCall(std::exchange(_callback, {})))
                ZLogger::Error("The landing callback of a jump failed: {0}", *error);
            return;
        }

        step = _timer - _t1;
        _height += top;
        _falling = true;
        _t1 = _t2;
        _v1 = 0;
        _a1 = -_a2;
        _timer = 0;
        _t2 = 0;
    }
}

void JumpLeg::Del() {
    // Given back already: a second return would hand the driver out twice.
    if (!_owner)
        return;
    _jump = false;
    _owner = nullptr;
    _callback = {};
    _tr = nullptr;
    CatMgr::Instance()->RecycleJumpLeg(Ref(this));
}

} // namespace Vesk
