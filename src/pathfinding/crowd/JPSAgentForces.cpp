/*
 * Turns the forces on one agent into a step, in two halves of a tick. `PrepareForces` sets the
 * starting `realForce` and the cap `originSpeed` for the whole list, the sweep in `JPSLine` adds
 * contact pushes, and `ResolveForces` then sums, caps and moves. An agent prepared after the sweep
 * would lose its pushes. `cacheForce` carries the total into the next tick.
 */
#include "pathfinding/crowd/JPSAgent.h"
#include "pathfinding/grid/JPSDefine.h"
#include "pathfinding/grid/JPSUtil.h"

// Fixed-point products are not associative: the grouping of every product here is part of the protocol.

namespace Vesk {

// Under version 2 a moving agent's drive goes into `pushForce`, which contacts can pass on, and
// `realForce` starts from a share of the last tick's total. Under version 1 the drive is the whole
// starting force.
void JPSAgent::PrepareForces(int version) {
    const bool isOld = version == 1;
    if (_moving) {
        const DetVector3 drive = (_dir * weight) * _speed;
        realForce = isOld ? drive : cacheForce * JPSDefine::moveCacheForceReduce;
        originSpeed = isOld ? _speed * JPSDefine::scaleSpeedMax : bigSpeed() * JPSDefine::moveSpeedscaleMax;
        if (!isOld)
            pushForce = drive;
    } else {
        realForce = cacheForce * (isOld ? JPSDefine::cacheForceReduce : JPSDefine::standCacheForceReduce);
        originSpeed = isOld ? _speed * JPSDefine::scaleSpeedMax : bigSpeed() * JPSDefine::standSpeedScaleMax;
        if (!isOld)
            pushForce = pushForce * JPSDefine::standPushForceReduce;
        // The zero cap is needed beside the zero force: a wall force added later would otherwise
        // still move the agent.
        if (!_calcStacle) {
            realForce = DetVector3::zero();
            originSpeed = DetNumber::zero();
        }
    }

    if (DetVector3 escape; isOld && AgainstWall_OLD(_pos, escape))
        realForce += ((escape - _pos).SelfNormalize2D() * JPSDefine::forceBetweenSpeed) * weight;
}

void JPSAgent::ResolveForces(int version) {
    // The caller's list may change while agents move, so this reference keeps the agent alive to
    // the last line.
    const Ref self(this);
    if (version == 2) {
        realForce += pushForce;
        if (!canInWall)
            AddWallForce();
    }

    movingSpeed = realForce / weight;
    if (const DetNumber length = movingSpeed.magnitude(); length > DetNumber::zero()) {
        if (length > originSpeed)
            movingSpeed = (movingSpeed / length) * originSpeed;
        UpdateForceMove(movingSpeed);
    }
    // Kept as summed, not as capped by `originSpeed`.
    cacheForce = realForce;
}

void JPSAgent::AddWallForce() {
    DetVector3 escape;
    if (!AgainstWall(_pos, escape))
        return;
    const DetVector3 away = (escape - _pos).SelfNormalize2D();
    DetVector3 force =
        ((away * JPSDefine::forceBetweenSpeed) * weight) * JPSDefine::inWallForceScale((escape - _pos).magnitude());

    // In a narrow passage the two walls would throw the agent to and fro.
    bool updown, leftright;
    BetweenWall(_pos, updown, leftright);
    if (updown)
        force.z = DetNumber::zero();
    if (leftright)
        force.x = DetNumber::zero();

    if (_moving) {
        // `away` still has both axes, so a force into the wall is cut even where the passage test
        // has emptied `force`.
        if (DetVector3::Dot(realForce, away) < DetNumber::zero())
            realForce = realForce * JPSDefine::eatAgainstWallReduce;
        force = force * JPSDefine::moveReduceAgainstWall;
    }
    realForce += force;
}

void JPSAgent::UpdateForceMove(DetVector3 moveVec) {
    DetVector3 target = _pos + moveVec;
    if (JPSDefine::pathVersion == 1) {
        SlideAlongWalls(target);
    } else if (JPSDefine::pathVersion == 2) {
        if (_moving) {
            const DetNumber step = JPSUtil::Distance(_pos, target);
            // Stops the step at the waypoint: with a step of 3 and 2 left, two thirds of the way
            // is taken.
            if (const DetNumber left = JPSUtil::Distance(_pos, At(_path, _index)); step > left)
                target = _pos + ((target - _pos) / step) * left;
        }
        _pos = GetLineInGrid(_pos, target);
    }
    if (_moving)
        AdvancePath(moveVec);
}

// Goes straight as far as it can, then spends what is left along x, and along z from wherever that
// ended.
void JPSAgent::SlideAlongWalls(DetVector3 target) {
    _pos = GetLineWalkable2(_pos, target);
    if (_pos == target)
        return;
    const DetVector3 rest = target - _pos;
    _pos = GetLineWalkable2(_pos, _pos + DetVector3(rest.x, {}, {}));
    _pos = GetLineWalkable2(_pos, _pos + DetVector3({}, {}, rest.z));
}

void JPSAgent::AdvancePath(DetVector3 moveVec) {
    if (!ShowWalking(true))
        return;
    const DetVector3 waypoint = At(_path, _index);
    setDir(waypoint - _pos);
    const DetNumber distance = JPSUtil::Distance(_pos, waypoint);
    const bool isReached = distance <= JPSDefine::forceArg2;

    if (_index + 1 == std::ssize(_path)) {
        if (isReached)
            Stop();
        return;
    }
    const DetVector3 next = _path[_index + 1];
    // An agent pushed back near its waypoint may skip it, but only if the next one can be reached
    // in a straight line. `setDir` has to run first, as this reads `_dir`.
    const bool isKeptFromIt = DetVector3::Dot(moveVec, _dir) <= DetNumber::zero() && distance <= JPSDefine::forceArg;
    if (isReached || (isKeptFromIt && GetLineWalkable2(_pos, next) == next))
        ++_index;
}

} // namespace Vesk
