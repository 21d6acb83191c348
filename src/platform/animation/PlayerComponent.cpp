/*
 * Lists the enabled players by turn and advances them, one turn after another, from a hook on the
 * animation phase.
 */
#include "platform/animation/PlayerComponent.h"

#include "platform/object/Console.h"
#include "platform/tasks/FrameHook.h"

namespace Vesk {

namespace {

using Players = std::vector<Ref<PlayerComponent>>;

std::array<Players, 3>& PlayersByTurn() {
    static auto& players = *new std::array<Players, 3>();
    return players;
}

const FrameHook hook(FramePhase::Animation, PlayerComponent::AdvanceAll);

} // namespace

void PlayerComponent::AdvanceAll() {
    for (Players& players : PlayersByTurn()) {
        // By index and up to the count at the start, since a player enabled meanwhile may be
        // appended to this list and move its storage; it waits for the next call.
        for (size_t i = 0, count = players.size(); i < count; ++i)
            if (PlayerComponent& player = *players[i]; player.isActiveAndEnabled())
                Guarded([&] { player.Advance(); });
        // A disabled player stays listed until here, so enabling it again before then does not
        // list it twice.
        std::erase_if(players, [](const Ref<PlayerComponent>& player) {
            player->_isListed = player->isActiveAndEnabled();
            return !player->_isListed;
        });
    }
}

void PlayerComponent::OnEnable() {
    if (!std::exchange(_isListed, true))
        PlayersByTurn()[static_cast<size_t>(_turn)].emplace_back(this);
}

} // namespace Vesk
