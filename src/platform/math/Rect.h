#pragma once

#include "platform/math/Vector2.h"

namespace Vesk {

/// An upright rectangle, given by its least corner and its size.
struct SCRIPT_CLASS("Stage") Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(Vector2 min, Vector2 size) : Rect(min.x, min.y, size.x, size.y) {}

    PROPERTY constexpr float xMax() const { return x + width; }
    PROPERTY constexpr float yMax() const { return y + height; }
    PROPERTY constexpr Vector2 min() const { return {x, y}; }
    PROPERTY constexpr Vector2 max() const { return {xMax(), yMax()}; }
    PROPERTY constexpr Vector2 size() const { return {width, height}; }
    PROPERTY constexpr Vector2 center() const { return min() + size() * 0.5f; }

    /// The least edges belong to the rectangle, and the greatest do not.
    constexpr bool Contains(Vector2 point) const {
        return point.x >= x && point.x < xMax() && point.y >= y && point.y < yMax();
    }
    constexpr bool Overlaps(Rect other) const {
        return other.xMax() > x && other.x < xMax() && other.yMax() > y && other.y < yMax();
    }

    friend bool operator==(Rect a, Rect b) = default;
};

} // namespace Vesk
