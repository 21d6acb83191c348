#include "world/fade/TweenMethod.h"

#include "platform/math/Mathf.h"

namespace Vesk {
namespace {

constexpr float Turn = 2 * Mathf::PI;
constexpr float Overshoot = 1.70158f;
constexpr float OvershootBothWays = Overshoot * 1.525f;

constexpr float Square(float x) {
    return x * x;
}

constexpr float Cube(float x) {
    return x * x * x;
}

/// Runs a curve that eases in over the first half, and its mirror image over the second.
template <class Curve>
float InOut(float t, Curve in) {
    const float e = 2 * t;
    return e < 1 ? 0.5f * in(e) : 1 - 0.5f * in(2 - e);
}

float Back(float t, float overshoot) {
    return t * t * ((overshoot + 1) * t - overshoot);
}

float Circ(float t) {
    return 1 - std::sqrt(1 - t * t);
}

float Expo(float t) {
    return std::exp2(10 * (t - 1));
}

float Elastic(float t, float period) {
    return -Expo(t) * std::sin((t - 1 - period / 4) * Turn / period);
}

float BounceAtStart(float t) {
    return 1 - BounceLogic(1 - t);
}

float SineInOut(float t, bool isSteeper) {
    const float eased = t - std::sin(Turn * t) / Turn;
    const float centred = 2 * eased - 1;
    return isSteeper ? (1 - Square(1 - std::abs(centred))) * Mathf::Sign(centred) * 0.5f + 0.5f : eased;
}

} // namespace

float BounceLogic(float val) {
    if (val < 0.363636f)
        return 7.5625f * Square(val);
    if (val < 0.727272f)
        return 7.5625f * Square(val - 0.545454f) + 0.75f;
    if (val < 0.90909f)
        return 7.5625f * Square(val - 0.818181f) + 0.9375f;
    return 7.5625f * Square(val - 0.9545454f) + 0.984375f;
}

float ApplyTweenMethod(TweenMethod method, float t, bool isSteeper) {
    const bool isAtEnd = t == 0 || t == 1;
    switch (method) {
        using enum TweenMethod;
    case Linear:
        break;
    case EaseIn: {
        const float eased = 1 - std::sin((1 - t) * Turn / 4);
        return isSteeper ? Square(eased) : eased;
    }
    case EaseOut: {
        const float eased = std::sin(t * Turn / 4);
        return isSteeper ? 1 - Square(1 - eased) : eased;
    }
    case EaseInOut:
        return SineInOut(t, isSteeper);
    case BounceIn:
        return BounceLogic(t);
    case BounceOut:
        return BounceAtStart(t);
    case BounceInOut:
        return InOut(t, BounceAtStart);
    case BackIn:
        return Back(t, Overshoot);
    case BackOut:
        return 1 - Back(1 - t, Overshoot);
    case BackInOut:
        return InOut(t, [](float e) { return Back(e, OvershootBothWays); });
    case CircIn:
        return Circ(t);
    case CircOut:
        return 1 - Circ(1 - t);
    case CircInOut:
        return InOut(t, Circ);
    case CubicIn:
        return Cube(t);
    case CubicOut:
        return 1 - Cube(1 - t);
    case CubicInOut:
        return InOut(t, Cube);
    case ElasticIn:
        return isAtEnd ? t : Elastic(t, 0.3f);
    case ElasticOut:
        return isAtEnd ? t : 1 - Elastic(1 - t, 0.3f);
    case ElasticInOut:
        return isAtEnd ? t : InOut(t, [](float e) { return Elastic(e, 0.45f); });
    case ExpoIn:
        return t == 0 ? 0 : Expo(t) - 0.001f;
    case ExpoOut:
        return t == 1 ? 1 : 1 - Expo(1 - t);
    case ExpoInOut:
        return isAtEnd ? t : InOut(t, Expo);
    case QuadIn:
        return Square(t);
    case QuadOut:
        return t * (2 - t);
    case QuadInOut:
        return InOut(t, Square);
    }
    return t;
}

} // namespace Vesk
