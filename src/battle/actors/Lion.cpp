#include "battle/actors/Lion.h"

#include "battle/actors/AnimLeg.h"
#include "battle/actors/CatDefine.h"
#include "battle/actors/CatMgr.h"
#include "battle/actors/Fish.h"
#include "battle/actors/MoveLeg.h"
#include "battle/appearance/AvatarLeg.h"
#include "core/logging/ZLogger.h"
#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/navmesh/PathFinder.h"
#include "platform/object/CodePatch.h"
#include "platform/object/Format.h"
#include "platform/scene/SceneObject.h"
#include "world/pool/DuckLoadMgr.h"
#include "world/pool/DuckUtils.h"

namespace Vesk {
namespace {

/// Whether a patch has replaced the movement driver's frame step, which then runs in every frame.
const RedirectionWatch moveStepWatch = {CodePatch::CodeOf(&MoveLeg::UpdateShow)};

} // namespace

Ref<Cat> Lion::SetInfo() {
    CatMgr& factory = *CatMgr::Instance();
    const Ref<ILen> distance(Ref(this));
    const Ref<ILoad> owner(Ref(this));
    // What every tick and frame touches is made first, so that a new actor's drivers lie together in memory.
    _moveLeg = factory.GenMoveLeg(Ref(this));
    _agent = New<JPSAgent>();
    _animLeg = factory.GenAnimFlag(distance, owner);
    _body = factory.GenAvatarFlag(distance, owner);
    _weapon1 = factory.GenAvatarFlag(distance, owner);
    _weapon2 = factory.GenAvatarFlag(distance, owner);
    _pathLayer = -1;
    _agent->InitAgent(Ref<IAgentOwner>(Ref(this)));
    _moveLeg->SetAgent(_agent);
    _agentScale = DetNumber(5, 4);
    _agent->setOriginRadius(radius() * _agentScale);
    _num = 4;
    updateMoveShow = true;
    Ref<Cat> self = Cat::SetInfo();
    // The agent took the place and heading of the actor's last spawn. Peers whose pools were used differently would
    // stamp, trace and push with different agents, so it starts where the reset actor stands. It is on no grid yet.
    _agent->setPos(lpos());
    _agent->setDir(ldir());
    return self;
}

void Lion::RefreshAgentRadius() {
    if (_agent)
        _agent->setOriginRadius(radius() * _agentScale);
}

void Lion::setRadius(DetNumber radius) {
    Cat::setRadius(radius);
    RefreshAgentRadius();
}

void Lion::setScale(DetNumber scale) {
    Cat::setScale(scale);
    RefreshAgentRadius();
}

void Lion::setAgentScale(DetNumber scale) {
    if (scale == _agentScale)
        return;
    _agentScale = scale;
    RefreshAgentRadius();
}

void Lion::setDir(Vector3 dir) {
    Cat::setDir({dir.x, 0, dir.z});
}

void Lion::PosTo(DetVector3 pos) {
    Move().Stop();
    Cat::PosTo(pos);
    Move().CalcStacle();
}

void Lion::RecordMoveDistance(bool record) {
    Move().RecordMoveDistance(record);
}

bool Lion::recordMove() const {
    return Move().recordMoveDistance();
}

DetNumber Lion::moveDistance() const {
    return Move().moveDistance();
}

void Lion::setPathLayer(int layer) {
    if (layer == _pathLayer)
        return;
    const Ref self(this);
    const uint32_t spawn = generation();
    const Ref<JPSAgent> agent(&Agent());
    const Ref<PathFinder> finder = PathFinder::Instance();
    agent->SetGrid(finder->GetMap(layer), finder->GetMap2(layer), radius());
    // Leaving and joining grids report to the battle trace, whose sink may give the actor back. Its old agent then
    // leaves what it joined meanwhile, so that no footprint stays behind, and a new spawn keeps its own layer.
    if (isPooled() || spawn != generation()) {
        agent->Del();
        return;
    }
    _pathLayer = layer;
}

void Lion::SetAgentFenceGrid(int finderLayer) {
    const Ref<PathFinder> finder = PathFinder::Instance();
    Agent().SetFenceGrid(finder->GetMap(finderLayer), finder->GetMap2(finderLayer));
}

bool Lion::useFinder2() const {
    return Agent().useFinder2();
}
void Lion::setUseFinder2(bool use) {
    Agent().setUseFinder2(use);
}
bool Lion::calcStacle() const {
    return Agent().calcStacle();
}
void Lion::setCalcStacle(bool stamp) {
    Agent().setCalcStacle(stamp);
}
DetNumber Lion::kickSpeed() const {
    return Agent().kickSpeed();
}
void Lion::setKickSpeed(DetNumber speed) {
    Agent().setKickSpeed(speed);
}
DetNumber Lion::weight() const {
    return Agent().weight;
}
void Lion::setWeight(DetNumber weight) {
    Agent().weight = weight;
}
bool Lion::canPush() const {
    return Agent().canPush;
}
void Lion::setCanPush(bool can) {
    Agent().canPush = can;
}
bool Lion::canInWall() const {
    return Agent().canInWall;
}
void Lion::setCanInWall(bool can) {
    Agent().canInWall = can;
}
bool Lion::canForce() const {
    return Agent().canForce;
}
void Lion::setCanForce(bool can) {
    Agent().canForce = can;
}

DetVector3 Lion::GetLineWalkable(DetVector3 from, DetVector3 to) const {
    return Agent().GetLineWalkable(from, to);
}
DetVector3 Lion::GetLineWalkable2(DetVector3 from, DetVector3 to) const {
    return Agent().GetLineWalkable2(from, to);
}
DetVector3 Lion::FindJumpWalkable(DetVector3 from, DetVector3 to) const {
    return Agent().FindJumpWalkable(from, to);
}
DetVector3 Lion::FindJumpWalkable2(DetVector3 from, DetVector3 to) const {
    return Agent().FindJumpWalkable2(from, to);
}

bool Lion::NearestWalkablePositionExceptMe(DetVector3 center, DetVector3 refer, DetNumber range,
                                           DetVector3& pos) const {
    return Move().NearestWalkablePositionExceptMe(center, refer, range, pos);
}

void Lion::Stop() {
    Move().Stop();
}
void Lion::CalcStacle() {
    Move().CalcStacle();
}
void Lion::SetMoveSpeed(DetNumber speed) {
    Move().ChangeSpeed(speed);
}
void Lion::ChangeAngleSpeed(int angleSpeed) {
    Move().ChangeAngleSpeed(angleSpeed);
}
void Lion::Shift(DetVector3 dest, int time, Action callback) {
    Move().Shift(dest, time, std::move(callback));
}
void Lion::MoveTo(DetVector3 dest, Action callback) {
    Move().MoveTo(dest, std::move(callback));
}
void Lion::MoveList(const std::vector<DetVector3>& dest, Action callback) {
    Move().MoveList(dest, std::move(callback));
}
bool Lion::AgentTo(DetVector3 dest, Action callback) {
    return Move().AgentTo(dest, std::move(callback));
}
bool Lion::moving() const {
    return Move().moving();
}
bool Lion::shift() const {
    return Move().shift();
}

void Lion::SetMixValue(float value, float time) {
    if (_animLeg)
        _animLeg->SetMixValue(value, time);
}

void Lion::FreezeSpeed() {
    Anim().FreezeSpeed();
}
void Lion::ResetSpeed() {
    Anim().ResetSpeed();
}
void Lion::SetAnimSpeed(float speed) {
    Anim().SetAnimSpeed(speed);
}
void Lion::PlayAnim(int newHash, float rate, float speed) {
    Anim().PlayAnim(newHash, rate, speed);
}
void Lion::SetAnim(int newHash, float speed) {
    Anim().SetAnim(newHash, speed, true);
}
void Lion::QuitAnim(int hash) {
    Anim().QuitAnim(hash);
}
void Lion::SetReplace(int originHash, int newHash) {
    Anim().SetReplace(originHash, newHash);
}
void Lion::RemReplace(int hash, int toChangeHash) {
    Anim().RemReplace(hash, toChangeHash);
}
void Lion::ClearReplace() {
    Anim().ClearReplace();
}
void Lion::SetShowGo(int hash, const Ref<SceneObject>& object) {
    Anim().SetShowGo(hash, object);
}
void Lion::RemShowGo(int hash, const Ref<SceneObject>& object) {
    Anim().RemShowGo(hash, object);
}
void Lion::SetUnshowGo(int hash, const Ref<SceneObject>& object) {
    Anim().SetUnshowGo(hash, object);
}
void Lion::RemUnshowGo(int hash, const Ref<SceneObject>& object) {
    Anim().RemUnshowGo(hash, object);
}
void Lion::SetStandShow(const Ref<SceneObject>& object) {
    Anim().SetStandShow(object);
}
void Lion::SetMoveShow(const Ref<SceneObject>& object) {
    Anim().SetMoveShow(object);
}
void Lion::ClearShowAndUnShowGo() {
    Anim().ClearShowAndUnShowGo();
}
bool Lion::canPlayHit() const {
    return Anim().canPlayHit();
}
bool Lion::canChangeState() const {
    return Anim().canChangeState();
}
bool Lion::loopAnim() const {
    return Anim().loopAnim();
}

void Lion::SetShader(int shader, bool shared, bool flash) {
    if (!_body)
        throw Error("The walking actor has been given back");
    _body->SetShader(shader, shared, flash);
}

void Lion::SetBurn(int shader, float time, float delay) {
    if (!_body)
        throw Error("The walking actor has been given back");
    _body->SetBurn(shader, time, delay);
}

void Lion::ReadyToWork(const Ref<Fish>& fish) {
    if (!fish)
        throw ArgumentError("An actor needs a descriptor to load");
    if (!_body)
        throw Error("The walking actor has been given back");
    const Ref self(this);
    // Read now: the descriptor goes back to the factory in the base call.
    const int model = fish->modelPath, material = fish->matPath, controller = fish->animPath;
    const int one = fish->oneWeaponPath, oneMaterial = fish->oneWeaponMatPath;
    const int two = fish->twoWeaponPath, twoMaterial = fish->twoWeaponMatPath;
    // A bad id refuses the whole spawn, before the callback is taken or any part has begun to change.
    for (const auto& [what, id] : {std::pair{"modelPath", model},
                                   {"matPath", material},
                                   {"animPath", controller},
                                   {"oneWeaponPath", one},
                                   {"oneWeaponMatPath", oneMaterial},
                                   {"twoWeaponPath", two},
                                   {"twoWeaponMatPath", twoMaterial}})
        CheckId(what, id);
    _loading = false;
    _count = 0;
    Cat::ReadyToWork(fish);
    _weapon1->ReadyToWork(one, oneMaterial);
    _weapon2->ReadyToWork(two, twoMaterial);
    _body->ReadyToWork(model, material);
    _animLeg->ReadyToWork(controller);
    _loading = true;
    _Done();
}

void Lion::_OK() {
    ++_count;
    _Done();
}

void Lion::_Done() {
    if (_loading && _count == _num) {
        _loading = false;
        _Combine();
    }
}

void Lion::DetachWeapons() {
    const Ref<DuckLoadMgr>& pool = DuckLoadMgr::Instance();
    for (Ref<SceneObject>* weapon : {&_weaponGo1, &_weaponGo2})
        if (const Ref<SceneObject> detached = std::exchange(*weapon, nullptr); detached && pool)
            detached->transform()->SetParent(pool->cachePool(), false);
}

void Lion::AttachWeapon(const Ref<SceneObject>& weapon, const std::string& bone) {
    if (!weapon)
        return;
    const Ref<Transform> mount = DuckUtils::FindTr(_model->transform(), bone);
    if (!mount) {
        // The actor is taken apart after its callback; without a word the author would only see it vanish.
        ZLogger::Error("[Lion] The body {0} has no bone {1} for the weapon {2}; the actor's parts are dropped",
                       _model->name(), bone, weapon->name());
        _crash = true;
        return;
    }
    Transform& tr = *weapon->transform();
    tr.SetParent(mount, false);
    tr.setLocalScale(Vector3::one());
    tr.setLocalPosition(Vector3::zero());
    tr.setLocalRotation(Quaternion::identity());
}

void Lion::LetGoOfParts(const Worn& worn) {
    for (const Ref<SceneObject>& part : worn)
        if (part && part != _model && part != _weaponGo1 && part != _weaponGo2)
            _animLeg->LetGoOf(part->transform());
}

void Lion::_Combine() {
    const Ref self(this);
    const uint32_t spawn = generation();
    const Worn worn = Wearing();
    DetachWeapons();
    _animLeg->Knock(_body->modelLoad());
    // Hiding the state's objects may run code that gives the actor back, and the parts with it.
    if (isPooled() || spawn != generation())
        return;
    _weapon1->Knock();
    _weapon2->Knock();
    _body->Knock();
    _weapon1->Combine();
    _weaponGo1 = _weapon1->model();
    _weapon2->Combine();
    _weaponGo2 = _weapon2->model();
    _body->Combine();
    _model = _body->model();
    if (_model) {
        Transform& tr = *_model->transform();
        tr.SetParent(sceneObject()->transform(), false);
        tr.setLocalPosition(Vector3::zero());
        tr.setLocalRotation(Quaternion::identity());
        tr.setLocalScale(Vector3::one());
        _animLeg->Combine(_body->modelLoad(), _body->anim());
        AttachWeapon(_weaponGo1, CatDefine::oneWeapon);
        AttachWeapon(_weaponGo2, CatDefine::twoWeapon);
    }
    LetGoOfParts(worn);
    Cat::_Combine();
}

void Lion::_Dispose() {
    const Ref self(this);
    const uint32_t spawn = generation();
    const Worn worn = Wearing();
    DetachWeapons();
    _animLeg->Dispose();
    // As in a new look, hiding the state's objects may give the actor back.
    if (isPooled() || spawn != generation())
        return;
    _weapon1->Dispose();
    _weapon2->Dispose();
    _body->Dispose();
    _model = nullptr;
    LetGoOfParts(worn);
    Cat::_Dispose();
}

void Lion::Update() {
    const Ref self(this);
    const uint32_t spawn = generation();
    Anim().Update();
    // Showing and hiding the objects of a state may run code that gives the actor back, as may an arrival callback.
    if (isPooled() || spawn != generation())
        return;
    Move().Update();
    if (isPooled() || spawn != generation())
        return;
    Cat::Update();
}

void Lion::UpdateShow(float deltaTime) {
    // Checked before anything is shown: a step below 0 turned the view back past its tick. One that is no number
    // counts as none, and an endless one shows the end of the step, as the movement does with them.
    if (deltaTime < 0)
        throw ArgumentError(Format("A frame step of {0} ticks cannot be shown", deltaTime));
    Cat::UpdateShow(deltaTime);
    // Following agents, the movement shows something only while the agent is displaced; most frames it is not, and
    // the driver need not be visited, unless a patch has replaced its frame step.
    if (!JPSDefine::newPathing || (updateMoveShow && Agent().movingSpeed != DetVector3::zero()) ||
        moveStepWatch.IsAnyRedirected())
        Move().UpdateShow(deltaTime);
    Anim().UpdateShow(deltaTime);
}

std::string Lion::GetOwnerName() const {
    return _go ? _go->name() : std::string();
}

void Lion::_Del() {
    DetachWeapons();
    _model = nullptr;
    if (const Ref<AnimLeg> anim = std::exchange(_animLeg, nullptr))
        anim->Del();
    for (Ref<AvatarLeg>* part : {&_weapon1, &_weapon2, &_body})
        if (const Ref<AvatarLeg> given = std::exchange(*part, nullptr))
            given->Del();
    if (const Ref<MoveLeg> move = std::exchange(_moveLeg, nullptr))
        move->Del();
    if (const Ref<JPSAgent> agent = std::exchange(_agent, nullptr))
        agent->Del();
    Cat::_Del();
}

JPSAgent& Lion::Agent() const {
    // An agent is a plain object, which is never destroyed, so the pointer tells; its flag would cost the frame step
    // a cache line per actor.
    if (!_agent.get())
        throw Error("The walking actor has been given back");
    return *_agent.get();
}

MoveLeg& Lion::Move() const {
    if (!_moveLeg)
        throw Error("The walking actor has been given back");
    return *_moveLeg;
}

AnimLeg& Lion::Anim() const {
    if (!_animLeg)
        throw Error("The walking actor has been given back");
    return *_animLeg;
}

} // namespace Vesk
