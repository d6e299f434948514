/*
 * Orders the skins of a collection category by a chain of tests in which the first difference
 * decides: ownership, unlock trophies, rarity, then the override order. Sort gathers the facts of
 * both skins from the services and hands them to Compare, which works on its arguments alone. A
 * negative result puts the first skin ahead.
 */
#include "collection/pages/skin_sorters.h"

#include <limits>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"

namespace game::ui {

// A null item gets the text "null" instead of being dereferenced.
template <>
std::string SorterItemName<const SkinDto>(const std::shared_ptr<const SkinDto>& item) {
    return item ? item->SkinId() : std::string("null");
}

namespace {

int32_t BestTrophies() {
    const TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    return road ? road->GetMaxTrophiesValueReached() : 0;
}

// Gives -1, 0 or 1. Subtracting the values instead could overflow for keys as large as the int32
// maximum used below.
int Order(int32_t a, int32_t b) { return (a > b) - (a < b); }

}  // namespace

// The base is given ascending order, so negative results from Sort come first.
SkinCollectionCategoryUISorter::SkinCollectionCategoryUISorter(
    bool ownedFilter, std::string localizeNameKey, CollectionCategoryHeader header,
    std::optional<std::vector<Predicate>> filterRules)
    : ACollectionCategorySorter<const SkinDto>(ownedFilter, std::move(localizeNameKey),
                                               std::move(header), SortOrder::ASC, std::nullopt,
                                               std::nullopt, std::move(filterRules)) {
    analyticsParam[FILTER_NAME] = std::string(FILTER_NAME_OWNERSHIP);
}

// Without a skin service the road flag stays false and the league trophies stay empty, which
// Compare treats as a skin within reach.
SkinCollectionCategoryUISorter::Facts SkinCollectionCategoryUISorter::FactsOf(
    const SkinDto& skin) {
    Facts facts;
    facts.owned = SkinService::IsOwned(skin);
    if (SkinService* skins = SkinService::Instance()) {
        facts.trophyRoad = skins->IsUnlockedOnTrophyRoad(skin.SkinId());
        if (const auto league = skins->GetUnlockLeague(skin.SkinId()))
            facts.leagueTrophies = league->Trophies();
    }
    facts.knownRarity = skin.RarityLink() != nullptr;
    facts.raritySortOrder = skin.RaritySortOrder();
    facts.overrideSortOrder = skin.OverrideSortOrder();
    return facts;
}

int SkinCollectionCategoryUISorter::Compare(const Facts& a, const Facts& b,
                                            int32_t bestTrophies) {
    if (a.owned != b.owned) return a.owned ? -1 : 1;
    if (!a.owned) {
        // A league's trophies take precedence over the road flag; a road skin with no league gets
        // the largest key and so goes last, and other skins without a league get 0.
        const auto key = [](const Facts& facts) {
            if (facts.leagueTrophies) return *facts.leagueTrophies;
            return facts.trophyRoad ? std::numeric_limits<int32_t>::max() : 0;
        };
        const auto reachable = [bestTrophies](const Facts& facts) {
            return !facts.trophyRoad &&
                   !(facts.leagueTrophies && *facts.leagueTrophies > bestTrophies);
        };
        // Two skins within reach skip the trophy test. With a best of 500, leagues at 300 and 400
        // fall through to rarity, 400 goes before 800, and 700 goes before 900.
        if (!(reachable(a) && reachable(b))) {
            if (const int byLeague = Order(key(a), key(b))) return byLeague;
        }
    }
    // A skin of no known rarity comes before the others.
    if (a.knownRarity != b.knownRarity) return a.knownRarity ? 1 : -1;
    if (const int byRarity = Order(a.raritySortOrder, b.raritySortOrder)) return byRarity;
    // An override of 0 means none is set, so such skins follow those with one; without this test 0
    // would sort ahead of 1.
    const bool setA = a.overrideSortOrder != 0;
    const bool setB = b.overrideSortOrder != 0;
    if (setA != setB) return setA ? -1 : 1;
    return Order(a.overrideSortOrder, b.overrideSortOrder);
}

// Both items must be non-null. Facts are read anew for each comparison, so ownership and trophies
// must not change while a sort is running.
int SkinCollectionCategoryUISorter::Sort(const Item& a, const Item& b) {
    return Compare(FactsOf(*a), FactsOf(*b), BestTrophies());
}

}  // namespace game::ui
