#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/gadget_tables.h"
#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A GADGET_POOLS, SKIN_POOLS, EMOJI_POOLS or ICON_POOLS row: the requirement under which each
/// source may hand out an item.
using SerializedAvailabilityPoolItem = deterministic::SerializedGadgetPoolItem;

/// The four availability tables, as read.
struct AvailabilityConfig {
    SharedList<SerializedAvailabilityPoolItem> GadgetItems =
        MakeList<SerializedAvailabilityPoolItem>();
    SharedList<SerializedAvailabilityPoolItem> SkinItems =
        MakeList<SerializedAvailabilityPoolItem>();
    SharedList<SerializedAvailabilityPoolItem> EmojiItems =
        MakeList<SerializedAvailabilityPoolItem>();
    SharedList<SerializedAvailabilityPoolItem> CoachIconItems =
        MakeList<SerializedAvailabilityPoolItem>();
};

/// A COLLECTION_CATEGORIES row: a category of the collection page.
struct SerializedCollectionCategoryItem {
    std::optional<std::string> ID;
    std::string ICON;
    std::string DISPLAY_NAME;
    int32_t PRIO = 0;
    const std::string& Id() const { return KeyOf(ID); }
    const std::string& Icon() const { return ICON; }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    int32_t Prio() const { return PRIO; }
};

/// The categories with an id, by ascending priority.
struct CollectionCategoryConfig {
    static constexpr const char* LOG_EMITTER = "CollectionCategoryConfig";
    CollectionCategoryConfig() = default;
    /// Cleans and sorts `rows` in place: the table's own list sees the change.
    explicit CollectionCategoryConfig(std::vector<SerializedCollectionCategoryItem>& rows);
    SharedList<SerializedCollectionCategoryItem> _categories =
        MakeList<SerializedCollectionCategoryItem>();
    const std::vector<SerializedCollectionCategoryItem>& Categories() const { return *_categories; }
};

/// A COACH_ICON row: a coach icon, its weight and its requirements.
struct SerializedCoachIconItem {
    std::string ITEM_ID;
    int32_t WEIGHT = 0;
    std::string REQUIREMENTS;
    std::string ADDRESSABLE;
    std::string SHOW_REQUIREMENTS;
    const std::string& ItemId() const { return ITEM_ID; }
    int32_t Weight() const { return WEIGHT; }
    const std::string& Requirements() const { return REQUIREMENTS; }
    const std::string& AddressableName() const { return ADDRESSABLE; }
    const std::string& ShowRequirements() const { return SHOW_REQUIREMENTS; }
    auto Identity() const {
        return std::tie(ITEM_ID, WEIGHT, REQUIREMENTS, ADDRESSABLE, SHOW_REQUIREMENTS);
    }
};

/// One coach icon of the COACH_ICON table: its id (also its inventory resource id), its weight
/// in draws and the requirements that let a player meet it.
struct CoachIconData {
    std::string ItemID;
    int32_t Weight = 0;
    std::string Requirements;
    std::string ShowRequirements;
    std::string Addressable;
};

/// The coach icons in table order, then the live ones.
struct CoachIconConfig {
    SharedList<SerializedCoachIconItem> SerializedCoachIconItems =
        MakeList<SerializedCoachIconItem>();
    /// Live rows join unless an equal row is there.
    void MergeWithGameData(const std::vector<SerializedCoachIconItem>& rows) {
        for (const auto& row : rows) AddUnique(*SerializedCoachIconItems, row);
    }
};

/// An EMOJI row: an emoji (its id is its resource id), its emotion and requirements.
struct SerializedEmojiItem {
    std::string ITEM_ID;
    std::string LOC_NAME;
    std::string LOC_DESCRIPTION;
    std::string RARITY;
    int32_t WEIGHT = 0;
    std::string EMOTION;
    std::string REQUIREMENTS;
    std::string COLLECTION_CATEGORY;
    std::string SHOW_REQUIREMENTS;
    std::string PrefabAddressableName() const { return ITEM_ID + "_prefab"; }
    const std::string& SpriteAddressableName() const { return ITEM_ID; }
};

/// An EMOJI_AI_BEHAVIOR row: how eagerly an opponent with this behaviour reacts.
struct SerializedEmojiAIBehaviorItem {
    std::string AI_BEHAVIOR;
    float EMOJI_PROBA = 0;
    int32_t WEIGHT = 0;
    float REACTION_MIN_DELAY = 0;
    float REACTION_MAX_DELAY = 0;
    float SPAM_DELAY = 0;
};

/// An EMOJI_AI_SITUATION row: the chance factor of a race situation.
struct SerializedEmojiAISituation {
    std::string SITUATION_ID;
    float ACTIVATION_CHANCE = 0;
};

