#pragma once

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/object/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace game::ui {

enum class SortOrder : int { ASC = 0, DESC = 1 };

inline const char* SortOrderName(SortOrder order) {
    return order == SortOrder::ASC ? "ASC" : "DESC";
}

/// A sort mode of a card grid, as a screen's sort button cycles through them.
class ISorter {
public:
    virtual ~ISorter() = default;
    /// The animated sort; the caller runs the routine and waits while `IsSorting`.
    virtual engine::Routine Sort() = 0;
    virtual const std::string& LocalizedSortName() = 0;
};

/// The text form of an item, which names its card while cards move: the item's own id for the
/// game's records, found by argument-dependent look-up.
template <class T>
std::string SorterItemName(const std::shared_ptr<T>& item);

/// Sorts one grid of item cards: from the order given to `Init` every time, it puts the items
/// in the subclass's order, drops those a filter rule excludes, regroups them by split rules,
/// orders each group by the sub-sort comparisons, and lays the cards out at once or animated.
/// Items are shared records (`std::shared_ptr`); a screen may share one card map between all
/// its grids. The sorter is shared too, so that its routine keeps it while it runs. Main thread
/// only.
template <class T>
class ItemUISorter : public ISorter, public std::enable_shared_from_this<ItemUISorter<T>> {
public:
    using Item = std::shared_ptr<T>;
    using Predicate = std::function<bool(const Item&)>;
    /// Below zero puts a first, above zero b, zero is a tie.
    using Comparison = std::function<int(const Item&, const Item&)>;
    using CardMap = std::map<Item, engine::Ref<engine::ui::RectTransform>>;

    static constexpr const char* SORTING_TYPE = "sort_type";
    static constexpr const char* SORTING_ORDER = "sort_order";

    ItemUISorter(engine::Transform& itemsContainer, SortOrder sortOrder,
                 std::optional<std::vector<Predicate>> splitRules = std::nullopt,
                 std::optional<std::vector<Comparison>> subSorting = std::nullopt,
                 std::optional<std::vector<Predicate>> filterRules = std::nullopt)
        : _sortOrder(sortOrder),
          _itemsContainer(&itemsContainer),
          _centeredGridLayoutGroup(
              itemsContainer.GetSceneObject().GetComponent<engine::ui::GridLayoutGroup>()),
          _splitRules(std::move(splitRules)),
          _subSorting(std::move(subSorting)),
          _filterRules(std::move(filterRules)) {}

    /// Keeps `list` (the caller's, written back by animated sorts), copies of it and the cards.
    void Init(std::vector<Item>& list, std::shared_ptr<CardMap> elementsRectTransforms) {
        _initialListRef = &list;
        _initialList = list;
        _currentList = list;
        _elementsRectTransforms = std::move(elementsRectTransforms);
    }

    /// Translated on its first read and kept.
    const std::string& LocalizedSortName() override {
        if (!_localizedSortName) _localizedSortName = lazyLocalizedSortName();
        return *_localizedSortName;
    }
    std::map<std::string, std::any> AnalyticsParam() const { return analyticsParam; }
    const std::vector<Item>& CurrentList() const { return _currentList; }
    bool IsSorting() const { return _isSorting; }

    engine::Routine Sort() override { return SortRoutine(); }

    virtual void InstantSort() {
        const SortingFlag sorting(*this);
        _currentList = _initialList;
        SortList();
        SetGridEnabled(false);
        for (size_t i = 0; i < _currentList.size(); ++i)
            CardOf(_currentList[i]).SetSiblingIndex(int(i));
        for (const auto& [item, card] : *_elementsRectTransforms) {
            if (!card || !Contains(_initialList, item)) continue;
            const bool shown = Contains(_currentList, item);
            card->GetSceneObject().SetActive(shown);
            const float scale = shown ? 1.f : 0.f;
            card->SetLocalScale({scale, scale, scale});
        }
    }

    /// Drops every item for which any rule holds; false without rules.
    bool TryFilterList(std::vector<Item>& list) const {
        if (!_filterRules || _filterRules->empty()) return false;
        for (const Predicate& rule : *_filterRules) std::erase_if(list, rule);
        return true;
    }

    /// Regroups by the first split rule each item matches, the rest last, each group
    /// sub-sorted; false, and no sub-sort, without rules.
    bool TrySplitList(std::vector<Item>& list) const {
        if (!_splitRules || _splitRules->empty()) return false;
        std::vector<std::vector<Item>> groups;
        for (const Predicate& rule : *_splitRules) {
            std::vector<Item> group;
            std::copy_if(list.begin(), list.end(), std::back_inserter(group), rule);
            if (group.empty()) continue;
            std::erase_if(list, rule);
            groups.push_back(std::move(group));
        }
        if (!list.empty()) groups.push_back(list);
        list.clear();
        for (std::vector<Item>& group : groups) {
            TrySubSort(group);
            list.insert(list.end(), group.begin(), group.end());
        }
        return true;
    }

    /// Each comparison re-sorts the whole group, reversed after it for `DESC`.
    void TrySubSort(std::vector<Item>& group) const {
        if (!_subSorting) return;
        for (const Comparison& comparison : *_subSorting) {
            SortWith(group, comparison);
            if (_sortOrder == SortOrder::DESC) std::reverse(group.begin(), group.end());
        }
    }

    float animationDuration = 0.2f;
    float contentMinHeight = 0;
    std::map<std::string, std::any> analyticsParam;
    int nbElementsPerLine = 4;

protected:
    /// Puts `_currentList` (a fresh copy of the `Init` order) in this sort's order, then calls
    /// `TryFilterList` and `TrySplitList` on it.
    virtual void SortList() = 0;

    /// Moves the cards from `previousList`'s layout to `newList`'s.
    virtual engine::Routine AnimateSort(std::vector<Item> previousList, std::vector<Item> newList,
                                        engine::Ref<engine::ui::LayoutElement> layoutElement) {
        co_await AnimateMove(std::move(previousList), std::move(newList));
    }

    /// Routines of a shared sorter keep it while they run.
    engine::Routine AnimateMove(std::vector<Item> previousList, std::vector<Item> newList) {
        ItemUISorter* self = this;
        std::map<const engine::ui::RectTransform*, glm::vec3> places;
        for (const auto& [item, card] : *self->_elementsRectTransforms) {
            if (!card) continue;
            card->GetSceneObject().SetName(SorterItemName(item));
            places[card.Get()] = card->Position();
        }
        const float duration = self->animationDuration;
        for (const auto& [item, card] : *self->_elementsRectTransforms) {
            if (!card) continue;
            const int newIndex = IndexOf(newList, item);
            const int previousIndex = IndexOf(previousList, item);
            if (newIndex < 0 && previousIndex < 0) continue;
            engine::Transform& transform = *card;
            if (newIndex < 0) {
                engine::SceneObject* object = &card->GetSceneObject();
                engine::animation::Sequence::Create(*object)
                    .Append(engine::animation::Tweens::LocalScale(transform, {0, 0, 0}, duration))
                    .OnComplete({object, engine::CallbackKey(object),
                                 [object] { object->SetActive(false); }});
                continue;
            }
            glm::vec3 to = places[card.Get()];
            if (newIndex < static_cast<int>(previousList.size())) {
                const auto slot = self->_elementsRectTransforms->find(previousList[newIndex]);
                if (slot != self->_elementsRectTransforms->end() && slot->second)
                    to = places[slot->second.Get()];
            }
            auto sequence = engine::animation::Sequence::Create(card->GetSceneObject());
            sequence.Append(engine::animation::Tweens::Move(transform, to, duration));
            if (previousIndex < 0) {
                card->GetSceneObject().SetActive(true);
                sequence.Join(
                    engine::animation::Tweens::LocalScale(transform, {1, 1, 1}, duration));
            }
        }
        co_await engine::WaitSeconds(std::chrono::duration<double>(duration));
        for (size_t i = 0; i < newList.size(); ++i) CardOf(newList[i]).SetSiblingIndex(int(i));
    }

    /// Shrinks the old cards, resizes the container to the new rows and grows the new cards.
    engine::Routine AnimateFadeInOut(std::vector<Item> previousList, std::vector<Item> newList,
                                     engine::Ref<engine::ui::LayoutElement> layoutElement) {
        ItemUISorter* self = this;
        const float half = self->animationDuration * 0.5f;
        for (const auto& [item, card] : *self->_elementsRectTransforms) {
            if (!card || !Contains(previousList, item)) continue;
            engine::SceneObject* object = &card->GetSceneObject();
            const bool stays = Contains(self->_currentList, item);
            engine::animation::Sequence::Create(*object)
                .Append(engine::animation::Tweens::LocalScale(*card, {0, 0, 0}, half))
                .OnComplete({object, engine::CallbackKey(object), [object, stays] {
                                 if (!stays) object->SetActive(false);
                             }});
        }
        const int count = static_cast<int>(newList.size());
        const int perLine = std::max(self->nbElementsPerLine, 1);
        const int rows = count / perLine + (count % perLine != 0 ? 1 : 0);
        float target = self->contentMinHeight;
        if (rows > 0 && self->_centeredGridLayoutGroup) {
            const auto& grid = *self->_centeredGridLayoutGroup;
            target = std::round(grid.Padding().z) + grid.CellSize().y * float(rows) +
                     grid.Spacing().y * float(rows - 1) + std::round(grid.Padding().w);
        }
        const bool resize = layoutElement && target != layoutElement->MinHeight();
        if (resize) {
            engine::ui::LayoutElement* element = layoutElement.Get();
            engine::animation::Sequence::Create(*element).Append(engine::animation::Tweens::Float(
                [element] { return element->MinHeight(); },
                [element](float height) { element->SetMinHeight(height); }, target, half));
        }
        if (!resize) {
            co_await engine::WaitSeconds(std::chrono::duration<double>(half));
        } else {
            // The min-height setter queues the parent's layout each frame it changes.
            for (double elapsed = 0; elapsed < half; elapsed += engine::Clock::DeltaTime())
                co_await engine::NextFrame{};
        }
        for (const auto& [item, card] : *self->_elementsRectTransforms) {
            if (!card || !Contains(self->_currentList, item)) continue;
            card->GetSceneObject().SetActive(true);
            card->SetLocalScale({0, 0, 1});
            auto grow = engine::animation::Tweens::LocalScale(*card, {1, 1, 1}, half);
            grow.SetEase(engine::animation::Ease::OutBack);
            engine::animation::Sequence::Create(card->GetSceneObject()).Append(std::move(grow));
        }
        for (size_t i = 0; i < newList.size(); ++i) CardOf(newList[i]).SetSiblingIndex(int(i));
    }

    static void SortWith(std::vector<Item>& list, const Comparison& comparison) {
        engine::StableSort(
            list, [&comparison](const Item& a, const Item& b) { return comparison(a, b); });
    }
    static bool Contains(const std::vector<Item>& list, const Item& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    static int IndexOf(const std::vector<Item>& list, const Item& item) {
        const auto found = std::find(list.begin(), list.end(), item);
        return found == list.end() ? -1 : static_cast<int>(found - list.begin());
    }
    engine::ui::RectTransform& CardOf(const Item& item) const {
        return *_elementsRectTransforms->at(item);
    }
    engine::ui::GridLayoutGroup* Grid() const { return _centeredGridLayoutGroup.Get(); }
    void SetGridEnabled(bool enabled) {
        if (_centeredGridLayoutGroup) _centeredGridLayoutGroup->SetEnabled(enabled);
    }

    std::vector<Item> _initialList;
    std::vector<Item>* _initialListRef = nullptr;
    std::vector<Item> _currentList;
    SortOrder _sortOrder;
    engine::Ref<engine::Transform> _itemsContainer;
    std::function<std::string()> lazyLocalizedSortName = [] { return std::string(); };
    engine::Ref<engine::ui::GridLayoutGroup> _centeredGridLayoutGroup;
    std::optional<std::vector<Predicate>> _splitRules;
    std::optional<std::vector<Comparison>> _subSorting;
    std::optional<std::vector<Predicate>> _filterRules;
    std::shared_ptr<CardMap> _elementsRectTransforms = std::make_shared<CardMap>();

private:
    /// Clears the flag, enables the grid and removes the size keeper however a sort ends:
    /// finished, failed or stopped part-way.
    struct SortingFlag {
        explicit SortingFlag(ItemUISorter& sorter) : sorter(sorter) { sorter._isSorting = true; }
        ~SortingFlag() {
            sorter.SetGridEnabled(true);
            if (keeper) engine::Object::Destroy(keeper.Get());
            sorter._isSorting = false;
        }
        ItemUISorter& sorter;
        engine::Ref<engine::ui::LayoutElement> keeper;
    };

    engine::Routine SortRoutine() {
        ItemUISorter* self = this;
        SortingFlag sorting(*self);
        std::vector<Item> previousList = *self->_initialListRef;
        self->_currentList = self->_initialList;
        self->SortList();
        auto& container = static_cast<engine::ui::RectTransform&>(*self->_itemsContainer);
        auto& keeper = container.GetSceneObject().AddComponent<engine::ui::LayoutElement>();
        keeper.SetMinHeight(container.SizeDelta().y);
        sorting.keeper = &keeper;
        self->SetGridEnabled(false);
        co_await self->AnimateSort(std::move(previousList), self->_currentList, &keeper);
        *self->_initialListRef = self->_currentList;
    }

    std::optional<std::string> _localizedSortName;
    bool _isSorting = false;
};

}  // namespace game::ui
