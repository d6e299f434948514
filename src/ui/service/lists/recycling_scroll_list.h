#pragma once

#include <array>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"

namespace engine {
class Transform;
}

namespace pellwick::ui {

/// What a recycling list shows: how many items there are and how one cell shows one item.
/// `SetCell` runs for every cell that scrolls into view, so it sets texts, sprites and values
/// through their setters and makes nothing.
class IScrollListDataSource {
public:
    virtual ~IScrollListDataSource() = default;
    virtual int GetItemCount() = 0;
    virtual void SetCell(engine::ui::RectTransform& cell, int index) = 0;
};

enum class EDirectionType : int32_t { Vertical = 0, Horizontal = 1 };

/// Reads one world corner of a rectangle. The four share one buffer of corners, filled in the
/// order bottom-left, top-left, top-right, bottom-right; main thread only.
struct UIExtension {
    static float MinX(const engine::ui::RectTransform& rect);
    static float MinY(const engine::ui::RectTransform& rect);
    static float MaxX(const engine::ui::RectTransform& rect);
    static float MaxY(const engine::ui::RectTransform& rect);
};

/// A world-space box: the viewport widened by the recycling threshold.
struct ViewBounds {
    glm::vec2 min{0, 0};
    glm::vec2 max{0, 0};
};

/// The recycling logic of one list: a ring of cells that covers the viewport and a margin;
/// a cell that leaves the box on one side moves to the other end and shows the next item.
/// Items run top to bottom in a vertical list and left to right in a horizontal one; a grid's
/// lines run across them, left to right or top to bottom. Cells are made only when the pool is
/// built, so scrolling allocates nothing.
class ScrollListRecyclingSystem {
public:
    static constexpr float MinPoolCoverage = 1.5f;
    static constexpr int MinPoolSize = 10;
    static constexpr float RecyclingThreshold = 0.2f;

    explicit ScrollListRecyclingSystem(EDirectionType direction);

    /// Moves cells for a scroll in `direction` (the scroll view's velocity) and answers the
    /// shift given to the content, to be added to the drag's start.
    glm::vec2 OnValueChangedListener(glm::vec2 direction);
    void Initialize(engine::ui::RectTransform& prototypeCell, engine::ui::RectTransform& viewport,
                    engine::ui::RectTransform& content, IScrollListDataSource& dataSource,
                    bool isGrid, int lines);
    /// Shows the data source's items again after they changed.
    void RepaintItems();
    /// Takes the cells of the pool off the screen at once and destroys them.
    void ClearPool();

    // The state, readable for lists that show where they are. Lowest and highest are along the
    // list's axis: the bottom and top cells of a vertical list, the left and right of a
    // horizontal one.
    const std::vector<engine::Ref<engine::ui::RectTransform>>& CellPool() const {
        return _cellPool;
    }
    int CurrentItemCount() const { return _currentItemCount; }
    int Lines() const { return _lines; }
    float CellWidth() const { return _cellSize.x; }
    float CellHeight() const { return _cellSize.y; }
    int LowestCellIndex() const { return RunsDown() ? _lastCell : _firstCell; }
    int HighestCellIndex() const { return RunsDown() ? _firstCell : _lastCell; }
    int LowestCellLine() const { return RunsDown() ? _lastCellLine : _firstCellLine; }
    int HighestCellLine() const { return RunsDown() ? _firstCellLine : _lastCellLine; }
    const ViewBounds& RecyclableViewBounds() const { return _bounds; }

private:
    void Store(engine::ui::RectTransform& prototypeCell, engine::ui::RectTransform& viewport,
               engine::ui::RectTransform& content, IScrollListDataSource& dataSource, bool isGrid,
               int lines);
    void SetRecyclingBounds();
    void CreateCellPool();
    /// A new cell, sized and under the content, filled with item `index`.
    engine::ui::RectTransform& MakeCell(int index);
    void Fill(int poolIndex, int itemIndex);
    /// Moves the cells of the first items shown to the end, for the items after the last.
    glm::vec2 RecycleFirstToLast();
    /// Moves the cells of the last items shown to the start, for the items before the first.
    glm::vec2 RecycleLastToFirst();
    /// Grows a grid's content by the lines it gained, then shifts the cells back by the
    /// length they moved on, and the content forwards, so that nothing moves on screen.
    glm::vec2 EndRecycling(int moved, int addedLines, float towards);

