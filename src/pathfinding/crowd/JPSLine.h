#pragma once

#include "pathfinding/crowd/PairKeySet.h"
#include "pathfinding/fixed/DetVector3.h"
#include "platform/object/Object.h"

#include <array>

namespace Vesk {

class JPSAgent;

/// The contact sweep of one grid: it finds the agents whose discs overlap, makes them push one another, and moves all.
///
/// Pairs are handled in the order of their left ends along x, and a push that one pair passes on counts in the next.
/// Nothing but memory, and the order in which the agents came out of the last sorts, is kept from one tick to the
/// next.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JPSLine {
public:
    /// One tick under the rules of `JPSDefine::pathVersion`. The list may change while the agents move. Throws,
    /// changing nothing, when an agent of it is none.
    PATCHABLE void UpdateLine(const std::vector<Ref<JPSAgent>>& agents);
    /// The tick under the rules of version 2, and of version 1, whatever `JPSDefine::pathVersion` says.
    PATCHABLE void UpdateLine_NEW(const std::vector<Ref<JPSAgent>>& agents);
    PATCHABLE void UpdateLine_OLD(const std::vector<Ref<JPSAgent>>& agents);

private:
    void Run(const std::vector<Ref<JPSAgent>>& agents, int version);
    /// An agent's disc, seen along one axis.
    struct Interval {
        DetNumber left;
        DetNumber right;
        /// The disc's ends on the other axis.
        DetNumber low;
        DetNumber high;
        const Ref<JPSAgent>* agent;
    };

    void CalcForce(const std::vector<Ref<JPSAgent>>& agents, int version);
    void SortAlong(DetNumber DetVector3::*axis, DetNumber DetVector3::*across,
                   const std::vector<Ref<JPSAgent>>& agents);
    bool KeysCanCollide() const;
    template <class Filter>
    void Sweep(int version, Filter isHandled);

    std::vector<Interval> _intervals;
    /// By axis, the places in the list of the agents in the order of the last sort along it, solid agents first.
    std::array<std::vector<uint32_t>, 2> _orders;
    std::vector<uint32_t> _nextOrder;
    PairKeySet _used;
};

} // namespace Vesk
