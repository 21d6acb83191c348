#pragma once

#include "platform/object/Containers.h"
#include "platform/physics/Collider.h"

namespace Vesk {

class Camera;
class TweenDitherNoMono;

/// Fades the objects that stand between a camera and its targets, and brings them back when they no longer do.
class SCRIPT_CLASS("Vesk.Game.Escape") OccluderFader : public Object {
public:
    /// The rays keep aiming at the camera that was given at construction.
    Ref<Camera> _cam;
    /// Plain alpha in place of dithering.
    bool _useBlend = false;
    std::vector<Ref<Transform>> _targets;
    /// A ray starts this far from its target, and is `_maxDistance` long.
    Vector3 _targetPosOffset;
    int _maxDistance = 20;
    int _layerMask = -1;
    float _tweenDuration = 0.3f;
    /// Of a faded object.
    float alpha = 0.7f;
    /// When not empty, only objects with this tag fade.
    std::string _tag;

    void AddTarget(const Ref<Transform>& target) { _targets.push_back(target); }
    void RemoveTarget(const Ref<Transform>& target) { RemoveFirst(_targets, target); }
    /// How many hits a ray takes at most; 5 at first.
    void SetRaycastHitsCachedCount(int cachedCount);
    void SetLayerMaskValue(int layer) { _layerMask = layer; }

    /// Casts the rays and starts the fades. Call it once a frame.
    void LateUpdate();
    /// Marks where the first target's ray starts, for a debug view.
    void OnDrawGizmos() const;

protected:
    explicit OccluderFader(const Ref<Camera>& cam);

    virtual void FadeOut(const Ref<SceneObject>& object) = 0;
    virtual void FadeIn(const Ref<SceneObject>& object) = 0;

    /// Fades in what no ray has hit in this pass.
    void RestoreUnhit();
    void ForgetHits() { _hit.clear(); }
    void ForgetFaded() { _faded.clear(); }

private:
    void CastFrom(const Transform& target);

    const Ref<Transform> _eye;
    int _cachedCount = 5;
    /// Reused between rays; never longer than `_cachedCount`.
    std::vector<RaycastHit> _hitBuffer;
    /// A handful at most, so these are lists.
    std::vector<Ref<SceneObject>> _hit;
    std::vector<Ref<SceneObject>> _faded;
};

/// The fader that puts tweener components on the objects, for the frame loop to step.
class WallTransparentUtils final : public OccluderFader {
public:
    explicit WallTransparentUtils(const Ref<Camera>& cam) : OccluderFader(cam) {}

    /// Fades everything back in, and drops the targets.
    void Dispose();

private:
    void FadeOut(const Ref<SceneObject>& object) override { Fade(object, alpha, false); }
    void FadeIn(const Ref<SceneObject>& object) override { Fade(object, 1, true); }
    void Fade(const Ref<SceneObject>& object, float goal, bool endsDithering) const;
};

/// The fader of the scripts. It adds no components, and only dithers: with `_useBlend` it fades nothing.
class SCRIPT_CLASS("Vesk.Game.Escape") WallTransparentNoMonoUtils final : public OccluderFader {
public:
    explicit WallTransparentNoMonoUtils(const Ref<Camera>& cam) : OccluderFader(cam) {}

    /// Steps the fades. Call it once a frame.
    void Update();
    /// Drops the targets and the fades. What is faded stays so.
    void Dispose();

private:
    void FadeOut(const Ref<SceneObject>& object) override;
    void FadeIn(const Ref<SceneObject>& object) override;

    OrderedMap<Ref<SceneObject>, Ref<TweenDitherNoMono>> _tweens;
};

} // namespace Vesk
