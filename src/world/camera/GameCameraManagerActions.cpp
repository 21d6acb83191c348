// The camera rig's timed actions, its in/hold/out move and its shake.

#include "core/logging/ZLogger.h"
#include "platform/device/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/object/Format.h"
#include "resources/simple/GuardedCall.h"
#include "world/camera/GameCameraManager.h"

namespace Vesk {
namespace {

using Kind = CameraAction::CameraActionType;

// AdvanceMove takes a move through these in order, at most one step in each call.
// StopGameCameraAction jumps straight to Hold.
enum MovePhase : uint8_t { NotStarted, In, Hold, Out };

// A power of 0 passes and gives progress 1 from the first update, so the camera is at its goal at
// once while the callback still waits for the time to run out. A time of zero or less passes too,
// and means an instant action.
void CheckAction(const CameraAction& action, float time, float pow) {
    CheckFinite("action's time", time);
    CheckFinite("action's power", pow);
    // Raised to a negative power, the progress at the start is infinite, and the camera is thrown out of the world.
    if (pow < 0)
        throw ArgumentError(Format("A camera action's power is negative: {0}", pow));
    CheckFinite("action's goal", action.to);
    CheckFinite("action's centre", action.centerV);
    CheckFraming("action's", action.toFraming);
}

// A shake may leave out the curve of an axis, which then stays still.
float Evaluate(const Ref<AnimationCurve>& curve, float time) {
    return curve ? curve->Evaluate(time) : 0;
}

} // namespace

// As in the other path actions, bad arguments throw in StartAction before the running action is
// replaced.
void GameCameraManager::Translate(Vector3 to, float time, float pow, Action callback) {
    StartAction({.type = Kind::Move, .toCs = StateForPath(), .to = to}, time, pow, std::move(callback));
}

void GameCameraManager::RotateSelf(Vector3 offset, float x_angle, float y_angle, float z_angle, float fov, float len,
                                   float time, float pow, Action callback) {
    // Only a rig in Default or Lock spins in Default. From each other state, Focus included, the
    // spin goes to God.
    const bool standsStill = _state == CameraState::Default || _state == CameraState::Lock;
    StartAction({.type = Kind::Spin,
                 .toCs = standsStill ? CameraState::Default : CameraState::God,
                 .toFraming = {offset, {x_angle, y_angle, z_angle}, fov, len}},
                time, pow, std::move(callback));
}

void GameCameraManager::GlobalRotate(Vector3 to, float time, float pow, Action callback) {
    // The target is read once, here, and handed on as the centre of the orbit.
    GlobalRotateByTransform(to, &Target(), time, pow, std::move(callback));
}

void GameCameraManager::GlobalRotateByTransform(Vector3 to, const Ref<Transform>& center, float time, float pow,
                                                Action callback) {
    StartAction({.type = Kind::Orbit, .toCs = StateForPath(), .to = to, .centerT = center}, time, pow,
                std::move(callback));
}

void GameCameraManager::GlobalRotateByVector3(Vector3 to, Vector3 center, float time, float pow, Action callback) {
    StartAction({.type = Kind::Orbit, .toCs = StateForPath(), .to = to, .centerV = center}, time, pow,
                std::move(callback));
}

void GameCameraManager::Translate_RotateSelf(Vector3 offset, Vector3 to, float x_angle, float y_angle, float z_angle,
                                             float fov, float len, float time, float pow, Action callback) {
    const CameraFraming goal{offset, {x_angle, y_angle, z_angle}, fov, len};
    // No toCs is given, so unlike Translate the combined actions do not choose their state by the
    // current one; it stays at the default of CameraAction.
    StartCombined({.type = Kind::MoveSpin, .to = to, .toFraming = goal}, time, pow, std::move(callback));
}

void GameCameraManager::GlobalRotate_RotateSelf(Vector3 to, Vector3 offset, float x_angle, float y_angle, float z_angle,
                                                float fov, float len, float time, float pow, Action callback) {
    GlobalRotate_RotateSelfByTransform(to, offset, &Target(), x_angle, y_angle, z_angle, fov, len, time, pow,
                                       std::move(callback));
}

void GameCameraManager::GlobalRotate_RotateSelfByTransform(Vector3 to, Vector3 offset, const Ref<Transform>& center,
                                                           float x_angle, float y_angle, float z_angle, float fov,
                                                           float len, float time, float pow, Action callback) {
    const CameraFraming goal{offset, {x_angle, y_angle, z_angle}, fov, len};
    StartCombined({.type = Kind::OrbitSpin, .to = to, .centerT = center, .toFraming = goal}, time, pow,
                  std::move(callback));
}

void GameCameraManager::GlobalRotate_RotateSelfByVector3(Vector3 to, Vector3 offset, Vector3 center, float x_angle,
                                                         float y_angle, float z_angle, float fov, float len, float time,
                                                         float pow, Action callback) {
    const CameraFraming goal{offset, {x_angle, y_angle, z_angle}, fov, len};
    StartCombined({.type = Kind::OrbitSpin, .to = to, .centerV = center, .toFraming = goal}, time, pow,
                  std::move(callback));
}

void GameCameraManager::MoveSlow(Vector3 offset, float x_angle, float y_angle, float z_angle, float fov, float len,
                                 float time, float pow, Action callback) {
    CameraAction action{
        .type = Kind::Spin, .toCs = CameraState::God, .toFraming = {offset, {x_angle, y_angle, z_angle}, fov, len}};
    // StartAction checks again, but by then the move would be dropped and the state switched.
    // Checked here, a bad argument throws with the rig untouched.
    CheckAction(action, time, pow);
    // The move is dropped without its way out. Left in place, AdvanceMove would later start a spin
    // of its own and replace this action.
    _move = nullptr;
    SetCameraState(CameraState::God);
    StartAction(std::move(action), time, pow, std::move(callback));
}

void GameCameraManager::ReSetToGameCamera(float time, float pow, Action callback) {
    CameraAction action{.type = Kind::Spin, .toCs = CameraState::God, .toFraming = _default};
    // Checked ahead of the state change for the same reason as in MoveSlow.
    CheckAction(action, time, pow);
    SetCameraState(CameraState::God);
    StartAction(std::move(action), time, pow, std::move(callback));
}

// Keeps a locked rig locked along a path: Lock and Focus both give Lock, and any other state, such
// as Shoulder, gives Default.
CameraState GameCameraManager::StateForPath() const {
    return _state == CameraState::Lock || _state == CameraState::Focus ? CameraState::Lock : CameraState::Default;
}

// The check comes first, so that a bad argument does not cut a running move short. That move is
// not dropped here: StopGameCameraAction only ends its hold.
void GameCameraManager::StartCombined(CameraAction action, float time, float pow, Action callback) {
    CheckAction(action, time, pow);
    StopGameCameraAction();
    StartAction(std::move(action), time, pow, std::move(callback));
}

// Replaces an action that is still running, whose callback is then not called. The start framing
// is not read here but in SetUpAction, at the first update.
void GameCameraManager::StartAction(CameraAction action, float time, float pow, Action callback) {
    CheckAction(action, time, pow);
    // Unscaled time keeps the action at its own pace when the game's time is slowed or stopped.
    // AdvanceAction must read the same clock.
    action.startTime = Time::unscaledTime();
    action.time = time;
    action.pow = pow;
    action.callBack = std::move(callback);
    _action = std::move(action);
    // An instant action does not wait for the next frame. Its callback may therefore run before
    // this call returns, so callers must have their own state in order first.
    if (time <= 0)
        GCMUpdate();
}

// Runs once for each action, at its first update, so the action starts from where the camera is
// then. False means that it cannot run, and AdvanceAction drops it.
bool GameCameraManager::SetUpAction(CameraAction& action) {
    action.isSetUp = true;
    // The live angles describe the rotation, with the numbers that the last spin or script gave them.
    action.fromFraming = {_live.offset, _live.angles, _mainCamera->fieldOfView, _live.distance};
    if (action.Moves())
        return action.SetUpMove(pos());
    // An action that only spins has nothing more to prepare and passes.
    return !action.Orbits() || action.SetUpOrbit(pos(), *_centerAnchor);
}

void GameCameraManager::AdvanceAction() {
    // An action that fails its set-up ends without its callback, which is why `_action` is tested
    // again below.
    if (_action && !_action->isSetUp && !SetUpAction(*_action))
        StopCat();
    if (!_action)
        return;
    // This refers into `_action`, so nothing before StopCat() may end or replace the action, and
    // nothing after it may use the reference.
    CameraAction& action = *_action;
    // Compared in every update, not just the first, so a state changed while the action runs is
    // switched to the action's again.
    if (_state != action.toCs)
        SwitchState(action.toCs, true);

    // With a time of 2 and a power of 2, half a second in gives elapsed 0.25 and progress 0.0625.
    // At 2.1 seconds elapsed is 1.05, which counts as finished, and progress is set to exactly 1
    // so that the goal is not overshot. The test of the time avoids a division by zero.
    const float elapsed = action.time > 0 ? (Time::unscaledTime() - action.startTime) / action.time : 1;
    const bool isFinished = elapsed >= 1;
    const float progress = isFinished ? 1 : std::pow(elapsed, action.pow);
    if (action.Moves())
        setPos(action.MovePosition(progress));
    // The anchor's position is read anew in each update, so the orbit follows a centre that moves.
    if (action.Orbits())
        setPos(action.OrbitPosition(progress, _centerAnchor->anchor().position()));
    if (action.Spins()) {
        // Blended from the stored start and not from the last frame's framing, so the result does
        // not depend on the frame rate.
        _live = CameraFraming::Blend(action.fromFraming, action.toFraming, progress);
        TurnToAngles();
    }
    if (!isFinished)
        return;

    // The callback may start the next action, so this one is gone first. A script's callback that raises is logged,
    // so that the rest of the frame still places the camera.
    const Action callback = std::move(action.callBack);
    StopCat();
    if (const auto error = GuardedCall(callback))
        ZLogger::Error("A camera action's callback failed: {0}", *error);
}

// Only records the move; AdvanceMove carries it out. With controlType 0 the changes are added to
// the live framing, otherwise to a default CameraFraming. A time of zero or less is allowed and
// runs out at the first count.
void GameCameraManager::MoveCamera(int controlType, Vector3 change_offset, float change_ver, float change_hor,
                                   float change_rot, float change_fov, float change_len, float in_time, float hold_time,
                                   float out_time) {
    CheckFinite("move's offset", change_offset);
    for (const float value : {change_ver, change_hor, change_rot, change_fov, change_len})
        CheckFinite("move's change", value);
    for (const float value : {in_time, hold_time, out_time})
        CheckFinite("move's time", value);
    // The way back and a relative goal are both read from the rig further down, so the reset has
    // to come before them.
    ReSetToGameCamera();
    _move = nullptr;
    const bool isAbsolute = controlType != 0;
    SetCameraState(isAbsolute ? CameraState::Shoulder : CameraState::God);

    _move = New<GameCameraAction>();
    GameCameraAction& move = *_move;
    move.controlType = controlType;
    move.change_offset = change_offset;
    move.change_ver = change_ver;
    move.change_hor = change_hor;
    move.change_rot = change_rot;
    move.change_fov = change_fov;
    move.in_time = in_time;
    move.hold_time = hold_time;
    move.out_time = out_time;

    // The framing to return to, which AdvanceMove gives to the spin out.
    move.fromOffset = offsetDir();
    move.fromVer = _live.angles.x;
    move.fromHor = _live.angles.y;
    move.fromRot = _live.angles.z;
    move.fromFov = fov();
    move.fromLen = distance();

    // For example, with a live distance of 6 and a change_len of -2, a relative move goes to 4. An
    // absolute one ignores the 6 and subtracts 2 from the default distance.
    const CameraFraming base = isAbsolute ? CameraFraming() : _live;
    move.toOffset = base.offset + change_offset;
    move.toVer = base.angles.x + change_ver;
    move.toHor = base.angles.y + change_hor;
    move.toRot = base.angles.z + change_rot;
    move.toFov = base.fov + change_fov;
    move.toLen = base.distance + change_len;
    // Clears any action still set, so that the move's own spin is the next one to run.
    StopCat();
}

// Does not halt the camera: with no hold time left, the next AdvanceMove starts the way out, from
// wherever the camera is. A move already on its way out is left alone, or it would start that way
// again.
void GameCameraManager::StopGameCameraAction() {
    if (!_move || _move->state == Out)
        return;
    _move->state = Hold;
    _move->hold_time = 0;
}

void GameCameraManager::AdvanceMove(float seconds) {
    // This reference keeps the move alive if a nested update clears `_move`.
    const Ref<GameCameraAction> move = _move;
    if (!move)
        return;
    // A spin without a time runs an update of its own, in which the move may end.
    const auto isIn = [&](MovePhase phase) { return _move == move && move->state == phase; };
    // Counts down in the move's own field: 0.05 seconds in steps of 0.02 run out at the third
    // update.
    const auto runsOut = [seconds](float& timeLeft) { return (timeLeft -= seconds) <= 0; };

    // A phase counts its time from the update after the one it began in, as the spin it starts does, and the next
    // phase begins an update later: counted from the same update, the way out replaced the way in before it showed
    // its last frames, and a move held for less than a frame turned back well short of its goal.
    if (isIn(NotStarted)) {
        // Set before RotateSelf, whose instant spin may come back into this method and would
        // otherwise find the move not started and start it again.
        move->state = In;
        RotateSelf(move->toOffset, move->toVer, move->toHor, move->toRot, move->toFov, move->toLen, move->in_time);
    } else if (isIn(In)) {
        if (runsOut(move->in_time))
            move->state = Hold;
    } else if (isIn(Hold)) {
        if (runsOut(move->hold_time)) {
            // Set before the spin for the same reason as In. The spin gets the whole out_time,
            // since counting it down begins in a later update.
            move->state = Out;
            RotateSelf(move->fromOffset, move->fromVer, move->fromHor, move->fromRot, move->fromFov, move->fromLen,
                       move->out_time);
        }
    } else if (isIn(Out) && runsOut(move->out_time)) {
        // Cleared first, since the reset may run an update too, which would find the way out
        // finished and reset once more.
        _move = nullptr;
        ReSetToGameCamera();
    }
}

// The checks come before EndShake, so bad numbers leave a running shake as it is.
void GameCameraManager::StartShake(float time, float xScale, const Ref<AnimationCurve>& xCurve, float yScale,
                                   const Ref<AnimationCurve>& yCurve, float zScale, const Ref<AnimationCurve>& zCurve) {
    CheckFinite("shake's time", time);
    CheckFinite("shake's scale", Vector3(xScale, yScale, zScale));
    EndShake();
    _shakeTimer = 0;
    _shake = New<ShakeAction>();
    _shake->time = time;
    _shake->xScale = xScale;
    _shake->xCurve = xCurve;
    _shake->yScale = yScale;
    _shake->yCurve = yCurve;
    _shake->zScale = zScale;
    _shake->zCurve = zCurve;
    // The curves come from content, which may list their keys in any order; they are only evaluated right in the
    // order of their times.
    for (const auto& [axis, curve] : {std::pair{"x", &xCurve}, {"y", &yCurve}, {"z", &zCurve}})
        if (*curve && (*curve)->SortKeys())
            ZLogger::Warning("The {0} curve of a camera shake lists its keys out of the order of their times; they are "
                             "put in order",
                             axis);
}

// Given a curve, ends the shake only if it was started with that x curve, so a caller that is late
// to end its own shake does not stop a newer one. Without a curve it ends whichever runs.
void GameCameraManager::EndShake(const Ref<AnimationCurve>& xCurve) {
    if (_shake && xCurve && _shake->xCurve != xCurve)
        return;
    _shake = nullptr;
    // Else the camera would stay displaced by the last sample.
    _shakeOffset = Vector3::zero();
}

void GameCameraManager::AdvanceShake(float seconds) {
    if (!_shake)
        return;
    const ShakeAction& shake = *_shake;
    _shakeTimer += seconds;
    // Tested before the division below. A shake without a time ends at its first update.
    if (shake.time <= 0 || _shakeTimer > shake.time) {
        EndShake();
        return;
    }
    // Curves are read from 0 to 1 whatever the shake's length: 0.25 seconds into a shake of 0.5, t
    // is 0.5, and a curve value of 0.4 with a scale of 2 moves that axis by 0.8.
    const float t = _shakeTimer / shake.time;
    _shakeOffset = {Evaluate(shake.xCurve, t) * shake.xScale, Evaluate(shake.yCurve, t) * shake.yScale,
                    Evaluate(shake.zCurve, t) * shake.zScale};
}

} // namespace Vesk
