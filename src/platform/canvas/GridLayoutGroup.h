#pragma once

#include "platform/canvas/LayoutGroup.h"

namespace Vesk {

/// Puts the children in cells of one size, row by row or column by column, starting from a corner. The number of
/// columns or rows is fixed, or as many as fit.
class SCRIPT_CLASS("Stage.UI") GridLayoutGroup final : public LayoutGroup {
public:
    enum class SCRIPT_CLASS() Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class SCRIPT_CLASS() Axis { Horizontal, Vertical };
    enum class SCRIPT_CLASS() Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner startCorner = Corner::UpperLeft;
    /// Which way the cells fill first.
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    /// The columns or rows that a fixed constraint asks for; at least 1.
    int constraintCount = 2;

    NO_SCRIPT LayoutSizes CalculateSizes(int axis) override;

protected:
    void LayOut() override;

private:
    /// The columns and rows that the group's present size and its constraint give.
    std::pair<int, int> CellCounts(int childCount) const;
    float Span(int axis, int cells) const;
    int FixedCount() const { return std::max(1, constraintCount); }
};

} // namespace Vesk
