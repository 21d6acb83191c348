/*
 * Sizes and places children in a grid of equal cells. `CalculateSizes` reports the room wanted on
 * one axis, and `LayOut` gives each child its cell; both rely on `CellCounts` for the columns and
 * rows and on `Span` for turning a number of cells into a length. In a flexible grid the height
 * follows from the present width, so the width has to be settled before axis 1 is asked for.
 */
#include "platform/canvas/GridLayoutGroup.h"

namespace Vesk {
namespace {

int CeilDivide(int count, int by) {
    // Rounds up: 7 children by 3 make (7 + 2) / 3 = 3 lines.
    return by > 0 ? (count + by - 1) / by : count;
}

/// How many cells of that pitch fit in that room; all of them when the pitch is not positive.
int Fitting(float room, float cell, float gap, int childCount) {
    const float pitch = cell + gap;
    if (pitch <= 0)
        return std::max(1, childCount);
    // The last cell needs no gap after it, so one gap is added to the room: 320 with cells of 100
    // and gaps of 10 gives 330 / 110 = 3. The small extra absorbs rounding errors, and the limits
    // are compared as floats because a huge quotient would not fit an int.
    const float fits = std::floor((room + gap + 0.001f) / pitch);
    return fits < 1                                             ? 1
           : fits > static_cast<float>(std::max(1, childCount)) ? std::max(1, childCount)
                                                                : static_cast<int>(fits);
}

} // namespace

float GridLayoutGroup::Span(int axis, int cells) const {
    const float cell = axis == 0 ? cellSize.x : cellSize.y, gap = axis == 0 ? spacing.x : spacing.y;
    // Includes the padding but no gap after the last cell: 3 cells of 100, gaps of 10 and padding
    // of 20 give 20 + 330 - 10 = 340.
    return static_cast<float>(PaddingOn(axis)) + (cell + gap) * static_cast<float>(cells) - gap;
}

LayoutSizes GridLayoutGroup::CalculateSizes(int axis) {
    const int count = static_cast<int>(ActiveChildren().size());
    if (axis == 1) {
        const float height = Span(1, CellCounts(count).second);
        return {height, height, 0};
    }
    if (constraint == Constraint::Flexible) {
        // Asks for a nearly square grid, while one column is the least: 10 children want 4
        // columns.
        const int square = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
        return {Span(0, 1), Span(0, square), 0};
    }
    const int columns = constraint == Constraint::FixedColumnCount ? FixedCount() : CeilDivide(count, FixedCount());
    return {Span(0, columns), Span(0, columns), 0};
}

std::pair<int, int> GridLayoutGroup::CellCounts(int childCount) const {
    const Rect area = rectTransform()->rect();
    switch (constraint) {
    case Constraint::FixedColumnCount:
        return {FixedCount(), std::max(1, CeilDivide(childCount, FixedCount()))};
    case Constraint::FixedRowCount:
        return {std::max(1, CeilDivide(childCount, FixedCount())), FixedCount()};
    case Constraint::Flexible:
        break;
    }
    const int columns =
        Fitting(area.width - static_cast<float>(padding.horizontal()), cellSize.x, spacing.x, childCount);
    if (startAxis == Axis::Horizontal)
        return {columns, std::max(1, CeilDivide(childCount, columns))};
    // When columns fill first, only the height decides how many cells go in a line, and the
    // columns follow from the number of children.
    const int rows = Fitting(area.height - static_cast<float>(padding.vertical()), cellSize.y, spacing.y, childCount);
    return {std::max(1, CeilDivide(childCount, rows)), rows};
}

void GridLayoutGroup::LayOut() {
    const std::vector<RectTransform*>& children = ActiveChildren();
    const int count = static_cast<int>(children.size());
    if (count == 0)
        return;
    auto [columns, rows] = CellCounts(count);
    // Taken before the counts are cut down, since it decides where lines break. Five children in 4
    // fixed rows, filled horizontally, get 2 columns and so need only 3 rows.
    const int perLine = startAxis == Axis::Horizontal ? columns : rows;
    // A grid with more cells than children is only as large as the children need.
    if (startAxis == Axis::Horizontal) {
        columns = std::clamp(columns, 1, count);
        rows = std::clamp(rows, 1, CeilDivide(count, perLine));
    } else {
        rows = std::clamp(rows, 1, count);
        columns = std::clamp(columns, 1, CeilDivide(count, perLine));
    }
    // `Span` counts the padding, which is taken off again to leave the extent of the cells alone.
    const float startX = StartOffset(0, Span(0, columns) - static_cast<float>(padding.horizontal()));
    const float startY = StartOffset(1, Span(1, rows) - static_cast<float>(padding.vertical()));
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        int column = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int row = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrored within the reduced counts, so that the first child sits in the chosen corner:
        // of 3 columns, column 0 becomes 2.
        if (fromRight)
            column = columns - 1 - column;
        if (fromBottom)
            row = rows - 1 - row;
        SetChildAlongAxis(*children[i], 0, startX + (cellSize.x + spacing.x) * static_cast<float>(column), cellSize.x);
        SetChildAlongAxis(*children[i], 1, startY + (cellSize.y + spacing.y) * static_cast<float>(row), cellSize.y);
    }
}

} // namespace Vesk
