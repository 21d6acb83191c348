#pragma once

#include "platform/math/Vector3.h"

#include <algorithm>
#include <type_traits>

namespace Vesk {

/// Moves `current` towards `target` as a critically damped spring that arrives in about `smoothTime` seconds and never
/// passes it. `velocity` carries the motion from one call to the next and is 0 once the target is reached. For a
/// `float` or a `Vector3`.
template <class T>
T SmoothDamp(T current, T target, T& velocity, float smoothTime, float deltaTime) {
    const auto dot = [](T a, T b) {
        if constexpr (std::is_same_v<T, float>)
            return a * b;
        else
            return T::Dot(a, b);
    };
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const T change = current - target;
    const T temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    T result = target + (change + temp) * decay;
    if (dot(target - current, result - target) > 0) {
        result = target;
        velocity = T{};
    }
    return result;
}

} // namespace Vesk
