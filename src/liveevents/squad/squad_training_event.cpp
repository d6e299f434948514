/*
 * Runs a squad event's life on the client: it adds squad power grants to the player's share, works
 * out the squad total and resets local data when a new cycle starts. Init picks the season's save,
 * builds the network handler on it and subscribes a listener, whose bus callback leads to
 * OnPowerAdded. Totals combine the handler's last squad status with the saved share, so both must
 * move together. ShouldReset compares a stored time with the timer; ResetSquad then goes to the
 * server first and clears local state only on success.
 */
#include "liveevents/squad/squad_training_event.h"

#include <algorithm>

#include "backend/connectivity/online_checker_service.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/data_cache_local.h"
#include "data/date/date_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/reward_model.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {

/// Holds the event's subscriptions to the bus and the flow, which end with it.
class SquadTrainingEvent::Listener : public engine::Object {
public:
    // Holds the event weakly, since the event owns this listener and a shared pointer back would
    // keep both alive forever.
    explicit Listener(std::weak_ptr<SquadTrainingEvent> event) : _event(std::move(event)) {}

    void OnAfterInventoryAdd(AfterInventoryAddEvent event) {
        if (const auto squad = _event.lock()) squad->OnPowerAdded(event);
    }
    void OnScreenOpen(uiflow::UIConfig& config, const uiflow::Payload&,
                      const uiflow::AnalyticsParams&, uiflow::UIConfig::CloseStrategy) {
        if (config.Id() != uiflow::UIIds::ShopPage) return;
        if (const auto squad = _event.lock()) squad->OnShopPageOpen();
    }

    // The bus subscribed to in Init, kept so that the destructor unsubscribes from that same
    // object.
    engine::Ref<events::EventBusScriptable> bus;

private:
    std::weak_ptr<SquadTrainingEvent> _event;
};

namespace {

using pellwick::logging::ZemLog;
using uiflow::UIConfig;
using uiflow::UIFlowManager;

// The timer works in seconds, while the event row gives hours and days.
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 86400;

// May be null, so callers test the result before they dispatch or subscribe.
events::EventBusScriptable* BusObject() { return RunningManager<events::EventBusScriptable>(); }

// UTC time in seconds, or 0 when the date service isn't available.
int64_t OnlineNow() {
    auto* date = pellwick::services::ServicesManager::Instance()
                     .GetService<pellwick::data::date::OnlineDateService>();
    return date ? date->TimestampSecondsUtc() : 0;
}

// The quantity of 0 is a filler: the resource is built only to obtain the id under which the last
// reset time is stored.
std::string LastResetKey(const std::string& eventId) {
    return LastTimeEventResetResource(eventId, 0).ResourceId();
}

}  // namespace

SquadTrainingEvent::SquadTrainingEvent(const gamedata::SerializedLiveEvent& row)
    : ALiveEvent(row),
      _gaugeId(row.REWARDS),
      _durationHours(row.DURATION_HOURS),
      _intervalDays(row.INTERVAL_DAYS),
      _startOffsetDays(row.START_OFFSET_DAYS) {
    // One save object under two pointers: the base class works through _saveObject, this class
    // through the concrete type.
    _squadSave = std::make_shared<SquadSaveObject>(EventID);
    _saveObject = _squadSave;
}

SquadTrainingEvent::~SquadTrainingEvent() {
    // Without a listener Init never subscribed anything, so there is nothing to undo.
    if (!_listener) return;
    if (events::EventBusScriptable* bus = _listener->bus.Get())
        bus->GetEventBus().RemoveListener(_listener.Get(), &Listener::OnAfterInventoryAdd);
    UIFlowManager::openEvent().Remove(_listener.Get(), &Listener::OnScreenOpen);
}

// Builds the repeating timer from the row. A duration of 48 hours becomes 172800 seconds, an
// interval of 7 days 604800 and an offset of 1 day 86400, all counted from the base date.
engine::Owned<events::LiveTimer> SquadTrainingEvent::GetLiveTimer(
    const gamedata::SerializedLiveEvent& row) {
    std::vector<std::shared_ptr<gamedata::OnlineDateRequirement>> dates;
    TryGetRequirements(dates);
    std::vector<int64_t> starts;
    for (const auto& date : dates) {
        const auto operation = date->RequirementOperation();
        // Only "later than" conditions mark a start; other comparisons, such as an end date, are
        // passed over.
        if (operation == gamedata::ComparisonOperation::Superior ||
            operation == gamedata::ComparisonOperation::SuperiorOrEqual)
            starts.push_back(date->Value(*_requirementsFactory));
    }
    // With no start date there is nothing to anchor a cycle to, so the timer gets zero for both of
    // its values.
    if (starts.empty())
        return engine::Owned<events::LiveTimer>(engine::New<events::LiveTimer>(0, 0));
    // With starts at 5000 and 1000, the cycle is anchored at 1000, the earliest.
    const int64_t base = *std::min_element(starts.begin(), starts.end());
    return engine::Owned<events::LiveTimer>(
        engine::New<events::CyclicLiveTimer>(base, int64_t(row.DURATION_HOURS) * kSecondsPerHour,
                                             int64_t(row.INTERVAL_DAYS) * kSecondsPerDay,
                                             int64_t(row.START_OFFSET_DAYS) * kSecondsPerDay));
}

