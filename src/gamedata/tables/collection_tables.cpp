/*
 * Ties the columns of the collection category, coach icon, emoji and redirection tables to struct
 * members, then builds the category and redirection lookups from the rows read. A redirection's
 * kind arrives as text and becomes an enum value in an after-read hook, which has to run before
 * RedirectionConfig copies the rows, since later changes to the originals do not reach the copies.
 * One table of names serves both that conversion and the list of values declared as valid for the
 * column. Both configs sort by ascending priority, and readers then get references to the stored
 * lists.
 */
#include "gamedata/tables/collection_tables.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_check.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedCollectionCategoryItem) {
    using R = SerializedCollectionCategoryItem;
    type.Field("ID", &R::ID).Field("ICON", &R::ICON).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("PRIO", &R::PRIO);
}

REGISTER_TYPE(SerializedCoachIconItem) {
    using R = SerializedCoachIconItem;
    type.Field("ITEM_ID", &R::ITEM_ID)
        .Field("WEIGHT", &R::WEIGHT)
        .Field("REQUIREMENTS", &R::REQUIREMENTS);
    type.Field("ADDRESSABLE", &R::ADDRESSABLE).Field("SHOW_REQUIREMENTS", &R::SHOW_REQUIREMENTS);
}

REGISTER_TYPE(SerializedEmojiItem) {
    using R = SerializedEmojiItem;
    type.Field("ITEM_ID", &R::ITEM_ID).Field("LOC_NAME", &R::LOC_NAME);
    type.Field("LOC_DESCRIPTION", &R::LOC_DESCRIPTION).Field("RARITY", &R::RARITY);
    type.Field("WEIGHT", &R::WEIGHT)
        .Field("EMOTION", &R::EMOTION)
        .Field("REQUIREMENTS", &R::REQUIREMENTS);
    type.Field("COLLECTION_CATEGORY", &R::COLLECTION_CATEGORY);
    type.Field("SHOW_REQUIREMENTS", &R::SHOW_REQUIREMENTS);
}

REGISTER_TYPE(SerializedEmojiAIBehaviorItem) {
    using R = SerializedEmojiAIBehaviorItem;
    type.Field("AI_BEHAVIOR", &R::AI_BEHAVIOR).Field("EMOJI_PROBA", &R::EMOJI_PROBA);
    type.Field("WEIGHT", &R::WEIGHT).Field("REACTION_MIN_DELAY", &R::REACTION_MIN_DELAY);
    type.Field("REACTION_MAX_DELAY", &R::REACTION_MAX_DELAY).Field("SPAM_DELAY", &R::SPAM_DELAY);
}

REGISTER_TYPE(SerializedEmojiAISituation) {
    type.Field("SITUATION_ID", &SerializedEmojiAISituation::SITUATION_ID);
    type.Field("ACTIVATION_CHANCE", &SerializedEmojiAISituation::ACTIVATION_CHANCE);
}

REGISTER_TYPE(SerializedEmojiAISituationPoolItem) {
    using R = SerializedEmojiAISituationPoolItem;
    type.Field("SITUATION_ID", &R::SITUATION_ID)
        .Field("EMOTION", &R::EMOTION)
        .Field("WEIGHT", &R::WEIGHT);
}

REGISTER_TYPE(SerializedEmojiAutoTriggerItem) {
    type.Field("SITUATION_ID", &SerializedEmojiAutoTriggerItem::SITUATION_ID);
    type.Field("DEFAULT_EMOJI_ID", &SerializedEmojiAutoTriggerItem::DEFAULT_EMOJI_ID);
}

REGISTER_TYPE(SerializedRedirectionItem) {
    using R = SerializedRedirectionItem;
    type.Field("PRIORITY", &R::PRIORITY).Field("RESOURCE_ID", &R::RESOURCE_ID);
    type.Field("REDIRECTION_TYPE", &R::REDIRECTION_TYPE).Field("TARGET_ID", &R::TARGET_ID);
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
    // The columns hold only the kind's text. Without this hook every row read would keep the
    // member's default kind, Trophies.
    type.AfterRead(&R::OnAfterDeserialize);
}

CollectionCategoryConfig::CollectionCategoryConfig(
    std::vector<SerializedCollectionCategoryItem>& rows) {
    // The test for an absent id comes first because reading through an empty optional is
    // undefined.
    std::erase_if(rows, [](const auto& row) { return !row.ID || row.ID->empty(); });
    // A stable sort keeps table order among equal priorities: A, B, C with PRIO 2, 1, 2 become B,
    // A, C. The config then takes its own copy of the result.
    engine::StableSort(rows, [](const auto& a, const auto& b) { return a.PRIO < b.PRIO; });
    *_categories = rows;
}

