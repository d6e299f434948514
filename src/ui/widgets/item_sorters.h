/*
 * Two ready-made orders for the card grid sorter: one groups items by rarity, the other follows a
 * comparison its subclass supplies. Both plug into the base through SortList, which gets a fresh
 * copy of the initial items, orders it, then filters and splits it. The rarity sorter keeps the
 * base's animation, in which cards move to their new places. The category sorter replaces it with
 * a fade and also looks after an empty-state text and the grid's cell size.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "inventory/rarity/rarity.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/item_ui_sorter.h"

namespace engine {
class SceneObject;
}

namespace game::ui {

/// Groups the cards by rarity, the rarities in order (reversed for `DESC`), and inside a group
/// by the items' own comparison in both orders. T is an `IRarityItem`.
template <class T>
class RarityItemSorter : public ItemUISorter<T> {
public:
    using Base = ItemUISorter<T>;
    static constexpr const char* RARITY_TYPE = "rarity";

    RarityItemSorter(engine::Transform& itemsContainer, SortOrder sortOrder,
                     std::optional<std::vector<typename Base::Predicate>> splitRules = {},
                     std::optional<std::vector<typename Base::Comparison>> subSorting = {},
                     std::optional<std::vector<typename Base::Predicate>> filterRules = {})
        : Base(itemsContainer, sortOrder, std::move(splitRules), std::move(subSorting),
               std::move(filterRules)) {
        // Captures the order by value and not the sorter itself. It runs on the first read of the
        // sort name, and the base keeps that result.
        this->lazyLocalizedSortName = [sortOrder] {
            return uiflow::Localize::Translate(sortOrder != SortOrder::ASC ? "SORT_RARITY_DESC"
                                                                           : "SORT_RARITY_ASC");
        };
        // Wrapped in std::string because the map holds std::any: a bare literal would be stored as
        // a const char* and a read as std::string would fail.
        this->analyticsParam[Base::SORTING_TYPE] = std::string(RARITY_TYPE);
        this->analyticsParam[Base::SORTING_ORDER] = std::string(SortOrderName(sortOrder));
    }

    /// The distinct rarities of the current list (equal by sort order), in this sort's order.
    std::vector<const Rarity*> GetSortedRarityList() const {
        // Read from _currentList, so the answer depends on when it is asked: inside SortList it
        // covers all items, after a sort only those the filter left, and before Init it is empty.
        std::vector<const Rarity*> rarities;
        for (const auto& item : this->_currentList) {
            const Rarity* rarity = item->RarityLink();
            const bool known = std::any_of(rarities.begin(), rarities.end(),
                                           [rarity](const Rarity* r) { return Same(r, rarity); });
            if (!known) rarities.push_back(rarity);
        }
        const bool descending = this->_sortOrder == SortOrder::DESC;
        // Descending swaps the arguments instead of reversing the result, so rarities that tie
        // keep the order they were first met in both directions.
        engine::StableSort(rarities, [descending](const Rarity* a, const Rarity* b) {
            return descending ? CompareRarities(b, a) : CompareRarities(a, b);
        });
        return rarities;
    }

protected:
    void SortList() override {
        const std::vector<const Rarity*> rarities = GetSortedRarityList();
        // Item order has to be settled before the grouping, which scans this list front to back
        // and so carries the order into each group.
        this->SortWith(this->_currentList,
                       [](const typename Base::Item& a, const typename Base::Item& b) {
                           return a->CompareTo(b.get());
                       });
        std::vector<typename Base::Item> grouped;
        grouped.reserve(this->_currentList.size());
        // One pass over the items per rarity. Items sorted as a (rare), b (common), c (rare)
        // become b, a, c when common comes first, and a, c, b for DESC.
        for (const Rarity* rarity : rarities) {
            for (const auto& item : this->_currentList)
                if (Same(item->RarityLink(), rarity)) grouped.push_back(item);
        }
        this->_currentList = std::move(grouped);
        // Filtering and splitting come last and keep the relative order of what remains, so the
        // rarity order survives inside each split group unless a sub-sort changes it.
        this->TryFilterList(this->_currentList);
        this->TrySplitList(this->_currentList);
    }

private:
    // Null matches only null, so items without a rarity form a group of their own.
    static bool Same(const Rarity* a, const Rarity* b) {
        if (!a || !b) return a == b;
        return a->Equals(b) || Rarity::Same(a, b);
    }
    // A null a goes before any rarity and ties with another null.
    static int CompareRarities(const Rarity* a, const Rarity* b) {
        if (!a) return b ? -1 : 0;
        return a->CompareTo(b);
    }
};

/// What a collection category sorter needs of its category's header: the grid container and the
/// text shown when the filter leaves the category empty.
struct CollectionCategoryHeader {
    // Must be set: the constructor dereferences it to build the base, before the header is moved
    // into its member.
    engine::Ref<engine::Transform> holder;
    // May be empty; the sorters then skip everything about the text.
    engine::Ref<engine::SceneObject> emptyText;
    /// Shows the owned-filter text when true, the not-owned text when false.
    std::function<void(bool ownedFilter)> SetEmptyText;
};

/// Orders one collection category by a fixed comparison, shows the header's empty text while
/// the filter leaves it empty (with the grid's cells made wide and low meanwhile), and animates
/// changes by fading the cards out and in.
template <class T>
class ACollectionCategorySorter : public ItemUISorter<T> {
public:
    using Base = ItemUISorter<T>;
    static constexpr const char* FILTER_NAME = "filter_name";
    static constexpr const char* FILTER_VALUE = "filter_value";
    static constexpr const char* FILTER_NAME_OWNERSHIP = "ownership";

    /// `header` comes from the category's header component (`ItemUnlockCategoryUI::SorterHeader`
    /// for the gadgets), so that these sorters stay apart from any one collection.
    ACollectionCategorySorter(bool ownedFilter, std::string localizeNameKey,
                              CollectionCategoryHeader header, SortOrder sortOrder,
                              std::optional<std::vector<typename Base::Predicate>> splitRules = {},
                              std::optional<std::vector<typename Base::Comparison>> subSorting = {},
                              std::optional<std::vector<typename Base::Predicate>> filterRules = {})
        : Base(*header.holder, sortOrder, std::move(splitRules), std::move(subSorting),
               std::move(filterRules)),
          _unlockCategoryUI(std::move(header)),
          _ownedFilter(ownedFilter) {
        this->lazyLocalizedSortName = [localizeNameKey] {
            return uiflow::Localize::Translate(localizeNameKey);
        };
        // Reports the localization key, not the translated text, so the value is the same in every
        // language.
        this->analyticsParam[FILTER_VALUE] = localizeNameKey;
        // Taken at construction, before SetCellSize changes the grid. In an 840 wide container the
        // empty cell is 840 by 50. The minimum height of one normal cell is what the fade
        // animation resizes to when no rows are left. Without a grid the member defaults stay.
        if (engine::ui::GridLayoutGroup* grid = this->Grid()) {
            _defaultCellSize = grid->CellSize();
            const auto& rect = static_cast<const engine::ui::RectTransform&>(grid->GetTransform());
            _emptyCellSize = {rect.GetRect().width, 50};
            this->contentMinHeight = _defaultCellSize.y;
        }
        this->animationDuration = 0.3f;
    }

    /// The category comparison: below zero puts a first.
    virtual int Sort(const typename Base::Item& a, const typename Base::Item& b) = 0;
    // The two-argument Sort hides the base's routine of the same name, so it is declared again
    // here and forwarded.
    engine::Routine Sort() override { return Base::Sort(); }

    void InstantSort() override {
        Base::InstantSort();
        // Known only after the base has run, since that is where the filter empties the list.
        const bool empty = this->_currentList.empty();
        SetCellSize(empty);
        engine::SceneObject* text = EmptyText();
        if (!text) return;
        text->SetActive(false);
        if (!empty) return;
        if (_unlockCategoryUI.SetEmptyText) _unlockCategoryUI.SetEmptyText(_ownedFilter);
        // An earlier animated sort may have shrunk the text to zero, so the scale is restored
        // before it is shown.
        text->GetTransform().SetLocalScale({1, 1, 1});
        text->SetActive(true);
    }

protected:
    void SortList() override {
        // The sort order plays no part in this comparison; it only reverses the sub-sorted groups
        // in TrySubSort.
        this->SortWith(this->_currentList,
                       [this](const typename Base::Item& a, const typename Base::Item& b) {
                           return Sort(a, b);
                       });
        this->TryFilterList(this->_currentList);
        this->TrySplitList(this->_currentList);
    }

    engine::Routine AnimateSort(std::vector<typename Base::Item> previousList,
                                std::vector<typename Base::Item> newList,
                                engine::Ref<engine::ui::LayoutElement> layoutElement) override {
        const float half = this->animationDuration * 0.5f;
        // Noted now because newList is moved into the fade below and can't be asked afterwards.
        const bool empty = newList.empty();
        engine::SceneObject* text = EmptyText();
        // The shrink is not awaited: it runs beside the old cards' shrink, which takes the same
        // half duration.
        if (text && text->ActiveSelf() && !empty) {
            engine::animation::Sequence::Create(*text)
                .Append(
                    engine::animation::Tweens::LocalScale(text->GetTransform(), {0, 0, 0}, half))
                .OnComplete({text, engine::CallbackKey(text), [text] { text->SetActive(false); }});
        }
        // Has to precede the fade, which works out the container height from the cell size. Nine
        // cards at four a line make three rows: 600 for cells 200 high, before padding and
        // spacing, but 150 if the empty height of 50 were still set.
        SetCellSize(empty);
        co_await this->AnimateFadeInOut(std::move(previousList), std::move(newList), layoutElement);
        // Looked up again rather than carried across the wait.
        text = EmptyText();
        if (empty && text && !text->ActiveSelf()) {
            if (_unlockCategoryUI.SetEmptyText) _unlockCategoryUI.SetEmptyText(_ownedFilter);
            text->SetActive(true);
            auto grow =
                engine::animation::Tweens::LocalScale(text->GetTransform(), {1, 1, 1}, half);
            // The growth starts from the scale the text has now, which is zero if the shrink above
            // hid it earlier.
            grow.SetEase(engine::animation::Ease::OutBack);
            // Also not awaited, so the sort can finish and IsSorting turn false while the text is
            // still growing.
            engine::animation::Sequence::Create(*text).Append(std::move(grow));
        }
    }

    CollectionCategoryHeader _unlockCategoryUI;
    bool _ownedFilter;
    glm::vec2 _defaultCellSize{200, 200};
    glm::vec2 _emptyCellSize{0, 50};

private:
    engine::SceneObject* EmptyText() const { return _unlockCategoryUI.emptyText.Get(); }
    void SetCellSize(bool empty) {
        if (engine::ui::GridLayoutGroup* grid = this->Grid())
            grid->SetCellSize(empty ? _emptyCellSize : _defaultCellSize);
    }
};

}  // namespace game::ui
