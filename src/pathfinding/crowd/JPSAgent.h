#pragma once

#include "pathfinding/crowd/IAgentOwner.h"
#include "pathfinding/grid/Cell.h"
#include "pathfinding/grid/JPSMgr.h"
#include "platform/object/Object.h"
#include "platform/object/Slab.h"

#include <vector>

namespace Vesk {

class JPSFinder;
class JPSGrid;

/// The body of a walking actor in a crowd: it plans a path, follows it tick by tick, stamps a footprint ("stacle") that
/// others plan around, and pushes and is pushed. Speeds are in world units to a tick.
///
/// It has two finders. The first searches the layer's movement grid, with the footprints on it; the second searches the
/// layer's search grid, which has none. Without `InitAgent` it has neither, and is a placeholder that is on no grid as
/// far as its queries go. `Del` must end what `InitAgent` began, or the agent is never freed.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JPSAgent : public Object {
public:
    VESK_SLAB_ALLOCATED(JPSAgent)

    /// What a footprint adds to each cell, with a speed above 0 and without.
    static constexpr uint8_t smallWeight = 1;
    static constexpr uint8_t bigWeight = 20;

    PATCHABLE void InitAgent(const Ref<IAgentOwner>& cat);
    /// Moves to another movement grid and search grid. The finders keep this radius until the agent's next changes.
    /// This and `SetFenceGrid` throw before `InitAgent`.
    PATCHABLE void SetGrid(const Ref<JPSGrid>& grid, const Ref<JPSGrid>& grid2, DetNumber radius);
    /// Takes the walls from other grids.
    PATCHABLE void SetFenceGrid(const Ref<JPSGrid>& gridRealMove, const Ref<JPSGrid>& grid2RealMove);
    PATCHABLE void Del();
    void Update(float deltaTime) {}

    /// The agent's place in the list of its movement grid.
    PROPERTY int uid() const { return _uid; }
    PROPERTY void setUid(int uid) { _uid = uid; }
    PROPERTY std::string name() const { return _cat->GetOwnerName(); }
    PROPERTY bool GridMapValid() const;
    PROPERTY bool InitedGridMap() const;

    /// Setting it leaves the footprint where it is until `CalcStacle`.
    PROPERTY DetVector3 pos() const { return _pos; }
    PROPERTY void setPos(DetVector3 pos) { _pos = pos; }
    /// A unit vector on the ground plane, or zero.
    PROPERTY DetVector3 dir() const { return _dir; }
    PROPERTY void setDir(DetVector3 dir) { _dir = dir.SelfNormalize2D(); }
    PROPERTY DetVector3 gridCenterPos() const;
    PROPERTY DetNumber speed() const { return _speed; }
    PROPERTY void setSpeed(DetNumber speed) { _speed = speed; }
    /// How fast the agent may be pushed, if that is faster than it walks.
    PROPERTY DetNumber kickSpeed() const { return _kickSpeed; }
    PROPERTY void setKickSpeed(DetNumber speed) { _kickSpeed = speed; }
    PROPERTY DetNumber bigSpeed() const { return DetNumber::Max(_speed, _kickSpeed); }

    // Planning

    /// Setting it plans at once, unless the agent is already on its way to that cell.
    PROPERTY DetVector3 dest() const { return _dest; }
    PROPERTY PATCHABLE void setDest(DetVector3 dest);
    PROPERTY DetVector3 PathEndPoint() const { return _dest; }
    /// Plans on the search grid, blind to other agents.
    PROPERTY bool useFinder2() const { return _useFinder2; }
    PROPERTY PATCHABLE void setUseFinder2(bool isUsed);
    /// Set when the grids change under a moving agent.
    PROPERTY bool Repath() const { return _rePath; }
    PROPERTY void setRepath(bool isDue) { _rePath = _moving ? isDue : _rePath; }
    /// An agent whose movement grid has been destroyed under it, as when the map's grids are replaced, is not: no tick
    /// would ever move it again.
    PROPERTY bool moving() const { return _moving && !OnDestroyedGrid(); }
    /// It is moving, and has taken a step since it started.
    PROPERTY bool agentMoving() const { return moving() && _agentMoving; }
    /// The last plan reached its target.
    PROPERTY bool directArrive() const { return _directArrive; }