namespace {

using RedirectionKind = SerializedRedirectionItem::RedirectionTypeEnum;

// Matching is exact, so the names stay in the lower-case form the column uses. Two spellings,
// "offer" and "offers", lead to the same kind. FeatureLocked has no entry and so cannot come from
// text, only from code that passes the enum value.
constexpr std::pair<const char*, RedirectionKind> REDIRECTION_KINDS[] = {
    {"trophies", RedirectionKind::Trophies},
    {"league", RedirectionKind::League},
    {"event", RedirectionKind::Event},
    {"offer", RedirectionKind::Offer},
    {"offers", RedirectionKind::Offer},
    {"black market", RedirectionKind::BlackMarket},
    {"tournament", RedirectionKind::Tournament},
    {"xp road", RedirectionKind::XPRoad},
    {"missions", RedirectionKind::Missions},
    {"chest", RedirectionKind::Chest},
    {"basic chests", RedirectionKind::BasicChests},
    {"event dailyrace", RedirectionKind::DailyRace},
    {"event wheel", RedirectionKind::FortuneWheel},
    {"shop", RedirectionKind::Shop},
};

// A kind of no name here would leave the resource's popup without that way to it.
std::vector<std::string> RedirectionKindNames() {
    // Built from the table that TypeFromText searches, so a name added there is both accepted by
    // the column declaration and understood by the conversion.
    std::vector<std::string> names;
    for (const auto& [name, kind] : REDIRECTION_KINDS) names.emplace_back(name);
    return names;
}
// The comma expression makes the declaration run during static initialisation; the constant exists
// only to trigger it. The name table is constexpr, so it is ready by then.
const bool redirectionKinds =
    (DeclareColumnValues<SerializedRedirectionItem>("REDIRECTION_TYPE", RedirectionKindNames()),
     true);

}  // namespace

// Unmatched text is not logged here. "Black Market" with capitals gives Unknown, while "black
// market" gives BlackMarket.
SerializedRedirectionItem::RedirectionTypeEnum SerializedRedirectionItem::TypeFromText(
    const std::string& text) {
    for (const auto& [name, kind] : REDIRECTION_KINDS) {
        if (text == name) return kind;
    }
    return RedirectionKind::Unknown;
}

// Not the inverse of TypeFromText: BlackMarket gives "BlackMarket", which that method would turn
// into Unknown.
std::string SerializedRedirectionItem::TypeName(RedirectionTypeEnum kind) {
    using T = RedirectionTypeEnum;
    // Having no default label lets the compiler warn when a new enumerator has no case.
    switch (kind) {
        case T::Trophies:
            return "Trophies";
        case T::League:
            return "League";
        case T::Event:
            return "Event";
        case T::Offer:
            return "Offer";
        case T::BlackMarket:
            return "BlackMarket";
        case T::Tournament:
            return "Tournament";
        case T::XPRoad:
            return "XPRoad";
        case T::Missions:
            return "Missions";
        case T::Chest:
            return "Chest";
        case T::BasicChests:
            return "BasicChests";
        case T::FeatureLocked:
            return "FeatureLocked";
        case T::DailyRace:
            return "DailyRace";
        case T::FortuneWheel:
            return "FortuneWheel";
        case T::Shop:
            return "Shop";
        case T::Unknown:
            return "Unknown";
    }
    // Reached only by a number cast to the enum that matches no member; 14, for instance, gives
    // "14".
    return std::to_string(static_cast<int32_t>(kind));
}

void SerializedRedirectionItem::OnAfterDeserialize() {
    // An incomplete row keeps the kind it already holds, which is Trophies for a default-built
    // row.
    if (ResourceId().empty() || KeyOf(REDIRECTION_TYPE).empty()) return;
    _redirectionType = TypeFromText(*REDIRECTION_TYPE);
}

// Prints the column's text, not the enum value, so a row made with the five-argument constructor
// has no kind text to show.
std::string SerializedRedirectionItem::ToString() const {
    return fmt::format(
        "[SerializedRedirectionItem] PRIORITY: {}, RESOURCE_ID: {}, REDIRECTION_TYPE: {}, "
        "TARGET_ID: {}, "
        "REQUIREMENT_ID: {}",
        PRIORITY, ResourceId(), KeyOf(REDIRECTION_TYPE), TargetId(), RequirementId());
}

RedirectionConfig::RedirectionConfig(const std::vector<SerializedRedirectionItem>& rows) {
    *_redirections = rows;
    for (const auto& row : rows) {
        // A row without a resource id stays in the full list but joins no group, so only
        // AllRedirections can return it.
        if (row.RESOURCE_ID) (*_redirectionsByResource)[*row.RESOURCE_ID].push_back(row);
    }
    // Each resource's group is sorted once, after all rows are in. Priorities 3, 1, 3 become 1, 3,
    // 3, with the two equal rows in table order.
    for (auto it = _redirectionsByResource->begin(); it != _redirectionsByResource->end(); ++it) {
        engine::StableSort(it.value(),
                           [](const auto& a, const auto& b) { return a.PRIORITY < b.PRIORITY; });
    }
}

const std::vector<SerializedRedirectionItem>& RedirectionConfig::GetRedirectionsForResource(
    const std::string& resourceId) const {
    // The method returns a reference, so the empty answer has to outlive the call; a plain local
    // would dangle.
    static const std::vector<SerializedRedirectionItem> none;
    // The map pointer is a public member and can be reset from outside. That case is logged, while
    // an unknown resource is an ordinary, silent miss.
    if (!_redirectionsByResource) {
        engine::Log::Error("[GetRedirectionsForResource] _redirectionsByResource is null",
                           "RedirectionConfig");
        return none;
    }
    const auto found = _redirectionsByResource->find(resourceId);
    // Both arms name existing lists, so nothing is copied. The caller's reference to a found list
    // depends on the map staying alive and that entry staying in place.
    return found == _redirectionsByResource->end() ? none : found->second;
}

}  // namespace game::gamedata
