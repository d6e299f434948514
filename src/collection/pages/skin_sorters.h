#pragma once

#include <string>

#include "collection/skins/skin_service.h"
#include "ui/widgets/item_sorters.h"

namespace game::ui {

/// A skin card is named after the skin's id.
template <>
std::string SorterItemName<const SkinDto>(const std::shared_ptr<const SkinDto>& item);

/// Sorts a category's skins for the collection page. Skins the player has come first. The rest
/// follow the trophies of the league that gives them: road skins with no league go to the end,
/// other league-less skins to the front, and two skins beyond the player's best league that are
/// not road rewards tie. Ties fall to rarity (unknown rarities lead) and then to the set's own
/// order, where a skin that has one goes before a skin that has none.
class SkinCollectionCategoryUISorter : public ACollectionCategorySorter<const SkinDto> {
public:
    SkinCollectionCategoryUISorter(bool ownedFilter, std::string localizeNameKey,
                                   CollectionCategoryHeader header,
                                   std::optional<std::vector<Predicate>> filterRules = {});

    using ACollectionCategorySorter<const SkinDto>::Sort;
    int Sort(const Item& a, const Item& b) override;

    /// The comparison itself, with the facts it reads about each skin given.
    struct Facts {
        bool owned = false;
        bool trophyRoad = false;
        /// The unlock league's trophies; none without a league.
        std::optional<int32_t> leagueTrophies;
        bool knownRarity = false;
        int32_t raritySortOrder = 0;
        int32_t overrideSortOrder = 0;
    };
    static int Compare(const Facts& a, const Facts& b, int32_t bestTrophies);
    static Facts FactsOf(const SkinDto& skin);
};

}  // namespace game::ui
