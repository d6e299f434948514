#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class RectTransform;
class ScrollView;
}  // namespace engine::ui

namespace game::ui {

class IScrollableElement;

/// One row of a pooled list: where it lies, how big it is and the UI object it borrows while it
/// is shown. `pos` is the anchored position of the row's top edge in the content.
struct ScrollerItemBase {
    virtual ~ScrollerItemBase() = default;

    engine::Ref<engine::ui::RectTransform> template_;  // the pool key
    glm::vec2 pos{0, 0};
    glm::vec2 size{0, 0};
    engine::Ref<engine::ui::RectTransform> instance;
    int index = 0;
    std::shared_ptr<IScrollableElement> element;
    int _namedIndex = -1;  // the index the instance was last named after
};

/// A row of element type E.
template <class E>
struct ScrollerItem : ScrollerItemBase {
    std::shared_ptr<E> scrollableElement;
};

/// What a pooled list needs of a row description, whatever its item type.
class IScrollableElement {
public:
    virtual ~IScrollableElement() = default;
    /// The template rows are made from; rows sharing it share a pool.
    virtual engine::ui::RectTransform& Template() const = 0;
    /// Hidden instances made in advance the first time the template is seen.
    virtual int ItemsPerPool() const = 0;
    /// Width and height in canvas units.
    virtual glm::vec2 Size() const = 0;
    virtual engine::ui::RectTransform& Instantiate(engine::ui::RectTransform& parent) = 0;
    virtual void NotifyVisibility(ScrollerItemBase& item, int position, bool visible) = 0;
};

/// The row interface that the lists implement, told its own item type I: it fills an instance
/// when the row shows and lets go of it when the row leaves.
template <class I>
class GenericIVerticalScrollableElement : public IScrollableElement {
public:
    /// After the instance was attached to `item`, at list position `position`.
    virtual void OnBecameVisible(I& item, int position) = 0;
    /// Before the instance is taken back.
    virtual void OnBecameNotVisible(I& item, int position) = 0;

private:
    void NotifyVisibility(ScrollerItemBase& item, int position, bool visible) final {
        if (visible) {
            OnBecameVisible(static_cast<I&>(item), position);
        } else {
            OnBecameNotVisible(static_cast<I&>(item), position);
        }
    }
};

/// A virtualised vertical list over the engine's scroll view: one light entry per row, laid out
/// by the rows' heights, and a pooled UI object per row only while the row lies in the viewport
/// plus `sizeMargin`. Rows stack down from the top, or up from the bottom in reverse mode. Moving
/// to a row is instant or animated; a glide keeps user scrolling off until it ends. Scrolling only
/// looks at a window of rows around the shown ones and allocates nothing once the pools have
/// grown. A top-down list tests only a row's top edge, so `sizeMargin` should be at least the
/// tallest row. Main thread only.
class VerticalPooledScrollerBase : public engine::Behaviour {
public:
    struct AnimatedScrollParam {
        float speed = 20000;  // canvas units per second
        engine::animation::AnimationCurve lerpToStepCurve;
        std::function<void()> onCompleteScroll;
    };

    static constexpr float LERP_MIN_DISTANCE = 1.0f;

    void RemoveRange(int from, int length);
    void RecomputeAllItemsPos();
    void RecomputeItemPos(ScrollerItemBase& item, glm::vec2 size);
    void UpdateAllItemsVisibility();
    void UpdateItemsVisibility();
    bool IsVisible(const ScrollerItemBase& item) const { return IsVisible(item, sizeMargin); }
    bool IsVisible(const ScrollerItemBase& item, float margin) const;
    /// Brings the point at `itemScrollCoef` of the row's height to `viewportScrollCoef` of the
    /// viewport's height, at once or gliding; out-of-range indices do nothing.
    void GoToItem(int index, float itemScrollCoef, float viewportScrollCoef, bool animated,
                  const AnimatedScrollParam* animatedScrollParam = nullptr);
    void RecomputeAndGoToItem(int index, float itemScrollCoef);
    void StartLerpToItem(glm::vec2 target, const AnimatedScrollParam* parameters);
    void ClearAllInstances();
    void ClearAllData();
    void RegisterScroll();
    void UnRegisterScroll();
    void OnScroll(glm::vec2 scrollValue);
    void ComputeCurrentScrollPos();
    void ComputeCurrentScrollPos(float scrollOffset);

