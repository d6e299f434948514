/*
 * Ties the columns of the event tables to struct members, normalises some rows after reading, and
 * fills the configs that hold events, popups, special costs, levels, notifications, rules and
 * banners. After-read hooks lower-case the event ids of events, costs and levels, so they have to
 * run before the rows are handed to the configs, which store copies. Constructors that take rows
 * first delegate to the default constructor and then fill the containers it set up. The Add
 * methods can bring in further rows later, and the policy for a repeated key differs by config:
 * some replace, others accumulate.
 */
#include "gamedata/tables/event_tables.h"

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gamedata/balancing_check.h"

namespace game::gamedata {

REGISTER_TYPE(SerializeGameEventItem) {
    using R = SerializeGameEventItem;
    // An event of no length in hours runs without end.
    DeclareColumn<R>("TIMER", ColumnMeaning::ZeroMeansSomething);
    // Declares that the column's text names a currency, as is done for the other price and ticket
    // columns below.
    DeclareColumn<R>("FEE_ID", ColumnMeaning::Currency);
    type.Field("EVENT_ID", &R::EVENT_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("THEME", &R::THEME).Field("SLOT", &R::SLOT);
    type.Field("SPECIAL_EVENT_CATEGORY", &R::SPECIAL_EVENT_CATEGORY);
    type.Field("ROTATION", &R::ROTATION).Field("DISPLAY_POPUP", &R::DISPLAY_POPUP);
    type.Field("PRIORITY", &R::PRIORITY).Field("WEIGHT", &R::WEIGHT);
    type.Field("ARCHETYPE_GROUP", &R::ARCHETYPE_GROUP).Field("TIMER", &R::TIMER);
    type.Field("EVENT_TYPE", &R::EVENT_TYPE).Field("EVENTREWARD_ITEM", &R::EVENTREWARD_ITEM);
    type.Field("EVENT_DESCRIPTION", &R::EVENT_DESCRIPTION).Field("LOOSE", &R::LOOSE);
    type.Field("REQUIREMENT_START", &R::REQUIREMENT_START).Field("FREE_TRIES", &R::FREE_TRIES);
    type.Field("FEE_ID", &R::FEE_ID).Field("QUANTITY", &R::QUANTITY).Field("NOTIFS", &R::NOTIFS);
    type.Field("PROGRESSION_RESOURCE_ID", &R::PROGRESSION_RESOURCE_ID);
    type.Field("WIDGET", &R::WIDGET).Field("POPUP_ID", &R::POPUP_ID);
    type.Field("SPECIAL_TRAINING_ID", &R::SPECIAL_TRAINING_ID);
    type.Field("SPECIAL_TRAINING_TYPE", &R::SPECIAL_TRAINING_TYPE);
    type.Field("SPECIAL_POWER_ICON_ID", &R::SPECIAL_POWER_ICON_ID);
    type.Field("RULES_ID", &R::RULES_ID).Field("MIN_DELAY", &R::MIN_DELAY);
    type.Field("MAX_DELAY", &R::MAX_DELAY).Field("ADDITIONAL_FEE", &R::ADDITIONAL_FEE);
    type.Field("SPECIAL_BANNER_ID", &R::SPECIAL_BANNER_ID);
    type.Field("ADDRESSABLE_LOGO", &R::ADDRESSABLE_LOGO);
    // The hook lower-cases EVENT_ID, which GameEventConfig later uses as its map key.
    type.AfterRead(&R::OnAfterDeserialize);
}

// Close to the EVENTS columns, but a live event is bounded by START_DATE and END_DATE instead of a
// TIMER length. No after-read hook is set here, so reading leaves the ids in the case they were
// written.
REGISTER_TYPE(SerializedLiveOpsGameEventItem) {
    using R = SerializedLiveOpsGameEventItem;
    DeclareColumn<R>("FEE_ID", ColumnMeaning::Currency);
    type.Field("EVENT_ID", &R::EVENT_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("THEME", &R::THEME).Field("SLOT", &R::SLOT);
    type.Field("SPECIAL_EVENT_CATEGORY", &R::SPECIAL_EVENT_CATEGORY);
    type.Field("ROTATION", &R::ROTATION).Field("POPUP_ID", &R::POPUP_ID);
    type.Field("PRIORITY", &R::PRIORITY).Field("WEIGHT", &R::WEIGHT);
    type.Field("ARCHETYPE_GROUP", &R::ARCHETYPE_GROUP);
    type.Field("START_DATE", &R::START_DATE).Field("END_DATE", &R::END_DATE);
    type.Field("EVENT_TYPE", &R::EVENT_TYPE).Field("EVENT_DESCRIPTION", &R::EVENT_DESCRIPTION);
    type.Field("PROGRESSION_RESOURCE_ID", &R::PROGRESSION_RESOURCE_ID);
    type.Field("EVENTREWARD_ITEM", &R::EVENTREWARD_ITEM).Field("FREE_TRIES", &R::FREE_TRIES);
    type.Field("FEE_ID", &R::FEE_ID).Field("QUANTITY", &R::QUANTITY).Field("LOOSE", &R::LOOSE);
    type.Field("REQUIREMENT_START", &R::REQUIREMENT_START).Field("NOTIFS", &R::NOTIFS);
    type.Field("DISPLAY_POPUP", &R::DISPLAY_POPUP).Field("WIDGET", &R::WIDGET);
    type.Field("SPECIAL_TRAINING_ID", &R::SPECIAL_TRAINING_ID);
    type.Field("SPECIAL_TRAINING_TYPE", &R::SPECIAL_TRAINING_TYPE);
    type.Field("SPECIAL_POWER_ICON_ID", &R::SPECIAL_POWER_ICON_ID);
    type.Field("MIN_DELAY", &R::MIN_DELAY).Field("MAX_DELAY", &R::MAX_DELAY);
    type.Field("ADDITIONAL_FEE", &R::ADDITIONAL_FEE).Field("RULES_ID", &R::RULES_ID);
    // The banner column is BANNER_ID here and SPECIAL_BANNER_ID in the events table, so the two
    // registrations cannot share one column list.
    type.Field("BANNER_ID", &R::BANNER_ID).Field("ADDRESSABLE_LOGO", &R::ADDRESSABLE_LOGO);
}

REGISTER_TYPE(SerializedGameEventPopupContainer) {
    using R = SerializedGameEventPopupContainer;
    type.Field("POPUP_ID", &R::POPUP_ID).Field("CONTAINER", &R::CONTAINER);
    type.Field("THEME", &R::THEME).Field("TITLE", &R::TITLE).Field("DESCRIPTION", &R::DESCRIPTION);
}

REGISTER_TYPE(SerializeEventSpecialCostItem) {
    using R = SerializeEventSpecialCostItem;
    DeclareColumn<R>("TICKET_CURRENCY_ID", ColumnMeaning::Currency);
    type.Field("EVENT_ID", &R::EVENT_ID).Field("TICKET_CURRENCY_ID", &R::TICKET_CURRENCY_ID);
    type.Field("REWARDED_ENTRY_PER_DAY", &R::REWARDED_ENTRY_PER_DAY)
        .Field("GEM_COST", &R::GEM_COST);
    // Lower-cases the event id in the same way as the events table, so that a cost and its event
    // end up with the same key.
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedGameEventLevelItem) {
    using R = SerializedGameEventLevelItem;
    DeclareColumn<R>("PRICE_ID", ColumnMeaning::Currency);
    type.Field("EVENT_ID", &R::EVENT_ID).Field("LEVEL", &R::LEVEL).Field("LD_ID", &R::LD_ID);
    type.Field("AI_PROFILE", &R::AI_PROFILE).Field("PLAYERS", &R::PLAYERS);
    type.Field("RESTRICTION_ID", &R::RESTRICTION_ID).Field("MODIFIER_ID", &R::MODIFIER_ID);
    type.Field("LEVEL_PRICE", &R::LEVEL_PRICE).Field("PRICE_ID", &R::PRICE_ID);
    type.Field("MIN_RANK_REWARD", &R::MIN_RANK_REWARD)
        .Field("REWARD_QUANTITY", &R::REWARD_QUANTITY);
    type.Field("REWARD_RESOURCE", &R::REWARD_RESOURCE).Field("REWARD_ID", &R::REWARD_ID);
    type.Field("FORCED_SKIN", &R::FORCED_SKIN).Field("BAN_POOL_ID", &R::BAN_POOL_ID);
    type.Field("BIOME_ID", &R::BIOME_ID);
    // The hook normalises four id columns and makes sure the player count is at least 1.
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedGameEventNotifItem) {
    using R = SerializedGameEventNotifItem;
    type.Field("ID", &R::ID).Field("DURATION_H", &R::DURATION_H).Field("TEXT", &R::TEXT);
    type.Field("PRIO", &R::PRIO);
}

REGISTER_TYPE(SerializedRulesPoolItem) {
    using R = SerializedRulesPoolItem;
    type.Field("RULES_ID", &R::RULES_ID).Field("TITLE", &R::TITLE);
    type.Field("DESCRIPTION", &R::DESCRIPTION).Field("ADDRESSABLE", &R::ADDRESSABLE);
}

REGISTER_TYPE(SerializedEventSpecialBannerItem) {
    using R = SerializedEventSpecialBannerItem;
    type.Field("BANNER_ID", &R::BANNER_ID).Field("THEME", &R::THEME);
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
}

namespace {

void LowerInPlace(std::string& text) { text = engine::ToLower(text); }

}  // namespace

// Only the event id changes case; other ids in the row, such as POPUP_ID and FEE_ID, stay as
// written.
void SerializeGameEventItem::OnAfterDeserialize() {
    // An absent id stays absent, which is how AddGameEvents recognises a row it has to skip.
    if (EVENT_ID) LowerInPlace(*EVENT_ID);
}

// AddGameEvents also calls this for rows that have no EVENT_ID, so the id is read through
// EventID() and the optional is never dereferenced directly here.
std::string SerializeGameEventItem::ToString() const {
    return "Event: " + DISPLAY_NAME + "(" + EventID() + ") belongs in slot " + SLOT +
           "; Type: " + EVENT_TYPE;
}

void SerializeEventSpecialCostItem::OnAfterDeserialize() {
    // As with events, an absent id is left alone so that AddEventSpecialCostContainers can report
    // the row.
    if (EVENT_ID) LowerInPlace(*EVENT_ID);
}

// These ids are plain strings, so no presence check is needed and empty text simply stays empty.
// LD_ID, BIOME_ID and the remaining ids keep their case.
void SerializedGameEventLevelItem::OnAfterDeserialize() {
    LowerInPlace(RESTRICTION_ID);
    LowerInPlace(MODIFIER_ID);
    LowerInPlace(AI_PROFILE);
    LowerInPlace(EVENT_ID);
    // Covers negative counts as well as 0: both 0 and -2 become 6. The row is kept and the error
    // logged, with the event id already in lower case.
    if (PLAYERS < 1) {
        PLAYERS = 6;
        engine::Log::Error("Player is == 0 eventID : " + EVENT_ID);
    }
}

// The Add methods dereference these containers without a null check, so each one has to exist
// before any row is added.
GameEventConfig::GameEventConfig()
    : _popupContainers(MakeList<SerializedGameEventPopupContainer>()),
      _emptyPopupContainers(MakeList<SerializedGameEventPopupContainer>()),
      _gameEventDictionary(std::make_shared<TextMap<SerializeGameEventItem>>()),
      _popupContainersDictionary(
          std::make_shared<TextMap<std::vector<SerializedGameEventPopupContainer>>>()),
      _eventSpecialCostDictionary(std::make_shared<TextMap<SerializeEventSpecialCostItem>>()) {}

GameEventConfig::GameEventConfig(
    const std::vector<SerializeGameEventItem>& gameEvents,
    const std::vector<SerializedGameEventPopupContainer>& popupContainers,
    const std::vector<SerializeEventSpecialCostItem>& eventSpecialCostItems)
    : GameEventConfig() {
    // The three calls fill separate containers, so their order does not affect the result.
    AddGameEvents(gameEvents);
    AddGameEventPopupContainers(popupContainers);
    AddEventSpecialCostContainers(eventSpecialCostItems);
}

// A row that cannot be keyed is left out with an error rather than filed under no id.
void GameEventConfig::AddGameEvents(const std::vector<SerializeGameEventItem>& rows) {
    // Assignment by key replaces the whole row, not single columns. If two rows share an id, the
    // later one wins, whether it comes from the same list or from a later call.
    for (const auto& row : rows) {
        if (!row.EVENT_ID) {
            engine::Log::Error(
                "[AddGameEvents] An EVENTS row without EVENT_ID is skipped: " + row.ToString(),
                "GameEventConfig");
            // Only this row is dropped; the rows after it are still added.
            continue;
        }
        (*_gameEventDictionary)[*row.EVENT_ID] = row;
    }
}

// Rows accumulate here instead of replacing each other, since one popup can have several
// containers. Passing the same rows twice therefore stores them twice.
void GameEventConfig::AddGameEventPopupContainers(
    const std::vector<SerializedGameEventPopupContainer>& rows) {
    for (const auto& row : rows) {
        // The check comes before both insertions, so a skipped row is missing from the flat list
        // as well as from the grouping by popup.
        if (!row.POPUP_ID) {
            engine::Log::Error(
                "[AddGameEventPopupContainers] An EVENTS_POPUP row without POPUP_ID is "
                "skipped: " +
                    row.CONTAINER + " " + row.TITLE,
                "GameEventConfig");
            continue;
        }
        (*_popupContainersDictionary)[*row.POPUP_ID].push_back(row);
        // Every accepted row is stored twice, once under its popup and once in this flat list in
        // arrival order. The two have to be extended together to stay in step.
        _popupContainers->push_back(row);
    }
}

void GameEventConfig::AddEventSpecialCostContainers(
    const std::vector<SerializeEventSpecialCostItem>& rows) {
    // An event has one cost entry: a later row with the same EVENT_ID overwrites the earlier one
    // completely.
    for (const auto& row : rows) {
        if (!row.EVENT_ID) {
            engine::Log::Error(
                "[AddEventSpecialCostContainers] An EVENTS_SPECIALCOST row without "
                "EVENT_ID is skipped: " +
                    row.TICKET_CURRENCY_ID,
                "GameEventConfig");
            continue;
        }
        (*_eventSpecialCostDictionary)[*row.EVENT_ID] = row;
    }
}

// Builds a new vector on each call, so changing the result does not alter the config. Callers that
// need it repeatedly can keep it instead of asking again.
std::vector<SerializeGameEventItem> GameEventConfig::GameEvents() const {
    std::vector<SerializeGameEventItem> events;
    events.reserve(_gameEventDictionary->size());
    // The events come out in the map's iteration order; nothing is sorted by PRIORITY here.
    for (const auto& [id, row] : *_gameEventDictionary) events.push_back(row);
    return events;
}

GameEventLevelConfig::GameEventLevelConfig(const std::vector<SerializedGameEventLevelItem>& rows)
    : GameEventLevelConfig() {
    // The table's own rows go in through AddIfAbsent, while added rows go through Merge in
    // AddEventLevels. The delegated constructor has to set up _eventLevels first, as this loop
    // dereferences it.
    for (const auto& row : rows) _eventLevels->AddIfAbsent(row);
}

void GameEventLevelConfig::AddEventLevels(const std::vector<SerializedGameEventLevelItem>& rows,
                                          const std::string& listName) {
    for (const auto& row : rows) {
        // A false result from Merge is treated as the replacement of a level already held. That is
        // permitted, so it is logged as a warning and the loop goes on; `listName` tells the
        // reader of the log which list brought the row.
        if (!_eventLevels->Merge(row)) {
            engine::Log::Warning("[AddEventLevels] " + listName + " replaces the level " +
                                     std::to_string(row.LEVEL) + " of " + row.EVENT_ID,
                                 "LiveOps");
        }
    }
}

GameEventNotifConfig::GameEventNotifConfig(const std::vector<SerializedGameEventNotifItem>& rows)
    : GameEventNotifConfig() {
    for (const auto& row : rows) _eventNotifs->AddIfAbsent(row);
}

void GameEventNotifConfig::AddEventNotifs(const std::vector<SerializedGameEventNotifItem>& rows) {
    // The result of Merge is ignored, so a notification that meets an existing one leaves no trace
    // in the log, unlike a level.
    for (const auto& row : rows) _eventNotifs->Merge(row);
}

RulesPoolConfig::RulesPoolConfig(const std::vector<SerializedRulesPoolItem>& rows)
    : RulesPoolConfig() {
    // Several rows may share a rules id; they are grouped under it in table order.
    for (const auto& row : rows) (*_rulesPool)[row.Id()].push_back(row);
}

// Appends to an existing group and never replaces it: an id with two rows from the table and one
// added here ends with three, the added one last.
void RulesPoolConfig::AddRules(const std::vector<SerializedRulesPoolItem>& rows) {
    for (const auto& row : rows) {
        // Rows with an empty id are passed over silently, before the map access below can create a
        // group for them.
        if (row.Id().empty()) continue;
        (*_rulesPool)[row.Id()].push_back(row);
    }
}

// Replaces or appends, by what Identity() compares. With A and B held, adding a new B and then C
// gives A, the new B, C. Each row searches the whole list, including rows appended earlier in the
// same call, so repeats within `rows` also collapse to the last one.
void EventSpecialBannerConfig::AddLiveOpsSpecialBanner(
    const std::vector<SerializedEventSpecialBannerItem>& rows) {
    for (const auto& row : rows) {
        bool replaced = false;
        for (auto& held : *EventSpecialBannerItems) {
            if (held.Identity() != row.Identity()) continue;
            // Overwriting in place keeps the banner's position in the list.
            held = row;
            replaced = true;
            // Stops at the first match, so one incoming row overwrites at most one held row.
            break;
        }
        // The append waits until the search loop has ended, because push_back may reallocate the
        // vector and invalidate the iterators that loop uses.
        if (!replaced) EventSpecialBannerItems->push_back(row);
    }
}

}  // namespace game::gamedata
