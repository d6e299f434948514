/*
 * Shows a long list with a small pool of cells. RecyclingScrollList::Initialize builds a recycling
 * system, which clones the prototype into a pool and lays it out; each scroll change then passes
 * the velocity to it, and cells that have left the bounds are moved to the other end and refilled
 * from the data source. The pool is a ring: _firstCell and _lastCell are its ends, and the items
 * shown run from _currentItemCount minus the pool size up to _currentItemCount - 1. Each step of
 * recycling must move these three together.
 */
#include "ui/service/lists/recycling_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

namespace pellwick::ui {

using engine::ui::RectTransform;

namespace {

std::array<glm::vec3, 4>& Corners() {
    static std::array<glm::vec3, 4> corners;
    return corners;
}

// Overwrites one shared array on each call, so a caller must read its value before the next call.
// Going by the readers below, corner 0 holds the minimum x and y, corner 1 the maximum y and
// corner 2 the maximum x.
const std::array<glm::vec3, 4>& FillCorners(const RectTransform& rect) {
    Corners() = rect.WorldCorners();
    return Corners();
}

}  // namespace

float UIExtension::MinX(const RectTransform& rect) { return FillCorners(rect)[0].x; }
float UIExtension::MinY(const RectTransform& rect) { return FillCorners(rect)[0].y; }
float UIExtension::MaxX(const RectTransform& rect) { return FillCorners(rect)[2].x; }
float UIExtension::MaxY(const RectTransform& rect) { return FillCorners(rect)[1].y; }

// ---- The recycling system ------------------------------------------------------------------

ScrollListRecyclingSystem::ScrollListRecyclingSystem(EDirectionType direction) {
    // These values let the same code serve both directions: _along and _across are vector indices,
    // and _step is the sign that leads to later items. Vertical cells of length 100 lie at 0,
    // -100, -200, because y points up.
    const bool horizontal = direction == EDirectionType::Horizontal;
    _along = horizontal ? 0 : 1;
    _across = 1 - _along;
    _step = horizontal ? 1.0f : -1.0f;
}

void ScrollListRecyclingSystem::Store(RectTransform& prototypeCell, RectTransform& viewport,
                                      RectTransform& content, IScrollListDataSource& dataSource,
                                      bool isGrid, int lines) {
    _prototypeCell = &prototypeCell;
    _viewport = &viewport;
    _content = &content;
    _dataSource = &dataSource;
    // If the source is an engine object, its reference tells later whether it has been destroyed.
    // For a source of another kind there is no such test, so it must outlive its use by the list.
    engine::Object* owner = dynamic_cast<engine::Object*>(&dataSource);
    _dataSourceOwner = owner;
    _dataSourceIsObject = owner != nullptr;
    _isGrid = isGrid;
    // The count as given is kept for a later rebuild; _lines is the one to calculate with. It is
    // at least 1, and exactly 1 outside a grid, so dividing by it is valid.
    _givenLines = lines;
    _lines = isGrid ? std::max(1, lines) : 1;
}

void ScrollListRecyclingSystem::ClearPool() {
    for (const auto& cell : _cellPool) {
        if (!cell) continue;
        // Destroyed only at the end of the frame: hidden now, so that no old item is drawn.
        cell->GetSceneObject().SetActive(false);
        engine::Object::Destroy(&cell->GetSceneObject());
    }
    _cellPool.clear();
}

// Cells hang from the middle of the list's start, or from the top-left corner in a grid.
glm::vec2 ScrollListRecyclingSystem::CellAnchor() const {
    if (_isGrid) return {0, 1};
    return RunsDown() ? glm::vec2(0.5f, 1) : glm::vec2(0, 0.5f);
}

// A vertical list's content stays centred across it, grid or not.
glm::vec2 ScrollListRecyclingSystem::ContentAnchor() const {
    return RunsDown() ? glm::vec2(0.5f, 1) : CellAnchor();
}

float ScrollListRecyclingSystem::StartEdge(const RectTransform& rect) const {
    return RunsDown() ? UIExtension::MaxY(rect) : UIExtension::MinX(rect);
}

float ScrollListRecyclingSystem::EndEdge(const RectTransform& rect) const {
    return RunsDown() ? UIExtension::MinY(rect) : UIExtension::MaxX(rect);
}

float ScrollListRecyclingSystem::Length(const RectTransform& rect) const {
    return rect.GetRect().Size()[_along];
}

float ScrollListRecyclingSystem::LineOffset(int line) const {
    const float across = RunsDown() ? _cellSize.x : -_cellSize.y;
    return across * static_cast<float>(line);
}

glm::vec2 ScrollListRecyclingSystem::OnAxis(float along, float across) const {
    glm::vec2 v;
    v[_along] = along;
    v[_across] = across;
    return v;
}

void ScrollListRecyclingSystem::SetAnchorsKeepingSize(RectTransform& rect, glm::vec2 anchor) {
    // Read before the anchors change, since the size can depend on them. Once both anchors are the
    // same point, the size delta is the size itself.
    const glm::vec2 size = rect.GetRect().Size();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetSizeDelta(size);
}

void ScrollListRecyclingSystem::Place(RectTransform& rect, glm::vec2 position) {
    rect.SetAnchoredPosition(position);
}

void ScrollListRecyclingSystem::Shift(RectTransform& rect, glm::vec2 by) {
    rect.SetAnchoredPosition(rect.AnchoredPosition() + by);
}

RectTransform& ScrollListRecyclingSystem::MakeCell(int index) {
    engine::SceneObject& object =
        engine::SceneObject::Instantiate(_prototypeCell->GetSceneObject(), _content.Get(), false);
    object.SetName("Cell");
    object.SetActive(true);
    auto& cell = static_cast<RectTransform&>(object.GetTransform());
    cell.SetSizeDelta(_cellSize);
    // Added to the pool before it is filled, because Fill looks the cell up by its pool index.
    _cellPool.emplace_back(&cell);
    Fill(PoolSize() - 1, index);
    return cell;
}

void ScrollListRecyclingSystem::Fill(int poolIndex, int itemIndex) {
    // A destroyed source is not called; the cell then keeps what it showed.
    const bool sourceAlive = !_dataSourceIsObject || bool(_dataSourceOwner);
    if (_dataSource && sourceAlive) _dataSource->SetCell(Cell(poolIndex), itemIndex);
}

void ScrollListRecyclingSystem::RepaintItems() {
    const bool sourceAlive = !_dataSourceIsObject || bool(_dataSourceOwner);
    if (!_dataSource || !sourceAlive || !_prototypeCell || !_viewport || !_content) return;
    const int count = _dataSource->GetItemCount();
    // Too few items to give each cell one: the pool is rebuilt and the list starts again at item
    // 0.
    if (count < PoolSize()) {
        Initialize(*_prototypeCell, *_viewport, *_content, *_dataSource, _isGrid, _givenLines);
        return;
    }
    // If the list has shrunk, the window slides back to its end: with 10 cells, 25 becomes 20 when
    // 20 items remain, and the cells show items 10 to 19.
    _currentItemCount = std::min(_currentItemCount, count);
    const int pool = PoolSize();
    // Walks the ring from the first cell: with 10 cells and _firstCell at 3, cell 3 gets the
    // earliest item and cell 2 the last.
    for (int k = 0; k < pool; ++k) Fill((_firstCell + k) % pool, _currentItemCount - pool + k);
}

void ScrollListRecyclingSystem::Initialize(RectTransform& prototypeCell, RectTransform& viewport,
                                           RectTransform& content,
                                           IScrollListDataSource& dataSource, bool isGrid,
                                           int lines) {
    Store(prototypeCell, viewport, content, dataSource, isGrid, lines);
    // Done before the pool is made, because the width of the cells is taken from the content.
    SetAnchorsKeepingSize(content, ContentAnchor());
    content.SetAnchoredPosition({0, 0});
    SetRecyclingBounds();
    CreateCellPool();
    _currentItemCount = PoolSize();
    _firstCell = 0;
    _lastCell = PoolSize() - 1;
    // Rounded up, so a partly filled line counts: 10 cells in 3 lines need 4 rows. The content is
    // sized for the pool, not for the whole list.
    const int rows = (PoolSize() + _lines - 1) / _lines;
    glm::vec2 size = content.GetRect().Size();
    size[_along] = static_cast<float>(rows) * _cellSize[_along];
    content.SetSizeDelta(size);
    SetAnchorsKeepingSize(content, ContentAnchor());
}

void ScrollListRecyclingSystem::SetRecyclingBounds() {
    const auto corners = _viewport->WorldCorners();
    _bounds.min = {corners[0].x, corners[0].y};
    _bounds.max = {corners[2].x, corners[2].y};
    // The margin is a share of the viewport's length, added at both ends, so that cells are
    // recycled out of sight. A share of 0.5 would widen 0..400 to -200..600.
    const float threshold = RecyclingThreshold * (_bounds.max[_along] - _bounds.min[_along]);
    _bounds.min[_along] -= threshold;
    _bounds.max[_along] += threshold;
}

void ScrollListRecyclingSystem::CreateCellPool() {
    ClearPool();
    RectTransform& prototype = *_prototypeCell;
    prototype.GetSceneObject().SetActive(true);
    SetAnchorsKeepingSize(prototype, CellAnchor());
    _firstCellLine = 0;
    _lastCellLine = 0;
    // A cell takes its line's share of the content across and the prototype's proportions.
    const glm::vec2 prototypeSize = prototype.GetRect().Size();
    // Content 600 across with 3 lines gives cells 200 across; a prototype 100 across and 50 along
    // then makes them 100 along. A prototype with no width gives length 0, which the loop below
    // handles.
    _cellSize[_across] = _content->GetRect().Size()[_across] / static_cast<float>(_lines);
    _cellSize[_along] = prototypeSize[_across] > 0
                            ? prototypeSize[_along] / prototypeSize[_across] * _cellSize[_across]
                            : 0;
    const float cellLength = _cellSize[_along];

    const int itemCount = _dataSource->GetItemCount();
    const float required = MinPoolCoverage * Length(*_viewport);
    const int minimum = std::min(MinPoolSize, itemCount);
    float covered = 0;
    float at = 0;
    int created = 0;
    _cellPool.reserve(static_cast<size_t>(std::max(0, minimum)));
    // Goes on until there are enough cells and they cover the required length, but never makes
    // more cells than there are items.
    while ((created < minimum || covered < required) && created < itemCount) {
        RectTransform& cell = MakeCell(created);
        if (_isGrid) {
            Place(cell, OnAxis(at, LineOffset(_lastCellLine)));
            // During the loop _lastCellLine is the next free line; position and coverage advance
            // only when a row is full.
            if (++_lastCellLine == _lines) {
                _lastCellLine = 0;
                at += _step * cellLength;
                covered += cellLength;
            }
        } else {
            Place(cell, OnAxis(at, 0));
            at = cell.AnchoredPosition()[_along] + _step * cellLength;
            covered += cellLength;
        }
        ++created;
        // A cell of no length would never cover the viewport.
        if (cellLength <= 0 && created >= minimum) break;
    }
    // Turns the next free line back into the line of the last cell: after 10 cells in 3 lines, 1
    // becomes 0; after 9, 0 becomes 2.
    if (_isGrid) _lastCellLine = (_lastCellLine - 1 + _lines) % _lines;
    // The prototype is only a model to clone. MakeCell activates the copies itself, so a hidden
    // prototype doesn't hide them.
    prototype.GetSceneObject().SetActive(false);
}

glm::vec2 ScrollListRecyclingSystem::OnValueChangedListener(glm::vec2 direction) {
    // Recycling moves the content, which may raise another scroll event; the flag keeps such a
    // call from starting a second pass over half-updated indices.
    if (_recycling || !HasPool()) return {0, 0};
    // Measured again for each event, since the bounds are in world space and the viewport may have
    // moved or changed size.
    SetRecyclingBounds();
    // Content moving towards the list's start brings later items in at its end.
    const float moving = direction[_along];
    // Recycling starts only when the last cell's near edge is inside the widened bounds, that is,
    // when the cells at that end are about to run out.
    if (Before(moving, 0) && Before(StartEdge(Cell(_lastCell)), BoundsEnd()))
        return RecycleFirstToLast();
    if (Before(0, moving) && Before(BoundsStart(), EndEdge(Cell(_firstCell))))
        return RecycleLastToFirst();
    return {0, 0};
}

glm::vec2 ScrollListRecyclingSystem::RecycleFirstToLast() {
    _recycling = true;
    const int itemCount = _dataSource->GetItemCount();
    const int pool = PoolSize();
    int moved = 0;
    int addedLines = 0;
    float at = _isGrid ? Cell(_lastCell).AnchoredPosition()[_along] : 0;
    // Several cells may move in one pass after a fast scroll. It ends at a first cell still within
    // the bounds, or once the last item is shown.
    while (Before(EndEdge(Cell(_firstCell)), BoundsStart()) && _currentItemCount < itemCount) {
        RectTransform& cell = Cell(_firstCell);
        if (_isGrid) {
            // The last cell's line moves on by one; past the final line a new row begins, one cell
            // length further on.
            if (++_lastCellLine == _lines) {
                _lastCellLine = 0;
                ++moved;
                ++addedLines;
                at = Cell(_lastCell).AnchoredPosition()[_along] + _step * _cellSize[_along];
            }
            Place(cell, OnAxis(at, LineOffset(_lastCellLine)));
            // When the first cell's line wraps, a whole row has left the start and cancels one
            // gained at the end, so addedLines is the net change in rows.
            if (++_firstCellLine == _lines) {
                _firstCellLine = 0;
                --addedLines;
            }
        } else {
            const RectTransform& last = Cell(_lastCell);
            glm::vec2 position = cell.AnchoredPosition();
            // In a horizontal list, a last cell at 300 with length 100 puts this one at 400.
            position[_along] = last.AnchoredPosition()[_along] + _step * Length(last);
            Place(cell, position);
            ++moved;
        }
        // Filled while _firstCell still names the moved cell, with the item after the last one
        // shown. Only then do the count and the ring's ends advance.
        Fill(_firstCell, _currentItemCount);
        ++_currentItemCount;
        _lastCell = _firstCell;
        _firstCell = (_firstCell + 1) % pool;
    }
    return EndRecycling(moved, addedLines, _step);
}

glm::vec2 ScrollListRecyclingSystem::RecycleLastToFirst() {
    _recycling = true;
    const int pool = PoolSize();
    int moved = 0;
    int addedLines = 0;
    float at = _isGrid ? Cell(_firstCell).AnchoredPosition()[_along] : 0;
    // The first item shown is _currentItemCount minus the pool size, so the second test stops the
    // loop at item 0.
    while (Before(BoundsEnd(), StartEdge(Cell(_lastCell))) && pool < _currentItemCount) {
        RectTransform& cell = Cell(_lastCell);
        if (_isGrid) {
            if (--_firstCellLine < 0) {
                _firstCellLine = _lines - 1;
                ++moved;
                ++addedLines;
                at = Cell(_firstCell).AnchoredPosition()[_along] - _step * _cellSize[_along];
            }
            Place(cell, OnAxis(at, LineOffset(_firstCellLine)));
            if (--_lastCellLine < 0) {
                _lastCellLine = _lines - 1;
                --addedLines;
            }
        } else {
            const RectTransform& first = Cell(_firstCell);
            glm::vec2 position = cell.AnchoredPosition();
            position[_along] = first.AnchoredPosition()[_along] - _step * Length(first);
            Place(cell, position);
            ++moved;
        }
        // Lowered first, so that the difference below is the new first item: with 10 cells and a
        // count of 12, items 2 to 11 are shown; the count becomes 11 and the cell gets item 1.
        --_currentItemCount;
        Fill(_lastCell, _currentItemCount - pool);
        _firstCell = _lastCell;
        _lastCell = (_lastCell - 1 + pool) % pool;
    }
    return EndRecycling(moved, addedLines, -_step);
}

glm::vec2 ScrollListRecyclingSystem::EndRecycling(int moved, int addedLines, float towards) {
    if (_isGrid) {
        glm::vec2 size = _content->SizeDelta();
        size[_along] += static_cast<float>(addedLines) * _cellSize[_along];
        _content->SetSizeDelta(size);
        // A net gain of rows is taken up by the content's size instead of a shift. With 9 cells in
        // 3 lines, moving one cell opens a row: the content grows by one cell length and nothing
        // shifts.
        if (addedLines > 0) moved -= addedLines;
    }
    // Cells and content move by equal, opposite amounts, so the cells stay put on screen while
    // their anchored positions don't grow without limit. After two vertical cells of 100 go to the
    // end, the cells move by +200 and the content by -200.
    const float by = static_cast<float>(moved) * Length(Cell(_firstCell));
    for (const auto& cell : _cellPool) Shift(*cell, OnAxis(-towards * by, 0));
    const glm::vec2 shift = OnAxis(towards * by, 0);
    Shift(*_content, shift);
    _recycling = false;
    return shift;
}

// ---- The list ------------------------------------------------------------------------------

void RecyclingScrollList::Awake() {
    // Sets a vertical default until Start or Initialize applies Direction.
    horizontal = false;
    vertical = true;
}

void RecyclingScrollList::Start() { ApplyDirection(); }

void RecyclingScrollList::ApplyDirection() {
    horizontal = Direction == EDirectionType::Horizontal;
    vertical = !horizontal;
}

// A grid set up through here has at least two lines; without IsGrid the number has no effect.
void RecyclingScrollList::SetSegments(int value) { _segments = std::max(2, value); }

void RecyclingScrollList::Initialize(IScrollListDataSource& dataSource) {
    ApplyDirection();
    // Initialising again builds a new pool: the cells of the one before must go with it.
    if (_recyclableScrollRect) _recyclableScrollRect->ClearPool();
    _recyclableScrollRect = std::make_unique<ScrollListRecyclingSystem>(Direction);
    // Removed while the pool is built, so that the layout changes can't call back into it, and so
    // that a second Initialize doesn't leave two subscriptions.
    onValueChanged.Remove(this, &RecyclingScrollList::OnValueChanged);
    // Without a viewport the list's own rectangle bounds the visible part.
    RectTransform* view = viewport ? viewport.Get() : &static_cast<RectTransform&>(GetTransform());
    if (PrototypeCell && content) {
        _recyclableScrollRect->Initialize(*PrototypeCell, *view, *content, dataSource, IsGrid,
                                          _segments);
    }
    onValueChanged.Add(this, &RecyclingScrollList::OnValueChanged);
}

void RecyclingScrollList::RepaintItems() {
    if (_recyclableScrollRect) _recyclableScrollRect->RepaintItems();
}

void RecyclingScrollList::OnValueChanged(glm::vec2) {
    if (!_recyclableScrollRect) return;
    // Recycling needs the direction of movement, which the velocity gives and the event's argument
    // doesn't. The shift the content has just made goes to ShiftDragStart, so that a drag in
    // progress can allow for it.
    ShiftDragStart(_recyclableScrollRect->OnValueChangedListener(Velocity()));
}

REGISTER_TYPE(EDirectionType) {
    type.Value("Vertical", EDirectionType::Vertical);
    type.Value("Horizontal", EDirectionType::Horizontal);
}

REGISTER_TYPE(RecyclingScrollList, engine::ui::ScrollView) {
    type.Field("IsGrid", &RecyclingScrollList::IsGrid);
    type.Field("Direction", &RecyclingScrollList::Direction);
    type.Field("PrototypeCell", &RecyclingScrollList::PrototypeCell);
    type.Field("_segments", &RecyclingScrollList::_segments);
}

}  // namespace pellwick::ui
