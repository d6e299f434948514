/*
 * Runs a daily event whose chosen training selects both the level raced and the gauge road that
 * wins fill. Pickups arrive over the event bus and build a running count, a race start sets that
 * count to zero, and a win moves it into the gauge currency and grants the road rewards in the
 * range covered. The choices sit in one struct that the setters write back whole. The manager
 * finds the event when it starts, subscribes it to the bus and race manager, and forwards openings
 * of the events page. The first opening looks up the gauge currency, without which a win adds
 * nothing to the gauge.
 */
#include "events/powergrind/power_grind_event.h"

#include <algorithm>
#include <stdexcept>

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/power_grind_events.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "core/time/timer.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_services.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/currencies/refreshable_currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "race/runtime/collectibles/race_collectibles.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {

QUORVANE_PLAIN_MANAGER(PowerGrindEventManager);

namespace {

pellwick::data::DataCache* Store() { return GameServices::DataCache(); }

std::shared_ptr<GaugeRewardRoad> Road(const std::string& id) {
    return GaugeRewardManager::GetGaugeRewardRoadById(id);
}

}  // namespace

// ---- The saved choices --------------------------------------------------------------------------

PowerGrindEventOnlineSave PowerGrindEventOnlineSave::Load() {
    auto* store = Store();
    // No cache and no saved key both read as no choice made: empty training, unlocked, zero
    // rewarded entries seen. This lets the event be built before the cache is there.
    if (!store || !store->HasDataKey(POWER_GRIND_EVENT_DATA_KEY)) return {};
    const auto saved = store->GetObject<PowerGrindEventOnlineSave>(POWER_GRIND_EVENT_DATA_KEY,
                                                                   nullptr, false);
    return saved ? *saved : PowerGrindEventOnlineSave{};
}

void PowerGrindEventOnlineSave::Save() const {
    auto* store = Store();
    // Unlike Load, saving throws without a cache, so a choice can't be lost in silence. The
    // setters change their member first, so the new value is already in memory when this throws.
    if (!store) throw std::runtime_error("[PowerGrindEventOnlineSave] the data cache has not started");
    // The cache gets a copy, so later changes to the event's own struct reach it only through
    // another Save.
    store->SetObject(POWER_GRIND_EVENT_DATA_KEY, std::make_shared<PowerGrindEventOnlineSave>(*this),
                     true, false);
}

// ---- The event ----------------------------------------------------------------------------------

const std::vector<std::string>& PowerGrindGameEvent::TrainingTypes() {
    // These names are also the suffixes of the road ids and of the lower-cased race pool ids, so
    // they must stay in lower case.
    static const std::vector<std::string> types = {"run", "swim", "fly", "climb"};
    return types;
}

PowerGrindGameEvent::PowerGrindGameEvent(
    const AGameEventParameters& parameters, GameEventEntryFee entryFee,
    GameEventRotationInfo rotationInfo,
    std::shared_ptr<upgrader::PowerTrainingContainer> powerTrainingContainer,
    const gamedata::SerializeEventSpecialCostItem& specialCost)
    : DailyGameEvent(parameters, std::move(entryFee), rotationInfo,
                     std::move(powerTrainingContainer)),
      RewardedEntryPerDay(specialCost.RewardedEntryPerDay()),
      GemCost(specialCost.GemCost()),
      _powerGrindEventOnlineSave(PowerGrindEventOnlineSave::Load()),
      _gaugeRewardRoadId(parameters.gaugeRewardRoadId),
      _ticketCurrencyID(specialCost.TicketCurrencyID()) {
    // Joined here and not in the initialiser list: the full id is declared before
    // _gaugeRewardRoadId, so it would be initialised from a string that is not yet built. A base
    // of "road" with "swim" gives "road_swim"; with no choice it gives "road_".
    _gaugeRewardFullRoadId = _gaugeRewardRoadId + "_" + _powerGrindEventOnlineSave.chosenTrainingType;
    // The event is made with the game data, before the game's managers: they are followed once
    // they are there (the power-grind manager asks at its start).
    Subscribe();
}

// The listeners capture this object by raw pointer, so they must be gone before it is.
PowerGrindGameEvent::~PowerGrindGameEvent() { Unsubscribe(); }

// Can be called repeatedly: each Ref, once set, marks its own half as done. If only one of the two
// managers exists, that half is followed now and the other at a later call.
void PowerGrindGameEvent::Subscribe() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // The object's address is the key, which lets Unsubscribe build an equal one without storing
    // it.
    const engine::CallbackKey key(static_cast<const void*>(this));
    if (!_bus) {
        if (auto* bus = manager->GetManager<EventBusScriptable>()) {
            _bus = engine::Ref<EventBusScriptable>(bus);
            bus->GetEventBus().AddListener<CollectibleGameplayCollectEvent>(EventListener<CollectibleGameplayCollectEvent>(
                engine::Forever, key,
                [this](CollectibleGameplayCollectEvent event) { OnCollectHandler(event); }));
        }
    }
    if (!_raceManager) {
        if (auto* races = manager->GetManager<RaceManager>()) {
            _raceManager = engine::Ref<RaceManager>(races);
            races->OnRaceStarted.Add(engine::Forever, key,
                                     [this](ARace&) { OnRaceStartHandler(); });
        }
    }
}

