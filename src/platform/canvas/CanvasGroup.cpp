/*
 * Combines nested groups from the topmost object down: alphas multiply, and each flag holds only
 * while no group that counts clears it.
 */
#include "platform/canvas/CanvasGroup.h"

namespace Vesk {

CanvasGroup::Effect CanvasGroup::EffectOn(const SceneObject& object) {
    const Effect outer = object.parentObject() ? EffectOn(*object.parentObject()) : Effect();
    const Ref<CanvasGroup> group = object.GetComponent<CanvasGroup>();
    // A disabled group passes the outer effect on unchanged.
    return group && group->enabled() ? group->Within(outer) : outer;
}

CanvasGroup::Effect CanvasGroup::Within(Effect outer) const {
    // Starts over from the defaults, so 0.5 inside 0.5 stays 0.5 instead of becoming 0.25.
    if (ignoreParentGroups)
        outer = {};
    return {outer.alpha * alpha(), outer.interactable && interactable, outer.blocksRaycasts && blocksRaycasts};
}

} // namespace Vesk