void SquadTrainingEvent::Init(LiveEventManager&) {
    const auto saved = LastSavedStatus();
    const std::string season =
        saved && !saved->seasonId.empty() ? saved->seasonId : DEFAULT_SEASON_ID;
    // The save is set to its season before the handler receives it. The season comes from the last
    // known status, or the default when there is none.
    _squadSave->UpdateSeasonIdSave(season);
    _handler = std::make_shared<SquadNetworkHandler>(EventID, _squadSave);
    // Made once, like the listener below, whereas the handler above is replaced at each Init.
    if (!_offerSynchronizer)
        _offerSynchronizer = SquadOfferSynchronizer::Create(
            std::static_pointer_cast<SquadTrainingEvent>(shared_from_this()));
    if (CurrencyManager* currencies = CurrencyManager::Instance()) {
        Currency* currency = nullptr;
        if (currencies->TryGetCurrencyFromResourceId(SQUAD_POWER_CURRENCY_ID, currency))
            _currency = engine::Ref<Currency>(currency);
    }
    // The guard keeps a second Init from subscribing twice, which would count each grant of power
    // twice.
    if (!_listener) {
        _listener = engine::Owned<Listener>(engine::New<Listener>(
            std::static_pointer_cast<SquadTrainingEvent>(shared_from_this())));
        if (events::EventBusScriptable* bus = BusObject()) {
            _listener->bus = engine::Ref<events::EventBusScriptable>(bus);
            bus->GetEventBus().AddListener(_listener.Get(), &Listener::OnAfterInventoryAdd);
        }
        UIFlowManager::openEvent().Add(_listener.Get(), &Listener::OnScreenOpen);
    }
    // Not awaited: Init goes on without the server's answer, so CurrentStatus can still be null
    // once HasBeenInit is set.
    InitCurrentStatus();
    if (const auto road = GaugeRewardRoad()) road->SetRewards(nullptr);
    // Until this is set, ShouldReset answers false.
    HasBeenInit = true;
}

engine::Task<void> SquadTrainingEvent::InitCurrentStatus() {
    // Keeps the event alive while the coroutine is suspended on the server call.
    const auto self = shared_from_this();
    if (const auto saved = LastSavedStatus()) {
        CurrentStatus = saved;
        co_return;
    }
    const auto result = co_await _handler->TryGetSquadStatus("");
    // A failed fetch leaves CurrentStatus and the season as they were.
    if (!result.ok) co_return;
    CurrentStatus = result.status;
    _squadSave->UpdateSeasonIdSave(result.status->seasonId);
}

// Prefers the device's stored status and falls back to CurrentStatus, so the result is null when
// neither exists.
std::shared_ptr<SquadStatus> SquadTrainingEvent::LastSavedStatus() const {
    pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal();
    const auto stored = local ? local->GetObject<SquadStatus>(LAST_SQUAD_STATUS_KEY) : nullptr;
    return stored ? stored : CurrentStatus;
}

void SquadTrainingEvent::SetLastSavedStatus(std::shared_ptr<SquadStatus> status) {
    // A null status is ignored, so the stored one can be replaced through here but not erased.
    if (!status) return;
    if (pellwick::data::DataCacheLocal* local = GameServices::DataCacheLocal())
        local->SetObject<SquadStatus>(LAST_SQUAD_STATUS_KEY, std::move(status));
}

std::shared_ptr<GaugeRewardRoad> SquadTrainingEvent::GaugeRewardRoad() const {
    return GaugeRewardManager::GetGaugeRewardRoadById(_gaugeId);
}

Currency* SquadTrainingEvent::SquadCurrency() const { return _currency.Get(); }

