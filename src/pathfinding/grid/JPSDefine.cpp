/*
 * Turns agent weights and wall distance into force factors, without keeping state.
 */
#include "pathfinding/grid/JPSDefine.h"

#include "pathfinding/crowd/JPSAgent.h"

namespace Vesk {

DetNumber JPSDefine::forceBetweenTwo(const Ref<JPSAgent>& from, const Ref<JPSAgent>& to) {
    const DetNumber fromWeight = from->weight + DetNumber::onePth();
    // The addend keeps a zero weight from dividing by zero.
    const DetNumber ratio = DetNumber::Min((to->weight + DetNumber::onePth()) / fromWeight, forceBetweenBigMax);
    const DetNumber base = (from->pushForce.magnitude() + forceBetween) * fromWeight;

    // With the defaults, equal weights scale `base` by 0.4; a heavier `to` by over 1.5, up to 2.
    if (from->canPush == to->canPush)
        return base * (ratio > DetNumber::one() ? ratio + forceBetweenBigAdd : ratio * forceBetweenSmallReduce);
    return from->canPush ? base * (forceBetweenBigMax + forceBetweenBigAdd) : DetNumber::zero();
}

// Upper bounds are inclusive: 0.5 gives 1.
DetNumber JPSDefine::inWallForceScale(DetNumber dis) {
    return DetNumber(dis <= DetNumber::half() ? 1 : dis <= DetNumber::one() ? 2 : 5);
}

} // namespace Vesk
