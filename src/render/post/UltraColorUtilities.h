#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/object/Marks.h"

#include <cstdint>

namespace Vesk {

/// The colour functions of grading: white balance, lift, gamma and gain, the LogC curves, and packed colours.
class SCRIPT_CLASS("Brenn.Plugins.Extend") UltraColorUtilities {
public:
    static constexpr float kLogcCut = 0.011361f;
    static constexpr float kLogcA = 5.555556f;
    static constexpr float kLogcB = 0.047996f;
    static constexpr float kLogcC = 0.244161f;
    static constexpr float kLogcD = 0.386036f;
    static constexpr float kLogcE = 5.301883f;
    static constexpr float kLogcF = 0.092819f;

    /// The y of the daylight locus at x.
    PATCHABLE static float StandardIlluminantY(float x);
    /// The cone response of a chromaticity, with Y at 1.
    PATCHABLE static Vector3 CIExyToLMS(float x, float y);
    /// The per-cone factors that shift the white by a temperature and a tint, each -100..100; 0 and 0 give 1, 1, 1.
    PATCHABLE static Vector3 ComputeColorBalance(float temperature, float tint);
    /// Of a trackball's colour (x, y, z) and offset (w): the colour's difference from its luma, plus the offset.
    PATCHABLE static Vector3 ColorToLift(Vector4 color);
    PATCHABLE static Vector3 ColorToInverseGamma(Vector4 color);
    PATCHABLE static Vector3 ColorToGain(Vector4 color);
    PATCHABLE static float LogCToLinear(float x);
    PATCHABLE static float LinearToLogC(float x);
    /// Alpha, red, green, blue from the high byte to the low; channels are clamped to 0..1 first.
    PATCHABLE static uint32_t ToHex(Color color);
    PATCHABLE static Color ToRGBA(uint32_t hex);
};

} // namespace Vesk
