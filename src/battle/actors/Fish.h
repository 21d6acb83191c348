#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "platform/object/Delegate.h"
#include "platform/object/Object.h"

namespace Vesk {

/// `Fish`: what an actor is to load, which scripts fill between `CatMgr.GenFish` and the actor's `ReadyToWork`. The
/// ids are the instance pool's; 0 means none. The actor gives the descriptor back within `ReadyToWork`.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") Fish final : public Object {
public:
    /// Recorded by the actor, which takes its own height and radius from its properties.
    DetNumber height;
    DetNumber radius;
    int modelPath = 0;
    int matPath = 0;
    int animPath = 0;
    int oneWeaponPath = 0;
    int oneWeaponMatPath = 0;
    int twoWeaponPath = 0;
    int twoWeaponMatPath = 0;
    // These are carried for the scripts; no actor loads them.
    int threeWeaponPath = 0;
    int threeWeaponMatPath = 0;
    int wingPath = 0;
    int wingMatPath = 0;
    int wingAnimPath = 0;
    int ridePath = 0;
    int rideMatPath = 0;
    int rideAnimPath = 0;
    /// Called once, when the actor has loaded, also when a part of it failed.
    Action callback;

    /// Clears everything; gives the descriptor itself.
    Ref<Fish> SetInfo() {
        height = radius = DetNumber::zero();
        modelPath = matPath = animPath = 0;
        oneWeaponPath = oneWeaponMatPath = twoWeaponPath = twoWeaponMatPath = 0;
        threeWeaponPath = threeWeaponMatPath = 0;
        wingPath = wingMatPath = wingAnimPath = 0;
        ridePath = rideMatPath = rideAnimPath = 0;
        callback = {};
        return Ref(this);
    }
};

} // namespace Vesk
