#include "render/post/UltraSpline.h"

#include "platform/device/Time.h"

#include <algorithm>
#include <cmath>

namespace Vesk {

UltraSpline::UltraSpline(Ref<AnimationCurve> curve, float zeroValue, bool loop, Vector2 bounds)
    : curve(std::move(curve)), loop(loop), zeroValue(zeroValue),
      range(std::sqrt(bounds.x * bounds.x + bounds.y * bounds.y)) {}

Ref<UltraSpline> UltraSpline::Copy() const {
    Ref<UltraSpline> copy = New<UltraSpline>();
    copy->curve = curve ? New<AnimationCurve>(*curve) : nullptr;
    copy->loop = loop;
    copy->zeroValue = zeroValue;
    copy->range = range;
    return copy;
}

float UltraSpline::Evaluate(float t, int length) const {
    if (length == 0 || !curve)
        return zeroValue;
    if ((_keysOutOfOrder || (loop && length > 1)) && _internalLoopingCurve)
        return _internalLoopingCurve->Evaluate(t);
    return curve->Evaluate(t);
}

void UltraSpline::Cache(int frame) {
    if (frame == _frameCount)
        return;
    const int length = curve ? curve->length() : 0;
    // Content lists its keys as its file does, and a curve is only sampled right with its keys in the order of their
    // times: keys out of order are sampled from a sorted copy, leaving the content's curve as it is.
    _keysOutOfOrder = curve && !std::ranges::is_sorted(curve->keys, {}, &Keyframe::time);
    const bool wraps = loop && length > 1;
    if (wraps || _keysOutOfOrder) {
        if (!_internalLoopingCurve)
            _internalLoopingCurve = New<AnimationCurve>();
        std::vector<Keyframe>& keys = _internalLoopingCurve->keys;
        keys.assign(curve->keys.begin(), curve->keys.end());
        _internalLoopingCurve->SortKeys();
        _internalLoopingCurve->preWrapMode = wraps ? WrapMode::ClampForever : curve->preWrapMode;
        _internalLoopingCurve->postWrapMode = wraps ? WrapMode::ClampForever : curve->postWrapMode;
        if (wraps) {
            // The keys again, with the last one moved a range before the start and the first a range after the end.
            Keyframe before = keys.back();
            before.time -= range;
            Keyframe after = keys.front();
            after.time += range;
            keys.insert(keys.begin(), before);
            keys.push_back(after);
        }
    }
    for (int i = 0; i < kPrecision; ++i)
        cachedData[size_t(i)] = Evaluate(float(i) * kStep, length);
    _frameCount = Time::frameCount();
}

int32_t UltraSpline::GetHashCode() const {
    // 17 x 23, the fold's start, with the curve's identity as its one field.
    return int32_t(391u + uint32_t(std::hash<const void*>()(curve.get())));
}

void UltraSpline::Blend(const UltraSpline& from, const UltraSpline& to, float t) {
    for (int i = 0; i < kPrecision; ++i) {
        const float a = from.cachedData[size_t(i)];
        const float b = to.cachedData[size_t(i)];
        cachedData[size_t(i)] = a + (b - a) * t;
    }
    curve = from.curve;
    loop = from.loop;
    zeroValue = from.zeroValue;
    range = from.range;
    // So that sampling again in this frame keeps the blend.
    _frameCount = from._frameCount;
}

void SplineParameter::OnEnable() {
    if (value)
        value->Cache(INT_MIN);
}

void SplineParameter::Unshare() {
    if (value)
        value = value->Copy();
    _blended = nullptr;
}

void SplineParameter::SetValue(const UltraParameterOverride& other) {
    value = Of(other).value;
    if (value)
        value->Cache(Time::frameCount());
}

void SplineParameter::Interp(const Ref<UltraSpline>& from, const Ref<UltraSpline>& to, float t) {
    if (!from || !to) {
        ParameterOverride::Interp(from, to, t);
        return;
    }
    const int frame = Time::frameCount();
    from->Cache(frame);
    to->Cache(frame);
    if (!value)
        return;
    // The value is shared with the defaults that the frame started from, or with a profile: writing into it would
    // change what later volumes blend towards.
    if (!_blended)
        _blended = New<UltraSpline>();
    _blended->Blend(*from, *to, t);
    value = _blended;
}

bool SplineParameter::IsFinite() const {
    if (!value)
        return true;
    if (!std::isfinite(value->zeroValue) || (value->loop && !std::isfinite(value->range)))
        return false;
    return !value->curve || std::ranges::all_of(value->curve->keys, [](const Keyframe& key) {
        return std::isfinite(key.time) && std::isfinite(key.value) && !std::isnan(key.inTangent) &&
               !std::isnan(key.outTangent);
    });
}

} // namespace Vesk
