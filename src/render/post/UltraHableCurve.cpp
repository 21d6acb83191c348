#include "render/post/UltraHableCurve.h"

#include <algorithm>
#include <cmath>

namespace Vesk {
namespace {

/// The line through two points; a vertical one gets slope 1.
void AsSlopeIntercept(float& m, float& b, float x0, float x1, float y0, float y1) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    m = dx == 0 ? 1.0f : dy / dx;
    b = y0 - x0 * m;
}

/// The slope of (m x + b) to the power g at x.
float DerivativeOfLinearGamma(float m, float b, float g, float x) {
    return g * m * std::pow(m * x + b, g - 1.0f);
}

/// The power curve through (x0, y0) with slope m there. Where there is none, a join of no length or an endless slope
/// (the middle starting at 0 under a gamma below 1), the line from the origin through the join stands in for it: the
/// powers are otherwise not numbers, and so is every value the toe maps.
void SolveAB(float& lnA, float& B, float x0, float y0, float m) {
    B = (m * x0) / y0;
    lnA = std::log(y0) - B * std::log(x0);
    if (!std::isfinite(B) || !std::isfinite(lnA)) {
        B = 1;
        lnA = std::log(x0 > 0 ? y0 / x0 : y0);
    }
}

Vector4 PartA(const UltraHableCurve::Segment& s) {
    return {s.offsetX, s.offsetY, s.scaleX, s.scaleY};
}

Vector4 PartB(const UltraHableCurve::Segment& s) {
    return {s.lnA, s.B, 0, 0};
}

} // namespace

float UltraHableCurve::Segment::Eval(float x) const {
    const float scaled = (x - offsetX) * scaleX;
    const float y = scaled > 0 ? std::exp(lnA + B * std::log(scaled)) : 0.0f;
    return y * scaleY + offsetY;
}

void UltraHableCurve::Init(float toeStrength, float toeLength, float shoulderStrength, float shoulderLength,
                           float shoulderAngle, float gamma) {
    // No clamp catches a control that is not a number, so it takes the value that colour grading starts with; and
    // past this many stops the white point leaves the range of a float and the whole curve with it.
    constexpr float LongestShoulder = 64;
    const auto known = [](float value, float fallback) { return std::isnan(value) ? fallback : value; };
    toeStrength = known(toeStrength, 0);
    toeLength = known(toeLength, 0.5f);
    shoulderStrength = known(shoulderStrength, 0);
    shoulderLength = std::min(known(shoulderLength, 0.5f), LongestShoulder);
    shoulderAngle = known(shoulderAngle, 0);
    gamma = known(gamma, 1);

    toeLength = std::pow(std::clamp(toeLength, 0.0f, 1.0f), 2.2f);
    toeStrength = std::clamp(toeStrength, 0.0f, 1.0f);
    shoulderAngle = std::clamp(shoulderAngle, 0.0f, 1.0f);
    shoulderStrength = std::clamp(shoulderStrength, 1e-5f, 1.0f - 1e-5f);
    shoulderLength = std::max(0.0f, shoulderLength);
    gamma = std::max(1e-5f, gamma);

    DirectParams params;
    params.x0 = toeLength * 0.5f;
    params.y0 = (1.0f - toeStrength) * params.x0;
    const float remainingY = 1.0f - params.y0;
    const float offset = (1.0f - shoulderStrength) * remainingY;
    params.x1 = params.x0 + offset;
    params.y1 = params.y0 + offset;
    params.W = params.x0 + remainingY + (std::exp2(shoulderLength) - 1.0f);
    params.overshootX = params.W * 2.0f * shoulderAngle * shoulderLength;
    params.overshootY = 0.5f * shoulderAngle * shoulderLength;
    params.gamma = gamma;
    InitSegments(params);
}

void UltraHableCurve::InitSegments(DirectParams params) {
    whitePoint = params.W;
    inverseWhitePoint = 1.0f / params.W;
    // From here on the white point is 1.
    params.x0 /= params.W;
    params.x1 /= params.W;
    params.overshootX /= params.W;
    params.W = 1;

    Segment& toe = segments[0];
    Segment& mid = segments[1];
    Segment& shoulder = segments[2];

    // The middle is the line between the two joins, raised to the gamma; its slopes at the joins shape the ends.
    float m = 0;
    float b = 0;
    AsSlopeIntercept(m, b, params.x0, params.x1, params.y0, params.y1);
    const float g = params.gamma;
    mid = {-(b / m), 0, 1, 1, g * std::log(m), g};
    const float toeSlope = DerivativeOfLinearGamma(m, b, g, params.x0);
    const float shoulderSlope = DerivativeOfLinearGamma(m, b, g, params.x1);
    params.y0 = std::max(1e-5f, std::pow(params.y0, g));
    params.y1 = std::max(1e-5f, std::pow(params.y1, g));
    params.overshootY = std::pow(1.0f + params.overshootY, g) - 1.0f;
    x0 = params.x0;
    x1 = params.x1;

    toe = {};
    SolveAB(toe.lnA, toe.B, params.x0, params.y0, toeSlope);

    // The shoulder is a toe mirrored about the overshot white point.
    shoulder = {1.0f + params.overshootX, 1.0f + params.overshootY, -1, -1, 0, 1};
    SolveAB(shoulder.lnA, shoulder.B, shoulder.offsetX - params.x1, shoulder.offsetY - params.y1, shoulderSlope);

    // Scaled so that the white point maps to 1.
    const float inverseScale = 1.0f / shoulder.Eval(1.0f);
    for (Segment& segment : segments) {
        segment.offsetY *= inverseScale;
        segment.scaleY *= inverseScale;
    }
}

float UltraHableCurve::Eval(float x) const {
    const float normalised = x * inverseWhitePoint;
    const size_t index = normalised < x0 ? 0 : normalised < x1 ? 1 : 2;
    return segments[index].Eval(normalised);
}

UltraHableCurve::Uniforms UltraHableCurve::uniforms() const {
    return {{inverseWhitePoint, x0, x1, 0},
            PartA(segments[0]),
            PartB(segments[0]),
            PartA(segments[1]),
            PartB(segments[1]),
            PartA(segments[2]),
            PartB(segments[2])};
}

} // namespace Vesk
