/*
 * Runs tweens from a global list that the frame loop steps after Update and empties of life at
 * quit. The factories only store a function that reads the start value; the first step past the
 * delay calls it and keeps the writer it returns, and later steps feed that writer an eased
 * progress. A tween counts as active while it holds its begin function, so killing it means
 * dropping its callbacks, and the list lets go of it at the end of a pass.
 */
#include "platform/animation/Tween.h"

#include "platform/device/Time.h"
#include "platform/object/Console.h"
#include "platform/tasks/FrameHook.h"

namespace Vesk {

namespace {

std::vector<Ref<Tween>>& Running() {
    // Allocated and left in place on purpose of lifetime: the list has no destructor run at exit,
    // so it can be used during static teardown.
    static auto& tweens = *new std::vector<Ref<Tween>>();
    return tweens;
}

const FrameHook stepHook(FramePhase::AfterUpdate, Tween::StepAll);
const FrameHook quitHook(FramePhase::Quit, Tween::KillAll);

// From 350 to 10 the difference is 20, so the goal becomes 370 and the turn does not run back
// through 180.
Vector3 NearestEquivalent(Vector3 angles, Vector3 from) {
    return from + Vector3(Mathf::DeltaAngle(from.x, angles.x), Mathf::DeltaAngle(from.y, angles.y),
                          Mathf::DeltaAngle(from.z, angles.z));
}

} // namespace

Ref<Tween> Tween::Start(const Ref<Object>& target, float duration, Delegate<Writer()> begin) {
    if (!target)
        throw ArgumentError("A tween needs a target");
    Ref<Tween> tween = Ref<Tween>::Adopt(new Tween());
    tween->_target = target;
    tween->_duration = duration;
    tween->_begin = std::move(begin);
    Running().push_back(tween);
    return tween;
}

Ref<Tween> Tween::MoveAxis(const Ref<Transform>& target, int axis, float goal, float duration, bool isLocal) {
    static constexpr std::array axes{&Vector3::x, &Vector3::y, &Vector3::z};
    float Vector3::*const member = At(axes, axis);
    const auto read = isLocal ? &Transform::localPosition : &Transform::position;
    const auto write = isLocal ? &Transform::setLocalPosition : &Transform::setPosition;
    return Start(target, duration, [=]() -> Writer {
        return [=, start = (*target.*read)().*member](float progress) {
            // The position is read again at each step, so that changes others make to the
            // remaining axes survive.
            Vector3 position = (*target.*read)();
            position.*member = std::lerp(start, goal, progress);
            (*target.*write)(position);
        };
    });
}

Ref<Tween> Tween::Scale(const Ref<Transform>& target, Vector3 goal, float duration) {
    return Start(target, duration, [=]() -> Writer {
        return [=, start = target->localScale()](float progress) {
            target->setLocalScale(Vector3::LerpUnclamped(start, goal, progress));
        };
    });
}

Ref<Tween> Tween::Rotate(const Ref<Transform>& target, Vector3 angles, float duration, RotateMode mode, bool isLocal) {
    const auto write = isLocal ? &Transform::setLocalRotation : &Transform::setRotation;
    return Start(target, duration, [=]() -> Writer {
        const Quaternion start = isLocal ? target->localRotation() : target->rotation();
        // The turn is rebuilt from the start rotation at each step rather than added to the
        // current one, so no error builds up, and a progress of 2 means twice the angles.
        if (mode == RotateMode::AddInWorld || mode == RotateMode::AddLocally)
            return [=](float progress) {
                const Quaternion turn = Quaternion::Euler(angles * progress);
                (*target.*write)(mode == RotateMode::AddInWorld ? turn * start : start * turn);
            };
        const Vector3 from = start.eulerAngles();
        const Vector3 to = mode == RotateMode::Unwrapped ? angles : NearestEquivalent(angles, from);
        return [=](float progress) { (*target.*write)(Quaternion::Euler(Vector3::LerpUnclamped(from, to, progress))); };
    });
}

Ref<Tween> Tween::Float(const Ref<Object>& target, Delegate<float()> get, Delegate<void(float)> set, float goal,
                        float duration) {
    return Start(target, duration, [=]() -> Writer {
        return [=, start = get()](float progress) { set(std::lerp(start, goal, progress)); };
    });
}

void Tween::SetLoops(int count, LoopType type) {
    _loops = count == 0 ? 1 : count;
    _loopType = type;
}

void Tween::SetEase(Ease ease) {
    _ease = ease;
    // Shape prefers a curve over the named ease, so a curve left here would hide the new choice.
    _curve = nullptr;
}

void Tween::OnUpdate(Action callback) {
    // After the end nothing would release the callback and what it holds, so it is not stored.
    if (isActive())
        _onUpdate = std::move(callback);
}

void Tween::Kill() {
    // The callbacks often hold the very object that holds this handle.
    const Ref self(this);
    // Clearing this is what makes the tween inactive; the rest releases the objects that the
    // callbacks hold.
    _begin = nullptr;
    _write = nullptr;
    _onUpdate = nullptr;
    _target = nullptr;
}

void Tween::StepAll() {
    std::vector<Ref<Tween>>& tweens = Running();
    // The count is fixed up front, so a tween started by a callback waits for the next pass.
    // Access is by index because such a start may reallocate the list. A tween that fails is
    // killed and the others still run.
    for (size_t i = 0, count = tweens.size(); i < count; ++i) {
        Tween& tween = *tweens[i];
        if (!Guarded([&] { tween.Step(Time::deltaTime()); }))
            tween.Kill();
    }
    std::erase_if(tweens, [](const Ref<Tween>& tween) { return !tween->isActive(); });
}

void Tween::KillAll() {
    for (size_t i = 0; i < Running().size(); ++i)
        Running()[i]->Kill();
}

void Tween::Step(float seconds) {
    if (!_target)
        return Kill();
    _elapsed += seconds;
    if (_elapsed < _delay)
        return;
    if (!_write)
        _write = _begin();
    // Reading the start value may itself kill the tween; killing it again drops the writer that
    // was stored just after.
    if (!isActive())
        return Kill();

    // With a delay of 1, a duration of 2 and 6 seconds elapsed, runs is 2.5: run 2, half way
    // through. A tween without a positive duration ends at its first write, even if it is set to
    // loop without end.
    const double runs = _duration > 0 ? (_elapsed - _delay) / _duration : std::max(_loops, 1);
    const bool hasEnded = !(_duration > 0) || (_loops > 0 && runs >= _loops);
    // At the end the last run is used at time 1, so an overlong frame cannot overshoot. Two
    // ping-pong runs end in run 1, returning, at progress 0: back at the start.
    const double run = hasEnded ? std::max(_loops, 1) - 1 : std::floor(runs);
    const float time = hasEnded ? 1 : static_cast<float>(runs - run);

    const bool isReturning = _loopType == LoopType::PingPong && std::fmod(run, 2) == 1;
    // Run 2 at half way gives a progress of 2.5, which the writers extrapolate past the goal.
    const float carried = _loopType == LoopType::Incremental ? static_cast<float>(run) : 0;
    _write(carried + Shape(isReturning ? 1 - time : time));
    if (_onUpdate && _target)
        _onUpdate();
    if (hasEnded)
        Kill();
}

void Tween::SetEaseCurve(const Ref<AnimationCurve>& curve) {
    // The curve is evaluated by a search that needs the keys in order, and stretched by the time of the last.
    if (curve && curve->SortKeys())
        Console::LogWarning("An ease curve lists its keys out of the order of their times; they are put in order");
    _curve = curve;
}

float Tween::Shape(float time) const {
    // With the last key at time 2, a run's middle is evaluated at 1. Keys are checked at each
    // call, since the curve is shared and may change.
    if (_curve && !_curve->keys.empty())
        return _curve->Evaluate(time * _curve->keys.back().time);
    return EvaluateEase(_ease, time);
}

} // namespace Vesk
