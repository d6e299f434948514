/*
 * Holds the row records of the event tables and the config classes that group them for look-up. A
 * row is plain storage: its accessors give back the columns as they stand, apart from optional
 * ids, which go through KeyOf. Any clean-up therefore belongs in OnAfterDeserialize, which has to
 * run before the row enters a config. The configs take rows through constructors or Add methods
 * and keep the results behind shared pointers, so copying a config copies pointers and not rows.
 * Where a row has Identity(), the returned tuple names the columns that decide whether two rows
 * count as the same one.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// An EVENTS row: one game event and how it rotates in its slot. EVENT_ID is lower-cased.
struct SerializeGameEventItem {
    // Optional, so that a row without an id can be told from a row whose id is an empty text.
    std::optional<std::string> EVENT_ID;
    std::string DISPLAY_NAME;
    std::string THEME;
    std::string SLOT;
    std::string SPECIAL_EVENT_CATEGORY;
    int32_t ROTATION = 0;
    std::string DISPLAY_POPUP;
    int32_t PRIORITY = 0;
    int32_t WEIGHT = 0;
    std::string ARCHETYPE_GROUP;
    int32_t TIMER = 0;
    std::string EVENT_TYPE;
    std::string EVENTREWARD_ITEM;
    std::string EVENT_DESCRIPTION;
    std::string LOOSE;
    std::string REQUIREMENT_START;
    int32_t FREE_TRIES = 0;
    std::string FEE_ID;
    int32_t QUANTITY = 0;
    std::string NOTIFS;
    std::string PROGRESSION_RESOURCE_ID;
    std::string WIDGET;
    std::string POPUP_ID;
    std::string SPECIAL_TRAINING_ID;
    std::string SPECIAL_TRAINING_TYPE;
    std::string SPECIAL_POWER_ICON_ID;
    std::string RULES_ID;
    int32_t MIN_DELAY = 0;
    int32_t MAX_DELAY = 0;
    int32_t ADDITIONAL_FEE = 0;
    std::string SPECIAL_BANNER_ID;
    std::string ADDRESSABLE_LOGO;

    // Has to run before the row is handed to a GameEventConfig, which files rows under their id.
    // An id written "SummerCup" becomes "summercup" here; a row filled in code keeps its capitals
    // until this is called.
    void OnAfterDeserialize();

    // The return type is a reference and cannot express a missing id, so test EVENT_ID itself to
    // find out whether the row has one.
    const std::string& EventID() const { return KeyOf(EVENT_ID); }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    const std::string& Theme() const { return THEME; }
    const std::string& SlotId() const { return SLOT; }
    const std::string& SpecialEventCategory() const { return SPECIAL_EVENT_CATEGORY; }
    int32_t Rotation() const { return ROTATION; }
    const std::string& DisplayPopUp() const { return DISPLAY_POPUP; }
    int32_t Priority() const { return PRIORITY; }
    int32_t Weight() const { return WEIGHT; }
    const std::string& ArchetypeGroup() const { return ARCHETYPE_GROUP; }
    int32_t Timer() const { return TIMER; }
    const std::string& EventType() const { return EVENT_TYPE; }
    const std::string& EventRewardItem() const { return EVENTREWARD_ITEM; }
    const std::string& EventDescription() const { return EVENT_DESCRIPTION; }
    const std::string& Loose() const { return LOOSE; }
    const std::string& RequirementStart() const { return REQUIREMENT_START; }
    int32_t FreeTries() const { return FREE_TRIES; }
    const std::string& FeeID() const { return FEE_ID; }
    int32_t Quantity() const { return QUANTITY; }
    const std::string& Notifs() const { return NOTIFS; }
    const std::string& ProgressionResourceID() const { return PROGRESSION_RESOURCE_ID; }
    const std::string& DisplayWidget() const { return WIDGET; }
    const std::string& PopupID() const { return POPUP_ID; }
    const std::string& SpecialTrainingID() const { return SPECIAL_TRAINING_ID; }
    const std::string& SpecialTrainingType() const { return SPECIAL_TRAINING_TYPE; }
    const std::string& SpecialPowerIconID() const { return SPECIAL_POWER_ICON_ID; }
    // Gives RULES_ID, the column name by which SerializedRulesPoolItem also identifies its pool.
    const std::string& RulesPoolId() const { return RULES_ID; }
    int32_t MinDelay() const { return MIN_DELAY; }
    int32_t MaxDelay() const { return MAX_DELAY; }
    int32_t AdditionalFee() const { return ADDITIONAL_FEE; }
    const std::string& SpecialBannerId() const { return SPECIAL_BANNER_ID; }
    const std::string& AddressableLogo() const { return ADDRESSABLE_LOGO; }
    std::string ToString() const;
};

/// A LIVE_OPS_EVENTS row: a game event with dates; EVENT_ID is kept as written.
struct SerializedLiveOpsGameEventItem {
    // There is no OnAfterDeserialize on this row, so the case survives: "SummerCup" stays
    // "SummerCup", while an EVENTS row of the same spelling ends as "summercup". Comparing ids
    // across the two tables has to allow for that.
    std::optional<std::string> EVENT_ID;
    std::string DISPLAY_NAME;
    std::string THEME;
    std::string SLOT;
    std::string SPECIAL_EVENT_CATEGORY;
    int32_t ROTATION = 0;
    std::string POPUP_ID;
    int32_t PRIORITY = 0;
    int32_t WEIGHT = 0;
    std::string ARCHETYPE_GROUP;
    // Both dates are 64-bit and are returned without conversion, so a caller has to compare them
    // with a time in the same unit. A row that leaves them out holds 0 in both.
    int64_t START_DATE = 0;
    int64_t END_DATE = 0;
    std::string EVENT_TYPE;
    std::string EVENT_DESCRIPTION;
    std::string PROGRESSION_RESOURCE_ID;
    std::string EVENTREWARD_ITEM;
    int32_t FREE_TRIES = 0;
    std::string FEE_ID;
    int32_t QUANTITY = 0;
    std::string LOOSE;
    std::string REQUIREMENT_START;
    std::string NOTIFS;
    std::string DISPLAY_POPUP;
    std::string WIDGET;
    std::string SPECIAL_TRAINING_ID;
    std::string SPECIAL_TRAINING_TYPE;
    std::string SPECIAL_POWER_ICON_ID;
    int32_t MIN_DELAY = 0;
    int32_t MAX_DELAY = 0;
    int32_t ADDITIONAL_FEE = 0;
    std::string RULES_ID;
    std::string BANNER_ID;
    std::string ADDRESSABLE_LOGO;

    const std::string& EventID() const { return KeyOf(EVENT_ID); }
    int64_t StartDate() const { return START_DATE; }
    int64_t EndDate() const { return END_DATE; }
    const std::string& Slot() const { return SLOT; }
    // This accessor and the three below carry names that differ from those for similar columns in
    // SerializeGameEventItem (RequirementStart, Loose, SpecialBannerId, RulesPoolId), so code
    // written for one row type does not compile unchanged for the other.
    const std::string& Requirements() const { return REQUIREMENT_START; }
    const std::string& Lose() const { return LOOSE; }
    const std::string& SpecialBannerID() const { return BANNER_ID; }
    const std::string& RulesID() const { return RULES_ID; }
};

/// An EVENTS_POPUP row: one entry of an event's popup.
struct SerializedGameEventPopupContainer {
    // The id is not unique per row: the rows that share it are the entries of one popup, which is
    // why GameEventConfig maps an id to a list.
    std::optional<std::string> POPUP_ID;
    std::string CONTAINER;
    std::string THEME;
    std::string TITLE;
    std::string DESCRIPTION;

    const std::string& PopupID() const { return KeyOf(POPUP_ID); }
    const std::string& Container() const { return CONTAINER; }
    const std::string& Theme() const { return THEME; }
    const std::string& Title() const { return TITLE; }
    const std::string& Description() const { return DESCRIPTION; }
};

/// An EVENTS_SPECIALCOST row: the ticket price of an event; EVENT_ID is lower-cased.
struct SerializeEventSpecialCostItem {
    SerializeEventSpecialCostItem() = default;
    // Stores the id exactly as given. Passing "SummerCup" leaves capitals in EVENT_ID until
    // OnAfterDeserialize is called, so call it before adding a row built this way if it is to
    // match lower-cased event ids.
    SerializeEventSpecialCostItem(std::optional<std::string> eventId, std::string ticket,
                                  int32_t rewardedPerDay, int32_t gemCost)
        : EVENT_ID(std::move(eventId)),
          TICKET_CURRENCY_ID(std::move(ticket)),
          REWARDED_ENTRY_PER_DAY(rewardedPerDay),
          GEM_COST(gemCost) {}

    std::optional<std::string> EVENT_ID;
    std::string TICKET_CURRENCY_ID;
    int32_t REWARDED_ENTRY_PER_DAY = 0;
    int32_t GEM_COST = 0;

    void OnAfterDeserialize();
    const std::string& EventID() const { return KeyOf(EVENT_ID); }
    const std::string& TicketCurrencyID() const { return TICKET_CURRENCY_ID; }
    int32_t RewardedEntryPerDay() const { return REWARDED_ENTRY_PER_DAY; }
    int32_t GemCost() const { return GEM_COST; }
};

/// An EVENTS_LEVELS or DAILY_LEVELS row: one level of an event. The ids that name other rows are
/// lower-cased.
struct SerializedGameEventLevelItem {
    // A plain string, unlike the optional ids of the other event rows, so a missing id and an
    // empty one cannot be told apart here.
    std::string EVENT_ID;
    int32_t LEVEL = 0;
    std::string LD_ID;
    std::string AI_PROFILE;
    // Takes part in Identity(), so the correction in OnAfterDeserialize has to come before rows
    // are compared: an uncorrected 0 and a corrected 6 would make two different levels out of
    // otherwise equal rows.
    int32_t PLAYERS = 0;
    std::string RESTRICTION_ID;
    std::string MODIFIER_ID;
    int32_t LEVEL_PRICE = 0;
    std::string PRICE_ID;
    int32_t MIN_RANK_REWARD = 0;
    int32_t REWARD_QUANTITY = 0;
    std::string REWARD_RESOURCE;
    std::string REWARD_ID;
    std::string FORCED_SKIN;
    std::string BAN_POOL_ID;
    std::string BIOME_ID;

    /// Lower-cases the ids and gives a level without racers six, with an error.
    void OnAfterDeserialize();

    const std::string& EventID() const { return EVENT_ID; }
    int32_t Level() const { return LEVEL; }
    const std::string& LdID() const { return LD_ID; }
    const std::string& AiProfile() const { return AI_PROFILE; }
    int32_t Players() const { return PLAYERS; }
    const std::string& RestrictionID() const { return RESTRICTION_ID; }
    const std::string& ModifierID() const { return MODIFIER_ID; }
    int32_t LevelPrice() const { return LEVEL_PRICE; }
    const std::string& PriceID() const { return PRICE_ID; }
    int32_t MinRankReward() const { return MIN_RANK_REWARD; }
    int32_t RewardQuantity() const { return REWARD_QUANTITY; }
    const std::string& RewardResource() const { return REWARD_RESOURCE; }
    const std::string& RewardID() const { return REWARD_ID; }
    const std::string& ForcedSkin() const { return FORCED_SKIN; }
    const std::string& BanPoolID() const { return BAN_POOL_ID; }
    const std::string& BiomeId() const { return BIOME_ID; }
    /// The forced skin and the biome take no part.
    auto Identity() const {
        // The tuple holds references to this row's members, so it must not outlive the row or be
        // taken from a temporary that is gone by the time of the comparison. Two rows that differ
        // only in BIOME_ID compare equal, so adding the second replaces the first; if
        // REWARD_QUANTITY is 10 in one and 20 in the other, both are kept. A new column that
        // should tell levels apart has to be listed here.
        return std::tie(EVENT_ID, LEVEL, LD_ID, AI_PROFILE, PLAYERS, RESTRICTION_ID, MODIFIER_ID,
                        LEVEL_PRICE, PRICE_ID, MIN_RANK_REWARD, REWARD_QUANTITY, REWARD_RESOURCE,
                        REWARD_ID, BAN_POOL_ID);
    }
};

/// An EVENT_NOTIFS row: one text of a notification group.
struct SerializedGameEventNotifItem {
    std::string ID;
    float DURATION_H = 0;
    std::string TEXT;
    int32_t PRIO = 0;

    const std::string& Id() const { return ID; }
    float DurationH() const { return DURATION_H; }
    const std::string& Text() const { return TEXT; }
    int32_t Prio() const { return PRIO; }
    // Every column counts, so a changed text or priority makes a new entry and does not update the
    // old one. DURATION_H is compared as an exact float: 1.5 and 1.25 are different notifications
    // even when the rest matches.
    auto Identity() const { return std::tie(ID, DURATION_H, TEXT, PRIO); }
};

/// An EVENT_RULES row: one line of a rules pool.
struct SerializedRulesPoolItem {
    // Several rows carry the same id, one for each line of the pool, so the id alone does not
    // identify a row.
    std::optional<std::string> RULES_ID;
    std::string TITLE;
    std::string DESCRIPTION;
    std::string ADDRESSABLE;

    const std::string& Id() const { return KeyOf(RULES_ID); }
    const std::string& Title() const { return TITLE; }
    const std::string& Description() const { return DESCRIPTION; }
    const std::string& Addressable() const { return ADDRESSABLE; }
    // RULES_ID is compared as an optional: two missing ids are equal, but a missing id differs
    // from an empty one. Lines of one pool stay distinct through their other columns.
    auto Identity() const { return std::tie(RULES_ID, TITLE, DESCRIPTION, ADDRESSABLE); }
};

/// An EVENT_SPECIAL_BANNERS row: a banner that gathers the sub-events carrying its id.
struct SerializedEventSpecialBannerItem {
    std::string BANNER_ID;
    std::string THEME;
    std::string REQUIREMENT_ID;

    const std::string& BannerID() const { return BANNER_ID; }
    const std::string& Theme() const { return THEME; }
    const std::string& RequirementID() const { return REQUIREMENT_ID; }
    // The id alone does not make two banners equal. A row with a known BANNER_ID but another THEME
    // differs from the first, so AddLiveOpsSpecialBanner appends it and does not replace.
    auto Identity() const { return std::tie(BANNER_ID, THEME, REQUIREMENT_ID); }
};

/// The game events by id, their popups and their special costs. Copies share all of it.
class GameEventConfig {
public:
    // The accessors dereference the shared pointers without a check, so every constructor has to
    // leave all five of them set, even when there are no rows.
    GameEventConfig();
    GameEventConfig(const std::vector<SerializeGameEventItem>& gameEvents,
                    const std::vector<SerializedGameEventPopupContainer>& popupContainers,
                    const std::vector<SerializeEventSpecialCostItem>& eventSpecialCostItems);

    /// Sets each row under its id; a present id keeps its place. Rows without id are skipped.
    void AddGameEvents(const std::vector<SerializeGameEventItem>& rows);
    void AddGameEventPopupContainers(const std::vector<SerializedGameEventPopupContainer>& rows);
    void AddEventSpecialCostContainers(const std::vector<SerializeEventSpecialCostItem>& rows);

    // Returns a new vector by value, so each call copies the rows and later additions do not show
    // in it. For a look-up by id, GameEventDictionary() avoids the copy.
    std::vector<SerializeGameEventItem> GameEvents() const;
    const TextMap<SerializeGameEventItem>& GameEventDictionary() const {
        return *_gameEventDictionary;
    }
    // One key stands for a whole popup: three rows with the id "cup" are three elements in the
    // list under "cup".
    const TextMap<std::vector<SerializedGameEventPopupContainer>>& PopupContainersDictionary()
        const {
        return *_popupContainersDictionary;
    }
    // EVENT_ID is lower-cased on these rows as on the EVENTS rows, so the id of a game event can
    // serve as the key here. An event without a cost row has no entry, so check the result of the
    // search before reading it.
    const TextMap<SerializeEventSpecialCostItem>& EventSpecialCostDictionary() const {
        return *_eventSpecialCostDictionary;
    }
    const std::vector<SerializedGameEventPopupContainer>& PopupContainers() const {
        return *_popupContainers;
    }
    const std::vector<SerializedGameEventPopupContainer>& EmptyPopupContainers() const {
        return *_emptyPopupContainers;
    }

private:
    // Shared ownership means that rows added through one copy of the config are visible through
    // the others, and that the data lives until the last copy is gone. References from the
    // accessors must not be kept longer than that.
    SharedList<SerializedGameEventPopupContainer> _popupContainers;
    SharedList<SerializedGameEventPopupContainer> _emptyPopupContainers;
    SharedTextMap<SerializeGameEventItem> _gameEventDictionary;
    SharedTextMap<std::vector<SerializedGameEventPopupContainer>> _popupContainersDictionary;
    SharedTextMap<SerializeEventSpecialCostItem> _eventSpecialCostDictionary;
};

/// The event levels, one per compared columns, in the order they entered.
class GameEventLevelConfig {
public:
    // Starts with an empty set and not a null pointer, because EventLevels() dereferences without
    // a check.
    GameEventLevelConfig()
        : _eventLevels(std::make_shared<RowSet<SerializedGameEventLevelItem>>()) {}
    explicit GameEventLevelConfig(const std::vector<SerializedGameEventLevelItem>& rows);
    const RowSet<SerializedGameEventLevelItem>& EventLevels() const { return *_eventLevels; }
    /// An equal row is replaced in its place; the others join the end.
    void AddEventLevels(const std::vector<SerializedGameEventLevelItem>& rows,
                        const std::string& listName);

private:
    // Copying the config copies this pointer, so both configs look at the same set and a change
    // made in place shows in both.
    SharedRowSet<SerializedGameEventLevelItem> _eventLevels;
};

/// The notification texts, each once, in the order they entered.
class GameEventNotifConfig {
public:
    GameEventNotifConfig()
        : _eventNotifs(std::make_shared<RowSet<SerializedGameEventNotifItem>>()) {}
    explicit GameEventNotifConfig(const std::vector<SerializedGameEventNotifItem>& rows);
    const RowSet<SerializedGameEventNotifItem>& EventNotifs() const { return *_eventNotifs; }
    // A row equal to a stored one in all four columns does not add a second entry, so passing the
    // same rows again leaves the list at the same length.
    void AddEventNotifs(const std::vector<SerializedGameEventNotifItem>& rows);

private:
    SharedRowSet<SerializedGameEventNotifItem> _eventNotifs;
};

/// The rules lines by pool id, in table order.
class RulesPoolConfig {
public:
    RulesPoolConfig()
        : _rulesPool(std::make_shared<TextMap<std::vector<SerializedRulesPoolItem>>>()) {}
    // Rows with the same RULES_ID end up in one list whose order follows the table, so moving rows
    // in the table changes the order of the lines.
    explicit RulesPoolConfig(const std::vector<SerializedRulesPoolItem>& rows);
    const TextMap<std::vector<SerializedRulesPoolItem>>& RulesPool() const { return *_rulesPool; }
    /// Live lines join their pool; lines without id are skipped.
    void AddRules(const std::vector<SerializedRulesPoolItem>& rows);

private:
    // Must never be null, since RulesPool() dereferences it directly; the default constructor sets
    // an empty map for that reason.
    SharedTextMap<std::vector<SerializedRulesPoolItem>> _rulesPool;
};

/// The special banners, the table's own list.
struct EventSpecialBannerConfig {
    // Each new config gets a list of its own, but a copied config points to the same list as its
    // source. The member is public, so code that assigns another list here also decides which list
    // AddLiveOpsSpecialBanner changes.
    SharedList<SerializedEventSpecialBannerItem> EventSpecialBannerItems =
        MakeList<SerializedEventSpecialBannerItem>();
    /// Replaces the first equal banner, or appends.
    void AddLiveOpsSpecialBanner(const std::vector<SerializedEventSpecialBannerItem>& rows);
};

}  // namespace game::gamedata
