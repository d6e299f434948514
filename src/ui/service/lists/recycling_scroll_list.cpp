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

const std::array<glm::vec3, 4>& FillCorners(const RectTransform& rect) {
    Corners() = rect.WorldCorners();
    return Corners();
}

float Height(const RectTransform& rect) { return rect.GetRect().height; }
float Width(const RectTransform& rect) { return rect.GetRect().width; }

}  // namespace

float UIExtension::MinX(const RectTransform& rect) { return FillCorners(rect)[0].x; }
float UIExtension::MinY(const RectTransform& rect) { return FillCorners(rect)[0].y; }
float UIExtension::MaxX(const RectTransform& rect) { return FillCorners(rect)[2].x; }
float UIExtension::MaxY(const RectTransform& rect) { return FillCorners(rect)[1].y; }

// ---- Shared parts of the two systems -------------------------------------------------------

void ScrollListRecyclingSystem::Store(RectTransform& prototypeCell, RectTransform& viewport,
                                      RectTransform& content, IScrollListDataSource& dataSource,
                                      bool isGrid, int lines) {
    _prototypeCell = &prototypeCell;
    _viewport = &viewport;
    _content = &content;
    _dataSource = &dataSource;
    engine::Object* owner = dynamic_cast<engine::Object*>(&dataSource);
    _dataSourceOwner = owner;
    _dataSourceIsObject = owner != nullptr;
    _isGrid = isGrid;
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

void ScrollListRecyclingSystem::SetAnchorsKeepingSize(RectTransform& rect, glm::vec2 anchor) {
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
    cell.SetSizeDelta({_cellWidth, _cellHeight});
    _cellPool.emplace_back(&cell);
    Fill(PoolSize() - 1, index);
    return cell;
}

void ScrollListRecyclingSystem::Fill(int poolIndex, int itemIndex) {
    const bool sourceAlive = !_dataSourceIsObject || bool(_dataSourceOwner);
    if (_dataSource && sourceAlive) _dataSource->SetCell(Cell(poolIndex), itemIndex);
}

void ScrollListRecyclingSystem::RepaintItems() {
    const bool sourceAlive = !_dataSourceIsObject || bool(_dataSourceOwner);
    if (!_dataSource || !sourceAlive || !_prototypeCell || !_viewport || !_content) return;
    const int count = _dataSource->GetItemCount();
    if (count < PoolSize()) {
        Initialize(*_prototypeCell, *_viewport, *_content, *_dataSource, _isGrid, _givenLines);
        return;
    }
    _currentItemCount = std::min(_currentItemCount, count);
    const int pool = PoolSize();
    const int first = FirstShownCell();
    for (int k = 0; k < pool; ++k) Fill((first + k) % pool, _currentItemCount - pool + k);
}

// ---- Vertical ------------------------------------------------------------------------------

void VerticalScrollListRecyclingSystem::Initialize(RectTransform& prototypeCell,
                                                   RectTransform& viewport, RectTransform& content,
                                                   IScrollListDataSource& dataSource, bool isGrid,
                                                   int lines) {
    Store(prototypeCell, viewport, content, dataSource, isGrid, lines);
    SetAnchorsKeepingSize(content, {0.5f, 1});
    content.SetAnchoredPosition({0, 0});
    SetRecyclingBounds();
    CreateCellPool();
    _currentItemCount = PoolSize();
    _highestCellIndex = 0;
    _lowestCellIndex = PoolSize() - 1;
    const int rows = (PoolSize() + _lines - 1) / _lines;
    content.SetSizeDelta({Width(content), static_cast<float>(rows) * _cellHeight});
    SetAnchorsKeepingSize(content, {0.5f, 1});
}

void VerticalScrollListRecyclingSystem::SetRecyclingBounds() {
    const auto corners = _viewport->WorldCorners();
    const float threshold = RecyclingThreshold * (corners[2].y - corners[0].y);
    _bounds.min = {corners[0].x, corners[0].y - threshold};
    _bounds.max = {corners[2].x, corners[2].y + threshold};
}

void VerticalScrollListRecyclingSystem::CreateCellPool() {
    ClearPool();
    RectTransform& prototype = *_prototypeCell;
    prototype.GetSceneObject().SetActive(true);
    SetAnchorsKeepingSize(prototype, _isGrid ? glm::vec2(0, 1) : glm::vec2(0.5f, 1));
    _lowestCellLine = 0;
    _highestCellLine = 0;
    _cellWidth = Width(*_content) / static_cast<float>(_lines);
    const float prototypeWidth = Width(prototype);
    _cellHeight = prototypeWidth > 0 ? Height(prototype) / prototypeWidth * _cellWidth : 0;

    const int itemCount = _dataSource->GetItemCount();
    const float required = MinPoolCoverage * Height(*_viewport);
    const int minimum = std::min(MinPoolSize, itemCount);
    float covered = 0;
    float y = 0;
    int created = 0;
    _cellPool.reserve(static_cast<size_t>(std::max(0, minimum)));
    while ((created < minimum || covered < required) && created < itemCount) {
        RectTransform& cell = MakeCell(created);
        if (_isGrid) {
            Place(cell, {_cellWidth * static_cast<float>(_lowestCellLine), y});
            if (++_lowestCellLine == _lines) {
                _lowestCellLine = 0;
                y -= _cellHeight;
                covered += _cellHeight;
            }
        } else {
            Place(cell, {0, y});
            y = cell.AnchoredPosition().y - _cellHeight;
            covered += _cellHeight;
        }
        ++created;
        // A cell of no height would never cover the viewport.
        if (_cellHeight <= 0 && created >= minimum) break;
    }
    if (_isGrid) _lowestCellLine = (_lowestCellLine - 1 + _lines) % _lines;
    prototype.GetSceneObject().SetActive(false);
}

glm::vec2 VerticalScrollListRecyclingSystem::OnValueChangedListener(glm::vec2 direction) {
    if (_recycling || !HasPool()) return {0, 0};
    SetRecyclingBounds();
    if (direction.y > 0 && UIExtension::MaxY(Cell(_lowestCellIndex)) > _bounds.min.y)
        return RecycleTopToBottom();
    if (direction.y < 0 && UIExtension::MinY(Cell(_highestCellIndex)) < _bounds.max.y)
        return RecycleBottomToTop();
    return {0, 0};
}

glm::vec2 VerticalScrollListRecyclingSystem::RecycleTopToBottom() {
    _recycling = true;
    const int itemCount = _dataSource->GetItemCount();
    const int pool = PoolSize();
    int n = 0;
    int addedRows = 0;
    float y = _isGrid ? Cell(_lowestCellIndex).AnchoredPosition().y : 0;
    while (UIExtension::MinY(Cell(_highestCellIndex)) > _bounds.max.y &&
           _currentItemCount < itemCount) {
        RectTransform& top = Cell(_highestCellIndex);
        if (_isGrid) {
            if (++_lowestCellLine == _lines) {
                _lowestCellLine = 0;
                ++n;
                ++addedRows;
                y = Cell(_lowestCellIndex).AnchoredPosition().y - _cellHeight;
            }
            Place(top, {_cellWidth * static_cast<float>(_lowestCellLine), y});
            if (++_highestCellLine == _lines) {
                _highestCellLine = 0;
                --addedRows;
            }
        } else {
            const RectTransform& bottom = Cell(_lowestCellIndex);
            Place(top, {top.AnchoredPosition().x, bottom.AnchoredPosition().y - Height(bottom)});
        }
        Fill(_highestCellIndex, _currentItemCount);
        _lowestCellIndex = _highestCellIndex;
        _highestCellIndex = (_highestCellIndex + 1) % pool;
        ++_currentItemCount;
        if (!_isGrid) ++n;
    }
    if (_isGrid) {
        _content->SetSizeDelta(
            {_content->SizeDelta().x,
             _content->SizeDelta().y + static_cast<float>(addedRows) * _cellHeight});
        if (addedRows > 0) n -= addedRows;
    }
    const float by = static_cast<float>(n) * Height(Cell(_highestCellIndex));
    for (const auto& cell : _cellPool) Shift(*cell, {0, by});
    Shift(*_content, {0, -by});
    _recycling = false;
    return {0, -by};
}

glm::vec2 VerticalScrollListRecyclingSystem::RecycleBottomToTop() {
    _recycling = true;
    const int pool = PoolSize();
    int n = 0;
    int addedRows = 0;
    float y = _isGrid ? Cell(_highestCellIndex).AnchoredPosition().y : 0;
    while (UIExtension::MaxY(Cell(_lowestCellIndex)) < _bounds.min.y && pool < _currentItemCount) {
        RectTransform& bottom = Cell(_lowestCellIndex);
        if (_isGrid) {
            if (--_highestCellLine < 0) {
                _highestCellLine = _lines - 1;
                ++n;
                ++addedRows;
                y = Cell(_highestCellIndex).AnchoredPosition().y + _cellHeight;
            }
            Place(bottom, {_cellWidth * static_cast<float>(_highestCellLine), y});
            if (--_lowestCellLine < 0) {
                _lowestCellLine = _lines - 1;
                --addedRows;
            }
        } else {
            const RectTransform& top = Cell(_highestCellIndex);
            Place(bottom, {bottom.AnchoredPosition().x, top.AnchoredPosition().y + Height(top)});
            ++n;
        }
        --_currentItemCount;
        Fill(_lowestCellIndex, _currentItemCount - pool);
        _highestCellIndex = _lowestCellIndex;
        _lowestCellIndex = (_lowestCellIndex - 1 + pool) % pool;
    }
    if (_isGrid) {
        _content->SetSizeDelta(
            {_content->SizeDelta().x,
             _content->SizeDelta().y + static_cast<float>(addedRows) * _cellHeight});
        if (addedRows > 0) n -= addedRows;
    }
    const float by = static_cast<float>(n) * Height(Cell(_highestCellIndex));
    for (const auto& cell : _cellPool) Shift(*cell, {0, -by});
    Shift(*_content, {0, by});
    _recycling = false;
    return {0, by};
}

// ---- Horizontal ----------------------------------------------------------------------------

void HorizontalScrollListRecyclingSystem::Initialize(RectTransform& prototypeCell,
                                                     RectTransform& viewport,
                                                     RectTransform& content,
                                                     IScrollListDataSource& dataSource, bool isGrid,
                                                     int lines) {
    Store(prototypeCell, viewport, content, dataSource, isGrid, lines);
    const glm::vec2 anchor = _isGrid ? glm::vec2(0, 1) : glm::vec2(0, 0.5f);
    SetAnchorsKeepingSize(content, anchor);
    content.SetAnchoredPosition({0, 0});
    SetRecyclingBounds();
    CreateCellPool();
    _currentItemCount = PoolSize();
    _lowestCellIndex = 0;
    _highestCellIndex = PoolSize() - 1;
    const int columns = (PoolSize() + _lines - 1) / _lines;
    content.SetSizeDelta({static_cast<float>(columns) * _cellWidth, Height(content)});
    SetAnchorsKeepingSize(content, anchor);
}

void HorizontalScrollListRecyclingSystem::SetRecyclingBounds() {
    const auto corners = _viewport->WorldCorners();
    const float threshold = RecyclingThreshold * (corners[2].x - corners[0].x);
    _bounds.min = {corners[0].x - threshold, corners[0].y};
    _bounds.max = {corners[2].x + threshold, corners[2].y};
}

void HorizontalScrollListRecyclingSystem::CreateCellPool() {
    ClearPool();
    RectTransform& prototype = *_prototypeCell;
    prototype.GetSceneObject().SetActive(true);
    SetAnchorsKeepingSize(prototype, _isGrid ? glm::vec2(0, 1) : glm::vec2(0, 0.5f));
    _lowestCellLine = 0;
    _highestCellLine = 0;
    _cellHeight = Height(*_content) / static_cast<float>(_lines);
    const float prototypeHeight = Height(prototype);
    _cellWidth = prototypeHeight > 0 ? Width(prototype) / prototypeHeight * _cellHeight : 0;

    const int itemCount = _dataSource->GetItemCount();
    const float required = MinPoolCoverage * Width(*_viewport);
    const int minimum = std::min(MinPoolSize, itemCount);
    float covered = 0;
    float x = 0;
    int created = 0;
    _cellPool.reserve(static_cast<size_t>(std::max(0, minimum)));
    while ((created < minimum || covered < required) && created < itemCount) {
        RectTransform& cell = MakeCell(created);
        if (_isGrid) {
            Place(cell, {x, -_cellHeight * static_cast<float>(_highestCellLine)});
            if (++_highestCellLine == _lines) {
                _highestCellLine = 0;
                x += _cellWidth;
                covered += _cellWidth;
            }
        } else {
            Place(cell, {x, 0});
            x = cell.AnchoredPosition().x + _cellWidth;
            covered += _cellWidth;
        }
        ++created;
        if (_cellWidth <= 0 && created >= minimum) break;
    }
    if (_isGrid) _highestCellLine = (_highestCellLine - 1 + _lines) % _lines;
    prototype.GetSceneObject().SetActive(false);
}

glm::vec2 HorizontalScrollListRecyclingSystem::OnValueChangedListener(glm::vec2 direction) {
    if (_recycling || !HasPool()) return {0, 0};
    SetRecyclingBounds();
    if (direction.x < 0 && UIExtension::MinX(Cell(_highestCellIndex)) < _bounds.max.x)
        return RecycleLeftToRight();
    if (direction.x > 0 && UIExtension::MaxX(Cell(_lowestCellIndex)) > _bounds.min.x)
        return RecycleRightToLeft();
    return {0, 0};
}

glm::vec2 HorizontalScrollListRecyclingSystem::RecycleLeftToRight() {
    _recycling = true;
    const int itemCount = _dataSource->GetItemCount();
    const int pool = PoolSize();
    int n = 0;
    int addedColumns = 0;
    float x = _isGrid ? Cell(_highestCellIndex).AnchoredPosition().x : 0;
    while (UIExtension::MaxX(Cell(_lowestCellIndex)) < _bounds.min.x &&
           _currentItemCount < itemCount) {
        RectTransform& left = Cell(_lowestCellIndex);
        if (_isGrid) {
            if (++_highestCellLine == _lines) {
                _highestCellLine = 0;
                ++n;
                ++addedColumns;
                x = Cell(_highestCellIndex).AnchoredPosition().x + _cellWidth;
            }
            Place(left, {x, -_cellHeight * static_cast<float>(_highestCellLine)});
            if (++_lowestCellLine == _lines) {
                _lowestCellLine = 0;
                --addedColumns;
            }
        } else {
            const RectTransform& right = Cell(_highestCellIndex);
            Place(left, {right.AnchoredPosition().x + Width(right), left.AnchoredPosition().y});
            ++n;
        }
        Fill(_lowestCellIndex, _currentItemCount);
        ++_currentItemCount;
        _highestCellIndex = _lowestCellIndex;
        _lowestCellIndex = (_lowestCellIndex + 1) % pool;
    }
    if (_isGrid) {
        _content->SetSizeDelta(
            {_content->SizeDelta().x + static_cast<float>(addedColumns) * _cellWidth,
             _content->SizeDelta().y});
        if (addedColumns > 0) n -= addedColumns;
    }
    const float by = static_cast<float>(n) * Width(Cell(_lowestCellIndex));
    for (const auto& cell : _cellPool) Shift(*cell, {-by, 0});
    Shift(*_content, {by, 0});
    _recycling = false;
    return {by, 0};
}

glm::vec2 HorizontalScrollListRecyclingSystem::RecycleRightToLeft() {
    _recycling = true;
    const int pool = PoolSize();
    int n = 0;
    int addedColumns = 0;
    float x = _isGrid ? Cell(_lowestCellIndex).AnchoredPosition().x : 0;
    while (UIExtension::MinX(Cell(_highestCellIndex)) > _bounds.max.x && pool < _currentItemCount) {
        RectTransform& right = Cell(_highestCellIndex);
        if (_isGrid) {
            if (--_lowestCellLine < 0) {
                _lowestCellLine = _lines - 1;
                ++n;
                ++addedColumns;
                x = Cell(_lowestCellIndex).AnchoredPosition().x - _cellWidth;
            }
            Place(right, {x, -_cellHeight * static_cast<float>(_lowestCellLine)});
            if (--_highestCellLine < 0) {
                _highestCellLine = _lines - 1;
                --addedColumns;
            }
        } else {
            const RectTransform& left = Cell(_lowestCellIndex);
            Place(right, {left.AnchoredPosition().x - Width(left), right.AnchoredPosition().y});
            ++n;
        }
        --_currentItemCount;
        Fill(_highestCellIndex, _currentItemCount - pool);
        _lowestCellIndex = _highestCellIndex;
        _highestCellIndex = (_highestCellIndex - 1 + pool) % pool;
    }
    if (_isGrid) {
        _content->SetSizeDelta(
            {_content->SizeDelta().x + static_cast<float>(addedColumns) * _cellWidth,
             _content->SizeDelta().y});
        if (addedColumns > 0) n -= addedColumns;
    }
    const float by = static_cast<float>(n) * Width(Cell(_lowestCellIndex));
    for (const auto& cell : _cellPool) Shift(*cell, {by, 0});
    Shift(*_content, {-by, 0});
    _recycling = false;
    return {-by, 0};
}

// ---- The list ------------------------------------------------------------------------------

void RecyclingScrollList::Awake() {
    horizontal = false;
    vertical = true;
}

void RecyclingScrollList::Start() { ApplyDirection(); }

void RecyclingScrollList::ApplyDirection() {
    horizontal = Direction == EDirectionType::Horizontal;
    vertical = !horizontal;
}

void RecyclingScrollList::SetSegments(int value) { _segments = std::max(2, value); }

void RecyclingScrollList::Initialize(IScrollListDataSource& dataSource) {
    ApplyDirection();
    // Initialising again builds a new pool: the cells of the one before must go with it.
    if (_recyclableScrollRect) _recyclableScrollRect->ClearPool();
    if (Direction == EDirectionType::Horizontal)
        _recyclableScrollRect = std::make_unique<HorizontalScrollListRecyclingSystem>();
    else
        _recyclableScrollRect = std::make_unique<VerticalScrollListRecyclingSystem>();
    onValueChanged.Remove(this, &RecyclingScrollList::OnValueChanged);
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
