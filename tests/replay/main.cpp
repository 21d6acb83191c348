#include "pathfinding/Battlefield.h"
#include "pathfinding/StateHash.h"

#include <cinttypes>
#include <cstdio>

// Plays one long battle and prints a hash of every state that it went through.

namespace {

using namespace Vesk;

constexpr int AgentCount = 200;
constexpr int TickCount = 2000;

void SpawnArmy(Testing::Battlefield& field, Testing::Dice& dice) {
    for (int i = 0; i < AgentCount; ++i) {
        const DetVector3 pos = field.FreeSpot(dice);
        const DetNumber radius(30 + dice.Below(40), 100);
        const DetNumber speed(10 + dice.Below(20), 100);
        JPSAgent& agent = field.Spawn(pos, radius, speed);
        agent.weight = DetNumber(5 + dice.Below(30), 10);
        agent.canPush = i % 3 == 0;
        agent.canForce = i % 17 != 0;
        agent.setUseFinder2(i % 5 == 0);
    }
}

/// Each set of rules gets its turn, and so do the pair keys that collide once an agent is not solid.
void ChangeRules(Testing::Battlefield& field) {
    JPSDefine::pathVersion = field.frame >= 1400 && field.frame < 1700 ? 1 : 2;
    JPSDefine::newPathing = field.frame < 1700 || field.frame >= 1850;
    if (field.frame == 1000)
        for (int i = 0; i < AgentCount; i += 9)
            field.agents[i]->setCalcStacle(false);
}

} // namespace

int main() {
    Testing::Dice dice(2024);
    Testing::Battlefield field(Testing::FieldOfBlocks({200, 200}, 50, 14, dice));
    SpawnArmy(field, dice);

    Testing::StateHash hash;
    while (field.frame < TickCount) {
        ChangeRules(field);
        if (field.frame % 25 == 0)
            field.KeepBusy(dice);
        field.Tick();
        for (const Ref<JPSAgent>& agent : field.agents) {
            hash.Add(agent->pos());
            hash.Add(agent->dir());
            hash.Add(agent->cacheForce);
            hash.Add(agent->moving());
        }
        hash.Add(field.grid->version());
    }
    std::printf("%016" PRIx64 "\n", hash.value);
}
