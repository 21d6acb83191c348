#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace Vesk {

/// A cell of a path grid, or a step between cells. `x` runs along world X and `y` along world Z.
struct Cell {
    int x = 0;
    int y = 0;

    friend constexpr Cell operator+(Cell a, Cell b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Cell operator-(Cell a, Cell b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Cell operator*(Cell a, int k) { return {a.x * k, a.y * k}; }
    friend constexpr bool operator==(Cell a, Cell b) = default;

    /// The number of steps between two cells when diagonal steps are allowed, and when they are not.
    static int64_t Steps(Cell a, Cell b) { return std::max(Gap(a.x, b.x), Gap(a.y, b.y)); }
    static int64_t Manhattan(Cell a, Cell b) { return Gap(a.x, b.x) + Gap(a.y, b.y); }

    /// One step in each axis in which the cells differ.
    static constexpr Cell StepToward(Cell from, Cell to) {
        return {(to.x > from.x) - (to.x < from.x), (to.y > from.y) - (to.y < from.y)};
    }

    static int64_t Gap(int a, int b) { return std::abs(int64_t{a} - b); }
};

/// The size of a table of cells, which is stored with x as the outer index.
struct CellExtent {
    int columns = 0;
    int rows = 0;

    constexpr size_t count() const { return static_cast<size_t>(columns) * static_cast<size_t>(rows); }
    constexpr bool Contains(Cell cell) const {
        return static_cast<unsigned>(cell.x) < static_cast<unsigned>(columns) &&
               static_cast<unsigned>(cell.y) < static_cast<unsigned>(rows);
    }
    constexpr size_t IndexOf(Cell cell) const { return static_cast<size_t>(cell.x) * rows + cell.y; }

    friend constexpr bool operator==(CellExtent a, CellExtent b) = default;
};

/// The cells from `low` to `high`, both included. It is empty by default.
struct CellRect {
    Cell low;
    Cell high{-1, -1};

    constexpr bool Contains(Cell cell) const {
        return cell.x >= low.x && cell.x <= high.x && cell.y >= low.y && cell.y <= high.y;
    }
    constexpr CellRect ClippedTo(CellExtent extent) const {
        return {{std::max(low.x, 0), std::max(low.y, 0)},
                {std::min(high.x, extent.columns - 1), std::min(high.y, extent.rows - 1)}};
    }
};

/// The eight directions of a move, numbered clockwise with +y as north. Grid files and scripts rely on the numbers.
namespace Compass {

constexpr int None = 0;
constexpr int NorthWest = 1;
constexpr int North = 2;
constexpr int NorthEast = 3;
constexpr int East = 4;
constexpr int SouthEast = 5;
constexpr int South = 6;
constexpr int SouthWest = 7;
constexpr int West = 8;

inline constexpr std::array<Cell, 9> Steps = {
    {{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}}};

constexpr bool IsDiagonal(int dir) {
    return dir & 1;
}

/// Clockwise, by eighths of a turn.
constexpr int Turn(int dir, int eighths) {
    return ((dir + eighths - 1) & 7) + 1;
}

constexpr int Opposite(int dir) {
    return Turn(dir, 4);
}

/// The direction of a single step.
constexpr int Of(Cell step) {
    return static_cast<int>(std::ranges::find(Steps, step) - Steps.begin());
}

/// Calls `visit` with a direction as a compile-time constant, so that code with the direction's steps and tests as
/// constants runs for each; a number that names no direction calls nothing, and gives what a default result is. One
/// call is compiled for each direction, into a table that the direction indexes.
template <class Visit>
constexpr auto WithDirection(int dir, Visit&& visit) {
    using Visitor = std::remove_reference_t<Visit>;
    using Result = decltype(visit(std::integral_constant<int, North>{}));
    constexpr auto calls = []<int... Index>(std::integer_sequence<int, Index...>) {
        return std::array{+[](Visitor& each) -> Result { return each(std::integral_constant<int, Index + 1>{}); }...};
    }(std::make_integer_sequence<int, West>{});
    if (dir < NorthWest || dir > West)
        return Result();
    return calls[dir - NorthWest](visit);
}

} // namespace Compass
} // namespace Vesk
