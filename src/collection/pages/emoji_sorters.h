#pragma once

#include <string>

#include "collection/emoji/emoji_item_data.h"
#include "ui/widgets/item_sorters.h"

namespace game::ui {

/// An emoji card is named after the emoji's id.
template <>
std::string SorterItemName<emoji::EmojiItemData>(const std::shared_ptr<emoji::EmojiItemData>& item);

/// Orders the emojis of one collection category: owned first; among the others by the trophies
/// of the league that unlocks them (none first) unless both are still to be found; then by
/// rarity, an emoji of no known rarity first.
class EmojiCollectionCategoryUISorter : public ACollectionCategorySorter<emoji::EmojiItemData> {
public:
    EmojiCollectionCategoryUISorter(bool ownedFilter, std::string localizeNameKey,
                                    CollectionCategoryHeader header,
                                    std::optional<std::vector<Predicate>> filterRules = {});

    using ACollectionCategorySorter<emoji::EmojiItemData>::Sort;
    int Sort(const Item& a, const Item& b) override;

    struct Facts {
        bool owned = false;
        bool lockedButNotFound = false;
        std::optional<int32_t> leagueTrophies;
        bool knownRarity = false;
        int32_t raritySortOrder = 0;
    };
    static int Compare(const Facts& a, const Facts& b);
    static Facts FactsOf(const emoji::EmojiItemData& emoji);
};

}  // namespace game::ui
