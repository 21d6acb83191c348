#pragma once

#include "platform/object/Delegate.h"
#include "platform/scene/Transform.h"
#include "world/camera/CameraFraming.h"
#include "world/camera/CameraState.h"

namespace Vesk {

class CameraTarget;

/// A timed action of the camera rig: a path for the camera's position, a change of its framing, or both.
struct CameraAction {
    enum class CameraActionType { Move, Spin, Orbit, MoveSpin, OrbitSpin };

    CameraActionType type = CameraActionType::Move;
    /// The state that the rig is kept in while the action runs.
    CameraState toCs = CameraState::Default;
    /// Where a move or an orbit ends.
    Vector3 to;
    /// An orbit goes round the transform while that exists and is not back in the instance pool, and round the point
    /// otherwise.
    Ref<Transform> centerT;
    Vector3 centerV;
    CameraFraming toFraming;

    // The rest is filled in when the action starts, and at its first update.

    float startTime = 0;
    float time = 0;
    float pow = 1;
    Action callBack;
    bool isSetUp = false;
    CameraFraming fromFraming;
    /// For an orbit, `from`, `dir` and `dis` are taken from the centre.
    Vector3 from;
    Vector3 dir;
    float dis = 0;
    float angle = 0;

    bool Moves() const { return type == CameraActionType::Move || type == CameraActionType::MoveSpin; }
    bool Orbits() const { return type == CameraActionType::Orbit || type == CameraActionType::OrbitSpin; }
    bool Spins() const { return type != CameraActionType::Move && type != CameraActionType::Orbit; }

    /// Lays the path from the camera's position. Gives false when it leads nowhere.
    bool SetUpMove(Vector3 position);
    bool SetUpOrbit(Vector3 position, CameraTarget& centerAnchor);

    Vector3 MovePosition(float progress) const { return from + dir * (progress * dis); }
    Vector3 OrbitPosition(float progress, Vector3 center) const;
};

} // namespace Vesk
