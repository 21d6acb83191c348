/*
 * Keeps a grid's list of agents and runs their logic ticks. A tick first replans: the moving
 * agents whose turn it is enter a heap and leave it smallest first to have their paths calculated.
 * Only then do positions change, either through `_line` for the whole list or agent by agent.
 */
#include "pathfinding/crowd/BattleTrace.h"
#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSGrid.h"

// The trace sink is a script, and may delete agents and destroy grids in the middle of any of this.

namespace Vesk {

void JPSGrid::setJPSInter(int stride) {
    if (stride < 1)
        throw ArgumentError("jPSInter must be at least 1");
    _jPSInter = stride;
}

void JPSGrid::AddJPSAgent(const Ref<JPSAgent>& agent) {
    if (_extent.count() == 0)
        return;
    JPSAgent& added = *agent;
    _jPSAgents.push_back(agent);
    if (_notCopy)
        added.setUid(_jPSCount++);
    BattleTrace::Write("AddJPSAgent ", added.uid(), added.pos(), _jPSCount);
}

void JPSGrid::RemoveJPSAgent(const Ref<JPSAgent>& agent) {
    if (_extent.count() == 0)
        return;
    const Ref self(this);
    // A reference of its own, since `agent` may be the very list element that is erased below.
    const Ref<JPSAgent> removed = &*agent;
    if (const auto found = std::ranges::find(_jPSAgents, removed); found != _jPSAgents.end())
        _jPSAgents.erase(found);
    --_jPSCount;
    BattleTrace::Write("RemoveJPSAgent ", removed->uid(), removed->pos(), _jPSCount);

    // Closes the gap in the numbers: with 2 removed from 0 to 4, the agents now at places 2 and 3
    // become 2 and 3.
    if (_notCopy)
        for (int i = std::max(removed->uid(), 0); i < _jPSCount && i < std::ssize(_jPSAgents); ++i)
            _jPSAgents[i]->setUid(i);
}

void JPSGrid::UpdateFrame(int frame) {
    if (frame < 0)
        throw ArgumentError("A frame number cannot be negative");
    const Ref self(this);
    ReplanDueAgents(frame);

    if (JPSDefine::newPathing) {
        _line.UpdateLine(_jPSAgents);
        return;
    }
    // Goes by index and holds each agent, because the list may change during a call.
    for (size_t i = 0; i < _jPSAgents.size(); ++i)
        Ref(_jPSAgents[i])->UpdateAgentPos(1);
}

void JPSGrid::ReplanDueAgents(int frame) {
    // An error in the last tick may have left some behind.
    _heap.clear();
    // Spreads the work over frames: with a stride of 3, frame 7 takes places 1, 4, 7 and so on.
    for (int64_t i = frame % _jPSInter; i < _jPSCount && i < std::ssize(_jPSAgents); i += _jPSInter)
        if (_jPSAgents[i]->moving())
            Push(_jPSAgents[i]);

    while (!_heap.empty()) {
        const Ref<JPSAgent> agent = Pop();
        BattleTrace::Write("UpdateFrame", frame, agent->uid(), agent->pos(), agent->dir(), agent->dest());
        // True in one round of three: with a stride of 3, in frames 0 to 2 and 9 to 11.
        agent->CalculatePath(frame / _jPSInter % 3 == 0);
    }
}

// Agents can tie, when their numbers have gone astray, and peers break those ties as this heap does.
void JPSGrid::Push(Ref<JPSAgent> agent) {
    _heap.push_back(std::move(agent));
    // An equal parent is swapped too, so a newcomer rises above its ties.
    for (size_t i = _heap.size() - 1; i > 0 && !(*_heap[i] > *_heap[(i - 1) / 2]); i = (i - 1) / 2)
        std::swap(_heap[i], _heap[(i - 1) / 2]);
}

Ref<JPSAgent> JPSGrid::Pop() {
    std::swap(_heap.front(), _heap.back());
    Ref<JPSAgent> first = std::move(_heap.back());
    _heap.pop_back();

    for (size_t i = 0, child = 1; child < _heap.size(); i = child, child = 2 * i + 1) {
        // On a tie the left child stays chosen.
        if (child + 1 < _heap.size() && *_heap[child + 1] < *_heap[child])
            ++child;
        if (!(*_heap[child] < *_heap[i]))
            break;
        std::swap(_heap[i], _heap[child]);
    }
    return first;
}

} // namespace Vesk
