#pragma once

#include "pathfinding/fixed/DetVector3.h"
#include "platform/object/Delegate.h"
#include "platform/object/Object.h"
#include "platform/object/Slab.h"

#include <vector>

namespace Vesk {

class JPSAgent;
class Lion;

/// `MoveLeg`: how a walking actor moves. Once a tick it advances the logic position by one of four kinds of move (a
/// straight line, a list of waypoints, a timed shift, or following the crowd agent), keeps the agent and its footprint
/// in step, turns the actor and blends its animation between standing and walking. Each frame it places the view
/// between ticks. Speeds are in world units to a tick, and all logic is fixed point.
///
/// A move's callback runs at most once, on arrival; stopping or ordering another move drops it. The callback may order
/// the next move, or give the actor back.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") MoveLeg final : public Object {
public:
    VESK_SLAB_ALLOCATED(MoveLeg)

    static constexpr int MoveState_Move = 0;
    static constexpr int MoveState_MoveList = 1;
    static constexpr int MoveState_Shift = 2;
    static constexpr int MoveState_AgentMove = 3;

    /// Binds the owner, stops, and starts at a speed of 1.2 and a turn of 20 degrees a tick. The agent keeps its own
    /// speed until `ChangeSpeed`, and the recorded distance carries over.
    PATCHABLE Ref<MoveLeg> SetInfo(const Ref<Lion>& cat);
    void SetAgent(const Ref<JPSAgent>& agent) { _agent = agent; }
    /// The agent gets the speed clamped at 0; a move at 0 or less is frozen until the speed is positive again.
    PATCHABLE void ChangeSpeed(DetNumber speed);
    void ChangeAngleSpeed(int angleSpeed) { _angleSpeed = angleSpeed; }
    /// Switches recording and starts the distance again from 0.
    void RecordMoveDistance(bool record) {
        _recordMoveDistance = record;
        _moveDistance = DetNumber::zero();
    }
    PROPERTY bool recordMoveDistance() const { return _recordMoveDistance; }
    PROPERTY DetNumber moveDistance() const { return _moveDistance; }
    PROPERTY bool moving() const { return _move; }
    PROPERTY bool shift() const { return _move && _moveState == MoveState_Shift; }
    PROPERTY PATCHABLE bool directArrive() const;

    /// Puts the agent on the actor and stamps its footprint there.
    PATCHABLE void CalcStacle();
    /// Ends the running move without its callback.
    PATCHABLE void Stop();
    PATCHABLE void MoveTo(DetVector3 dest, Action callback);
    /// Needs at least one waypoint.
    PATCHABLE void MoveList(const std::vector<DetVector3>& list, Action callback);
    /// Over `time` ticks whatever the speed, without turning; with a time of 0 or less at once.
    PATCHABLE void Shift(DetVector3 dest, int time, Action callback);
    /// Follows the agent's path. While it already follows one, only the target and the callback change. Gives
    /// whether the plan reaches the target.
    PATCHABLE bool AgentTo(DetVector3 dest, Action callback);
    PATCHABLE bool NearestWalkablePositionExceptMe(DetVector3 center, DetVector3 refer, DetNumber range,
                                                   OUT DetVector3& pos) const;

    /// One logic tick.
    PATCHABLE void Update();
    /// One frame step, `deltaTime` ticks after the last.
    PATCHABLE void UpdateShow(float deltaTime);
    /// Forgets the owner, the agent, the waypoints and the callback, and goes back to the factory; a second call does
    /// nothing.
    PATCHABLE void Del();

private:
    using Step = void (MoveLeg::*)();

    void UpdateMove();
    void UpdateMoveList();
    void UpdateShift();
    void UpdateAgent();
    /// `Stop`, for a walk that follows at once.
    void StopToWalkOn();
    void StopNormal();
    void StopAgent();
    void WaypointStep(DetNumber step);

    void Sync();
    void Face(DetVector3 v);
    void Record(DetVector3 p);
    void Arrive(DetVector3 p);
    void Finish();
    /// The actor that holds the driver, in its present spawn. The trace's sink and the arrival callback may give the
    /// actor back, and a new spawn of the same actor take the driver again.
    struct Holder {
        Ref<Lion> cat;
        uint32_t spawn = 0;
    };
    Holder Hold() const;
    bool HeldBy(const Holder& holder) const;

    Lion& Owner() const;
    JPSAgent& Agent() const;

    static const Step TickSteps[4];
    static const Step StopSteps[4];

    Ref<Lion> _cat;
    Ref<JPSAgent> _agent;
    Action _callback;
    // The tick reads these and the straight move's state below, together in the first two cache lines.
    bool _move = false;
    bool _recordMoveDistance = false;
    /// Set while a new walk stops the one it replaces.
    bool _walksOn = false;
    int _moveState = MoveState_Move;
    DetVector3 _nowPos;
    DetVector3 _targetPos;
    DetNumber _nowFrame;
    DetNumber _nowNeedFrame;
    DetNumber _delta;
    DetNumber _speed;
    int _angleSpeed = 20;
    DetVector3 _dest;
    std::vector<DetVector3> _list;
    int _index = 0;
    int _length = 0;
    DetNumber _shiftTimer;
    DetVector3 _shiftDest;
    DetNumber _moveDistance;
};

} // namespace Vesk
