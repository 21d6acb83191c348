/*
 * Keeps one list of functions per frame phase, which the constructor fills and RunAll goes
 * through.
 */
#include "platform/tasks/FrameHook.h"

#include "platform/object/Console.h"

namespace Vesk {
namespace {

std::vector<void (*)()>& HooksOf(FramePhase phase) {
    // Built on first use, so hooks at namespace scope can register whatever the order of static
    // initialisation.
    static std::array<std::vector<void (*)()>, static_cast<size_t>(FramePhase::Quit) + 1> hooks;
    return hooks[static_cast<size_t>(phase)];
}

} // namespace

FrameHook::FrameHook(FramePhase phase, void (*run)()) {
    HooksOf(phase).push_back(run);
}

void FrameHook::RunAll(FramePhase phase) {
    const auto& hooks = HooksOf(phase);
    for (size_t i = 0; i < hooks.size(); ++i)
        Guarded(hooks[i]);
}

} // namespace Vesk
