/*
 * Fills the jump table in three passes whose order matters. Corners of blocked cells first flag
 * the jump points in slot 0; walks from the flagged cells then write positive distances to them,
 * straight and diagonal; walks from the walls last fill in the free steps, stopping at positive
 * distances further out.
 */
#include "pathfinding/grid/JumpTableBuilder.h"

namespace Vesk {

using namespace Compass;

template <bool AsksGrid>
void JumpTableBuilder<AsksGrid>::Build() {
    // Two forms of the builder leave the compiler less willing to inline the phases into `Build`, which then costs
    // more.
    const auto forEachCell = [&](int margin, auto visit) __attribute__((always_inline)) {
        for (int x = margin; x < _extent.columns - margin; ++x)
            for (int y = margin; y < _extent.rows - margin; ++y)
                visit(Cell{x, y});
    };

    // The margin of 1 keeps all eight neighbours of a visited cell inside the grid.
    forEachCell(
        1, [&](Cell cell) __attribute__((always_inline)) {
            if (!IsBlocked(cell))
                FlagCorners(cell);
        });
    forEachCell(
        1, [&](Cell cell) __attribute__((always_inline)) {
            if (const int32_t flags = Slot(cell, 0); flags > 0)
                for (const int dir : {West, East, North, South})
                    if (flags & 1 << dir)
                        SpreadFromJumpPoint(cell, dir);
        });
    // Only walls start these walks. A cell with dynamic weight ends a walk but starts none.
    forEachCell(
        0, [&](Cell cell) __attribute__((always_inline)) {
            if (_grid.WallAt(cell))
                for (int dir = NorthWest; dir <= West; ++dir)
                    SpreadFromWall(cell, dir);
        });
}

template <bool AsksGrid>
void JumpTableBuilder<AsksGrid>::FlagCorners(Cell cell) {
    for (const int corner : {SouthWest, NorthWest, SouthEast, NorthEast}) {
        const int left = Turn(corner, -1), right = Turn(corner, 1);
        // With the north-west cell blocked and west and north free, the west neighbour gets the
        // bit for West: a search moving east from there passes the corner.
        if (IsBlocked(cell + Steps[corner]) && !IsBlocked(cell + Steps[left]) && !IsBlocked(cell + Steps[right])) {
            Slot(cell + Steps[left], 0) |= 1 << left;
            Slot(cell + Steps[right], 0) |= 1 << right;
        }
    }
}

template <bool AsksGrid>
void JumpTableBuilder<AsksGrid>::SpreadFromJumpPoint(Cell point, int dir) {
    // The first neighbour is marked even in an outer row or column.
    const int length = std::max(StepsInside(point, dir), 1);
    // Step 0 is the jump point itself, which gets no distance in this direction but does start
    // diagonals.
    for (int k = 0; k <= length; ++k) {
        const Cell cell = point + Steps[dir] * k;
        if (k > 0) {
            if (IsBlocked(cell))
                return;
            Slot(cell, Opposite(dir)) = k;
            // For all cells further on, this other jump point is the nearer one.
            if (Slot(cell, 0) & 1 << dir)
                return;
        }
        // A diagonal move that lands on this cell can turn straight towards the jump point, so the
        // cells out along both diagonals record their distance to it.
        MarkDiagonal(cell, Turn(dir, -1));
        MarkDiagonal(cell, Turn(dir, 1));
    }
}

template <bool AsksGrid>
void JumpTableBuilder<AsksGrid>::MarkDiagonal(Cell from, int dir) {
    const int length = StepsInside(from, dir);
    for (int k = 1; k <= length; ++k) {
        const Cell cell = from + Steps[dir] * k;
        int32_t& slot = Slot(cell, Opposite(dir));
        // A nearer target is kept: a slot of 2 ends a walk that arrives with 5, while a slot of 7
        // is replaced by 5.
        if (IsBlocked(cell) || (slot > 0 && slot < k))
            return;
        slot = k;
    }
}

template <bool AsksGrid>
void JumpTableBuilder<AsksGrid>::SpreadFromWall(Cell wall, int dir) {
    const int length = StepsInside(wall, dir);
    for (int k = 1; k <= length; ++k) {
        const Cell cell = wall + Steps[dir] * k;
        int32_t& slot = Slot(cell, Opposite(dir));
        if (IsBlocked(cell) || (k > 1 && slot > 0))
            return;
        // The cell beside the wall gets 0, the third one out gets -2 for its two free steps.
        slot = 1 - k;
    }
}

template <bool AsksGrid>
int JumpTableBuilder<AsksGrid>::StepsInside(Cell from, int dir) const {
    const auto along = [](int at, int step, int count) {
        return step < 0 ? at - 1 : step > 0 ? count - 2 - at : INT32_MAX;
    };
    // The axis that runs out first decides, and an axis without movement sets no limit. In 10
    // columns, x = 5 has 3 steps east, to x = 8. From an outer row or column outwards the result
    // is -1, so the walks do not run.
    return std::min(along(from.x, Steps[dir].x, _extent.columns), along(from.y, Steps[dir].y, _extent.rows));
}

// The member functions are defined in this source file, so both forms must be instantiated here
// for other files to link.
template class JumpTableBuilder<false>;
template class JumpTableBuilder<true>;

} // namespace Vesk
