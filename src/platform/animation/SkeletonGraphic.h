#pragma once

#include "platform/animation/SkeletonAnimationState.h"
#include "platform/canvas/Graphic.h"

namespace Vesk {

/// A skeleton drawn in a canvas, as the skeletal-animation package places one: its animations play on the tracks of
/// `AnimationState`, which it moves on every frame by the scaled time. It draws its rectangle in its colour.
class SCRIPT_CLASS("Stage.Skeletal") SkeletonGraphic final : public Graphic {
public:
    /// The skeleton's animations, by name.
    std::vector<std::string> animationNames;

    /// Made at the first use from `animationNames`.
    PROPERTY Ref<SkeletonAnimationState> AnimationState() const;

private:
    void Update() override;

    mutable Ref<SkeletonAnimationState> _state;
};

} // namespace Vesk
