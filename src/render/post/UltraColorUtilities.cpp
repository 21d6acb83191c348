/*
 * Stateless arithmetic for colour grading, each result depending on the arguments alone. White
 * balance chains three steps: a temperature becomes a chromaticity on the daylight locus, that
 * becomes a cone response, and the response is divided into that of the reference white. The
 * trackball functions share one luma, and the LogC pair are inverses of each other.
 */
#include "render/post/UltraColorUtilities.h"

#include <algorithm>
#include <cmath>

namespace Vesk {
namespace {

// The weights add up to 1, so a grey's luma equals its channels and a grey trackball leaves only
// the offset `w`.
float Luma(Vector4 c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

/// A channel as a byte, truncated like the packed formats expect; a value outside 0..1 is clamped first, and one
/// that is not a number, which no cast may take, counts as 0.
uint32_t Byte(float channel) {
    return channel > 0 ? uint32_t(std::min(channel, 1.0f) * 255.0f) : 0;
}

} // namespace

float UltraColorUtilities::StandardIlluminantY(float x) {
    return 2.87f * x - 3.0f * x * x - 0.27509508f;
}

// `y` must not be 0, as it divides both terms.
Vector3 UltraColorUtilities::CIExyToLMS(float x, float y) {
    const float X = x / y;
    const float Z = (1.0f - x - y) / y;
    return {0.7328f * X + 0.4296f - 0.1624f * Z, -0.7036f * X + 1.6975f + 0.0061f * Z,
            0.0030f * X + 0.0136f + 0.9834f * Z};
}

Vector3 UltraColorUtilities::ComputeColorBalance(float temperature, float tint) {
    // A temperature of 60 gives an `x` of 0.26271, and -60 gives 0.41271.
    const float t1 = temperature / 60.0f;
    const float t2 = tint / 60.0f;
    // Cooler whites move further along the locus than warmer ones.
    const float x = 0.31271f - t1 * (t1 < 0 ? 0.1f : 0.05f);
    const float y = StandardIlluminantY(x) + t2 * 0.05f;
    // The cone response of the unshifted white at `x` = 0.31271, which is why zero controls come
    // out as 1 to within rounding.
    const Vector3 reference(0.949237f, 1.03542f, 1.08728f);
    const Vector3 shifted = CIExyToLMS(x, y);
    return {reference.x / shifted.x, reference.y / shifted.y, reference.z / shifted.z};
}

Vector3 UltraColorUtilities::ColorToLift(Vector4 color) {
    const float luma = Luma(color);
    return {color.w + color.x - luma, color.w + color.y - luma, color.w + color.z - luma};
}

Vector3 UltraColorUtilities::ColorToInverseGamma(Vector4 color) {
    const float luma = Luma(color);
    // The added 1 makes a neutral trackball yield 1. The floor of 0.001 keeps the divisor above 0
    // and caps the result at 1000; a grey with `w` = 1 gives 0.5.
    const float w = color.w + 1.0f;
    return {1.0f / std::max(w + color.x - luma, 0.001f), 1.0f / std::max(w + color.y - luma, 0.001f),
            1.0f / std::max(w + color.z - luma, 0.001f)};
}

Vector3 UltraColorUtilities::ColorToGain(Vector4 color) {
    const float luma = Luma(color);
    const float w = color.w + 1.0f;
    return {w + color.x - luma, w + color.y - luma, w + color.z - luma};
}

float UltraColorUtilities::LogCToLinear(float x) {
    // The threshold is the linear cut carried through the straight segment, about 0.153, so both
    // directions change branch at the same point.
    return x > kLogcE * kLogcCut + kLogcF ? (std::pow(10.0f, (x - kLogcD) / kLogcC) - kLogcB) / kLogcA
                                          : (x - kLogcF) / kLogcE;
}

float UltraColorUtilities::LinearToLogC(float x) {
    return x > kLogcCut ? kLogcC * std::log10(kLogcA * x + kLogcB) + kLogcD : kLogcE * x + kLogcF;
}

uint32_t UltraColorUtilities::ToHex(Color color) {
    // A channel of 0.5 becomes 127, which `ToRGBA` reads back as about 0.498.
    return Byte(color.a) << 24 | Byte(color.r) << 16 | Byte(color.g) << 8 | Byte(color.b);
}

Color UltraColorUtilities::ToRGBA(uint32_t hex) {
    const auto channel = [&](int shift) { return float((hex >> shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

} // namespace Vesk