    engine::ui::RectTransform& Cell(int poolIndex) const { return *_cellPool[poolIndex]; }
    bool HasPool() const { return !_cellPool.empty(); }
    int PoolSize() const { return static_cast<int>(_cellPool.size()); }
    bool RunsDown() const { return _step < 0; }
    glm::vec2 CellAnchor() const;
    glm::vec2 ContentAnchor() const;
    /// Whether `a` lies nearer the list's start than `b`, along its axis.
    bool Before(float a, float b) const { return RunsDown() ? a > b : a < b; }
    /// A cell's edge towards the list's start, and towards its end.
    float StartEdge(const engine::ui::RectTransform& rect) const;
    float EndEdge(const engine::ui::RectTransform& rect) const;
    /// The recycling box's edge towards the list's start, and towards its end.
    float BoundsStart() const { return RunsDown() ? _bounds.max.y : _bounds.min.x; }
    float BoundsEnd() const { return RunsDown() ? _bounds.min.y : _bounds.max.x; }
    float Length(const engine::ui::RectTransform& rect) const;
    /// Where line `line` of a grid stands across the axis.
    float LineOffset(int line) const;
    glm::vec2 OnAxis(float along, float across) const;
    static void SetAnchorsKeepingSize(engine::ui::RectTransform& rect, glm::vec2 anchor);
    static void Place(engine::ui::RectTransform& rect, glm::vec2 position);
    static void Shift(engine::ui::RectTransform& rect, glm::vec2 by);

    // The axis the items run along (1: y, 0: x) and the way their positions go on it.
    int _along = 1;
    int _across = 0;
    float _step = -1;
    engine::Ref<engine::ui::RectTransform> _viewport;
    engine::Ref<engine::ui::RectTransform> _content;
    engine::Ref<engine::ui::RectTransform> _prototypeCell;
    engine::Ref<engine::Object> _dataSourceOwner;
    IScrollListDataSource* _dataSource = nullptr;
    bool _dataSourceIsObject = false;
    bool _isGrid = false;
    int _lines = 1;
    int _givenLines = 1;
    std::vector<engine::Ref<engine::ui::RectTransform>> _cellPool;
    ViewBounds _bounds;
    bool _recycling = false;
    glm::vec2 _cellSize{0, 0};
    int _currentItemCount = 0;
    // The pool indices of the cells showing the first and the last items shown, and the grid
    // lines they stand on.
    int _firstCell = 0;
    int _lastCell = 0;
    int _firstCellLine = 0;
    int _lastCellLine = 0;
};

/// Scrolls through as many items as needed while reusing a handful of cells copied from
/// `PrototypeCell`, as a line or as a grid of `Segments` cells per row (vertical) or column
/// (horizontal). Inert until `Initialize`; each call builds a new recycling system.
class RecyclingScrollList : public engine::ui::ScrollView {
public:
    /// Builds the pool for `dataSource`, which must outlive the list or be an `Object` (the
    /// list stops asking it once it is destroyed).
    void Initialize(IScrollListDataSource& dataSource);
    void RepaintItems();

    int Segments() const { return _segments; }
    /// At least 2: a grid of one line is a line.
    void SetSegments(int value);
    ScrollListRecyclingSystem* System() const { return _recyclableScrollRect.get(); }

    bool IsGrid = false;
    EDirectionType Direction = EDirectionType::Vertical;
    engine::Ref<engine::ui::RectTransform> PrototypeCell;

protected:
    void Awake() override;
    void Start() override;

private:
    REFLECT(RecyclingScrollList);
    void ApplyDirection();
    void OnValueChanged(glm::vec2 normalizedPosition);

    int _segments = 2;
    std::unique_ptr<ScrollListRecyclingSystem> _recyclableScrollRect;
};

}  // namespace pellwick::ui