    /// Plans from `pos`, toward a new point on the way to `dest` if `recalc` is set. Without a useful path the agent
    /// steps off another's footprint, or stops.
    PATCHABLE void CalculatePath(bool recalc);
    /// Plans all the way around other agents, and starts on any path that it finds.
    PATCHABLE void CalculatePath2();
    /// The length on the ground of a walk from `pos` through these points, of which there must be one.
    PATCHABLE DetNumber CalcLen(const std::vector<DetVector3>& list) const;
    PATCHABLE DetNumber DistanceToDest() const;
    PATCHABLE void Stop();

    // Following by ticks, which takes the place of forces without `JPSDefine::newPathing`

    /// The step that would complete the path stops the agent where it is, as it does on peers.
    PATCHABLE void UpdateAgentPos(int frame);
    PATCHABLE void _UpdateAgentPos(DetNumber frame);
    /// The current segment: its ends, the ticks spent on it and the ticks that it takes.
    PROPERTY DetVector3 nowFrom() const { return _nowFrom; }
    PROPERTY DetVector3 targetPos() const { return _targetPos; }
    PROPERTY DetNumber nowFrame() const { return _nowFrame; }
    PROPERTY DetNumber nowNeedFrame() const { return _nowNeedFrame; }

    // The finders' queries. Those that end in 2, and those about walls and the grid's edge, ask the second.

    PATCHABLE bool IsOnGrid() const;
    PATCHABLE bool IsOnGrid(DetVector3 pos) const;
    PATCHABLE bool IsOnGrid(DetVector3 pos, OUT int& x, OUT int& y) const;
    /// The cell of `pos`, or if that is a wall, the first free one in the square around it.
    PATCHABLE bool GetWalkableGrid(DetVector3 pos, OUT int& x, OUT int& y, DetNumber range) const;
    PATCHABLE bool NearestWalkablePositionExceptMe(DetVector3 center, DetVector3 refer, DetNumber range,
                                                   OUT DetVector3& pos) const;
    PATCHABLE DetVector3 GetLineWalkable(DetVector3 from, DetVector3 to) const;
    PATCHABLE DetVector3 GetLineWalkable2(DetVector3 from, DetVector3 to) const;
    PATCHABLE DetVector3 GetLineInGrid(DetVector3 from, DetVector3 to) const;
    PATCHABLE DetVector3 FindJumpWalkable(DetVector3 from, DetVector3 to) const;
    PATCHABLE DetVector3 FindJumpWalkable2(DetVector3 from, DetVector3 to) const;
    PATCHABLE bool AgainstWall(DetVector3 pos, OUT DetVector3& outVec) const;
    PATCHABLE bool AgainstWall_OLD(DetVector3 pos, OUT DetVector3& outVec) const;
    PATCHABLE bool BetweenWall(DetVector3 pos, OUT bool& updown, OUT bool& leftright) const;

    // The footprint

    /// The radius on open ground.
    PROPERTY DetNumber originRadius() const { return _originRadius; }
    PROPERTY PATCHABLE void setOriginRadius(DetNumber radius);
    /// The radius now, which is smaller near a wall.
    PROPERTY DetNumber radius() const { return _radius; }
    PROPERTY PATCHABLE void setRadius(DetNumber radius);
    /// Without it the agent stamps nothing and touches nobody.
    PROPERTY bool calcStacle() const { return _calcStacle; }
    PROPERTY PATCHABLE void setCalcStacle(bool isStamped);

    /// Moves the footprint to `pos`, with the size and weight that it should have now.
    PATCHABLE void CalcStacle();
    PATCHABLE void AddStacle();
    PATCHABLE void RemoveStacle();
    void SetAddStacle() { AddStacle(); }
    void SetRemoveStacle() { RemoveStacle(); }
    /// These change only the weights on the grid, not whether the footprint counts as placed.
    PATCHABLE void _AddStacle();
    PATCHABLE void _RemoveStacle();
    /// Whether this weight on this cell is the footprint and nothing else.
    bool InMyStacle(int x, int y, uint8_t weight) const {
        return weight == _stampedWeight && footprint().Contains({x, y});
    }
    /// Empty unless it is placed.
    NO_SCRIPT CellRect footprint() const { return _isPlaced ? _cells : CellRect{}; }

    // Forces

