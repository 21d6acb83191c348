#include "battle/actors/MoveLeg.h"

#include "battle/actors/CatMgr.h"
#include "battle/actors/Lion.h"
#include "core/logging/ZLogger.h"
#include "pathfinding/crowd/BattleTrace.h"
#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSUtil.h"
#include "platform/object/ScopeExit.h"
#include "resources/simple/GuardedCall.h"

namespace Vesk {

namespace {

constexpr float BlendSeconds = 0.2f;

} // namespace

const MoveLeg::Step MoveLeg::TickSteps[4] = {&MoveLeg::UpdateMove, &MoveLeg::UpdateMoveList, &MoveLeg::UpdateShift,
                                             &MoveLeg::UpdateAgent};
const MoveLeg::Step MoveLeg::StopSteps[4] = {&MoveLeg::StopNormal, &MoveLeg::StopNormal, &MoveLeg::StopNormal,
                                             &MoveLeg::StopAgent};

Ref<MoveLeg> MoveLeg::SetInfo(const Ref<Lion>& cat) {
    _cat = cat;
    _move = false;
    _angleSpeed = 20;
    _agent = nullptr;
    _speed = DetNumber(6, 5);
    // The last owner's walk is no part of this one's, and peers whose pools were used differently must read the same.
    _recordMoveDistance = false;
    _moveDistance = DetNumber::zero();
    return Ref(this);
}

void MoveLeg::ChangeSpeed(DetNumber speed) {
    _speed = speed;
    Agent().setSpeed(DetNumber::Max(speed, DetNumber::zero()));
}

bool MoveLeg::directArrive() const {
    return Agent().directArrive();
}

void MoveLeg::CalcStacle() {
    JPSAgent& agent = Agent();
    agent.setPos(Owner().lpos());
    agent.CalcStacle();
}

void MoveLeg::Stop() {
    if (!_move)
        return;
    _move = false;
    // A walk that replaces this one blends on toward walking: a blend toward standing between the two started the
    // walk's blend again at every order, and a walk ordered at every tick never came to look like walking.
    if (!_walksOn)
        Owner().SetMixValue(0, BlendSeconds);
    (this->*StopSteps[_moveState])();
}

void MoveLeg::StopToWalkOn() {
    const ScopeExit walked([this] { _walksOn = false; });
    _walksOn = true;
    Stop();
}

void MoveLeg::StopNormal() {
    _callback = {};
    Lion& owner = Owner();
    JPSAgent& agent = Agent();
    agent.setPos(owner.lpos());
    owner.setPos(owner.lpos().value());
    agent.CalcStacle();
}

void MoveLeg::StopAgent() {
    Agent().Stop();
    _callback = {};
}

void MoveLeg::MoveTo(DetVector3 dest, Action callback) {
    StopToWalkOn();
    Lion& owner = Owner();
    _move = true;
    _moveState = MoveState_Move;
    _nowPos = owner.lpos();
    _nowFrame = DetNumber::zero();
    _nowNeedFrame = (dest - _nowPos).magnitude() / _speed;
    _targetPos = dest;
    _delta = DetNumber::zero();
    owner.setPos(owner.lpos().value());
    _dest = dest;
    Agent().setPos(_nowPos);
    Agent().CalcStacle();
    _callback = std::move(callback);
    Face(dest - _nowPos);
    owner.SetMixValue(1, BlendSeconds);
}

void MoveLeg::MoveList(const std::vector<DetVector3>& list, Action callback) {
    if (list.empty())
        throw ArgumentError("A walk along waypoints needs at least one of them");
    StopToWalkOn();
    Lion& owner = Owner();
    _move = true;
    _moveState = MoveState_MoveList;
    _nowPos = owner.lpos();
    _nowFrame = DetNumber::zero();
    _nowNeedFrame = (list[0] - _nowPos).magnitude() / _speed;
    _targetPos = list[0];
    _delta = DetNumber::zero();
    owner.setPos(owner.lpos().value());
    Agent().setPos(_nowPos);
    Agent().CalcStacle();
    _list = list;
    _callback = std::move(callback);
    _index = 0;
    _length = static_cast<int>(list.size()) - 1;
    Face(list[0] - _nowPos);
    owner.SetMixValue(1, BlendSeconds);
}

void MoveLeg::Shift(DetVector3 dest, int time, Action callback) {
    Stop();
    Lion& owner = Owner();
    if (time <= 0) {
        owner.setLpos(dest);
        Agent().setPos(owner.lpos());
        owner.setPos(owner.lpos().value());
        if (callback)
            callback();
        return;
    }
    _move = true;
    _moveState = MoveState_Shift;
    _shiftTimer = DetNumber(time);
    _shiftDest = dest;
    _nowPos = owner.lpos();
    _nowFrame = DetNumber::zero();
    _nowNeedFrame = _shiftTimer;
    _targetPos = _shiftDest;
    _delta = DetNumber::zero();
    owner.setPos(owner.lpos().value());
    Agent().setPos(_nowPos);
    _callback = std::move(callback);
}

bool MoveLeg::AgentTo(DetVector3 dest, Action callback) {
    const Ref self(this);
    const Holder caller = Hold();
    BattleTrace::Write("agentto", dest);
    // The trace's sink may have given the actor back: no move is ordered then, least of all for a new spawn.
    if (caller.cat && !HeldBy(caller))
        throw Error("The walking actor has been given back");
    Lion& owner = Owner();
    JPSAgent& agent = Agent();
    if (!_move || _moveState != MoveState_AgentMove) {
        Stop();
        _move = true;
        _moveState = MoveState_AgentMove;
        agent.setPos(owner.lpos());
        owner.setPos(owner.lpos().value());
        agent.setDir(owner.ldir());
        agent.CalcStacle();
    }
    _nowPos = _targetPos = owner.lpos();
    _delta = DetNumber::zero();
    _callback = std::move(callback);
    _dest = dest;
    // Planning reports to the trace as well, whose sink may give the actor back and drop the agent: from here on only
    // the agent is read, and it is held.
    const Ref<JPSAgent> planner(&agent);
    planner->setDest(dest);
    return planner->directArrive();
}

bool MoveLeg::NearestWalkablePositionExceptMe(DetVector3 center, DetVector3 refer, DetNumber range,
                                              DetVector3& pos) const {
    return Agent().NearestWalkablePositionExceptMe(center, refer, range, pos);
}

void MoveLeg::Update() {
    const Ref self(this);
    if (_move) {
        (this->*TickSteps[_moveState])();
        return;
    }
    if (Agent().realForce != DetVector3::zero()) {
        const Holder owner = Hold();
        UpdateAgent();
        if (!HeldBy(owner))
            return;
    }
    if (!JPSUtil::InSamePos(Agent().pos(), Owner().lpos()))
        Sync();
}

void MoveLeg::UpdateMove() {
    if (_speed <= DetNumber::zero())
        return;
    _nowFrame += DetNumber::one();
    if (_nowFrame >= _nowNeedFrame) {
        Arrive(_dest);
        return;
    }
    const DetVector3 p = DetVector3::Lerp(_nowPos, _targetPos, _nowFrame / _nowNeedFrame);
    Record(p);
    Owner().setLpos(p);
    _delta = _nowFrame;
    Sync();
}

void MoveLeg::UpdateMoveList() {
    WaypointStep(DetNumber::one());
}

void MoveLeg::WaypointStep(DetNumber step) {
    if (_speed <= DetNumber::zero())
        return;
    // A tick may cross several short segments; each carries what is left of it into the next.
    while (true) {
        _nowFrame += step;
        if (_nowFrame < _nowNeedFrame)
            break;
        if (_index >= _length) {
            Arrive(_targetPos);
            return;
        }
        const DetNumber leftover = _nowFrame - _nowNeedFrame;
        _nowPos = At(_list, _index);
        ++_index;
        _targetPos = At(_list, _index);
        _nowNeedFrame = (_targetPos - _nowPos).magnitude() / _speed;
        _nowFrame = DetNumber::zero();
        _delta = DetNumber::zero();
        Face(_targetPos - _nowPos);
        if (leftover <= DetNumber::zero())
            return;
        step = leftover;
    }
    const DetVector3 p = DetVector3::Lerp(_nowPos, _targetPos, _nowFrame / _nowNeedFrame);
    Record(p);
    Owner().setLpos(p);
    _delta = _nowFrame;
    Sync();
}

void MoveLeg::UpdateShift() {
    _nowFrame += DetNumber::one();
    if (_nowFrame >= _nowNeedFrame) {
        Arrive(_shiftDest);
        return;
    }
    const DetVector3 p = DetVector3::Lerp(_nowPos, _shiftDest, _nowFrame / _nowNeedFrame);
    Record(p);
    Owner().setLpos(p);
    _delta = _nowFrame;
    Sync();
}

void MoveLeg::UpdateAgent() {
    const Holder holder = Hold();
    Lion& owner = Owner();
    // Held, since the trace's sink may give the actor back, which drops it.
    const Ref<JPSAgent> heldAgent(&Agent());
    JPSAgent& agent = *heldAgent;
    if (_recordMoveDistance)
        _moveDistance += DetVector3::Distance(agent.pos(), owner.lpos());
    if (JPSDefine::newPathing) {
        _delta = DetNumber::zero();
        owner.setLpos(agent.pos());
        owner.setPos(owner.lpos().value());
        agent.CalcStacle();
        if (!_move)
            return;
        owner.setLdir(agent.dir());
        owner.setDir(owner.ldir().value());
        if (!agent.moving())
            Finish();
        return;
    }
    if (agent.moving()) {
        BattleTrace::Write("_AgentMove 1", owner.lpos(), owner.ldir());
        if (!HeldBy(holder))
            return;
        owner.setLpos(agent.pos());
        owner.setPos(owner.lpos().value());
        _nowPos = agent.nowFrom();
        _targetPos = agent.targetPos();
        _delta = agent.nowFrame();
        _nowNeedFrame = agent.nowNeedFrame();
        owner.setLdir(DetVector3::RotateTowards(owner.ldir(), agent.dir(), _angleSpeed));
        owner.setDir(owner.ldir().value());
        BattleTrace::Write("_AgentMove 2", owner.lpos(), owner.ldir());
        return;
    }
    owner.setLpos(agent.pos());
    owner.setPos(owner.lpos().value());
    owner.setLdir(agent.dir());
    owner.setDir(owner.ldir().value());
    Finish();
}

void MoveLeg::UpdateShow(float deltaTime) {
    if (!_cat)
        return;
    // The number's own conversion floors the same way, and keeps a step too long for 64 bits at its limit.
    const DetNumber step(deltaTime);
    Lion& owner = Owner();
    if (JPSDefine::newPathing) {
        const DetVector3 movingSpeed = Agent().movingSpeed;
        if (!owner.updateMoveShow || movingSpeed == DetVector3::zero())
            return;
        _delta = DetNumber::Min(_delta + step, DetNumber::one());
        owner.setPos(owner.lpos().value() + (movingSpeed * _delta).value());
        return;
    }
    if (!_move)
        return;
    // Straight and waypoint walks at a speed of 0 or below stand still, and no tick brings the view back: it would
    // glide on to the end while the actor stays.
    if ((_moveState == MoveState_Move || _moveState == MoveState_MoveList) && _speed <= DetNumber::zero()) {
        owner.setPos(owner.lpos().value());
        return;
    }
    _delta += step;
    owner.setPos(_delta >= _nowNeedFrame ? _targetPos.value()
                                         : DetVector3::Lerp(_nowPos, _targetPos, _delta / _nowNeedFrame).value());
}

void MoveLeg::Del() {
    // Given back already: a second return would hand the driver out twice.
    if (!_cat)
        return;
    _cat = nullptr;
    _agent = nullptr;
    _list.clear();
    _callback = {};
    _move = false;
    CatMgr::Instance()->RecycleMoveLeg(Ref(this));
}

void MoveLeg::Sync() {
    Lion& owner = Owner();
    JPSAgent& agent = Agent();
    agent.setPos(owner.lpos());
    owner.setPos(owner.lpos().value());
    agent.CalcStacle();
}

void MoveLeg::Face(DetVector3 v) {
    if (_nowNeedFrame <= DetNumber::zero())
        return;
    Lion& owner = Owner();
    owner.setLdir(v);
    owner.setDir(owner.ldir().value());
}

void MoveLeg::Record(DetVector3 p) {
    if (_recordMoveDistance)
        _moveDistance += DetVector3::Distance(p, Owner().lpos());
}

void MoveLeg::Arrive(DetVector3 p) {
    _move = false;
    Record(p);
    Owner().setLpos(p);
    Sync();
    Finish();
}

void MoveLeg::Finish() {
    _move = false;
    Owner().SetMixValue(0, BlendSeconds);
    // Taken out first: the callback may order the next move, whose callback must survive. One that raises is logged,
    // so that the actor's tick still ends with its base step.
    if (const auto error = GuardedCall(std::exchange(_callback, {})))
        ZLogger::Error("The arrival callback of {0} failed: {1}", _cat ? _cat->name() : "", *error);
}

MoveLeg::Holder MoveLeg::Hold() const {
    return {_cat, _cat ? _cat->generation() : 0};
}

bool MoveLeg::HeldBy(const Holder& holder) const {
    return holder.cat && _cat == holder.cat && holder.cat->generation() == holder.spawn;
}

Lion& MoveLeg::Owner() const {
    if (!_cat)
        throw Error("The walking actor has been given back");
    return *_cat;
}

JPSAgent& MoveLeg::Agent() const {
    // A plain object is never destroyed: the pointer alone tells, without a read of the agent.
    if (!_agent.get())
        throw Error("The walking actor has no agent");
    return *_agent.get();
}

} // namespace Vesk
