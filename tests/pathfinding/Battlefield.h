/*
 * Puts agents on grids cloned from a given map and drives them tick by tick, so the map itself is
 * left as it was. Agents stamp their footprints on grid and get searchGrid to plan on. Tick
 * updates the grid first and then calls the agents in the order of the vector. Only one
 * Battlefield may live at a time, since the hook for the first layer reads one static pointer,
 * which the destructor clears.
 */
#pragma once

#include "pathfinding/GridMaps.h"
#include "pathfinding/grid/JPSUtil.h"

namespace Vesk::Testing {

/// An actor that only remembers its animation.
class Puppet : public Object, public IAgentOwner {
public:
    explicit Puppet(DetVector3 pos) : _pos(pos) {}

    std::string GetOwnerName() const override { return "puppet"; }
    DetVector3 GetLogicPos() const override { return Unbroken(_pos); }
    DetVector3 GetLogicDir() const override { return DetVector3::forward(); }
    // A broken puppet throws before the assignment, so mix keeps its last value; -1 means that
    // none was ever set.
    void SetMixValue(float value, float) override { mix = Unbroken(value); }

    float mix = -1;
    /// Makes every puppet fail where a script's actor can.
    static inline bool isBroken = false;

private:
    template <class T>
    static T Unbroken(T value) {
        if (isBroken)
            throw Error("the puppet broke");
        return value;
    }

    DetVector3 _pos;
};

/// One layer of a map as the path service sets it up, with agents that are driven as actors drive theirs.
class Battlefield {
public:
    explicit Battlefield(const Ref<JPSGrid>& map) : grid(map->Clone()), searchGrid(map->Clone()) {
        grid->SetNotCopy();
        searchGrid->usePrepare = true;
        _current = grid.get();
        JPSUtil::firstLayerGrid = [] { return _current; };
    }
    Battlefield(const Battlefield&) = delete;
    ~Battlefield() {
        for (const Ref<JPSAgent>& agent : agents)
            agent->Del();
        _current = nullptr;
    }

    // InitAgent has to come first, since an agent that was not set up refuses grids. The returned
    // reference survives growth of the vector, which holds a Ref and not the agent itself.
    JPSAgent& Spawn(DetVector3 pos, DetNumber radius = DetNumber::half(), DetNumber speed = DetNumber(2, 10)) {
        JPSAgent& agent = *agents.emplace_back(New<JPSAgent>());
        agent.InitAgent(New<Puppet>(pos));
        agent.setSpeed(speed);
        agent.SetGrid(grid, searchGrid, radius);
        agent.setOriginRadius(radius);
        return agent;
    }

    DetVector3 FreeSpot(Dice& dice) const {
        const Cell cell = dice.FreeCell(*grid, DetNumber::half());
        return grid->GridToVec(cell.x, cell.y);
    }

    /// Sends those who stand somewhere else.
    void KeepBusy(Dice& dice) {
        for (const Ref<JPSAgent>& agent : agents)
            if (!agent->moving())
                agent->setDest(FreeSpot(dice));
    }

    void Tick(int count = 1) {
        for (; count > 0; --count) {
            grid->UpdateFrame(frame++);
            for (const Ref<JPSAgent>& agent : agents)
                agent->CalcStacle();
        }
    }

    const Ref<JPSGrid> grid;
    const Ref<JPSGrid> searchGrid;
    std::vector<Ref<JPSAgent>> agents;
    int frame = 0;

private:
    static inline const JPSGrid* _current = nullptr;
};

} // namespace Vesk::Testing
