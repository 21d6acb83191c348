#include "pathfinding/crowd/JPSAgent.h"

#include "pathfinding/crowd/BattleTrace.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSGrid.h"
#include "pathfinding/grid/JPSUtil.h"
#include "pathfinding/search/JPSFinder.h"

namespace Vesk {
namespace {

constexpr float AnimationBlendSeconds = 0.2f;

JPSFinder& OrUnbound(const Ref<JPSFinder>& finder) {
    // A finder is a plain object and never destroyed, so the pointer tells without a read of the finder.
    if (JPSFinder* bound = finder.get())
        return *bound;
    static const Ref<JPSFinder> unbound = New<JPSFinder>(nullptr, nullptr);
    return *unbound;
}

} // namespace

JPSFinder& JPSAgent::CrowdFinder() const {
    return OrUnbound(_finder);
}

JPSFinder& JPSAgent::StaticFinder() const {
    return OrUnbound(_finder2);
}

void JPSAgent::InitAgent(const Ref<IAgentOwner>& cat) {
    const Ref self(this);
    IAgentOwner& owner = *cat;
    // Asked first: an actor that cannot answer leaves the agent on its grids.
    const DetVector3 pos = owner.GetLogicPos();
    const DetVector3 dir = owner.GetLogicDir();
    Del();
    _cat = cat;
    _owner = &owner;
    _finder2 = New<JPSFinder>(self, nullptr);
    _finder = New<JPSFinder>(self, _finder2);
    _pos = pos;
    setDir(dir);
    _moving = false;
    // On no grid yet, this stamps nothing.
    CalcStacle();
    _path.clear();
}

void JPSAgent::CheckFinders() const {
    if (!_finder || !_finder2)
        throw MissingObjectError("A crowd agent has no finders, and so takes no grids, until InitAgent");
}

void JPSAgent::SetGrid(const Ref<JPSGrid>& grid, const Ref<JPSGrid>& grid2, DetNumber radius) {
    CheckFinders();
    const Ref self(this);
    const Ref<JPSGrid> searchGrid = grid2;
    const Ref<JPSFinder> crowd = _finder;
    const Ref<JPSFinder> alone = _finder2;
    // Leaving and joining grids report to the battle trace, whose sink may delete this agent or begin it anew. The
    // finders that it had then give up what they were given meanwhile, and the agent stamps nothing.
    const uint32_t ends = _ends;
    const auto ended = [&] {
        if (_ends == ends)
            return false;
        crowd->Del();
        alone->Del();
        return true;
    };
    // A walk that ended with its grid must not start again by itself on the new one.
    if (OnDestroyedGrid())
        Stop();
    RemoveStacle();
    crowd->SetGrid(grid, radius);
    if (ended())
        return;
    alone->SetGrid(searchGrid, radius);
    if (ended())
        return;
    AddStacle();
    setRepath(true);
}

void JPSAgent::SetFenceGrid(const Ref<JPSGrid>& gridRealMove, const Ref<JPSGrid>& grid2RealMove) {
    CheckFinders();
    _finder->SetFenceGrid(gridRealMove);
    _finder2->SetFenceGrid(grid2RealMove);
}

void JPSAgent::Del() {
    const Ref self(this);
    ++_ends;
    RemoveStacle();
    CrowdFinder().Del();
    StaticFinder().Del();
}

bool JPSAgent::OnDestroyedGrid() const {
    const JPSGrid* grid = _finder ? _finder->grid().get() : nullptr;
    // A grid is only ever empty before it loads, when no agent can start on it, or once it has been destroyed.
    return grid && grid->extent().count() == 0;
}

bool JPSAgent::GridMapValid() const {
    return CrowdFinder().GridMapValid();
}

bool JPSAgent::InitedGridMap() const {
    return CrowdFinder().InitedGridMap();
}

DetVector3 JPSAgent::gridCenterPos() const {
    if (!_finder)
        return DetVector3::zero();
    int x, y;
    return IsOnGrid(_pos, x, y) ? _finder->GridToVec(x, y) : _pos;
}

void JPSAgent::setDest(DetVector3 dest) {
    if (moving() && JPSUtil::InSamePos(dest, _dest))
        return;
    // A plan that throws, such as one on a finder without a fence grid, leaves the agent as it was: idle, or on its way
    // to the old destination, rather than walking toward a point that it has no path to.
    const bool wasMoving = _moving, wasArriving = _directArrive;
    const DetVector3 oldDest = _dest;
    const DetNumber oldF = _f;
    _moving = true;
    _dest = dest;
    try {
        CalculatePath(true);
    } catch (...) {
        _moving = wasMoving;
        _dest = oldDest;
        _directArrive = wasArriving;
        _f = oldF;
        throw;
    }
}

void JPSAgent::setUseFinder2(bool isUsed) {
    _useFinder2 = isUsed;
    if (_moving)
        CalculatePath(true);
}

bool JPSAgent::PlansAlone() const {
    return _useFinder2 || JPSDefine::useFinder2;
}

void JPSAgent::CalculatePath(bool recalc) {
    const Ref self(this);
    _directArrive = false;
    Cell start;
    if (!IsOnGrid(_pos, start.x, start.y))
        return Stop();

    if (PlansAlone())
        PlanAlone(start);
    else
        PlanInCrowd(start, recalc);

    if (!AcceptPath()) {
        const JPSFinder& finder = PlansAlone() ? *_finder2 : *_finder;
        if (!finder.InOtherStacle(start.x, start.y) || !StepAside(finder, _destination)) {
            // Toward a point off the grid the search can only reach the agent's own cell, which is no arrival.
            _directArrive = _directArrive && IsOnGrid(_dest);
            return Stop();
        }
        _directArrive = true;
    }

    BeginSegment();
    BattleTrace::Write("calcpath", _pos, start.x, start.y, _dest, _destination, _path[0], _dir);
    CalcStacle();
}

void JPSAgent::PlanAlone(Cell start) {
    if (JPSDefine::newPathing && JPSDefine::pathVersion == 2)
        _destination = _dest;
    // The search leaves the list as it was for a destination off the grid: the agent then walked its last path on to
    // the last destination, and reported that arrival as the new one's.
    _path.clear();
    _directArrive = _finder2->FindPath(start.x, start.y, _pos, _dest, _path, JPSDefine::bigNum);
}

void JPSAgent::PlanInCrowd(Cell start, bool recalc) {
    if (recalc)
        _destination = _finder->FindTargetDest(_pos, _dest, _finder2, _f);
    DetVector3 target;
    _finder->NearestWalkablePosition(_destination, _pos, JPSDefine::findRange, target);

    const DetNumber fLimit = JPSUtil::CalcFLimit(_f);
    _directArrive = _finder->FindPath(start.x, start.y, _pos, target, _path, fLimit);
    if (PathLeadsNowhere())
        _directArrive = _finder2->FindPath(start.x, start.y, _pos, target, _path, fLimit);
}

bool JPSAgent::PathLeadsNowhere() const {
    return _path.empty() || (_path.size() == 1 && JPSUtil::InSamePos(_path[0], _pos));
}

bool JPSAgent::AcceptPath() {
    if (_path.empty())
        return false;
    _myDis = CalcLen(_path);
    _index = 0;
    // A short path that ends far from its target would only make the agent shuffle to and fro.
    const bool shakes = !_directArrive && _myDis < JPSDefine::antiShakeA &&
                        JPSUtil::Distance(_path.back(), _destination) > JPSDefine::antiShakeB;
    return !shakes && !PathLeadsNowhere();
}

bool JPSAgent::StepAside(const JPSFinder& finder, DetVector3& spot) {
    if (!finder.NearestWalkablePositionExceptMe(_pos, _dest, JPSDefine::NearestLen, spot))
        return false;
    _path.assign(1, spot);
    _index = 0;
    _myDis = CalcLen(_path);
    return true;
}

void JPSAgent::BeginSegment() {
    const DetVector3 segment = At(_path, _index) - _pos;
    setDir(segment);
    _nowFrom = _pos;
    _nowFrame = DetNumber::zero();
    _nowNeedFrame = segment.magnitude() / _speed;
}

void JPSAgent::CalculatePath2() {
    _path.clear();
    int x, y;
    if (!IsOnGrid(_pos, x, y))
        return Stop();

    DetVector3 target;
    _finder->NearestWalkablePosition(_dest, _pos, JPSDefine::NearestLen, target);
    _finder->FindPath(x, y, _pos, target, _path, JPSDefine::bigNum);
    if (_path.empty() && !StepAside(*_finder, target))
        return Stop();

    _moving = true;
    _index = 0;
    _myDis = CalcLen(_path);
    setDir(_path[0] - _pos);
}

DetNumber JPSAgent::CalcLen(const std::vector<DetVector3>& list) const {
    DetNumber length = JPSUtil::Distance(_pos, At(list, 0));
    for (size_t i = 1; i < list.size(); ++i)
        length += JPSUtil::Distance(list[i - 1], list[i]);
    return length;
}

DetNumber JPSAgent::DistanceToDest() const {
    return JPSUtil::Distance(_pos, _dest);
}

void JPSAgent::Stop() {
    if (!_moving)
        return;
    const Ref self(this);
    _moving = false;
    ShowWalking(false);
    CalcStacle();
}

bool JPSAgent::ShowWalking(bool isWalking) {
    _agentMoving = isWalking;
    if (!_owner)
        return true;
    // The blend is only for the eye. An actor that fails at it must not leave a step half taken, nor keep the agents
    // after this one from moving in this tick.
    const uint32_t ends = _ends;
    try {
        _owner->SetMixValue(isWalking ? 1 : 0, AnimationBlendSeconds);
    } catch (const std::exception& error) {
        BattleTrace::LogFailure("[JPSAgent] SetMixValue", error);
    }
    // An actor may also stop, end or begin its agent anew on hearing it, and the step of a walk then ends with it.
    return _moving == isWalking && _ends == ends;
}

void JPSAgent::UpdateAgentPos(int frame) {
    _UpdateAgentPos(DetNumber(frame));
}

void JPSAgent::_UpdateAgentPos(DetNumber frame) {
    const Ref self(this);
    while (_moving) {
        if (!ShowWalking(true))
            return;
        const DetVector3 waypoint = At(_path, _index);
        _nowFrame += frame;

        if (_nowFrame < _nowNeedFrame) {
            _pos = DetVector3::Lerp(_nowFrom, waypoint, _nowFrame / _nowNeedFrame);
            _targetPos = waypoint;
            BattleTrace::Write("updatepos 1", _nowFrom, waypoint, _pos, _nowNeedFrame, _nowFrame);
            return CalcStacle();
        }

        BattleTrace::Write("updatepos 1", _nowFrom, waypoint);
        if (++_index >= std::ssize(_path))
            return Stop();
        frame = _nowFrame - _nowNeedFrame;
        _pos = waypoint;
        _targetPos = _path[_index];
        BeginSegment();
        if (frame <= DetNumber::zero())
            return;
    }
}

bool JPSAgent::IsOnGrid() const {
    return IsOnGrid(_pos);
}

bool JPSAgent::IsOnGrid(DetVector3 pos) const {
    return CrowdFinder().IsOnGrid(pos);
}

bool JPSAgent::IsOnGrid(DetVector3 pos, int& x, int& y) const {
    return CrowdFinder().IsOnGrid(pos, x, y);
}

bool JPSAgent::GetWalkableGrid(DetVector3 pos, int& x, int& y, DetNumber range) const {
    IsOnGrid(pos, x, y);
    if (!GridMapValid())
        return false;
    const Ref<JPSGrid> fence = _finder->GridMap();
    if (!fence->IsWall(x, y))
        return true;

    // Compared before it is floored: a range of 2^31 cells or more would wrap to a square of none.
    const DetNumber cells = range * JPSMgr::scale;
    const int most = fence->width() + fence->height();
    const int reach = cells < DetNumber::zero() ? -1 : cells >= DetNumber(most) ? most : DetNumber::Floor(cells);
    const CellRect square = CellRect{{x - reach, y - reach}, {x + reach, y + reach}}.ClippedTo(fence->extent());
    for (int column = square.low.x; column <= square.high.x; ++column)
        for (int row = square.low.y; row <= square.high.y; ++row)
            if (!fence->IsWall(column, row)) {
                x = column;
                y = row;
                return true;
            }
    return false;
}

bool JPSAgent::NearestWalkablePositionExceptMe(DetVector3 center, DetVector3 refer, DetNumber range,
                                               DetVector3& pos) const {
    return CrowdFinder().NearestWalkablePositionExceptMe(center, refer, DetNumber::Min(range, JPSDefine::findRange),
                                                         pos);
}

DetVector3 JPSAgent::GetLineWalkable(DetVector3 from, DetVector3 to) const {
    return CrowdFinder().GetLineWalkable(from, to);
}

DetVector3 JPSAgent::GetLineWalkable2(DetVector3 from, DetVector3 to) const {
    return StaticFinder().GetLineWalkable(from, to);
}

DetVector3 JPSAgent::GetLineInGrid(DetVector3 from, DetVector3 to) const {
    return StaticFinder().GetLineInGrid(from, to);
}

DetVector3 JPSAgent::FindJumpWalkable(DetVector3 from, DetVector3 to) const {
    return CrowdFinder().FindJumpWalkable(from, to);
}

DetVector3 JPSAgent::FindJumpWalkable2(DetVector3 from, DetVector3 to) const {
    return StaticFinder().FindJumpWalkable(from, to);
}

bool JPSAgent::AgainstWall(DetVector3 pos, DetVector3& outVec) const {
    return StaticFinder().AgainstWall(pos, outVec);
}

bool JPSAgent::AgainstWall_OLD(DetVector3 pos, DetVector3& outVec) const {
    return StaticFinder().AgainstWall_OLD(pos, outVec);
}

bool JPSAgent::BetweenWall(DetVector3 pos, bool& updown, bool& leftright) const {
    return StaticFinder().BetweenWall(pos, updown, leftright);
}

} // namespace Vesk