// Sums the squad power in the grant, then updates the save, the displayed currency and the handler
// in turn. Grants of 30 and 20 beside 100 of another resource give a sum of 50, and a share of 120
// becomes 170.
void SquadTrainingEvent::OnPowerAdded(const AfterInventoryAddEvent& event) {
    if (!event.rewardModel) return;
    int32_t sum = 0;
    for (const ResourcePtr& resource : event.rewardModel->ServerResources) {
        // Exactly the squad's power, not a kind derived from it.
        const IInventoryResource* kind = resource.get();
        if (kind && typeid(*kind) == typeid(SquadCurrencyInventoryResource))
            sum += resource->Quantity();
    }
    if (sum == 0) return;
    // Saved first, because the inventory and handler updates below read the new share from here.
    _squadSave->SetPlayerContribution(_squadSave->playerContribution + sum);
    InventoryManager* inventory = InventoryManager::Instance();
    // The currency shows the whole squad's power. The mates' part comes from the last status and
    // the player's part from the save, which already includes this grant: 300 from mates and a
    // share of 170 show 470.
    if (Currency* currency = _currency.Get(); currency && inventory)
        inventory->SetQuantity(currency->UserInventoryKey(),
                               GetTotalContribution(false) + _squadSave->playerContribution);
    // Passes the full share, not the amount just added.
    if (_handler) _handler->SetContribution(_squadSave->playerContribution);
    if (event.rewardsVisibilityParams.showAllCurrencies && _currency) {
        auto increase = std::make_shared<SquadCurrencyIncreaseEvent>();
        increase->currency = _currency;
        // The event carries only the increase, unlike the inventory quantity above.
        increase->quantity = sum;
        if (events::EventBusScriptable* bus = BusObject())
            bus->GetEventBus().DispatchEvent(increase, false);
    }
    if (UIFlowManager::IsOpened(uiflow::UIIds::MainPage)) OnShopPageOpen();
}

void SquadTrainingEvent::OnShopPageOpen() {
    if (CurrencyManager* currencies = CurrencyManager::Instance())
        currencies->TryDisplayingCurrency();
}

// Adds up the members' shares in the last status. With the player at 100 and mates at 250 and 50,
// the result is 400, or 300 without the player.
int32_t SquadTrainingEvent::GetTotalContribution(bool includePlayer) {
    const auto& status = _handler ? _handler->LastSquadStatus() : nullptr;
    if (status && !status->squadMembers.empty()) {
        int32_t total = 0;
        for (const SquadMember& member : status->squadMembers) {
            if (!includePlayer && member.profile.isPlayer()) continue;
            total += member.powerContribution;
        }
        return total;
    }
    // With no status or an empty squad, the last seen group total stands in, and the player's
    // saved share is subtracted when it isn't wanted.
    const int32_t group = _squadSave->lastSeenGroupContribution;
    return includePlayer ? group : group - _squadSave->playerContribution;
}

// Looks for rewards between the total last seen and the present one: going from 300 to 450 finds a
// reward at 400.
bool SquadTrainingEvent::HasUnclaimedReward() {
    const auto road = GaugeRewardRoad();
    return road && road->HasRewardElementsInRange(_squadSave->lastSeenGroupContribution,
                                                  GetTotalContribution(true));
}

bool SquadTrainingEvent::CanClaimCompensation() {
    auto* checker = pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
    // Needs a squad total already seen and at least 1 point from the player, with compensation
    // neither offered nor claimed. The online check comes last, so it runs only when the rest
    // holds.
    return !CompensationOffered() && _squadSave->lastSeenGroupContribution != 0 &&
           !HasClaimedCompensation() && _squadSave->playerContribution >= 1 && checker &&
           checker->TryIsOnline();
}

void SquadTrainingEvent::OnClickWidget() {
    UIConfig* config = nullptr;
    if (!TryGetUIElement(config) || !config) {
        FlyText("Error when trying to open the event");
        return;
    }
    // The page receives shared ownership of this event as its payload.
    UIFlowManager::OpenElement(*config, uiflow::Payload::Share(shared_from_this()));
}

bool SquadTrainingEvent::TryGetNewEventPopup(UIConfig*& config) {
    // Cleared first, so a failed lookup can't leave the caller's old pointer in place.
    config = nullptr;
    return UIFlowManager::TryGetConfig(POPUP_NEW_SQUAD_EVENT_ID, config) && config;
}

UIConfig* SquadTrainingEvent::GetPopupToReopen() {
    UIConfig* config = nullptr;
    return UIFlowManager::TryGetConfig(STAY_IN_TOUCH_UIID, config) ? config : nullptr;
}

int64_t SquadTrainingEvent::GetMaxProgressionValue() {
    const auto road = GaugeRewardRoad();
    if (!road || road->RewardElements().empty()) return 0;
    // Takes the last element, which is the maximum only while the road is sorted by ascending
    // value.
    return road->RewardElements().back()->value;
}

bool SquadTrainingEvent::IsUserInSquad(const std::string& userId) const {
    SquadMember member;
    // The member found is discarded; only the success of the lookup matters.
    return _handler && _handler->LastSquadStatus() &&
           _handler->LastSquadStatus()->TryGetMemberFromId(userId, member);
}