void PowerGrindGameEvent::Unsubscribe() {
    const engine::CallbackKey key(static_cast<const void*>(this));
    // The handler passed here is an empty one: a lambda can't be compared with the one added, so
    // the key is what ties the two together.
    if (_bus)
        _bus->GetEventBus().RemoveListener<CollectibleGameplayCollectEvent>(EventListener<CollectibleGameplayCollectEvent>(
            engine::Forever, key, [](CollectibleGameplayCollectEvent) {}));
    if (_raceManager) _raceManager->OnRaceStarted.Remove(engine::Forever, key);
    // Clearing both Refs opens the guards in Subscribe again, so the event could be followed anew.
    _bus = {};
    _raceManager = {};
}

// Keeps the full road id in step with the choice; setting the saved field alone would leave the
// gauge on the old road. The type is used as given, so callers pass it in lower case, or empty to
// clear the choice.
void PowerGrindGameEvent::SetChosenTrainingType(const std::string& type) {
    _gaugeRewardFullRoadId = _gaugeRewardRoadId + "_" + type;
    _powerGrindEventOnlineSave.chosenTrainingType = type;
    _powerGrindEventOnlineSave.Save();
}

void PowerGrindGameEvent::SetChosenTrainingIsLocked(bool locked) {
    _powerGrindEventOnlineSave.chosenTrainingIsLocked = locked;
    _powerGrindEventOnlineSave.Save();
}

void PowerGrindGameEvent::SetRewardedSeenForTheDay(int32_t count) {
    _powerGrindEventOnlineSave.rewardedSeenForTheDay = count;
    _powerGrindEventOnlineSave.Save();
}

void PowerGrindGameEvent::ChoseTraining(const std::string& bagType) {
    // "Swim" becomes "swim" before the comparison, so the same training in another case causes no
    // second save.
    const std::string type = engine::ToLower(bagType);
    if (type != ChosenTrainingType()) SetChosenTrainingType(type);
}

std::shared_ptr<GaugeRewardRoad> PowerGrindGameEvent::GaugeRewardRoad() const {
    return Road(_gaugeRewardFullRoadId);
}

std::vector<RoadElementPtr> PowerGrindGameEvent::RewardGaugeUIItems() const {
    const auto road = GaugeRewardRoad();
    return road ? road->RewardElements() : std::vector<RoadElementPtr>{};
}

float PowerGrindGameEvent::CompletionRate() {
    const auto road = GaugeRewardRoad();
    // An unknown road counts as fully complete, not as empty.
    return road ? road->GetProgressionRatio() : 1.0f;
}

Currency* PowerGrindGameEvent::Ticket() {
    // Only a successful lookup is kept; a miss is tried again at the next call, as the currencies
    // may not be there yet.
    if (_ticket) return _ticket.Get();
    if (const CurrencyManager* currencies = CurrencyManager::Instance()) {
        if (Currency* found = currencies->GetCurrencyFromId(_ticketCurrencyID))
            _ticket = engine::Ref<Currency>(found);
    }
    return _ticket.Get();
}

