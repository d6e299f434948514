/*
 * Places children in a grid of equal cells, one axis at a time. CalculateLayout reports the width
 * or height the grid wants; SetLayout then asks CountCells for the column and row counts and gives
 * each child its position and cell size on that axis. CountCells yields two sets of counts: those
 * given by the constraint or the group's size, and those clamped to the children present, from
 * which the block's size is taken. A flexible grid derives its height from its current width, so
 * the width has to be settled before the vertical calculation.
 */
#include "ui/flow/layout/centered_grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace game::uiflow {

using engine::ui::Alignment;

namespace {

// Rounds up without adding to the count first, which would overflow when CellsThatFit answers
// INT_MAX: 5 by INT_MAX gives 0 + 1 = 1, and 7 by 3 gives 2 + 1 = 3.
int CeilDiv(int count, int by) { return by <= 0 ? 0 : count / by + (count % by != 0 ? 1 : 0); }

/// How many cells of `cell` plus `gap` fit in `room`; every count when a cell takes no room.
int CellsThatFit(float room, float cell, float gap) {
    if (cell + gap <= 0) return INT_MAX;
    // One gap is added to the room because n cells have only n - 1 gaps: 320 of room with cells of
    // 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps an exact fit from rounding
    // down to 2, and a cell wider than the room still counts as one.
    return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
}

}  // namespace

// Zero and negative values become 1, as CalculateLayout divides by this count.
void CenteredGridLayoutGroup::constraintCount(int value) {
    Assign(m_ConstraintCount, std::max(1, value));
}

bool CenteredGridLayoutGroup::RequireCenterAlignment() const {
    const Alignment alignment = ChildAlignment();
    return alignment == Alignment::UpperCenter || alignment == Alignment::MiddleCenter ||
           alignment == Alignment::LowerCenter;
}

void CenteredGridLayoutGroup::CalculateLayout(int axis) {
    const int count = static_cast<int>(LayoutChildren().size());
    if (axis == 0) {
        int minColumns = 1;
        int preferredColumns = 1;
        if (m_Constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = m_ConstraintCount;
        } else if (m_Constraint == Constraint::FixedRowCount) {
            // The small subtraction keeps an exact quotient from rounding up: 6 children in 3 rows
            // give 2 columns, while 7 give 2.333 and so 3.
            minColumns = preferredColumns = static_cast<int>(
                std::ceil(static_cast<float>(count) / static_cast<float>(m_ConstraintCount) -
                          0.001f));
        } else {
            // A flexible grid prefers a shape near a square: 7 children have a root of about 2.65,
            // so 3 columns. Its minimum stays at one column.
            preferredColumns =
                static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        }
        const float padding = PaddingOn(0);
        // Each column brings a spacing with it and the last one is taken off again: 3 columns of
        // 100 with a spacing of 10 need 330 - 10 = 320 plus the padding.
        const float min = padding + (m_CellSize.x + m_Spacing.x) * minColumns - m_Spacing.x;
        const float preferred =
            padding + (m_CellSize.x + m_Spacing.x) * preferredColumns - m_Spacing.x;
        _totals[0] = {min, preferred, 0};
        return;
    }
    int rows = 0;
    if (m_Constraint == Constraint::FixedRowCount) {
        rows = m_ConstraintCount;
    } else if (m_Constraint == Constraint::FixedColumnCount) {
        rows = static_cast<int>(std::ceil(
            static_cast<float>(count) / static_cast<float>(m_ConstraintCount) - 0.001f));
    } else {
        // Uses the width the group has now, not the preferred one, so a narrower group gets more
        // rows and a greater height.
        rows = CeilDiv(count, CellsThatFit(Rect().Size().x - PaddingOn(0), m_CellSize.x,
                                           m_Spacing.x));
    }
    const float height = PaddingOn(1) + (m_CellSize.y + m_Spacing.y) * rows - m_Spacing.y;
    _totals[1] = {height, height, 0};
}

CenteredGridLayoutGroup::Cells CenteredGridLayoutGroup::CountCells() const {
    const int count = static_cast<int>(LayoutChildren().size());
    const glm::vec2 size = Rect().Size();
    Cells cells;
    if (m_Constraint == Constraint::FixedColumnCount) {
        cells.columns = m_ConstraintCount;
        cells.rows = count > cells.columns ? CeilDiv(count, cells.columns) : 1;
    } else if (m_Constraint == Constraint::FixedRowCount) {
        cells.rows = m_ConstraintCount;
        cells.columns = count > cells.rows ? CeilDiv(count, cells.rows) : 1;
    } else {
        cells.columns = CellsThatFit(size.x - PaddingOn(0), m_CellSize.x, m_Spacing.x);
        cells.rows = CellsThatFit(size.y - PaddingOn(1), m_CellSize.y, m_Spacing.y);
    }
    // At least 1 even without children, since std::clamp requires an upper bound that is not below
    // the lower one.
    const int children = std::max(count, 1);
    if (m_StartAxis == Axis::Horizontal) {
        cells.perMainAxis = cells.columns;
        // Clamped so that cells without children do not widen the block: if 4 columns and 2 rows
        // fit but there are 3 children, the block is 3 columns by 1 row.
        cells.actualColumns = std::clamp(cells.columns, 1, children);
        cells.actualRows = std::clamp(cells.rows, 1, std::max(1, CeilDiv(count, cells.columns)));
    } else {
        cells.perMainAxis = cells.rows;
        cells.actualRows = std::clamp(cells.rows, 1, children);
        cells.actualColumns = std::clamp(cells.columns, 1, std::max(1, CeilDiv(count, cells.rows)));
    }
    return cells;
}