/// An EMOJI_AI_POOLS row: one weighted emotion of a situation.
struct SerializedEmojiAISituationPoolItem {
    std::string SITUATION_ID;
    std::string EMOTION;
    int32_t WEIGHT = 0;
};

/// An EMOJI_AUTO_TRIGGER_SLOTS row: the emoji a situation sends by itself.
struct SerializedEmojiAutoTriggerItem {
    std::string SITUATION_ID;
    std::string DEFAULT_EMOJI_ID;
};

/// The five emoji tables, the tables' own lists.
struct EmojiConfig {
    SharedList<SerializedEmojiItem> EmojiItems = MakeList<SerializedEmojiItem>();
    SharedList<SerializedEmojiAISituation> EmojiAISituationItems =
        MakeList<SerializedEmojiAISituation>();
    SharedList<SerializedEmojiAIBehaviorItem> EmojiAIBehaviorItems =
        MakeList<SerializedEmojiAIBehaviorItem>();
    SharedList<SerializedEmojiAISituationPoolItem> EmojiAiSituationPoolItems =
        MakeList<SerializedEmojiAISituationPoolItem>();
    SharedList<SerializedEmojiAutoTriggerItem> EmojiAutoTriggerItems =
        MakeList<SerializedEmojiAutoTriggerItem>();
    /// Live emojis are appended, ids already present or not.
    void AddEmojiItems(const std::vector<SerializedEmojiItem>& rows) {
        EmojiItems->insert(EmojiItems->end(), rows.begin(), rows.end());
    }
};

/// A REDIRECTIONS row: a place where a resource can be obtained.
struct SerializedRedirectionItem {
    enum class RedirectionTypeEnum : int32_t {
        Trophies = 0,
        League = 1,
        Event = 2,
        Offer = 3,
        BlackMarket = 4,
        Tournament = 5,
        XPRoad = 6,
        Missions = 7,
        Chest = 8,
        BasicChests = 9,
        FeatureLocked = 10,
        DailyRace = 11,
        FortuneWheel = 12,
        Shop = 13,
        Unknown = 999,
    };

    SerializedRedirectionItem() = default;
    SerializedRedirectionItem(int32_t priority, std::optional<std::string> resourceId,
                              RedirectionTypeEnum kind, std::optional<std::string> targetId,
                              std::optional<std::string> requirementId)
        : PRIORITY(priority),
          RESOURCE_ID(std::move(resourceId)),
          TARGET_ID(std::move(targetId)),
          REQUIREMENT_ID(std::move(requirementId)),
          _redirectionType(kind) {}

    int32_t PRIORITY = 0;
    std::optional<std::string> RESOURCE_ID;
    std::optional<std::string> REDIRECTION_TYPE;
    std::optional<std::string> TARGET_ID;
    std::optional<std::string> REQUIREMENT_ID;
    RedirectionTypeEnum _redirectionType = RedirectionTypeEnum::Trophies;

    /// Sets the kind from its text when the row names a resource and a kind.
    void OnAfterDeserialize();
    static RedirectionTypeEnum TypeFromText(const std::string& text);
    /// The kind's member name ("Trophies", "BlackMarket"); the number for a value out of range.
    static std::string TypeName(RedirectionTypeEnum kind);

    int32_t Priority() const { return PRIORITY; }
    const std::string& ResourceId() const { return KeyOf(RESOURCE_ID); }
    RedirectionTypeEnum RedirectionType() const { return _redirectionType; }
    const std::string& TargetId() const { return KeyOf(TARGET_ID); }
    const std::string& RequirementId() const { return KeyOf(REQUIREMENT_ID); }
    auto Identity() const {
        return std::tie(PRIORITY, REQUIREMENT_ID, RESOURCE_ID, REDIRECTION_TYPE, TARGET_ID);
    }
    std::string ToString() const;
};

/// Every redirection in table order, and each resource's by ascending priority.
struct RedirectionConfig {
    RedirectionConfig() = default;
    explicit RedirectionConfig(const std::vector<SerializedRedirectionItem>& rows);
    SharedList<SerializedRedirectionItem> _redirections = MakeList<SerializedRedirectionItem>();
    SharedTextMap<std::vector<SerializedRedirectionItem>> _redirectionsByResource =
        std::make_shared<TextMap<std::vector<SerializedRedirectionItem>>>();
    const std::vector<SerializedRedirectionItem>& AllRedirections() const { return *_redirections; }
    /// The resource's redirections by ascending priority; empty for an unknown resource.
    const std::vector<SerializedRedirectionItem>& GetRedirectionsForResource(
        const std::string& resourceId) const;
};

}  // namespace game::gamedata