int32_t SquadTrainingEvent::GetTrophyRequirementValue() const {
    std::vector<std::shared_ptr<gamedata::TrophyReachedRequirement>> trophies;
    if (!TryGetRequirements(trophies)) return 0;
    // The strictest requirement wins: 200 and 500 give 500. The result never falls below 0.
    int32_t highest = 0;
    for (const auto& requirement : trophies) highest = std::max(highest, requirement->Value);
    return highest;
}

void SquadTrainingEvent::ResetWakeUp() {
    if (_handler) _handler->ResetWakeUp();
}

// A reset is due when the last one lies outside the current run. For a run from 1000 to 2000, a
// reset at 900 or 2100 calls for another, while 1500 doesn't.
bool SquadTrainingEvent::ShouldReset() {
    if (!HasBeenInit || !Timer || !Timer->IsInProgress()) return false;
    InventoryManager* inventory = InventoryManager::Instance();
    const int64_t lastReset = inventory ? inventory->GetQuantity(LastResetKey(EventID)) : 0;
    return lastReset > Timer->EndDate() || lastReset < Timer->StartDate();
}

// Doesn't wait for the outcome; code that needs the reset finished awaits ResetSquad.
void SquadTrainingEvent::Reset() { ResetSquad(); }

// Taking the shared pointer by value keeps the task alive in this coroutine's frame, even if
// _resetTask is replaced meanwhile.
engine::Task<bool> SquadTrainingEvent::AwaitReset(std::shared_ptr<engine::Task<bool>> reset) {
    co_return co_await *reset;
}

engine::Task<void> SquadTrainingEvent::ResetSquad() {
    const auto self = shared_from_this();
    // A call during a running reset waits on the same task and returns, leaving the local clean-up
    // to the first caller.
    if (_isResetting && _resetTask) {
        co_await AwaitReset(_resetTask);
        co_return;
    }
    // Must precede RunReset, which uses the handler unchecked.
    if (!_handler) co_return;
    _isResetting = true;
    _resetTask = std::make_shared<engine::Task<bool>>(RunReset());
    bool ok = false;
    try {
        ok = co_await AwaitReset(_resetTask);
    } catch (...) {
        // The flag never outlives the reset, or every later reset would wait for nothing.
        _isResetting = false;
        throw;
    }
    _isResetting = false;
    // On failure no local data or reset time is touched, so ShouldReset can ask for the reset
    // again.
    if (!ok) co_return;
    AfterReset();
    // The new season's record: the server tells which season the fresh squad plays, so that a
    // restart reads the record that holds what is added from now on.
    const auto fetched = co_await _handler->TryGetSquadStatus("");
    // If this fetch fails, the status stored by AfterReset stays in place.
    if (fetched.ok && fetched.status) {
        _squadSave->UpdateSeasonIdSave(fetched.status->seasonId);
        SetLastSavedStatus(fetched.status);
        CurrentStatus = fetched.status;
    }
    // The gifts and wake-ups of the old squad are not the new squad's.
    if (_offerSynchronizer) co_await _offerSynchronizer->DiscardAllNotifications();
}

engine::Task<bool> SquadTrainingEvent::RunReset() {
    const auto self = shared_from_this();
    co_return co_await _handler->ResetSquad();
}

// Clears the local traces of the old run. It relies on the handler holding a status, so call it
// only after a successful server reset.
void SquadTrainingEvent::AfterReset() {
    // Stores a copy, so that later changes to the handler's status object don't alter the saved
    // one.
    SetLastSavedStatus(std::make_shared<SquadStatus>(*_handler->LastSquadStatus()));
    _squadSave->Reset();
    if (const auto road = GaugeRewardRoad()) {
        road->ClearRewards();
        road->SetRewards(nullptr);
    }
    if (InventoryManager* inventory = InventoryManager::Instance()) {
        inventory->SetQuantity(SquadCurrencyInventoryResource(EventID, 0).ResourceId(), 0);
        if (Currency* currency = _currency.Get()) {
            currency->ResetCurrencyData();
            inventory->SetQuantity(currency->UserInventoryKey(), 0);
        }
        // Records the time that ShouldReset compares with the run's dates; without it the reset
        // would be due again.
        inventory->SetQuantity(LastResetKey(EventID), int32_t(OnlineNow()));
    }
    if (DisplayInfo) DisplayInfo->ResetDisplayInfo();
    // Sent last, so that listeners find the save, rewards and currency already cleared.
    if (events::EventBusScriptable* bus = BusObject())
        bus->GetEventBus().DispatchEvent(ResetSquadEvent{}, false);
}

}  // namespace game::liveevents