    /// The two ends of a tick of the contact sweep, under the rules of version 1 or 2.
    NO_SCRIPT PATCHABLE void PrepareForces(int version);
    NO_SCRIPT PATCHABLE void ResolveForces(int version);
    /// Moves by one tick's displacement, and turns to the next waypoint or stops when one is reached.
    PATCHABLE void UpdateForceMove(DetVector3 moveVec);

    /// This tick's displacement, and the cap on it.
    DetVector3 movingSpeed;

private:
    // A walking actor's tick and frame step read these and `movingSpeed`, for hundreds of agents in a row; together
    // with `realForce` they fill the agent's first two cache lines.
    DetVector3 _pos;
    Ref<JPSFinder> _finder;
    bool _calcStacle = true;
    bool _isPlaced = false;

public:
    /// The sum of this tick, and of the last.
    DetVector3 realForce;
    DetVector3 cacheForce;
    /// The agent's own drive, with what others have passed on to it.
    DetVector3 pushForce;
    DetNumber originSpeed;
    DetNumber weight = DetNumber::one();
    /// In a pair where only one has this, that one alone gives way.
    bool canPush = false;
    /// Walls do not drive it out.
    bool canInWall = false;
    /// Other agents move it.
    bool canForce = true;
    /// A cell at the grids' scale when the agent was made. Kept for scripts: nothing here reads it.
    DetNumber moveNextDist = DetNumber::one() / JPSMgr::scale;
    /// Kept for scripts: nothing here sets or reads it.
    static inline float RePathTime = 0;

    /// The order of planning: by the length of the last path, then by number.
    NO_SCRIPT friend bool operator<(const JPSAgent& a, const JPSAgent& b) {
        return a._myDis != b._myDis ? a._myDis < b._myDis : a._uid < b._uid;
    }
    NO_SCRIPT friend bool operator>(const JPSAgent& a, const JPSAgent& b) { return b < a; }

private:
    /// A placeholder gets a finder without grids.
    JPSFinder& CrowdFinder() const;
    /// Throws for an agent that has not had `InitAgent`.
    void CheckFinders() const;
    JPSFinder& StaticFinder() const;
    bool PlansAlone() const;
    bool OnDestroyedGrid() const;
    /// The cells that the footprint covers when it is placed around this cell, and the weight that it stamps now.
    CellRect FootprintAround(Cell centre) const;
    uint8_t WeightNow() const;
    /// Each cell of the footprint that lies on the grid.
    template <class Visit>
    void ForEachCell(Visit visit) const;

    void PlanAlone(Cell start);
    void PlanInCrowd(Cell start, bool recalc);
    bool PathLeadsNowhere() const;
    bool AcceptPath();
    bool StepAside(const JPSFinder& finder, DetVector3& spot);
    void BeginSegment();
    /// False when the actor, on hearing it, stopped the walk, started one, or ended the agent.
    bool ShowWalking(bool isWalking);

    void AddWallForce();
    void SlideAlongWalls(DetVector3 target);
    void AdvancePath(DetVector3 moveVec);

    Ref<IAgentOwner> _cat;
    /// The same object, without the cast that every use of a reference to an interface costs.
    IAgentOwner* _owner = nullptr;
    Ref<JPSFinder> _finder2;
    int _uid = 0;

    DetVector3 _dir;
    DetNumber _speed;
    DetNumber _kickSpeed;

    DetVector3 _dest;
    /// The point on the way to `_dest` that the path was planned to, and a guess at its cost.
    DetVector3 _destination;
    DetNumber _f;
    std::vector<DetVector3> _path;
    int _index = 0;
    DetNumber _myDis;
    bool _useFinder2 = false;
    bool _rePath = false;
    bool _moving = false;
    bool _agentMoving = false;
    bool _directArrive = false;

    DetVector3 _nowFrom;
    DetVector3 _targetPos;
    DetNumber _nowFrame;
    DetNumber _nowNeedFrame;

    DetNumber _originRadius;
    DetNumber _radius;
    bool _isReduced = false;
    uint8_t _stampedWeight = 0;
    /// The edition of the grid's cells that the footprint's weight went into. Cells baked or read since hold none of
    /// it, and it is not taken off them.
    uint64_t _stampedCells = 0;
    /// The footprint's sides in cells, and where it was last placed.
    Cell _size;
    CellRect _cells;
    /// How often `Del` has been called, so that a step can tell that a script ended the agent under it.
    uint32_t _ends = 0;
};

} // namespace Vesk
