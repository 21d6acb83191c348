#pragma once

#include "platform/animation/Ease.h"
#include "platform/math/AnimationCurve.h"
#include "platform/scene/Transform.h"

namespace Vesk {

enum class SCRIPT_CLASS("Stage") LoopType {
    Restart,
    PingPong,
    Incremental, ///< Each run starts where the last one ended.
};

enum class SCRIPT_CLASS("Stage") RotateMode {
    Shortest,   ///< Each angle takes the shorter way round.
    Unwrapped,  ///< The angles count as they stand, so 720 is two turns.
    AddInWorld, ///< The angles are a further turn about the axes of the space that is tweened.
    AddLocally, ///< The angles are a further turn about the object's own axes.
};

/// Moves a value to a goal in game time. A tween runs on its own from the moment it is made, but reads its start value
/// only at the first step after its delay, so it can be set up in between. It ends silently when its target is
/// destroyed, and its handle stays safe to use after the end.
class SCRIPT_CLASS("Stage") Tween final : public Object {
public:
    /// Writes one axis (0 to 2) of the position and leaves the others to whoever moves them.
    static Ref<Tween> MoveAxis(const Ref<Transform>& target, int axis, float goal, float duration, bool isLocal);
    static Ref<Tween> Scale(const Ref<Transform>& target, Vector3 goal, float duration);
    static Ref<Tween> Rotate(const Ref<Transform>& target, Vector3 angles, float duration, RotateMode mode,
                             bool isLocal);
    /// `target` is whatever the two callbacks cannot do without.
    static Ref<Tween> Float(const Ref<Object>& target, Delegate<float()> get, Delegate<void(float)> set, float goal,
                            float duration);

    void SetDelay(float seconds) { _delay = seconds; }
    /// A count of 0 runs once, and a negative one without end.
    void SetLoops(int count, LoopType type);
    void SetEase(Ease ease);
    /// The curve's times are stretched so that its last key falls on the end of a run. Without keys it is ignored.
    /// Keys out of the order of their times, as a script or a data file may list them, are put in order, with a
    /// warning.
    void SetEaseCurve(const Ref<AnimationCurve>& curve);
    /// Runs after each write.
    void OnUpdate(Action callback);

    /// Stops where it stands.
    void Kill();
    PROPERTY bool isActive() const { return static_cast<bool>(_begin); }

    /// The frame loop's side: advances every tween, and drops those that have ended.
    NO_SCRIPT static void StepAll();
    static void KillAll();

private:
    /// Puts the target at a point between the start (0) and the goal (1), or beyond them.
    using Writer = Delegate<void(float progress)>;

    Tween() = default;

    /// `begin` reads the start value, and gives the writer that works from it.
    static Ref<Tween> Start(const Ref<Object>& target, float duration, Delegate<Writer()> begin);

    void Step(float seconds);
    float Shape(float time) const;

    Ref<Object> _target;
    Delegate<Writer()> _begin;
    Writer _write;
    Action _onUpdate;
    Ref<AnimationCurve> _curve;
    double _elapsed = 0;
    float _duration = 0;
    float _delay = 0;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    Ease _ease = Ease::Default;
};

} // namespace Vesk
