#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// A camera anchor: an empty object that trails a transform. It takes the transform's rotation at once, eases toward
/// its position in unscaled time, and snaps when that jumps by more than 10 units.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") CameraTarget final : public Object {
public:
    /// Makes the anchor's object under `parent`.
    CameraTarget(std::string name, const Ref<Transform>& parent);

    const Ref<SceneObject> sceneObject;
    /// The transform of the anchor's object. Throws, naming the anchor, once a script has destroyed that object.
    NO_SCRIPT Transform& anchor() const;
    /// The easing power and the length in seconds of the moves that start from now on.
    float Pow = 1;
    float DelayTime = 0;

    /// Added to every position. Changing it snaps to the followed transform.
    PROPERTY Vector3 OffSet() const { return _offset; }
    PROPERTY void setOffSet(Vector3 offset);

    /// Follows a transform; none leaves the anchor where it is, and so does one that is destroyed or that went back to
    /// the instance pool, from then on.
    void SetTarget(const Ref<Transform>& target, bool imm = false);

    /// A move starts from the previous goal, not from where the anchor has got to.
    void _SetPos(Vector3 pos, float delaytime);
    void SetPos(Vector3 pos) { _SetPos(pos, DelayTime); }
    void SetPosImm(Vector3 pos) { _SetPos(pos, 0); }

    /// Puts the anchor on the followed transform without a move.
    void Awkae();
    void Update();

private:
    /// The followed transform, forgotten once it is parked in the instance pool.
    const Ref<Transform>& Followed();

    Ref<Transform> _target;
    Vector3 _offset;

    bool _isMoving = false;
    Vector3 _from;
    Vector3 _to;
    float _startTime = 0;
    float _duration = 0;
    float _movePow = 1;
};

} // namespace Vesk