void CenteredGridLayoutGroup::SetLayout(int axis) {
    const auto& children = LayoutChildren();
    const int count = static_cast<int>(children.size());
    if (count == 0) return;
    const Cells cells = CountCells();
    const float requiredWidth =
        cells.actualColumns * m_CellSize.x + (cells.actualColumns - 1) * m_Spacing.x;
    const float requiredHeight =
        cells.actualRows * m_CellSize.y + (cells.actualRows - 1) * m_Spacing.y;
    float start = StartOffset(axis, axis == 0 ? requiredWidth : requiredHeight);
    const bool rightStart = m_StartCorner == Corner::UpperRight || m_StartCorner == Corner::LowerRight;
    const bool lowerStart = m_StartCorner == Corner::LowerLeft || m_StartCorner == Corner::LowerRight;
    // Children in the last row, and whether the grid leaves cells empty: with the cell counts
    // the group's size gives, not the clamped ones.
    const int lastRowCount = count - cells.columns * (cells.rows - 1);
    const bool hasEmptyCells = cells.columns * cells.rows - count > 0;
    for (int i = 0; i < count; ++i) {
        int column = 0;
        int row = 0;
        if (m_StartAxis == Axis::Horizontal) {
            // With 3 cells along the main axis, child 5 goes to column 2, row 1 here, and to
            // column 1, row 2 when the vertical axis leads.
            column = i % cells.perMainAxis;
            row = i / cells.perMainAxis;
        } else {
            column = i / cells.perMainAxis;
            row = i % cells.perMainAxis;
        }
        // Starting from the right or the bottom mirrors the index within the clamped grid: of 3
        // columns, column 0 becomes 2.
        if (rightStart) column = cells.actualColumns - 1 - column;
        if (lowerStart) row = cells.actualRows - 1 - row;
        // Seven children in 3 fixed columns, filled by rows from the upper left, make 3 rows with
        // 1 child in the last. At child 6 the start moves by (320 - 100) / 2 = 110, for cells of
        // 100 and a spacing of 10. A single row needs no shift, because its block was already
        // sized to its children.
        if (axis == 0 && RequireCenterAlignment() && i != 0 && hasEmptyCells &&
            i == cells.columns * (cells.rows - 1)) {
            const float fullRow = cells.columns * m_CellSize.x + (cells.columns - 1) * m_Spacing.x;
            const float lastRow = lastRowCount * m_CellSize.x + (lastRowCount - 1) * m_Spacing.x;
            start += (fullRow - lastRow) / 2;
        }
        engine::ui::RectTransform& child = *children[static_cast<size_t>(i)];
        if (axis == 0) {
            SetChild(child, 0, start + (m_CellSize.x + m_Spacing.x) * column, m_CellSize.x);
        } else {
            SetChild(child, 1, start + (m_CellSize.y + m_Spacing.y) * row, m_CellSize.y);
        }
    }
}

REGISTER_TYPE(CenteredGridLayoutGroup::Corner) {
    type.Value("UpperLeft", CenteredGridLayoutGroup::Corner::UpperLeft);
    type.Value("UpperRight", CenteredGridLayoutGroup::Corner::UpperRight);
    type.Value("LowerLeft", CenteredGridLayoutGroup::Corner::LowerLeft);
    type.Value("LowerRight", CenteredGridLayoutGroup::Corner::LowerRight);
}

REGISTER_TYPE(CenteredGridLayoutGroup::Axis) {
    type.Value("Horizontal", CenteredGridLayoutGroup::Axis::Horizontal);
    type.Value("Vertical", CenteredGridLayoutGroup::Axis::Vertical);
}

REGISTER_TYPE(CenteredGridLayoutGroup::Constraint) {
    type.Value("Flexible", CenteredGridLayoutGroup::Constraint::Flexible);
    type.Value("FixedColumnCount", CenteredGridLayoutGroup::Constraint::FixedColumnCount);
    type.Value("FixedRowCount", CenteredGridLayoutGroup::Constraint::FixedRowCount);
}

REGISTER_TYPE(CenteredGridLayoutGroup, engine::ui::LayoutGroup) {
    // The full name carries no namespace, although the class lives in game::uiflow.
    type.FullName("CenteredGridLayoutGroup");
    type.Field("m_StartCorner", &CenteredGridLayoutGroup::m_StartCorner);
    type.Field("m_StartAxis", &CenteredGridLayoutGroup::m_StartAxis);
    type.Field("m_CellSize", &CenteredGridLayoutGroup::m_CellSize);
    type.Field("m_Spacing", &CenteredGridLayoutGroup::m_Spacing);
    type.Field("m_Constraint", &CenteredGridLayoutGroup::m_Constraint);
    type.Field("m_ConstraintCount", &CenteredGridLayoutGroup::m_ConstraintCount);
}

}  // namespace game::uiflow
