#pragma once

#include "battle/actors/Cat.h"
#include "pathfinding/crowd/IAgentOwner.h"
#include "platform/object/Slab.h"

#include <array>

namespace Vesk {

class AnimLeg;
class AvatarLeg;
class JPSAgent;
class MoveLeg;

/// `Lion`: a walking actor, a character with a crowd agent of its own on the map's path grids. Scripts order its
/// moves and animation states through it; it forwards them to its movement and animation drivers.
///
/// The agent's radius on open ground is always the actor's `radius` times `agentScale`.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") Lion final : public Cat, public IAgentOwner {
public:
    VESK_SLAB_ALLOCATED(Lion)

    /// Takes new drivers and a new agent, resets the base, and puts the agent where the reset actor stands.
    PATCHABLE Ref<Cat> SetInfo() override;
    uint8_t GetCatType() const override { return 1; }

    PROPERTY void setRadius(DetNumber radius) override;
    PROPERTY void setScale(DetNumber scale) override;
    /// On the ground plane: the height is dropped.
    PROPERTY void setDir(Vector3 dir) override;
    /// Ends the running move without its callback, and puts the agent on the new position.
    PATCHABLE void PosTo(DetVector3 pos) override;
    void RecordMoveDistance(bool record) override;
    PROPERTY bool recordMove() const override;
    PROPERTY DetNumber moveDistance() const override;

    PROPERTY DetNumber agentScale() const { return _agentScale; }
    PROPERTY void setAgentScale(DetNumber scale);
    /// Binds the agent to the grids of that map layer. Writing the current value does not rebind, even when the map's
    /// grids have changed since.
    PROPERTY int pathLayer() const { return _pathLayer; }
    PROPERTY void setPathLayer(int layer);
    void SetAgentFenceGrid(int finderLayer);
    PROPERTY bool useFinder2() const;
    PROPERTY void setUseFinder2(bool use);
    PROPERTY bool calcStacle() const;
    PROPERTY void setCalcStacle(bool stamp);
    PROPERTY DetNumber kickSpeed() const;
    PROPERTY void setKickSpeed(DetNumber speed);
    PROPERTY DetNumber weight() const;
    PROPERTY void setWeight(DetNumber weight);
    PROPERTY bool canPush() const;
    PROPERTY void setCanPush(bool can);
    PROPERTY bool canInWall() const;
    PROPERTY void setCanInWall(bool can);
    PROPERTY bool canForce() const;
    PROPERTY void setCanForce(bool can);
    DetVector3 GetLineWalkable(DetVector3 from, DetVector3 to) const;
    DetVector3 GetLineWalkable2(DetVector3 from, DetVector3 to) const;
    DetVector3 FindJumpWalkable(DetVector3 from, DetVector3 to) const;
    DetVector3 FindJumpWalkable2(DetVector3 from, DetVector3 to) const;
    bool NearestWalkablePositionExceptMe(DetVector3 center, DetVector3 refer, DetNumber range,
                                         OUT DetVector3& pos) const;

    void Stop();
    void CalcStacle();
    void SetMoveSpeed(DetNumber speed);
    void ChangeAngleSpeed(int angleSpeed);
    void Shift(DetVector3 dest, int time, Action callback);
    void MoveTo(DetVector3 dest, Action callback);
    void MoveList(const std::vector<DetVector3>& dest, Action callback);
    bool AgentTo(DetVector3 dest, Action callback);
    PROPERTY bool moving() const;
    PROPERTY bool shift() const;

    void SetMixValue(float value, float time) override;
    void FreezeSpeed();
    void ResetSpeed();
    void SetAnimSpeed(float speed);
    void PlayAnim(int newHash, float rate, float speed);
    void SetAnim(int newHash, float speed);
    void QuitAnim(int hash);
    void SetReplace(int originHash, int newHash);
    void RemReplace(int hash, int toChangeHash);
    void ClearReplace();
    void SetShowGo(int hash, const Ref<SceneObject>& object);
    void RemShowGo(int hash, const Ref<SceneObject>& object);
    void SetUnshowGo(int hash, const Ref<SceneObject>& object);
    void RemUnshowGo(int hash, const Ref<SceneObject>& object);
    void SetStandShow(const Ref<SceneObject>& object);
    void SetMoveShow(const Ref<SceneObject>& object);
    void ClearShowAndUnShowGo();
    PROPERTY bool canPlayHit() const;
    PROPERTY bool canChangeState() const;
    PROPERTY bool loopAnim() const;
    /// The body's material variant, and its fade-out; see `AvatarLeg`.
    void SetShader(int shader, bool shared, bool flash);
    void SetBurn(int shader, float time, float delay);

    /// Loads the body, the two weapons and the animator controller that the descriptor names.
    PATCHABLE void ReadyToWork(const Ref<Fish>& fish) override;

    /// Lets the view run ahead of the logic between ticks while following the agent.
    bool updateMoveShow = true;

    /// The animation, then the movement, then the base.
    PATCHABLE void Update() override;
    /// `deltaTime` is the time since the last tick, in ticks; one below 0 is an ArgumentError, one that is no number
    /// counts as 0.
    PATCHABLE void UpdateShow(float deltaTime) override;

    NO_SCRIPT const Ref<JPSAgent>& agent() const { return _agent; }
    NO_SCRIPT const Ref<AnimLeg>& animLeg() const { return _animLeg; }
    NO_SCRIPT const Ref<SceneObject>& model() const { return _model; }
    NO_SCRIPT const Ref<SceneObject>& weapon(int which) const { return which == 1 ? _weaponGo1 : _weaponGo2; }

    NO_SCRIPT std::string GetOwnerName() const override;
    NO_SCRIPT DetVector3 GetLogicPos() const override { return lpos(); }
    NO_SCRIPT DetVector3 GetLogicDir() const override { return ldir(); }

protected:
    void _OK() override;
    void _Done() override;
    void _Combine() override;
    void _Dispose() override;
    void _Del() override;

private:
    void DetachWeapons();
    using Worn = std::array<Ref<SceneObject>, 3>;
    Worn Wearing() const { return {_model, _weaponGo1, _weaponGo2}; }
    /// The parts of `worn` that the actor no longer wears have gone to the pool, and may be another actor's next: the
    /// animation shows their listed objects and forgets them.
    void LetGoOfParts(const Worn& worn);
    void AttachWeapon(const Ref<SceneObject>& weapon, const std::string& bone);
    void RefreshAgentRadius();
    JPSAgent& Agent() const;
    MoveLeg& Move() const;
    AnimLeg& Anim() const;

    Ref<JPSAgent> _agent;
    DetNumber _agentScale = DetNumber::one();
    int _pathLayer = -1;
    Ref<AnimLeg> _animLeg;
    Ref<MoveLeg> _moveLeg;
    Ref<AvatarLeg> _body;
    Ref<AvatarLeg> _weapon1;
    Ref<AvatarLeg> _weapon2;
    Ref<SceneObject> _model;
    Ref<SceneObject> _weaponGo1;
    Ref<SceneObject> _weaponGo2;
    bool _loading = false;
    int _num = 4;
    int _count = 0;
};

} // namespace Vesk
