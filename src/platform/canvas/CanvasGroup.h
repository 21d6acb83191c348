#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// Fades, locks or lets pointers through everything on its object and below it.
class SCRIPT_CLASS("Stage") CanvasGroup final : public Component {
public:
    CanvasGroup() { SkipFrameCalls(); }

    /// Kept within 0 to 1.
    PROPERTY float alpha() const { return Mathf::Clamp01(_alpha); }
    PROPERTY void setAlpha(float alpha) { _alpha = Mathf::Clamp01(alpha); }

    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// What the groups on an object and above it come to.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    NO_SCRIPT static Effect EffectOn(const SceneObject& object);
    /// The effect below this group, given the one above it.
    NO_SCRIPT Effect Within(Effect outer) const;

private:
    STORED float _alpha = 1;
};

} // namespace Vesk
