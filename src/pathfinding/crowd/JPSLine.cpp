#include "pathfinding/crowd/JPSLine.h"

#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSUtil.h"

#include <numeric>

namespace Vesk {
namespace {

constexpr DetNumber Zero;

bool IsSolid(const JPSAgent& agent) {
    return agent.radius() > Zero && agent.calcStacle();
}

bool GivesWay(const JPSAgent& agent, const JPSAgent& other) {
    return agent.canPush || !other.canPush;
}

/// Passes on a part of what `from` pushes toward `to`.
void CheckPushForce(const JPSAgent& from, JPSAgent& to) {
    const DetVector3 toward = (to.pos() - from.pos()).SelfNormalize2D();
    const DetNumber push = DetVector3::Dot(from.pushForce, toward);
    if (push <= Zero)
        return;
    const DetNumber share =
        from.weight >= to.weight ? JPSDefine::overWeightPushForceReduce : JPSDefine::lowWeightPushForceReduce;
    to.pushForce += ((toward * push) * share) * JPSDefine::pushForceReduceBetween;
}

/// One side of a contact under version 2. `sign` is +1 when `normal` points away from the other agent, or else -1.
void Yield(const Ref<JPSAgent>& agent, const Ref<JPSAgent>& other, DetVector3 normal, int sign, DetNumber overlap) {
    if (!GivesWay(*agent, *other) || agent->weight <= Zero || !agent->canForce)
        return;
    const auto away = [&](DetVector3 vector) { return sign > 0 ? vector : -vector; };

    if (const DetNumber depth = overlap / other->radius() - JPSDefine::pushBetweenRate; depth > Zero) {
        const DetVector3 escape = agent->pos() + away(normal * agent->radius());
        if (JPSUtil::InSamePos(agent->GetLineWalkable2(agent->pos(), escape), escape))
            agent->realForce += away((normal * depth) * JPSDefine::forceBetweenTwo(agent, other));
    }
    CheckPushForce(*other, *agent);
}

void ForceBetween(const Ref<JPSAgent>& from, const Ref<JPSAgent>& to, DetNumber overlap) {
    // The skew lets two who meet head on slide past each other. Agents on the very same spot never part.
    const DetVector3 line = to->pos() - from->pos();
    const DetVector3 normal = (line + DetVector3(line.z, Zero, line.x) * JPSDefine::rightForceSplit).SelfNormalize2D();
    Yield(from, to, normal, -1, overlap);
    Yield(to, from, normal, 1, overlap);
}

void ForceBetween_OLD(JPSAgent& from, JPSAgent& to, DetNumber overlap) {
    const DetVector3 normal = (to.pos() - from.pos()).SelfNormalize2D();
    const auto forceOf = [&](const JPSAgent& pusher) {
        const DetNumber depth = overlap / pusher.radius() - JPSDefine::betweenRate;
        return depth > Zero ? normal * ((depth * JPSDefine::forceBetweenSpeed) * pusher.weight) : DetVector3::zero();
    };
    if (GivesWay(from, to))
        from.realForce -= forceOf(to);
    if (GivesWay(to, from))
        to.realForce += forceOf(from);
}

void Touch(const Ref<JPSAgent>& a, const Ref<JPSAgent>& b, int version) {
    const DetNumber overlap = (a->radius() + b->radius()) - DetVector3::Distance2(a->pos(), b->pos());
    if (overlap <= Zero)
        return;
    if (version == 2)
        ForceBetween(a, b, overlap);
    else
        ForceBetween_OLD(*a, *b, overlap);
}

} // namespace

void JPSLine::UpdateLine(const std::vector<Ref<JPSAgent>>& agents) {
    if (JPSDefine::pathVersion == 2)
        UpdateLine_NEW(agents);
    else if (JPSDefine::pathVersion == 1)
        UpdateLine_OLD(agents);
}

void JPSLine::UpdateLine_NEW(const std::vector<Ref<JPSAgent>>& agents) {
    Run(agents, 2);
}

void JPSLine::UpdateLine_OLD(const std::vector<Ref<JPSAgent>>& agents) {
    Run(agents, 1);
}

void JPSLine::Run(const std::vector<Ref<JPSAgent>>& agents, int version) {
    // A script may hand in a list of its own, and the preparation already changes what carries over to the next tick.
    if (std::ranges::find(agents, nullptr) != agents.end())
        throw ArgumentError("A crowd agent is none");
    for (const Ref<JPSAgent>& agent : agents)
        agent->PrepareForces(version);
    CalcForce(agents, version);
    for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->ResolveForces(version);
}

template <class Filter>
void JPSLine::Sweep(int version, Filter isHandled) {
    for (auto a = _intervals.begin(); a != _intervals.end(); ++a)
        for (auto b = a + 1; b != _intervals.end() && b->left <= a->right; ++b)
            if (isHandled(*a->agent, *b->agent) && std::max(a->low, b->low) <= std::min(a->high, b->high))
                Touch(*a->agent, *b->agent, version);
}

void JPSLine::CalcForce(const std::vector<Ref<JPSAgent>>& agents, int version) {
    SortAlong(&DetVector3::x, &DetVector3::z, agents);
    if (!KeysCanCollide())
        return Sweep(version, [](const Ref<JPSAgent>&, const Ref<JPSAgent>&) { return true; });

    // Peers remember each pair under a key that two pairs can share. The second is then skipped, unless the sweep along
    // z meets it in the other order.
    const auto isNewPair = [this, count = static_cast<uint32_t>(_intervals.size())](const Ref<JPSAgent>& a,
                                                                                    const Ref<JPSAgent>& b) {
        const auto first = static_cast<uint32_t>(a->uid()), second = static_cast<uint32_t>(b->uid());
        if (!_used.Insert(first * count + second))
            return false;
        _used.Insert(second * count + first);
        return true;
    };
    _used.Clear();
    Sweep(version, isNewPair);
    SortAlong(&DetVector3::z, &DetVector3::x, agents);
    Sweep(version, isNewPair);
}

void JPSLine::SortAlong(DetNumber DetVector3::*axis, DetNumber DetVector3::*across,
                        const std::vector<Ref<JPSAgent>>& agents) {
    // Agents move little in a tick, so taken in the order that the last sort along this axis gave, they are nearly in
    // order, and an insertion sort has little to do. Equal ends keep the order of the list, so every sort gives the
    // same order.
    std::vector<uint32_t>& order = _orders[axis == &DetVector3::x ? 0 : 1];
    if (order.size() != agents.size()) {
        order.resize(agents.size());
        std::iota(order.begin(), order.end(), 0u);
    }
    _intervals.clear();
    for (const uint32_t place : order)
        if (const Ref<JPSAgent>& agent = agents[place]; IsSolid(*agent)) {
            const DetVector3 pos = agent->pos();
            const DetNumber radius = agent->radius();
            _intervals.push_back(
                {pos.*axis - radius, pos.*axis + radius, pos.*across - radius, pos.*across + radius, &agent});
        }
    const auto isBefore = [](const Interval& a, const Interval& b) {
        return a.left != b.left ? a.left < b.left : a.agent < b.agent;
    };
    // A list that changed, or a crowd that was thrown about, is sorted afresh.
    const size_t mostMoves = 8 * _intervals.size() + 64;
    size_t moves = 0;
    for (size_t next = 1; next < _intervals.size() && moves <= mostMoves; ++next) {
        const Interval held = _intervals[next];
        size_t at = next;
        for (; at > 0 && isBefore(held, _intervals[at - 1]); --at)
            _intervals[at] = _intervals[at - 1];
        _intervals[at] = held;
        moves += next - at;
    }
    if (moves > mostMoves)
        std::ranges::sort(_intervals, isBefore);

    _nextOrder.clear();
    for (const Interval& interval : _intervals)
        _nextOrder.push_back(static_cast<uint32_t>(interval.agent - agents.data()));
    for (const uint32_t place : order)
        if (!IsSolid(*agents[place]))
            _nextOrder.push_back(place);
    std::swap(order, _nextOrder);
}

bool JPSLine::KeysCanCollide() const {
    // They cannot when the numbers are distinct, and lie closer together than there are agents.
    if (_intervals.empty())
        return false;
    const Interval& first = *std::ranges::min_element(_intervals, {}, &Interval::agent);
    return _intervals.size() > UINT16_MAX || std::ranges::any_of(_intervals, [&](const Interval& interval) {
               const int64_t place = interval.agent - first.agent;
               return place >= std::ssize(_intervals) ||
                      int64_t{(*interval.agent)->uid()} - (*first.agent)->uid() != place;
           });
}

} // namespace Vesk