bool PowerGrindGameEvent::AddLevel(std::shared_ptr<GameEventLevel> level) {
    return AddIfMissing(_eventLevels, level);
}

std::shared_ptr<GameEventLevel> PowerGrindGameEvent::CurrentEventLevel() {
    if (_eventLevels.empty()) return nullptr;
    const std::string chosen = ChosenTrainingType();
    // The pool id is lower-cased to match the stored choice: "Pool_Swim" ends with "swim". With no
    // choice made, the first non-null level matches, since every string ends with the empty one,
    // and nothing is logged.
    for (const auto& level : _eventLevels) {
        if (level && engine::ToLower(level->RacePoolId()).ends_with(chosen)) return level;
    }
    pellwick::logging::ZemLog::Error(
        LOG_EMITTER,
        "[CurrentLevel getter] value not found. No event id corresponding to the chosen "
        "training type \"" +
            chosen + "\"");
    return _eventLevels.front();
}

void PowerGrindGameEvent::OnEventsPageOpen(const uiflow::Payload&) {
    // Settled once for the life of the object: the flag is set even if no road was found, and a
    // later change of training does not look the currency up again.
    if (_gaugeCurrencySettled) return;
    // Before any choice the full id ends in a bare "_", so the "run" road supplies the currency.
    const std::string id = ChosenTrainingType().empty() ? _gaugeRewardRoadId + "_run"
                                                        : _gaugeRewardFullRoadId;
    if (const auto road = Road(id)) _gaugeCurrency = engine::Ref<Currency>(road->LinkedCurrency());
    _gaugeCurrencySettled = true;
}

void PowerGrindGameEvent::OnRaceStartHandler() {
    // A win does not clear the count, so without this the next win would pay the same pickups in
    // again.
    _collectedAmount = 0;
    // A lost race grants nothing: what the last win granted must not be shown again.
    _newRewardWon = false;
}

// Sends the running total, not the single pickup: values of 5 and then 3 are announced as 5 and
// then 8.
void PowerGrindGameEvent::OnCollectHandler(CollectibleGameplayCollectEvent event) {
    _collectedAmount += event.collectibleValue;
    if (_bus)
        _bus->GetEventBus().DispatchEvent(
            CollectibleGameplayCountChangedEvent{.collectibleValue = _collectedAmount});
}

void PowerGrindGameEvent::RerollRace() {
    const auto level = CurrentEventLevel();
    if (!level) return;
    // The id is copied before drawing, to compare each draw with the race just run. If all 20
    // draws give that race, as with a pool of one, it stays.
    const std::string previous = level->AssociatedRaceId();
    for (int attempt = 0; attempt < 20; ++attempt) {
        level->ResetRandomRaceFromPool();
        if (level->AssociatedRaceId() != previous) return;
    }
}

// Draws the next race first, whether or not there is a gauge to fill. Without a gauge currency or
// a road, the reward list stays empty and nothing is granted.
void PowerGrindGameEvent::OnLevelWin() {
    RerollRace();
    std::vector<ResourcePtr> rewards;
    const auto road = GaugeRewardRoad();
    if (_gaugeCurrency && road) {
        // The old value must be read before the new one is stored, because the rewards are looked
        // up between the two. At 40 with 15 collected, 55 is stored and the range runs from 40 to
        // 55.
        const int32_t start = _gaugeCurrency->CurrentValue();
        const int32_t end = start + _collectedAmount;
        detail::Inventory().SetQuantity(_gaugeCurrency->UserInventoryKey(), end);
        rewards = GaugeRewardManager::GetRewardsInRange(*road, start, end);
        // With nulls gone, the loop can dereference each entry, and a list that is not empty means
        // a real reward was won.
        std::erase(rewards, nullptr);
        for (auto& reward : rewards) {
            // Training packs go out as chests to open at once, which a negative count asks for.
            if (dynamic_cast<const TrainingPackInventoryResource*>(reward.get()))
                reward = std::make_shared<TrainingPackInventoryResource>(
                    "chest_" + reward->ResourceId(), -reward->Quantity());
        }
    }
    // Set on every win, also to false, and cleared at the next race start; in between it tells
    // whether the last race earned something.
    _newRewardWon = !rewards.empty();
    if (!rewards.empty()) {
        RewardsVisibilityParams visibility;
        visibility.addRewards = true;
        InventoryAnalyticsParams analytics;
        analytics.location = ID();
        analytics.source = "event";
        detail::Inventory().AddResourcesToInventory(rewards, visibility, std::move(analytics));
    }
}

