#pragma once

#include "platform/math/Vector4.h"

#include <array>

namespace Vesk {

/// The custom tone curve of colour grading: a power-curve toe, a linear middle raised to a gamma, and a shoulder that
/// may overshoot, built from six artist controls and handed to the look-up baker as seven vectors.
class UltraHableCurve final {
public:
    /// One piece of the curve: y = exp(lnA + B ln x') scaled and offset, with x' = (x - offsetX) scaleX.
    struct Segment {
        float offsetX = 0;
        float offsetY = 0;
        float scaleX = 1;
        float scaleY = 1;
        float lnA = 0;
        float B = 1;

        /// 0 where x' is not above 0.
        float Eval(float x) const;
    };

    /// The curve's points before it is normalised to a white point of 1.
    struct DirectParams {
        float x0 = 0.25f;
        float y0 = 0.25f;
        float x1 = 0.75f;
        float y1 = 0.75f;
        float W = 1;
        float overshootX = 0;
        float overshootY = 0;
        float gamma = 1;
    };

    /// The shader's view of the curve.
    struct Uniforms {
        Vector4 curve;
        Vector4 toeSegmentA;
        Vector4 toeSegmentB;
        Vector4 midSegmentA;
        Vector4 midSegmentB;
        Vector4 shoSegmentA;
        Vector4 shoSegmentB;
    };

    /// Clamps the controls to what the curve can be built from, then builds it: strengths and the angle to 0..1, the
    /// shoulder strength to 0.00001..0.99999, the toe length to 0..1, the shoulder length and gamma to above 0.
    PATCHABLE void Init(float toeStrength, float toeLength, float shoulderStrength, float shoulderLength,
                        float shoulderAngle, float gamma);
    /// The toe below `x0`, the middle below `x1`, else the shoulder; x is first scaled by the inverse white point.
    PATCHABLE float Eval(float x) const;
    PATCHABLE Uniforms uniforms() const;

    float whitePoint = 1;
    float inverseWhitePoint = 1;
    float x0 = 0;
    float x1 = 0;
    /// Toe, middle, shoulder.
    std::array<Segment, 3> segments{};

private:
    void InitSegments(DirectParams params);
};

} // namespace Vesk
