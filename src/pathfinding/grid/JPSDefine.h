#pragma once

#include "pathfinding/grid/JPSMgr.h"
#include "platform/object/Object.h"

namespace Vesk {

class JPSAgent;

/// The switches and tuning values of path finding and crowds. Scripts may change any of them at any time, so each use
/// reads them anew. Lengths are in world units unless they say otherwise.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JPSDefine {
public:
    /// Agents move by forces. Otherwise they follow their paths and pass through one another.
    static inline bool newPathing = true;
    /// The rules of those forces, 1 or 2. With any other number nobody moves.
    static inline int pathVersion = 2;
    /// Every agent plans on its search grid, blind to the others.
    static inline bool useFinder2 = false;
    /// The folder of the grid container.
    static inline std::string DataFilePath = "Arbor/Data/Scene/";
    /// The cost that stands for unreachable or unlimited.
    static inline DetNumber bigNum = DetNumber(99999);
    /// The height that marks a wall in a height table.
    static inline DetNumber smallNum = DetNumber(-99999);

    // Searches. Costs are in cells.
    static inline DetNumber fMul = DetNumber(150, 100);
    static inline DetNumber fAdd = DetNumber(15);
    static inline DetNumber fMin = 8 * JPSMgr::DefaultScale;
    static inline DetNumber farDis = 4 * JPSMgr::DefaultScale;
    static inline DetNumber overDistance = DetNumber(5);
    static inline int freeWalkStep = 20;

    // Planning: how far to look for a free cell, and when a short path is not worth walking.
    static inline DetNumber findRange = DetNumber(10);
    static inline DetNumber NearestLen = DetNumber(5);
    static inline DetNumber antiShakeA = DetNumber(3);
    static inline DetNumber antiShakeB = DetNumber(5);

    // Footprints.
    static inline DetNumber exRadiusScale = DetNumber(150, 100);
    static inline int exRadiusAdd = 3;
    static inline DetNumber nearWallDis = DetNumber(150, 100);
    static inline DetNumber nearWallScale = DetNumber(75, 100);

    // Forces of both versions.
    /// Within this distance an agent that is pushed away from its waypoint may skip it.
    static inline DetNumber forceArg = DetNumber(150, 100);
    /// Within this distance a waypoint is reached.
    static inline DetNumber forceArg2 = DetNumber(20, 100);
    static inline DetNumber forceBetweenSpeed = DetNumber(50, 100);

    // Forces of version 1.
    static inline DetNumber betweenRate = DetNumber(35, 100);
    static inline DetNumber scaleSpeedMax = DetNumber(150, 100);
    static inline DetNumber cacheForceReduce = DetNumber(45, 100);

    // Forces of version 2.
    static inline int againstWallSelect = 20;
    static inline DetNumber moveSpeedscaleMax = DetNumber(125, 100);
    static inline DetNumber standSpeedScaleMax = DetNumber(120, 100);
    static inline DetNumber moveCacheForceReduce = DetNumber(0);
    static inline DetNumber standCacheForceReduce = DetNumber(30, 100);
    static inline DetNumber moveReduceAgainstWall = DetNumber(90, 100);
    static inline DetNumber eatAgainstWallReduce = DetNumber(80, 100);
    static inline DetNumber standPushForceReduce = DetNumber(50, 100);
    static inline DetNumber pushBetweenRate = DetNumber(25, 100);
    static inline DetNumber pushForceReduceBetween = DetNumber(50, 100);
    static inline DetNumber overWeightPushForceReduce = DetNumber(90, 100);
    static inline DetNumber lowWeightPushForceReduce = DetNumber(30, 100);
    static inline DetNumber forceBetween = DetNumber(15, 100);
    static inline DetNumber forceBetweenBigAdd = DetNumber(50, 100);
    static inline DetNumber forceBetweenBigMax = DetNumber(150, 100);
    static inline DetNumber forceBetweenSmallReduce = DetNumber(40, 100);
    static inline DetNumber rightForceSplit = DetNumber(10, 100);

    // Only scripts and tools read these.
    static inline std::string DataAssetPath = "Assets/BuiltinResources/Arbor/Data/Scene/";
    static inline DetNumber SamePointEPS = JPSMgr::DefaultScale / 2;
    static inline DetNumber UseDirectLen = DetNumber(10);
    static inline DetNumber betweenRateMax = DetNumber(70, 100);
    static inline DetNumber forcePushReturn = DetNumber(50, 100);
    static inline DetNumber againstWallReturn = DetNumber(80, 100);
    static inline DetNumber forAgainstWallForce = DetNumber(50, 100);
    static inline int eatAgainstWallAngle = 90;
    static inline DetNumber movePushForceReduce = DetNumber(50, 100);
    static inline DetNumber pushBetweenSpeed = DetNumber(50, 100);
    static inline bool rebuild = true;

    /// The factor on the force that parts `from` from `to`. It grows with the weight of `to`.
    PATCHABLE static DetNumber forceBetweenTwo(const Ref<JPSAgent>& from, const Ref<JPSAgent>& to);
    /// The factor on the force that drives an agent out of a wall, by the distance to more room.
    PATCHABLE static DetNumber inWallForceScale(DetNumber dis);
};

} // namespace Vesk
