/*
 * Shows a long vertical list through pooled UI objects: rows are records with a size and position,
 * and a row borrows an instance while it is in view. AddRow places a row at the running `_size`
 * and grows the content. OnScroll reads the content's offset, tests rows near the visible ones
 * again and moves instances between `_availablePools` and `_instantiatedPools`, keyed by template.
 * `_visibleItems` holds raw pointers to rows owned by `_scrollerItems`, so a row must leave it
 * before it is destroyed. `_reverse` flips the sign of `_size` and of row positions.
 */
#include "ui/widgets/vertical_pooled_scroller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"

namespace game::ui {

using engine::ui::RectTransform;

namespace {
// Where unused instances are put, on top of being deactivated.
constexpr glm::vec2 kParked{100000, 100000};
}

void VerticalPooledScrollerBase::Awake() {
    if (_autoRegisterToScroll) RegisterScroll();
}

void VerticalPooledScrollerBase::OnDestroy() {
    if (_autoRegisterToScroll) UnRegisterScroll();
}

void VerticalPooledScrollerBase::OnDisable() {
    // A glide cut short by disabling never ends by itself; without this the list could no
    // longer be scrolled by hand.
    if (_isAutoScrolling && _scrollRect) _scrollRect->vertical = true;
    _isAutoScrolling = false;
}

// Needs both the scroll view and its content to be set. ContentHeight tests for them first; other
// callers rely on them being there.
RectTransform& VerticalPooledScrollerBase::Content() const { return *_scrollRect->content; }

float VerticalPooledScrollerBase::ViewportHeight() const {
    if (!_scrollRect) return 0;
    // Without a separate viewport, the scroll view's own rectangle is the visible window.
    const RectTransform* view =
        _scrollRect->viewport ? _scrollRect->viewport.Get()
                              : &static_cast<const RectTransform&>(_scrollRect->GetTransform());
    return view->GetRect().height;
}

float VerticalPooledScrollerBase::ContentHeight() const {
    return _scrollRect && _scrollRect->content ? Content().GetRect().height : 0;
}

// The place of a row added at the current end, so it must be read before `_size` takes in that
// row. Rows of 100 and 50 get y 0 and -100, or 100 and 150 in reverse.
glm::vec2 VerticalPooledScrollerBase::RowPos(float height) const {
    return {0, _reverse ? _size + height : _size};
}

// `_size` runs negative in a normal list and positive in reverse. After rows of 100 and 50 it is
// -150, giving a SizeDelta of 150; in reverse the two signs swap.
void VerticalPooledScrollerBase::Grow(float height) {
    _size += _reverse ? height : -height;
    RectTransform& content = Content();
    content.SetSizeDelta({content.SizeDelta().x, -_size});
}

// ---- Rows -----------------------------------------------------------------------------------

void VerticalPooledScrollerBase::EnsurePools(const IScrollableElement& element) {
    // Pools are keyed by the template's address, so rows sharing a template share instances.
    // Prefilling happens once per template; later rows return early.
    const RectTransform* key = &element.Template();
    _instantiatedPools.try_emplace(key);
    if (_availablePools.contains(key)) return;
    Pool& available = _availablePools[key];
    auto& mutableElement = const_cast<IScrollableElement&>(element);
    for (int i = 0; i < element.ItemsPerPool(); ++i) {
        RectTransform& instance = mutableElement.Instantiate(Content());
        SetItemInvisible(instance);
        available.emplace_back(&instance);
    }
}

void VerticalPooledScrollerBase::AddRow(std::shared_ptr<ScrollerItemBase> row, int index) {
    IScrollableElement& element = *row->element;
    EnsurePools(element);
    const glm::vec2 size = element.Size();
    row->size = size;
    row->pos = RowPos(size.y);
    row->template_ = &element.Template();
    const int count = static_cast<int>(_scrollerItems.size());
    // -1 appends. Otherwise the index may run from 0 to the row count, and the throw comes before
    // the list or `_size` has changed.
    if (index == -1) {
        row->index = count;
        _scrollerItems.push_back(std::move(row));
    } else {
        if (index < 0 || index > count)
            throw std::out_of_range(fmt::format("row {} is outside a list of {}", index, count));
        row->index = std::min(count, index);
        _scrollerItems.insert(_scrollerItems.begin() + index, std::move(row));
        // Every row after the inserted one moves up a place; their indices must keep matching
        // their positions in the vector, as the visibility code uses them as subscripts.
        for (size_t i = size_t(index) + 1; i < _scrollerItems.size(); ++i)
            _scrollerItems[i]->index += 1;
    }
    Grow(size.y);
}

// A start outside the list or a length below 1 is ignored, and a length past the end is cut: from
// 3 with length 10 in a list of 5 removes rows 4 and 3.
void VerticalPooledScrollerBase::RemoveRange(int from, int length) {
    const int count = static_cast<int>(_scrollerItems.size());
    if (from < 0 || length < 1 || from >= count) return;
    // Goes backwards so that an erase does not shift the rows still to be removed. The instance
    // goes back to its pool and the raw pointer leaves `_visibleItems` before the row is erased.
    for (int i = std::min(from + length, count) - 1; i >= from; --i) {
        if (_scrollerItems[i]->instance) DisposeScrollerItem(*_scrollerItems[i]);
        ScrollerItemBase* removed = _scrollerItems[i].get();
        std::erase(_visibleItems, removed);
        _scrollerItems.erase(_scrollerItems.begin() + i);
    }
    for (size_t i = size_t(from); i < _scrollerItems.size(); ++i)
        _scrollerItems[i]->index = static_cast<int>(i);
    RecomputeAllItemsPos();
    UpdateAllItemsVisibility();
}

void VerticalPooledScrollerBase::RecomputeAllItemsPos() {
    // Lays out the whole list from nothing, asking each element for its size again, so this is
    // what picks up changed heights. `_size` grows after RowPos has read it, as in AddRow.
    _size = 0;
    for (const auto& row : _scrollerItems) {
        const glm::vec2 size = row->element->Size();
        row->size = size;
        row->pos = RowPos(size.y);
        _size += _reverse ? size.y : -size.y;
    }
    RectTransform& content = Content();
    content.SetSizeDelta({content.SizeDelta().x, -_size});
}

// Places the row at the current end of the list and does not touch `_size`; the caller has to keep
// the running size in step.
void VerticalPooledScrollerBase::RecomputeItemPos(ScrollerItemBase& item, glm::vec2 size) {
    item.size = size;
    item.pos = RowPos(size.y);
}

// ---- Visibility -----------------------------------------------------------------------------

bool VerticalPooledScrollerBase::IsVisible(const ScrollerItemBase& item, float margin) const {
    const float s = _currentScrollPos.y;
    const float v = ViewportHeight();
    const float p = item.pos.y;
    // A normal list tests the row's top edge alone, so the margin is what keeps a row whose top
    // has scrolled out. With the view starting at 250, a row at y -200 passes when the margin is
    // 50 or more.
    if (!_reverse) return s - margin <= -p && -p <= s + v + margin;
    // In reverse `pos.y` is the far edge, so both edges are tested. With a view of 100 at scroll 0
    // and no margin, a row of 100 at y 200 just touches and passes; one at y 300 fails.
    return -p <= s + margin && item.size.y - p >= s - v - margin;
}

void VerticalPooledScrollerBase::UpdateItemVisibility(ScrollerItemBase& item) {
    // A row without height takes no instance and does not enter `_visibleItems`.
    if (item.size.y <= 0) return;
    if (!IsVisible(item)) {
        if (item.instance) DisposeScrollerItem(item);
        std::erase(_visibleItems, &item);
        return;
    }
    if (!item.instance) {
        _availablePools.try_emplace(item.template_.Get());
        RectTransform& instance = InstantiateItem(item, item.pos);
        _instantiatedPools[item.template_.Get()].emplace_back(&instance);
        item.instance = &instance;
        // Forces the naming below, since a pooled instance still bears the name of the row that
        // used it before.
        item._namedIndex = -1;
        instance.GetSceneObject().SetActive(true);
        // Sent when a row gains an instance, not on each pass while it stays visible.
        item.element->NotifyVisibility(item, item.index, true);
    }
    RectTransform& instance = *item.instance;
    instance.SetAnchoredPosition(item.pos);
    // Callers visit rows by rising index, so a normal list ends with siblings in index order and a
    // reversed one in the opposite order.
    if (_reverse) {
        instance.SetAsFirstSibling();
    } else {
        instance.SetAsLastSibling();
    }
    // Named only when the row or its index changed, so scrolling formats no names.
    if (item._namedIndex != item.index) {
        item._namedIndex = item.index;
        instance.GetSceneObject().SetName(
            fmt::format("{}({})", item.template_->GetSceneObject().Name(), item.index));
    }
    if (std::find(_visibleItems.begin(), _visibleItems.end(), &item) == _visibleItems.end())
        _visibleItems.push_back(&item);
}

// Takes the longest-waiting free instance, or makes a new one when none is left, so a pool grows
// beyond its prefill on demand. Recording it in `_instantiatedPools` is the caller's part.
RectTransform& VerticalPooledScrollerBase::InstantiateItem(ScrollerItemBase& item,
                                                           glm::vec2 position) {
    Pool& available = _availablePools[item.template_.Get()];
    while (!available.empty()) {
        engine::Ref<RectTransform> instance = available.front();
        available.erase(available.begin());
        if (!instance) continue;  // destroyed by someone else meanwhile
        instance->SetAnchoredPosition(position);
        return *instance;
    }
    RectTransform& made = item.element->Instantiate(Content());
    made.SetAnchoredPosition(position);
    return made;
}

void VerticalPooledScrollerBase::DisposeScrollerItem(ScrollerItemBase& item) {
    // A copy of the reference, because `item.instance` is cleared below while the instance still
    // has to change pools.
    engine::Ref<RectTransform> instance = item.instance;
    if (instance) SetItemInvisible(*instance);
    // The notice goes out before `item.instance` is cleared, so a listener can still reach the
    // instance it is losing, already parked and inactive.
    item.element->NotifyVisibility(item, item.index, false);
    item.instance = nullptr;
    const RectTransform* key = item.template_.Get();
    _availablePools[key].push_back(instance);
    std::erase(_instantiatedPools[key], instance);
}

void VerticalPooledScrollerBase::SetItemInvisible(RectTransform& instance) {
    instance.SetAnchoredPosition(kParked);
    instance.GetSceneObject().SetActive(false);
}

void VerticalPooledScrollerBase::SortVisibleItems() {
    // Differences are truncated, so rows less than a unit apart compare equal and the order is
    // not strict; an insertion sort is safe with that and fast on a short, mostly sorted list.
    const auto before = [this](const ScrollerItemBase* a, const ScrollerItemBase* b) {
        // Both directions sort by rising distance from the start of the list: y -100 comes before
        // -200, and in reverse 100 before 200. Front and back are thus the outermost visible rows.
        const float difference = _reverse ? a->pos.y - b->pos.y : b->pos.y - a->pos.y;
        return static_cast<int>(difference) < 0;
    };
    for (size_t i = 1; i < _visibleItems.size(); ++i) {
        ScrollerItemBase* row = _visibleItems[i];
        size_t j = i;
        for (; j > 0 && before(row, _visibleItems[j - 1]); --j)
            _visibleItems[j] = _visibleItems[j - 1];
        _visibleItems[j] = row;
    }
}

// Tests the whole list, so its cost grows with the number of rows. It is meant for layout changes
// and jumps; UpdateItemsVisibility covers ordinary scrolling.
void VerticalPooledScrollerBase::UpdateAllItemsVisibility() {
    _visibleItems.clear();
    for (const auto& row : _scrollerItems) UpdateItemVisibility(*row);
    SortVisibleItems();
}

// Counts how many rows to test outward from the edge of the visible ones, the edge row included.
// Rows without height are counted but do not use up the limit, so a run of collapsed rows cannot
// hide the ones beyond. From index 5 with full-height rows the forward count is 10; with 8 rows in
// the list it stops at 3. `_visibleItems` must be sorted and not empty.
int VerticalPooledScrollerBase::ComputeIndexDelta(bool forward) const {
    const int limit = _isAutoScrolling ? 20 : 10;
    const int count = static_cast<int>(_scrollerItems.size());
    int position = forward ? _visibleItems.back()->index : _visibleItems.front()->index;
    int counted = 0;
    int displayed = 0;
    while (forward ? position < count : position >= 0) {
        ++counted;
        if (_scrollerItems[position]->size.y > 0 && ++displayed >= limit) break;
        position += forward ? 1 : -1;
    }
    return counted;
}

void VerticalPooledScrollerBase::UpdateItemsVisibility() {
    // With nothing visible there is no edge to search from, so the whole list is tested.
    if (_visibleItems.empty()) {
        UpdateAllItemsVisibility();
        return;
    }
    // Both bounds are worked out before the loop, because UpdateItemVisibility adds to and removes
    // from `_visibleItems`.
    const int back = ComputeIndexDelta(false);
    const int first = _visibleItems.front()->index;
    const int forward = ComputeIndexDelta(true);
    const int last = std::min(_visibleItems.back()->index + forward,
                              static_cast<int>(_scrollerItems.size()) - 1);
    for (int i = std::max(first - back, 0); i <= last; ++i)
        UpdateItemVisibility(*_scrollerItems[i]);
    SortVisibleItems();
}

// An instance sits in one of the two pool maps at a time, so the sum counts none twice.
size_t VerticalPooledScrollerBase::InstanceCount() const {
    size_t count = 0;
    for (const auto& [key, pool] : _instantiatedPools) count += pool.size();
    for (const auto& [key, pool] : _availablePools) count += pool.size();
    return count;
}

// ---- Scrolling ------------------------------------------------------------------------------

void VerticalPooledScrollerBase::RegisterScroll() {
    if (!_scrollRect) return;
    // Removing first keeps a repeated call from subscribing twice, which would run OnScroll twice
    // per change.
    UnRegisterScroll();
    _scrollRect->onValueChanged.Add(this, &VerticalPooledScrollerBase::OnScroll);
}

void VerticalPooledScrollerBase::UnRegisterScroll() {
    if (_scrollRect)
        _scrollRect->onValueChanged.Remove({this, &VerticalPooledScrollerBase::OnScroll});
}

void VerticalPooledScrollerBase::OnScroll(glm::vec2) {
    // The event's argument is ignored; the offset is read from the content, and it must be current
    // before rows are tested against it.
    ComputeCurrentScrollPos();
    UpdateItemsVisibility();
    scrollEvent.Invoke();
}

void VerticalPooledScrollerBase::ComputeCurrentScrollPos() {
    ComputeCurrentScrollPos(Content().AnchoredPosition().y);
}

void VerticalPooledScrollerBase::ComputeCurrentScrollPos(float scrollOffset) {
    _currentScrollPos.x = Content().AnchoredPosition().x;
    // In reverse the offset is moved by the view's height: a view of 100 with the content at -300
    // gives -200, the edge IsVisible measures from.
    _currentScrollPos.y = _reverse ? ViewportHeight() + scrollOffset : scrollOffset;
}

void VerticalPooledScrollerBase::SetIsInteractable(bool interactable) {
    _isInteractable = interactable;
    // Without a viewport just the flag is stored; no image is there to switch.
    if (!_scrollRect || !_scrollRect->viewport) return;
    if (auto* image = _scrollRect->viewport->GetSceneObject().GetComponent<engine::ui::Image>())
        image->SetRaycastTarget(interactable);
}

void VerticalPooledScrollerBase::GoToItem(int index, float itemScrollCoef, float viewportScrollCoef,
                                          bool animated,
                                          const AnimatedScrollParam* animatedScrollParam) {
    if (index < 0 || index >= static_cast<int>(_scrollerItems.size())) return;
    // Ends any movement left from a drag, which would otherwise carry the content away from the
    // target.
    _scrollRect->StopMovement();
    const ScrollerItemBase& row = *_scrollerItems[index];
    const float p = row.pos.y;
    const float h = row.size.y;
    const float v = ViewportHeight();
    const float c = ContentHeight();
    float t = 0;
    if (!_reverse) {
        // Brings the point `itemScrollCoef` down the row to the point `viewportScrollCoef` down
        // the view. For y -300, height 100, view 400 and both at 0.5: 300 + 50 - 200 = 150. With a
        // content height of 1000 the upper limit is 600.
        t = -p + itemScrollCoef * h - viewportScrollCoef * v;
        if (t < 0) {
            t = 0;
        } else if (t > c - v) {
            t = c - v;
        }
    } else {
        // Offsets are negative in reverse and so is the content height, so the range runs from `c`
        // to `-v`: with content -300 and a view of 100, from -300 to -100.
        t = (1 - itemScrollCoef) * h - p - viewportScrollCoef * v;
        if (t < c) {
            t = c;
        } else if (t > -v) {
            t = -v;
        }
    }
    RectTransform& content = Content();
    if (animated) {
        StartLerpToItem({content.AnchoredPosition().x, t}, animatedScrollParam);
        return;
    }
    content.SetAnchoredPosition({content.AnchoredPosition().x, t});
    ComputeCurrentScrollPos(t);
    // A jump can land far from the rows shown so far, beyond the reach of the search near the
    // visible ones, so the whole list is tested.
    UpdateAllItemsVisibility();
    scrollEvent.Invoke();
}

void VerticalPooledScrollerBase::RecomputeAndGoToItem(int index, float itemScrollCoef) {
    if (index < 0 || index >= static_cast<int>(_scrollerItems.size())) return;
    // GoToItem aims by the stored position and size, so these are refreshed first. The index is
    // checked before, so a bad one changes nothing.
    RecomputeAllItemsPos();
    GoToItem(index, itemScrollCoef, 0.5f, false);
}

void VerticalPooledScrollerBase::StartLerpToItem(glm::vec2 target,
                                                 const AnimatedScrollParam* parameters) {
    LerpRoutine(target, parameters ? *parameters : _defaultAnimatedScrollParam);
}

// The parameters are copied into the coroutine's frame, as the caller's object may be gone before
// the glide ends.
engine::Routine VerticalPooledScrollerBase::LerpRoutine(glm::vec2 target,
                                                        AnimatedScrollParam parameters) {
    _isAutoScrolling = true;
    // Dragging is off during the glide so that the user and the routine do not both move the
    // content. Both exits, the end below and OnDisable, turn it back on.
    _scrollRect->vertical = false;
    RectTransform& content = Content();
    glm::vec2 tracked = content.AnchoredPosition();
    const float d0 = std::abs(target.y - tracked.y);
    float d = d0;
    const float sign = target.y > tracked.y ? 1.f : -1.f;
    while (d > LERP_MIN_DISTANCE) {
        // The curve is read at the share of the way covered, from 0 towards 1, and scales the
        // speed. It has to be above 0 at 0, or the first step moves nothing and the distance never
        // shrinks.
        const float eased = parameters.lerpToStepCurve.Evaluate(1 - std::abs(d / d0));
        // A step covers at most half of what is left, so a long frame cannot overshoot: with 100
        // to go it moves 50 at most, then 25.
        const float step = std::min(
            parameters.speed * static_cast<float>(engine::Clock::DeltaTime()) * eased, d * 0.5f);
        // Steps are added to wherever the content is now, while `tracked` counts just the glide's
        // own progress. Something else moving the content meanwhile does not change when the loop
        // ends.
        const glm::vec2 at = content.AnchoredPosition();
        content.SetAnchoredPosition({at.x, at.y + sign * step});
        tracked.y += sign * step;
        d = std::abs(target.y - tracked.y);
        co_await engine::NextFrame{};
    }
    // Closes the last gap, up to LERP_MIN_DISTANCE, exactly.
    content.SetAnchoredPosition(target);
    _scrollRect->vertical = true;
    _isAutoScrolling = false;
    // Called after the flags are restored, so the callback may start another glide without this
    // one undoing its settings.
    if (parameters.onCompleteScroll) parameters.onCompleteScroll();
}

// Instances go back to the free pools rather than being destroyed, so filling the list again
// reuses them.
void VerticalPooledScrollerBase::ClearAllInstances() {
    for (ScrollerItemBase* row : _visibleItems)
        if (row->instance) DisposeScrollerItem(*row);
    _visibleItems.clear();
}

void VerticalPooledScrollerBase::ClearAllData() {
    // Must run before the rows are cleared, since `_visibleItems` points into them.
    ClearAllInstances();
    _size = 0;
    _scrollerItems.clear();
}

REGISTER_TYPE(VerticalPooledScrollerBase::AnimatedScrollParam) {
    using A = VerticalPooledScrollerBase::AnimatedScrollParam;
    // The registered name leaves out the `Base` of the C++ class, so it has to be given by hand.
    type.FullName("Game.Ui.VerticalPooledScroller.AnimatedScrollParam");
    // `onCompleteScroll` is not registered; it is a callback that code supplies.
    type.Field("speed", &A::speed);
    type.Field("lerpToStepCurve", &A::lerpToStepCurve);
}

REGISTER_TYPE(VerticalPooledScrollerBase, engine::Behaviour) {
    using V = VerticalPooledScrollerBase;
    // Optional: registering, disabling and the height queries cope without a scroll view, but
    // adding rows needs one.
    type.Field("_scrollRect", &V::_scrollRect, engine::Optional);
    type.Field("_reverse", &V::_reverse);
    type.Field("_autoRegisterToScroll", &V::_autoRegisterToScroll);
    type.Field("_defaultAnimatedScrollParam", &V::_defaultAnimatedScrollParam);
    type.Field("sizeMargin", &V::sizeMargin);
}

}  // namespace game::ui
