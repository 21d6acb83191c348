#include "platform/math/AnimationCurve.h"

#include "platform/math/Mathf.h"

#include <algorithm>

namespace Vesk {
namespace {

float Interpolate(const Keyframe& from, const Keyframe& to, float time) {
    if (std::isinf(from.outTangent) || std::isinf(to.inTangent))
        return from.value;
    const float span = to.time - from.time;
    const float t = (time - from.time) / span;
    const float rest = 1.0f - t;
    return Mathf::LerpUnclamped(from.value, to.value, t * t * (3.0f - 2.0f * t)) +
           span * t * rest * (rest * from.outTangent - t * to.inTangent);
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    // The same as adding each key in turn, where the first of the keys of one time stays, but without inserting them
    // one by one: keys listed from the last, as scripts may build them, took time by the square of their count.
    // A time that is not a number has no place in an order, and only adding in turn says where it goes.
    if (std::ranges::any_of(keys, [](const Keyframe& key) { return std::isnan(key.time); })) {
        for (const Keyframe& key : keys)
            AddKey(key);
        return;
    }
    this->keys = std::move(keys);
    SortKeys();
    const auto [rest, end] = std::ranges::unique(this->keys, {}, &Keyframe::time);
    this->keys.erase(rest, end);
}

Ref<AnimationCurve> AnimationCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
    const float slope = startTime == endTime ? 0 : (endValue - startValue) / (endTime - startTime);
    return New<AnimationCurve>(std::vector<Keyframe>{{startTime, startValue, 0, slope}, {endTime, endValue, slope, 0}});
}

Ref<AnimationCurve> AnimationCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    return New<AnimationCurve>(std::vector<Keyframe>{{startTime, startValue}, {endTime, endValue}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty())
        return 0;
    time = Wrap(time);
    const auto next = std::ranges::upper_bound(keys, time, {}, &Keyframe::time);
    if (next == keys.begin())
        return keys.front().value;
    return next == keys.end() ? keys.back().value : Interpolate(next[-1], *next, time);
}

int AnimationCurve::AddKey(Keyframe key) {
    const auto place = std::ranges::lower_bound(keys, key.time, {}, &Keyframe::time);
    if (place != keys.end() && place->time == key.time)
        return -1;
    const auto index = static_cast<int>(place - keys.begin());
    keys.insert(place, key);
    return index;
}

bool AnimationCurve::SortKeys() {
    if (std::ranges::is_sorted(keys, {}, &Keyframe::time))
        return false;
    std::ranges::stable_sort(keys, {}, &Keyframe::time);
    return true;
}

float AnimationCurve::Wrap(float time) const {
    const float start = keys.front().time;
    const float span = keys.back().time - start;
    if (span <= 0 || (time >= start && time <= keys.back().time))
        return time;
    switch (time < start ? preWrapMode : postWrapMode) {
    case WrapMode::Loop:
        return start + Mathf::Repeat(time - start, span);
    case WrapMode::PingPong:
        return start + Mathf::PingPong(time - start, span);
    default:
        return time;
    }
}

} // namespace Vesk
