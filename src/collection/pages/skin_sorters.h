#pragma once

#include <string>

#include "collection/skins/skin_service.h"
#include "ui/widgets/item_sorters.h"

namespace game::ui {

/// Orders the skins of one collection category: owned first; the skins not owned by the
/// trophies of the league that unlocks them (a trophy-road skin without a league last, any other
/// without a league first), two skins that are neither trophy-road rewards nor behind a league
/// above the player's best comparing equal there; then by rarity (a skin of no known rarity
/// first), then by their set sort order, skins with one first.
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
