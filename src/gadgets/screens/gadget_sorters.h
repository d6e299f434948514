#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gadgets/equipment.h"
#include "ui/widgets/item_sorters.h"

namespace game::ui {

/// A gadget card is named after the gadget's id.
template <>
std::string SorterItemName<Equipment>(const std::shared_ptr<Equipment>& item);

/// Sorters of gadget grids.
class GadgetUISorter : public ItemUISorter<Equipment> {
public:
    using ItemUISorter<Equipment>::ItemUISorter;
};

/// Orders gadgets by level, lowest first for `ASC`, highest first for `DESC`.
class GadgetLevelUISorter : public GadgetUISorter {
public:
    static constexpr const char* LEVEL_TYPE = "level";

    GadgetLevelUISorter(engine::Transform& itemsContainer, SortOrder sortOrder,
                        std::optional<std::vector<Predicate>> splitRules = {},
                        std::optional<std::vector<Comparison>> subSorting = {},
                        std::optional<std::vector<Predicate>> filterRules = {});

    static int SortByLevel(const Item& a, const Item& b);
    static int SortByLevelAsc(const Item& a, const Item& b) { return SortByLevel(a, b); }
    static int SortByLevelDesc(const Item& a, const Item& b) { return -SortByLevel(a, b); }

protected:
    void SortList() override;
};

/// Gadget categories: unlocked gadgets before locked ones; the rest comes from the screen's
/// split and sub-sort rules.
class GadgetCollectionCategoryUISorter : public ACollectionCategorySorter<Equipment> {
public:
    GadgetCollectionCategoryUISorter(bool ownedFilter, std::string localizeNameKey,
                                     CollectionCategoryHeader header,
                                     std::optional<std::vector<Predicate>> splitRules = {},
                                     std::optional<std::vector<Comparison>> subSorting = {},
                                     std::optional<std::vector<Predicate>> filterRules = {});

    using ACollectionCategorySorter<Equipment>::Sort;
    int Sort(const Item& a, const Item& b) override;
};

}  // namespace game::ui
