/*
 * Supplies the orderings for gadget grids: one by level, one that puts unlocked gadgets ahead of
 * locked ones. The comparisons return a negative, zero or positive number, and the constructors
 * also fill in the analytics parameters that describe the sorting.
 */
#include "gadgets/screens/gadget_sorters.h"

#include "ui/flow/localization/localize.h"

namespace game::ui {

template <>
std::string SorterItemName<Equipment>(const std::shared_ptr<Equipment>& item) {
    return item ? item->uniqueStringId() : std::string("null");
}

GadgetLevelUISorter::GadgetLevelUISorter(engine::Transform& itemsContainer, SortOrder sortOrder,
                                         std::optional<std::vector<Predicate>> splitRules,
                                         std::optional<std::vector<Comparison>> subSorting,
                                         std::optional<std::vector<Predicate>> filterRules)
    : GadgetUISorter(itemsContainer, sortOrder, std::move(splitRules), std::move(subSorting),
                     std::move(filterRules)) {
    // The text is looked up when the function is called, not at construction. The order is
    // captured by value, so the function does not depend on the constructor's argument staying
    // alive.
    lazyLocalizedSortName = [sortOrder] {
        return uiflow::Localize::Translate(sortOrder != SortOrder::ASC ? "SORT_LEVEL_DESC"
                                                                       : "SORT_LEVEL_ASC");
    };
    analyticsParam[SORTING_TYPE] = std::string(LEVEL_TYPE);
    analyticsParam[SORTING_ORDER] = std::string(SortOrderName(sortOrder));
}

// Both items must be non-null. Levels 3 and 7 give -1, so 3 comes first; `SortByLevelDesc` negates
// that to 1 and puts 7 first. Equal levels give 0 in both directions.
int GadgetLevelUISorter::SortByLevel(const Item& a, const Item& b) {
    const int32_t left = a->ItemLevel();
    const int32_t right = b->ItemLevel();
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Filtering and splitting work on the list after it has been put in level order.
void GadgetLevelUISorter::SortList() {
    SortWith(_currentList, _sortOrder == SortOrder::ASC ? &SortByLevelAsc : &SortByLevelDesc);
    TryFilterList(_currentList);
    TrySplitList(_currentList);
}

GadgetCollectionCategoryUISorter::GadgetCollectionCategoryUISorter(
    bool ownedFilter, std::string localizeNameKey, CollectionCategoryHeader header,
    std::optional<std::vector<Predicate>> splitRules,
    std::optional<std::vector<Comparison>> subSorting,
    std::optional<std::vector<Predicate>> filterRules)
    : ACollectionCategorySorter<Equipment>(ownedFilter, std::move(localizeNameKey),
                                           std::move(header), SortOrder::ASC, std::move(splitRules),
                                           std::move(subSorting), std::move(filterRules)) {
    analyticsParam[FILTER_NAME] = std::string(FILTER_NAME_OWNERSHIP);
}

// Two gadgets with the same lock state compare as 0, which leaves their order to other rules. A
// locked `a` against an unlocked `b` gives 1 and goes behind it.
int GadgetCollectionCategoryUISorter::Sort(const Item& a, const Item& b) {
    const bool lockedA = a->IsLocked();
    const bool lockedB = b->IsLocked();
    if (lockedA == lockedB) return 0;
    return lockedA ? 1 : -1;
}

}  // namespace game::ui