// Adds up the rewards of all four roads, one entry per resource id, in order of first appearance.
// If "run" gives 2 of an item and "swim" gives 3, the result holds one entry of 5. Trainings
// without a road are skipped.
std::vector<ResourcePtr> PowerGrindGameEvent::GetAllRewards(bool fromCurrentProgression) {
    std::vector<ResourcePtr> merged;
    for (const std::string& type : TrainingTypes()) {
        const auto road = Road(_gaugeRewardRoadId + "_" + type);
        if (!road) continue;
        for (const ResourcePtr& reward : road->GetAllRewards(fromCurrentProgression)) {
            if (!reward) continue;
            const auto held = std::find_if(merged.begin(), merged.end(), [&](const auto& r) {
                return r->ResourceId() == reward->ResourceId();
            });
            if (held == merged.end()) {
                // A copy: the road's own rewards keep their quantities.
                merged.push_back(reward->Clone());
            } else {
                (*held)->SetQuantity((*held)->Quantity() + reward->Quantity());
            }
        }
    }
    return merged;
}

void PowerGrindGameEvent::FillAnalyticsGameEventEnd(
    pellwick::analytics::AnalyticsParameters& parameters) {
    auto* analytics = RunningManager<CustomAnalyticsManager>();
    if (!analytics) return;
    PowerGrindEvent payload;
    // shared_from_this needs the event to be owned by a shared_ptr; otherwise it throws.
    payload.powerGrindGameEvent =
        std::static_pointer_cast<PowerGrindGameEvent>(shared_from_this());
    analytics->FillPowerGrindAnalytics(parameters, payload);
    analytics->FillPowerGrindGaugeAnalytics(parameters, payload);
}

// Puts the event back to the start of a run. The three setters each save, so without a data cache
// the first one throws and the steps after it are not reached.
void PowerGrindGameEvent::ResetEvent() {
    _entryFee.ResetFreeTries();
    _collectedAmount = 0;
    SetChosenTrainingType("");
    SetChosenTrainingIsLocked(false);
    SetRewardedSeenForTheDay(0);
    ResetProgression();
    DisplayInfo().ResetDisplayInfo();
    StateHandler().Reset();
    SetRespawnTime(0);
    if (_gaugeCurrency) {
        // The negated value is taken before the stored quantity is set to 0: at 120, the currency
        // is told -120.
        _gaugeCurrency->OnAddCurrency(-_gaugeCurrency->CurrentValue());
        detail::Inventory().SetQuantity(_gaugeCurrency->UserInventoryKey(), 0);
    }
    // The run that ended told its power-grind and gauge keys in its "game_event_end", sent when
    // its timer ran out, before this reset.
}

// ---- The manager --------------------------------------------------------------------------------

PowerGrindEventManager::PowerGrindEventManager() : VIZORManager("PowerGrindEventManager") {
    // OnStart takes the event from the event center and may write the popup flag to the inventory,
    // so both are declared as dependencies.
    AddManagerDependency<InventoryManager>();
    AddManagerDependency<EventCenterManager>();
}

PowerGrindEventManager* PowerGrindEventManager::Instance() {
    return RunningManager<PowerGrindEventManager>();
}

// The flag is kept as an inventory quantity, where anything above zero means shown.
bool PowerGrindEventManager::HasPopupBeenDisplayed() const {
    return detail::Inventory().GetQuantity(POWER_GRIND_POPUP_DISPLAYED_KEY) > 0;
}

void PowerGrindEventManager::SetHasPopupBeenDisplayed(bool displayed) {
    detail::Inventory().SetDefaultItemQuantity(POWER_GRIND_POPUP_DISPLAYED_KEY, displayed ? 1 : 0);
}

