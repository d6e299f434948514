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
/// Cells are made only when the pool is built, so scrolling allocates nothing.
class ScrollListRecyclingSystem {
public:
    static constexpr float MinPoolCoverage = 1.5f;
    static constexpr int MinPoolSize = 10;
    static constexpr float RecyclingThreshold = 0.2f;

    virtual ~ScrollListRecyclingSystem() = default;

    /// Moves cells for a scroll in `direction` (the scroll view's velocity) and answers the
    /// shift given to the content, to be added to the drag's start.
    virtual glm::vec2 OnValueChangedListener(glm::vec2 direction) = 0;
    virtual void Initialize(engine::ui::RectTransform& prototypeCell,
                            engine::ui::RectTransform& viewport, engine::ui::RectTransform& content,
                            IScrollListDataSource& dataSource, bool isGrid, int lines) = 0;
    /// Shows the data source's items again after they changed.
    void RepaintItems();
    /// Takes the cells of the pool off the screen at once and destroys them.
    void ClearPool();

    // The state, readable for lists that show where they are.
    const std::vector<engine::Ref<engine::ui::RectTransform>>& CellPool() const {
        return _cellPool;
    }
    int CurrentItemCount() const { return _currentItemCount; }
    int Lines() const { return _lines; }
    float CellWidth() const { return _cellWidth; }
    float CellHeight() const { return _cellHeight; }
    int LowestCellIndex() const { return _lowestCellIndex; }
    int HighestCellIndex() const { return _highestCellIndex; }
    int LowestCellLine() const { return _lowestCellLine; }
    int HighestCellLine() const { return _highestCellLine; }
    const ViewBounds& RecyclableViewBounds() const { return _bounds; }

protected:
    /// Stores the arguments.
    void Store(engine::ui::RectTransform& prototypeCell, engine::ui::RectTransform& viewport,
               engine::ui::RectTransform& content, IScrollListDataSource& dataSource, bool isGrid,
               int lines);
    /// A new cell, sized and under the content, filled with item `index`.
    engine::ui::RectTransform& MakeCell(int index);
    void Fill(int poolIndex, int itemIndex);
    engine::ui::RectTransform& Cell(int poolIndex) const { return *_cellPool[poolIndex]; }
    static void SetAnchorsKeepingSize(engine::ui::RectTransform& rect, glm::vec2 anchor);
    static void Place(engine::ui::RectTransform& rect, glm::vec2 position);
    static void Shift(engine::ui::RectTransform& rect, glm::vec2 by);
    bool HasPool() const { return !_cellPool.empty(); }
    int PoolSize() const { return static_cast<int>(_cellPool.size()); }
    /// Which cell holds the first item laid out: topmost when vertical, leftmost when horizontal.
    virtual int FirstShownCell() const = 0;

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
    float _cellWidth = 0;
    float _cellHeight = 0;
    int _currentItemCount = 0;
    int _lowestCellIndex = 0;
    int _highestCellIndex = 0;
    int _lowestCellLine = 0;
    int _highestCellLine = 0;
};

/// Scrolls top to bottom; the top cell shows the first placed item.
class VerticalScrollListRecyclingSystem : public ScrollListRecyclingSystem {
public:
    glm::vec2 OnValueChangedListener(glm::vec2 direction) override;
    void Initialize(engine::ui::RectTransform& prototypeCell, engine::ui::RectTransform& viewport,
                    engine::ui::RectTransform& content, IScrollListDataSource& dataSource,
                    bool isGrid, int lines) override;

protected:
    int FirstShownCell() const override { return _highestCellIndex; }

private:
    void SetRecyclingBounds();
    void CreateCellPool();
    glm::vec2 RecycleTopToBottom();
    glm::vec2 RecycleBottomToTop();
};

/// Scrolls left to right; the leftmost cell shows the first placed item.
class HorizontalScrollListRecyclingSystem : public ScrollListRecyclingSystem {
public:
    glm::vec2 OnValueChangedListener(glm::vec2 direction) override;
    void Initialize(engine::ui::RectTransform& prototypeCell, engine::ui::RectTransform& viewport,
                    engine::ui::RectTransform& content, IScrollListDataSource& dataSource,
                    bool isGrid, int lines) override;

protected:
    int FirstShownCell() const override { return _lowestCellIndex; }

private:
    void SetRecyclingBounds();
    void CreateCellPool();
    glm::vec2 RecycleLeftToRight();
    glm::vec2 RecycleRightToLeft();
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
