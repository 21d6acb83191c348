/*
 * Finds what stands between the targets and the camera, and starts a fade only when that changes.
 * In each LateUpdate, CastFrom gathers the objects hit in `_hit` and fades out those not yet in
 * `_faded`; RestoreUnhit then fades in those in `_faded` that were not hit. The subclasses supply
 * the fades: one begins tweener components, the other keeps plain tweens that its Update has to
 * step.
 */
#include "world/fade/OccluderFader.h"

#include "platform/graphics/Camera.h"
#include "platform/graphics/Gizmos.h"
#include "platform/physics/Physics.h"
#include "world/fade/FadeTweens.h"

#include <algorithm>

namespace Vesk {

// `cam` must not be null, since its transform is taken here. The buffer starts at the size of
// `_cachedCount`.
OccluderFader::OccluderFader(const Ref<Camera>& cam) : _cam(cam), _eye(cam->transform()), _hitBuffer(5) {}

void OccluderFader::SetRaycastHitsCachedCount(int cachedCount) {
    if (cachedCount < 0)
        throw ArgumentError("The number of hits cannot be negative");
    _cachedCount = cachedCount;
    // The buffer grows with the hits a ray meets, up to the count: one sized to a script's largest int at once would
    // not fit in memory.
    _hitBuffer.resize(std::min(_hitBuffer.size(), static_cast<size_t>(cachedCount)));
}

void OccluderFader::LateUpdate() {
    ForgetHits();
    for (size_t i = 0; i < _targets.size(); ++i)
        if (const Ref<Transform> target = _targets[i])
            CastFrom(*target);
    RestoreUnhit();
}

void OccluderFader::OnDrawGizmos() const {
    if (_targets.empty() || !_targets.front())
        return;
    Gizmos::color = Color(0, 1, 1);
    Gizmos::DrawWireSphere(_targets.front()->position() + _targetPosOffset, 0.2f);
}

void OccluderFader::CastFrom(const Transform& target) {
    const Vector3 origin = target.position() + _targetPosOffset;
    const Ray ray(origin, _eye->position() - origin);
    int count = Physics::RaycastNonAlloc(ray, _hitBuffer, static_cast<float>(_maxDistance), _layerMask);
    // A full buffer may have left hits out that the count would take: cast again with room for twice as many.
    while (count == static_cast<int>(_hitBuffer.size()) && _hitBuffer.size() < static_cast<size_t>(_cachedCount)) {
        // With a count of 20 and many hits, the buffer grows from 5 to 10 to 20 and stops. The 8
        // lets it grow from empty, after a count of 0 was raised again.
        _hitBuffer.resize(std::min(std::max<size_t>(2 * _hitBuffer.size(), 8), static_cast<size_t>(_cachedCount)));
        count = Physics::RaycastNonAlloc(ray, _hitBuffer, static_cast<float>(_maxDistance), _layerMask);
    }
    for (int i = 0; i < count; ++i) {
        const Ref<SceneObject> object = _hitBuffer[i].collider->sceneObject();
        // An object met twice, through two colliders or two targets' rays, is taken once.
        if ((!_tag.empty() && object->tag != _tag) || Contains(_hit, object))
            continue;
        _hit.push_back(object);
        if (!Contains(_faded, object)) {
            _faded.push_back(object);
            FadeOut(object);
        }
    }
}

void OccluderFader::RestoreUnhit() {
    for (const Ref<SceneObject>& object : _faded)
        if (object && !Contains(_hit, object))
            FadeIn(object);
    std::erase_if(_faded, [this](const Ref<SceneObject>& object) { return !Contains(_hit, object); });
}

void WallTransparentUtils::Fade(const Ref<SceneObject>& object, float goal, bool endsDithering) const {
    if (_useBlend)
        TweenAlpha::Begin(object, _tweenDuration, goal, true);
    else
        TweenDither::Begin(object, _tweenDuration, goal, true, endsDithering);
}

void WallTransparentUtils::Dispose() {
    // With no hits left, RestoreUnhit fades in everything that is faded.
    ForgetHits();
    RestoreUnhit();
    _targets.clear();
}

void WallTransparentNoMonoUtils::FadeOut(const Ref<SceneObject>& object) {
    if (_useBlend)
        return;
    // One tween is kept for each object and reused, so a fade that turns round goes on from the
    // current value.
    Ref<TweenDitherNoMono>& tween = _tweens[object];
    tween = TweenDitherNoMono::Begin(object, _tweenDuration, alpha, true, false, tween);
}

void WallTransparentNoMonoUtils::FadeIn(const Ref<SceneObject>& object) {
    if (const auto* tween = FindValue(_tweens, object); tween && !_useBlend)
        TweenDitherNoMono::Begin(object, _tweenDuration, 1, true, true, *tween);
}

void WallTransparentNoMonoUtils::Update() {
    for (const auto& [object, tween] : _tweens)
        tween->Update();
}

void WallTransparentNoMonoUtils::Dispose() {
    // No fade in is started: the tweens that would carry it are dropped here.
    ForgetHits();
    ForgetFaded();
    _tweens.clear();
    _targets.clear();
}

} // namespace Vesk
