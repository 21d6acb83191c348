/*
 * Makes the track table when it is first asked for; until then the frame update has nothing to
 * advance.
 */
#include "platform/animation/SkeletonGraphic.h"

#include "platform/device/Time.h"

namespace Vesk {

Ref<SkeletonAnimationState> SkeletonGraphic::AnimationState() const {
    if (!_state)
        _state = New<SkeletonAnimationState>(animationNames);
    return _state;
}

void SkeletonGraphic::Update() {
    if (_state)
        _state->Update(Time::deltaTime());
}

} // namespace Vesk