bool PowerGrindEventManager::ShouldDisplayPopup() {
    return _eventExist && _powerGrindGameEvent && _powerGrindGameEvent->IsAvailable() &&
           !HasPopupBeenDisplayed();
}

bool PowerGrindEventManager::TryOpenRulesPopup() {
    if (!ShouldDisplayPopup()) return false;
    uiflow::UIFlowManager::OpenElement(
        uiflow::UIIds::PowerGrindRulesPopup,
        uiflow::Payload::Of(PowerGrindRulesPopupOpenParam{.goButtonEnable = true}),
        uiflow::OpenType::DEFAULT);
    // Marked as shown straight after opening, so the next call returns false and the refill below
    // is not repeated.
    SetHasPopupBeenDisplayed(true);
    // Adds just what is missing: with a maximum of 5 and 2 held, 3 are added.
    if (_ticket) _ticket->AddTickets(_ticket->MaxValue() - _ticket->CurrentValue());
    return true;
}

void PowerGrindEventManager::OnEventsPageOpen(const uiflow::Payload& payload) {
    if (_powerGrindGameEvent) _powerGrindGameEvent->OnEventsPageOpen(payload);
}

void PowerGrindEventManager::OnStart() {
    // Clears what an earlier start found, so an event that is gone is not kept. _listening is left
    // alone on purpose of the guard below: the page listener from that start is still registered.
    _powerGrindGameEvent = nullptr;
    _ticket = {};
    _eventExist = false;
    if (auto* center = EventCenterManager::Instance()) {
        if (center->EventIdExist(PowerGrindGameEvent::POWER_GRIND_EVENT_ID))
            _powerGrindGameEvent = std::dynamic_pointer_cast<events::PowerGrindGameEvent>(
                center->GetEventById(PowerGrindGameEvent::POWER_GRIND_EVENT_ID));
    }
    if (_powerGrindGameEvent) {
        _eventExist = true;
        _powerGrindGameEvent->Subscribe();
        // While the requirements are not met the flag is cleared, so the popup can open once they
        // are.
        if (!_powerGrindGameEvent->AreRequirementsMet()) SetHasPopupBeenDisplayed(false);
        // Only a refreshable currency is kept; with any other kind _ticket stays empty and the
        // popup refills nothing.
        if (auto* ticket = dynamic_cast<RefreshableCurrency*>(_powerGrindGameEvent->Ticket())) {
            _ticket = engine::Ref<RefreshableCurrency>(ticket);
            const auto data = gamedata::GameDataLoader::GetGameData();
            const int64_t refresh =
                data ? data->GeneralConfig().PowergrindTicketRefreshTimerDuration() : 0;
            // A duration of 0, which also stands for absent game data, leaves the timer's own
            // duration in place.
            if (refresh != 0 && ticket->CurrencyTimer())
                ticket->CurrencyTimer()->SetDuration(refresh);
        }
        // Added at most once per manager. If the flow's configs are not set yet, _listening stays
        // false and a later start can still add it.
        if (!_listening && uiflow::UIFlowManager::ConfigsSet()) {
            _listening = true;
            uiflow::UIFlowManager::AddListener(
                uiflow::UIFlowManager::State::Open, uiflow::UIIds::EventsPage,
                uiflow::CallbackDelegate(this, &PowerGrindEventManager::OnEventsPageOpen));
        }
    }
    SetIsStarted(true);
}

REGISTER_TYPE(PowerGrindEventOnlineSave) {
    type.FullName("Game.Events.PowerGrindEventOnlineSave");
    type.Field("chosenTrainingType", &PowerGrindEventOnlineSave::chosenTrainingType,
               engine::Optional);
    type.Field("chosenTrainingIsLocked", &PowerGrindEventOnlineSave::chosenTrainingIsLocked,
               engine::Optional);
    type.Field("rewardedSeenForTheDay", &PowerGrindEventOnlineSave::rewardedSeenForTheDay,
               engine::Optional);
}

REGISTER_TYPE(PowerGrindEventManager, VIZORManager) {
    type.FullName("Game.Events.PowerGrindEventManager");
}

}  // namespace game::events
