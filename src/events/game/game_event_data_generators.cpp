/*
 * Turns rows of the game data and live ops tables into linked objects: game events, their levels,
 * live events, rolling offers and the slots that hold them. The work comes in two passes.
 * Initialize builds a generator's own objects, and SetDataClassReferences then joins them through
 * other generators, so the generators a link reads must have been initialized first. Objects are
 * held by shared pointers, so an event found by its id and one found through its slot are the same
 * object. Missing game data ends a pass without an error, while a game event with an unknown slot
 * throws.
 */
#include "events/game/game_event_data_generators.h"

#include <stdexcept>

#include "core/managers/game_manager.h"
#include "events/core/game_event_kinds.h"
#include "events/game/game_event_notif_data_generator.h"
#include "events/powergrind/power_grind_event.h"
#include "gamedata/balancing_check.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "race/simulation/modifiers/modifier_data.h"

namespace game::gamedata {

REGISTER_DATA_GENERATOR(GameEventDataGenerator, "GameEventDataGenerator");
REGISTER_DATA_GENERATOR(GameEventLevelDataGenerator, "GameEventLevelDataGenerator");
REGISTER_DATA_GENERATOR(LiveEventDataGenerator, "LiveEventDataGenerator");
REGISTER_DATA_GENERATOR(OffersDataGenerator, "OffersDataGenerator");
REGISTER_DATA_GENERATOR(SlotDataGenerator, "SlotDataGenerator");

using events::GameEventProgressType;

namespace {

// The kinds of game event; any other text would be raced as a wheel event without a word.
std::vector<std::string> EventTypes() {
    // Keep this list in step with GetEventProgressType: a text listed here but not tested there
    // becomes Random, and one tested there but not listed here is not declared as a column value.
    return {GameEventDataGenerator::EVENT_TYPE_LEVELS,
            GameEventDataGenerator::EVENT_TYPE_GAUGE,
            GameEventDataGenerator::EVENT_TYPE_BATTLE_ROYAL,
            GameEventDataGenerator::EVENT_TYPE_DAILY,
            GameEventDataGenerator::POWER_GRIND,
            GameEventDataGenerator::PERK_CHOICE,
            GameEventDataGenerator::EVENT_TYPE_WHEEL};
}
// The comma expression exists for its calls, which run while the program's globals are
// initialized; the value is always true. Game event rows come from two tables, so both are
// declared.
const bool eventTypes =
    (DeclareColumnValues<SerializeGameEventItem>("EVENT_TYPE", EventTypes()),
     DeclareColumnValues<SerializedLiveOpsGameEventItem>("EVENT_TYPE", EventTypes()), true);

// A power grind keeps one gauge for each training type, named by its gauge id and the type.
std::vector<std::string> PowerGrindGaugeSuffixes() {
    // With training types A and B the suffixes are "_A" and "_B", so a gauge id G stands for the
    // names G_A and G_B.
    std::vector<std::string> suffixes;
    for (const std::string& type : events::PowerGrindGameEvent::TrainingTypes())
        suffixes.push_back("_" + type);
    return suffixes;
}
const bool powerGrindGauges = (DeclareColumnSuffixes<SerializeGameEventItem>(
                                   "EVENTREWARD_ITEM", "EVENT_TYPE",
                                   GameEventDataGenerator::POWER_GRIND, PowerGrindGaugeSuffixes()),
                               DeclareColumnSuffixes<SerializedLiveOpsGameEventItem>(
                                   "EVENTREWARD_ITEM", "EVENT_TYPE",
                                   GameEventDataGenerator::POWER_GRIND, PowerGrindGaugeSuffixes()),
                               true);

const RequirementList& NoRequirements() {
    static const RequirementList none;
    return none;
}

const RequirementList& RequirementsOf(const std::string& id) {
    const auto factory = RequirementsFactory::Current();
    return factory ? factory->GetRequirement(id) : NoRequirements();
}

}  // namespace

// ---- Game events --------------------------------------------------------------------------------

GameEventProgressType GameEventDataGenerator::GetEventProgressType(const std::string& eventType) {
    if (eventType == EVENT_TYPE_LEVELS) return GameEventProgressType::Levels;
    if (eventType == EVENT_TYPE_GAUGE) return GameEventProgressType::Gauge;
    if (eventType == EVENT_TYPE_BATTLE_ROYAL) return GameEventProgressType::BattleRoyal;
    if (eventType == EVENT_TYPE_DAILY) return GameEventProgressType::Daily;
    if (eventType == POWER_GRIND) return GameEventProgressType::PowerGrind;
    if (eventType == PERK_CHOICE) return GameEventProgressType::PerkChoice;
    // The wheel has no test of its own: its text ends here along with empty and unknown ones. The
    // comparisons are exact, so a different letter case ends here too.
    return GameEventProgressType::Random;
}

std::shared_ptr<events::AGameEvent> GameEventDataGenerator::InstantiateGameEvent(
    GameEventProgressType progressType, const SerializeGameEventItem& gameEventItem,
    bool resetProgressionOnEnded, const std::string& currency,
    const std::vector<SerializedGameEventPopupContainer>& popupContainers,
    const SerializeEventSpecialCostItem& eventSpecialCost) {
    auto event = events::AGameEventFactory::GenerateEvent(
        gameEventItem, progressType, resetProgressionOnEnded, {}, RequirementsFactory::Current(),
        popupContainers, eventSpecialCost,
        engine::Ref<InventoryManager>(InventoryManager::Instance()));
    // The currencies start after the game data: the fee's is found by name when first asked.
    event->EntryFee().SetCurrencyName(currency);
    return event;
}

void GameEventDataGenerator::Initialize() {
    // Both maps are emptied before the data is asked for, so a reload without game data leaves no
    // events from the earlier load.
    _gameEventsDictionary.clear();
    _linkedGameEvents.clear();
    const auto data = GameDataLoader::GetGameData();
    if (!data) return;
    const GameEventConfig& config = data->GameEventConfig();
    for (const SerializeGameEventItem& row : config.GameEvents()) {
        const auto popups = config.PopupContainersDictionary().find(row.POPUP_ID);
        const auto cost = config.EventSpecialCostDictionary().find(row.EventID());
        // Only the exact text "Restart" in LOOSE asks for the progression to be reset at the
        // event's end. Popups or a special cost that are not listed fall back to empty ones.
        auto event = InstantiateGameEvent(
            GetEventProgressType(row.EVENT_TYPE), row, row.LOOSE == "Restart", row.FEE_ID,
            popups != config.PopupContainersDictionary().end() ? popups->second
                                                               : config.EmptyPopupContainers(),
            cost != config.EventSpecialCostDictionary().end() ? cost->second
                                                              : SerializeEventSpecialCostItem{});
        // The dictionary copies the pointer before the slot list takes it by move; in the other
        // order it would store null. When two rows share an id, the later one holds the dictionary
        // entry while both stay in the slot lists.
        _gameEventsDictionary[row.EventID()] = event;
        _linkedGameEvents[row.SLOT].push_back(std::move(event));
    }
}

void GameEventDataGenerator::SetDataClassReferences() {
    const auto levels = GetDataGenerator<GameEventLevelDataGenerator>();
    // Levels are added in the order of their rows. Without the level generator only this step is
    // skipped; the requirements and timers below are still set.
    for (auto& [id, event] : _gameEventsDictionary) {
        if (!levels) break;
        const auto found = levels->LinkedEventLevels().find(id);
        if (found == levels->LinkedEventLevels().end()) continue;
        for (const auto& level : found->second) event->AddLevel(level);
    }
    const auto data = GameDataLoader::GetGameData();
    if (!data) return;
    const auto slots = GetDataGenerator<SlotDataGenerator>();
    const auto notifications = GetDataGenerator<GameEventNotifDataGenerator>();
    for (const SerializeGameEventItem& row : data->GameEventConfig().GameEvents()) {
        const auto found = _gameEventsDictionary.find(row.EventID());
        if (found == _gameEventsDictionary.end()) continue;
        events::AGameEvent& event = *found->second;
        const auto* slotMap = slots ? &slots->SlotsEventsDescriptor().SlotDictionary() : nullptr;
        // With no slot generator this is a default iterator, and the next test checks slotMap
        // first so that it is never compared or read. The decltype operand is not evaluated, so a
        // null slotMap is not dereferenced there.
        const auto slot = slotMap ? slotMap->find(row.SLOT) : decltype(slotMap->end()){};
        if (!slotMap || slot == slotMap->end()) {
            // The timer needs the slot's start hour, so an event cannot be completed without its
            // slot. The exception leaves the method at once, and the rows after this one are not
            // given requirements or timers.
            throw std::out_of_range("EVENTS: the SLOT \"" + row.SLOT + "\" of " + row.EventID() +
                                    " names no row of EVENTS_SLOTS");
        }
        const RequirementList& requirements = RequirementsOf(row.REQUIREMENT_START);
        event.AddRequirement(requirements);
        event.InitTimer(row.TIMER, slot->second->StartHour(), &requirements);
        if (!row.NOTIFS.empty() && notifications) {
            // Each group is translated once from its own terms, however many events name it.
            if (auto group = notifications->GetTranslatedNotification(row.NOTIFS))
                event.EventNotification = std::move(group);
        }
    }
}

std::vector<std::shared_ptr<events::AGameEvent>> GameEventDataGenerator::Events() const {
    std::vector<std::shared_ptr<events::AGameEvent>> all;
    for (const auto& [id, event] : _gameEventsDictionary) all.push_back(event);
    return all;
}

// ---- Levels -------------------------------------------------------------------------------------

void GameEventLevelDataGenerator::Initialize() {
    _eventLevels.clear();
    _linkedEventLevels.clear();
    const auto data = GameDataLoader::GetGameData();
    if (!data) return;
    // The modifiers are read in the first pass already, so their generator has to be filled before
    // this one runs, or a listed modifier is not found.
    const auto modifiers = GetDataGenerator<deterministic::ModifierDataGenerator>();
    const auto& pools = data->ModifiersPoolConfig().ModifiersPool();
    engine::OrderedMap<std::string, int32_t> counts;
    for (const SerializedGameEventLevelItem& row : data->GameEventLevelConfig().EventLevels()) {
        events::GameEventLevel::Params params;
        // The index counts within each event in row order: rows for A, B and A get 0, 0 and 1. The
        // LEVEL column goes into priority and does not affect it.
        params.index = counts[row.EVENT_ID]++;
        params.eventId = row.EVENT_ID;
        params.entryFee = row.LEVEL_PRICE;
        params.feeCurrency = row.PRICE_ID;
        params.raceId = row.LD_ID;
        params.rewardId = row.REWARD_ID;
        params.rewardQuantity = row.REWARD_QUANTITY;
        params.aiProfileId = row.AI_PROFILE;
        params.priority = row.LEVEL;
        params.minRankWinCondition = row.MIN_RANK_REWARD;
        params.forcedSkin = row.FORCED_SKIN;
        params.bannedListId = row.BAN_POOL_ID;
        params.restrictionId = row.RESTRICTION_ID;
        params.modifierId = row.MODIFIER_ID;
        params.biomeId = row.BIOME_ID;
        params.numberOfPlayers = row.PLAYERS;
        auto level = std::make_shared<events::GameEventLevel>(std::move(params));
        // The id is read from the row because params has been moved from. Modifiers are searched
        // first and pools only when that fails, so a modifier hides a pool of the same id. An id
        // found in neither sets no modifiers and no pool, and the level is still kept.
        if (!row.MODIFIER_ID.empty()) {
            const auto listed = modifiers ? modifiers->ModifiersDictionary().find(row.MODIFIER_ID)
                                          : decltype(modifiers->ModifiersDictionary().end()){};
            if (modifiers && listed != modifiers->ModifiersDictionary().end()) {
                level->Modifiers.assign(listed->second.begin(), listed->second.end());
            } else if (const auto pool = pools.find(row.MODIFIER_ID); pool != pools.end()) {
                level->HasModifiersPool = true;
                level->ModifiersPool = pool->second;
            }
        }
        // Both containers hold the same level object, so the reward type set later through
        // _eventLevels is also seen by whoever took the level from the linked list.
        _eventLevels.push_back(level);
        _linkedEventLevels[row.EVENT_ID].push_back(std::move(level));
    }
}

void GameEventLevelDataGenerator::SetDataClassReferences() {
    const auto data = GameDataLoader::GetGameData();
    if (!data) return;
    const auto leaderboards = GetDataGenerator<LeaderboardRewardDataGenerator>();
    const auto& lootPools = data->LootPoolConfig().LootPools();
    for (const auto& level : _eventLevels) {
        const std::string& id = level->RawRewardId();
        // The tests run in a fixed order and the first match wins, so an id that is both a wheel
        // and a loot pool counts as a wheel. Resource is what remains, and it also takes ids that
        // none of the three tables knows.
        const bool isWheel =
            std::any_of(data->WheelConfig().Wheels().begin(), data->WheelConfig().Wheels().end(),
                        [&](const auto& wheel) { return wheel.ITEM_ID == id; });
        if (isWheel) {
            level->RewardType = events::RewardType::Wheel;
        } else if (leaderboards && leaderboards->LeaderboardRewards().contains(id)) {
            level->RewardType = events::RewardType::Leaderboard;
        } else if (lootPools.find(id) != lootPools.end()) {
            level->RewardType = events::RewardType::LootPool;
        } else {
            level->RewardType = events::RewardType::Resource;
        }
    }
}

// ---- Live events --------------------------------------------------------------------------------

void LiveEventDataGenerator::Initialize() {
    _liveEvents.clear();
    const auto liveOps = GameDataLoader::GetLiveOps();
    if (!liveOps) return;
    for (const SerializedCommunityEvent& row : liveOps->CommunityEvents())
        _liveEvents[row.EVENT_ID] = std::make_shared<events::TraveledDistanceCommunityEvent>(row);
    // Squad events go into the same map after the community events, so on a shared id the squad
    // event replaces the other.
    for (const SerializedLiveEvent& row : liveOps->SquadEvents())
        _liveEvents[row.EVENT_ID] = std::make_shared<events::SquadTrainingEvent>(row);
}

bool LiveEventDataGenerator::TryGetLiveEvent(const std::string& eventId,
                                             std::shared_ptr<events::ALiveEvent>& liveEvent) const {
    const auto found = _liveEvents.find(eventId);
    // The output is overwritten on a miss too, with null, so a pointer the caller passed in does
    // not survive it.
    liveEvent = found == _liveEvents.end() ? nullptr : found->second;
    return liveEvent != nullptr;
}

// ---- Offers -------------------------------------------------------------------------------------

void OffersDataGenerator::Initialize() {
    const auto data = GameDataLoader::GetGameData();
    const auto factory = RequirementsFactory::Current();
    if (!data || !factory) return;
    for (const auto& [id, offer] : data->SpecialOfferConfig().SpecialOffers()) {
        const std::string& slot = offer._serializedSpecialOfferPackItem.OFFER_SLOT;
        if (slot.empty()) continue;
        _offerItemsPerSlotId[slot].push_back(
            events::RollingOfferItem::CreateRollingOfferItem(offer, factory));
    }
}

// ---- Slots --------------------------------------------------------------------------------------

SlotsDescriptor::SlotsDescriptor(const SlotConfig& config) {
    // The list keeps the table's order and the dictionary finds a slot by id. Both hold the same
    // object, so an item added through one is seen through the other. The config's Slots must be
    // set, as it is dereferenced at once.
    for (const SerializedSlotItem& row : *config.Slots) {
        auto slot = std::make_shared<events::EventSlot>(row.SLOT_ID, row.UI_CATEGORY,
                                                        row.START_HOUR, row.SIMULTANEOUS_ITEMS);
        _slots.push_back(slot);
        _slotDictionary[row.SLOT_ID] = std::move(slot);
    }
}

void SlotDataGenerator::Initialize() {
    const auto data = GameDataLoader::GetGameData();
    if (!data) return;
    // Events and offers have separate slots, so one id used in both tables names two slots. The
    // slots are created anew here, and SetDataClassReferences has to run afterwards to link the
    // items to them.
    _slotsEventsDescriptor = SlotsDescriptor(data->EventSlotsConfig());
    _slotsSpecialEventsDescriptor = SlotsDescriptor(data->SpecialOffersSlotsConfig());
}

void SlotDataGenerator::SetDataClassReferences() {
    if (const auto events = GetDataGenerator<GameEventDataGenerator>()) {
        for (const auto& slot : _slotsEventsDescriptor.Slots()) {
            const auto found = events->LinkedGameEvents().find(slot->Id());
            if (found == events->LinkedGameEvents().end()) continue;
            for (const auto& event : found->second) {
                slot->AddRollingItem(event);
                event->SetSlot(slot);
            }
        }
    }
    if (const auto offers = GetDataGenerator<OffersDataGenerator>()) {
        for (const auto& slot : _slotsSpecialEventsDescriptor.Slots()) {
            // The search goes from slots to offers, so an offer whose slot id has no row is never
            // reached and gets no slot here, without the exception that a game event raises in
            // that case.
            const auto found = offers->OfferItemsPerSlotId().find(slot->Id());
            if (found == offers->OfferItemsPerSlotId().end()) continue;
            for (const auto& offer : found->second) {
                slot->AddRollingItem(offer);
                offer->SetSlot(slot);
            }
        }
    }
}

}  // namespace game::gamedata
