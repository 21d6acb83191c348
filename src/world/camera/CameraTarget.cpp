/*
 * Follows a transform by recording moves and playing them back. Setting a target or an offset
 * stores only two goals, a start time and a duration; the object's position changes at the next
 * `Update`, while `Awkae` places it at once. Goals exclude the offset, which is added on placing.
 */
#include "world/camera/CameraTarget.h"

#include "platform/device/Time.h"
#include "platform/object/Format.h"
#include "world/camera/CameraFraming.h"
#include "world/pool/DuckLoadMgr.h"

namespace Vesk {
namespace {

constexpr float SnapDistance = 10;

} // namespace

CameraTarget::CameraTarget(std::string name, const Ref<Transform>& parent)
    : sceneObject(SceneObject::Create(std::move(name))) {
    sceneObject->transform()->SetParent(parent);
}

Transform& CameraTarget::anchor() const {
    if (!sceneObject)
        throw MissingObjectError(Format("The camera anchor {0} has been destroyed", sceneObject->name()));
    return *sceneObject->transform();
}

const Ref<Transform>& CameraTarget::Followed() {
    // Given back with its actor, the transform waits far below the map, and then moves with whoever takes it next.
    if (_target && DuckLoadMgr::IsParked(*_target))
        _target = nullptr;
    return _target;
}

void CameraTarget::setOffSet(Vector3 offset) {
    CheckFinite("anchor's offset", offset);
    _offset = offset;
    if (Followed())
        SetPosImm(_target->position());
}

void CameraTarget::SetTarget(const Ref<Transform>& target, bool imm) {
    _target = target;
    if (!Followed())
        return;
    _SetPos(_target->position(), imm ? 0 : DelayTime);
    anchor().setRotation(_target->rotation());
}

void CameraTarget::_SetPos(Vector3 pos, float delaytime) {
    _from = std::exchange(_to, pos);
    // The jump is measured between goals: 12 units snap, exactly 10 still ease.
    _duration = Vector3::Distance(_from, _to) > SnapDistance ? 0 : delaytime;
    _startTime = Time::unscaledTime();
    // Copied, so that changing `Pow` leaves a running move alone.
    _movePow = Pow;
    _isMoving = true;
}

void CameraTarget::Awkae() {
    if (!Followed())
        return;
    // With the goal set here, the next `Update` sees no difference and starts no move.
    _to = _target->position();
    anchor().setPosition(_to + _offset);
    anchor().setRotation(_target->rotation());
}

void CameraTarget::Update() {
    Transform& object = anchor();
    if (Followed()) {
        object.setRotation(_target->rotation());
        // A transform that moves every frame restarts the move each time.
        if (_target->position() != _to)
            SetPos(_target->position());
    }
    if (!_isMoving)
        return;

    const float now = Time::unscaledTime();
    // A zero duration ends the move here, so the division is skipped. With 0.5 seconds and a power
    // of 2, 0.25 seconds in gives 0.25 of the way.
    _isMoving = now < _startTime + _duration;
    const float progress = _isMoving ? std::pow((now - _startTime) / _duration, _movePow) : 1;
    object.setPosition(Vector3::Lerp(_from, _to, progress) + _offset);
}

} // namespace Vesk
