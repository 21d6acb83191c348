#pragma once

#include "platform/math/Vector4.h"

#include <optional>

namespace Vesk {

/// Red, green, blue and alpha, nominally 0 to 1. Transparent black by default.
struct SCRIPT_CLASS("Stage") Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
    constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    /// As `TryParse`, but throws ArgumentError. It lets content spell a colour as a text.
    explicit Color(std::string_view hex);

    /// Reads "#RGB", "#RGBA", "#RRGGBB" and "#RRGGBBAA".
    static std::optional<Color> TryParse(std::string_view hex);

    PROPERTY static constexpr Color clear() { return {0, 0, 0, 0}; }
    PROPERTY static constexpr Color black() { return {0, 0, 0}; }
    PROPERTY static constexpr Color gray() { return {0.5f, 0.5f, 0.5f}; }
    PROPERTY static constexpr Color white() { return {1, 1, 1}; }
    PROPERTY static constexpr Color red() { return {1, 0, 0}; }
    PROPERTY static constexpr Color green() { return {0, 1, 0}; }
    PROPERTY static constexpr Color blue() { return {0, 0, 1}; }

    /// From sRGB to linear light, and back. Alpha stays.
    PROPERTY Color linear() const;
    PROPERTY Color gamma() const;
    static float GammaToLinear(float value);
    static float LinearToGamma(float value);

    constexpr Vector4 ToVector() const { return {r, g, b, a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color LerpUnclamped(Color from, Color to, float t) { return from + (to - from) * t; }
    static constexpr Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

    std::string ToString(std::string_view format = {}) const;

    friend constexpr Color operator+(Color x, Color y) { return Color(x.ToVector() + y.ToVector()); }
    friend constexpr Color operator-(Color x, Color y) { return Color(x.ToVector() - y.ToVector()); }
    friend constexpr Color operator*(Color x, float s) { return Color(x.ToVector() * s); }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr bool operator==(Color x, Color y) { return x.ToVector() == y.ToVector(); }
};

/// A colour in bytes, as vertices and pixels store it.
struct SCRIPT_CLASS("Stage") Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
    /// Clamps and rounds.
    constexpr Color32(Color color) : r(ToByte(color.r)), g(ToByte(color.g)), b(ToByte(color.b)), a(ToByte(color.a)) {}

    constexpr Color ToColor() const { return Color(Vector4(r, g, b, a) / 255.0f); }

    friend bool operator==(Color32 x, Color32 y) = default;

private:
    static constexpr uint8_t ToByte(float value) { return Mathf::ToInt(Mathf::Clamp01(value) * 255.0f + 0.5f); }
};

} // namespace Vesk
