#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/reflect/reflect.h"
#include "engine/ui/layout.h"

namespace game::uiflow {

/// A grid of equal cells, as the canvas's grid lays them out, except that with a child alignment
/// on the horizontal centre a last row with gaps is placed in the middle below the others rather
/// than against the left edge. Reward grids set its cell size from code, training screens its
/// column count.
class CenteredGridLayoutGroup : public engine::ui::LayoutGroup {
public:
    enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    void CalculateLayout(int axis) override;
    void SetLayout(int axis) override;

    Corner startCorner() const { return m_StartCorner; }
    void startCorner(Corner value) { Assign(m_StartCorner, value); }
    Axis startAxis() const { return m_StartAxis; }
    void startAxis(Axis value) { Assign(m_StartAxis, value); }
    glm::vec2 cellSize() const { return m_CellSize; }
    void cellSize(glm::vec2 value) { Assign(m_CellSize, value); }
    glm::vec2 spacing() const { return m_Spacing; }
    void spacing(glm::vec2 value) { Assign(m_Spacing, value); }
    Constraint constraint() const { return m_Constraint; }
    void constraint(Constraint value) { Assign(m_Constraint, value); }
    int constraintCount() const { return m_ConstraintCount; }
    /// At least 1.
    void constraintCount(int value);

    /// Upper, middle or lower centre: the alignments under which a short last row is centred.
    bool RequireCenterAlignment() const;

private:
    REFLECT(CenteredGridLayoutGroup);

    /// Where each child goes: its column and row, and the extra horizontal offset of the last
    /// row from that child on.
    struct Cells {
        int columns = 1;  // the cell counts from the group's size, before clamping to the children
        int rows = 1;
        int actualColumns = 1;
        int actualRows = 1;
        int perMainAxis = 1;
    };
    Cells CountCells() const;

    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    glm::vec2 m_CellSize{100, 100};
    glm::vec2 m_Spacing{0, 0};
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
};

}  // namespace game::uiflow