    float ViewportHeight() const;
    float ContentHeight() const;
    engine::ui::ScrollView* ScrollRect() const { return _scrollRect.Get(); }
    bool IsInteractable() const { return _isInteractable; }
    void SetIsInteractable(bool interactable);
    bool IsAutoScrolling() const { return _isAutoScrolling; }
    glm::vec2 CurrentScrollPos() const { return _currentScrollPos; }
    const std::vector<ScrollerItemBase*>& VisibleItems() const { return _visibleItems; }
    /// Every row, in list order.
    const std::vector<std::shared_ptr<ScrollerItemBase>>& ScrollerItems() const {
        return _scrollerItems;
    }
    size_t ItemCount() const { return _scrollerItems.size(); }
    ScrollerItemBase& ItemAt(size_t position) const { return *_scrollerItems[position]; }
    /// Instances made so far, shown or parked, for every template.
    size_t InstanceCount() const;

    /// Fires whenever the list has moved, by scrolling or by a jump.
    engine::Signal<> scrollEvent;
    engine::Ref<engine::ui::ScrollView> _scrollRect;
    bool _reverse = false;
    bool _autoRegisterToScroll = true;
    AnimatedScrollParam _defaultAnimatedScrollParam;
    float sizeMargin = 100;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Adds a made row; `index` -1 appends. Throws for another negative index or one past the
    /// end, leaving the running total as it was.
    void AddRow(std::shared_ptr<ScrollerItemBase> row, int index);

    std::vector<std::shared_ptr<ScrollerItemBase>> _scrollerItems;

private:
    REFLECT(VerticalPooledScrollerBase);
    using Pool = std::vector<engine::Ref<engine::ui::RectTransform>>;

    engine::ui::RectTransform& Content() const;
    glm::vec2 RowPos(float height) const;
    void Grow(float height);
    void UpdateItemVisibility(ScrollerItemBase& item);
    engine::ui::RectTransform& InstantiateItem(ScrollerItemBase& item, glm::vec2 position);
    void DisposeScrollerItem(ScrollerItemBase& item);
    static void SetItemInvisible(engine::ui::RectTransform& instance);
    int ComputeIndexDelta(bool forward) const;
    void SortVisibleItems();
    void EnsurePools(const IScrollableElement& element);
    engine::Routine LerpRoutine(glm::vec2 target, AnimatedScrollParam parameters);

    float _size = 0;
    glm::vec2 _currentScrollPos{0, 0};
    std::unordered_map<const engine::ui::RectTransform*, Pool> _instantiatedPools;
    std::unordered_map<const engine::ui::RectTransform*, Pool> _availablePools;
    std::vector<ScrollerItemBase*> _visibleItems;
    bool _isAutoScrolling = false;
    bool _isInteractable = true;
};

/// The pooled list over element type E (a `GenericIVerticalScrollableElement<I>`) and row type
/// I (a `ScrollerItem<E>`); each list of the game fixes the two.
template <class E, class I>
class VerticalPooledScroller : public VerticalPooledScrollerBase {
public:
    /// The new row, at `index` or at the end for -1. A row inserted before the end takes the
    /// position an appended one would; follow insertions with a layout and a visibility pass.
    I& AddItem(std::shared_ptr<E> element, int index = -1) {
        auto row = std::make_shared<I>();
        row->scrollableElement = element;
        row->element = std::move(element);
        I& added = *row;
        AddRow(std::move(row), index);
        return added;
    }
    I& InsertItem(std::shared_ptr<E> element, int index) {
        return AddItem(std::move(element), index);
    }
    I& Item(size_t position) const { return static_cast<I&>(ItemAt(position)); }
};


}  // namespace game::ui
