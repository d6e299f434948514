/*
 * Works out the order of two emoji cards from a small set of facts read off each emoji. Sort
 * gathers the facts and hands them to Compare, which needs no emoji object and decides by the
 * first criterion that differs. The result is negative when the first card comes earlier, positive
 * when it comes later and 0 for a tie.
 */
#include "collection/pages/emoji_sorters.h"

#include "progression/trophyroad/league.h"

namespace game::ui {

template <>
std::string SorterItemName<emoji::EmojiItemData>(const std::shared_ptr<emoji::EmojiItemData>& item) {
    return item ? item->ItemID() : std::string("null");
}

namespace {

// Yields -1, 0 or 1 without subtracting, so extreme values can't overflow.
int Order(int32_t a, int32_t b) { return (a > b) - (a < b); }

}  // namespace

EmojiCollectionCategoryUISorter::EmojiCollectionCategoryUISorter(
    bool ownedFilter, std::string localizeNameKey, CollectionCategoryHeader header,
    std::optional<std::vector<Predicate>> filterRules)
    : ACollectionCategorySorter<emoji::EmojiItemData>(ownedFilter, std::move(localizeNameKey),
                                                      std::move(header), SortOrder::ASC,
                                                      std::nullopt, std::nullopt,
                                                      std::move(filterRules)) {
    analyticsParam[FILTER_NAME] = std::string(FILTER_NAME_OWNERSHIP);
}

EmojiCollectionCategoryUISorter::Facts EmojiCollectionCategoryUISorter::FactsOf(
    const emoji::EmojiItemData& emoji) {
    Facts facts;
    facts.owned = emoji.IsOwned();
    facts.lockedButNotFound = emoji.IsLockedButNotFound();
    if (const auto league = emoji.UnlockLeague()) facts.leagueTrophies = league->Trophies();
    facts.knownRarity = emoji.RarityLink() != nullptr;
    facts.raritySortOrder = emoji.RaritySortOrder();
    return facts;
}

int EmojiCollectionCategoryUISorter::Compare(const Facts& a, const Facts& b) {
    if (a.owned != b.owned) return a.owned ? -1 : 1;
    // The league step is skipped only when both are not found; one such emoji against an ordinary
    // locked one is still compared by trophies. A missing league counts as 0, so it precedes a
    // league of 300.
    if (!a.owned && !(a.lockedButNotFound && b.lockedButNotFound)) {
        if (const int byLeague = Order(a.leagueTrophies.value_or(0), b.leagueTrophies.value_or(0)))
            return byLeague;
    }
    // An emoji of no known rarity comes before the others.
    if (a.knownRarity != b.knownRarity) return a.knownRarity ? 1 : -1;
    return Order(a.raritySortOrder, b.raritySortOrder);
}

// Both items must be non-null here, unlike in SorterItemName.
int EmojiCollectionCategoryUISorter::Sort(const Item& a, const Item& b) {
    return Compare(FactsOf(*a), FactsOf(*b));
}

}  // namespace game::ui
