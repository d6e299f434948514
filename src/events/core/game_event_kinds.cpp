/*
 * Gives each kind of event its own rules for choosing the next level, paying a finish, telling
 * completion and resetting. Levels and daily events read progress from the level index, while
 * gauge events draw that index at random and read progress from a reward road and its linked
 * currency. The perk choice kind adds a repeating time window to the gauge, and the wheel kind
 * only redraws its level. Daily events depend on SetUpKeys, which sets the current day and points
 * the stored progress, fee and display state at it.
 */
#include "events/core/game_event_kinds.h"

#include <algorithm>
#include <stdexcept>

#include "data/date/date_service.h"
#include "engine/time/random.h"
#include "events/core/game_event_services.h"
#include "events/rolling/event_slot.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/currencies/temporary_currency.h"
#include "inventory/currencies/temporary_currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "inventory/rewards/wheel_rewards.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game::events {
namespace {

/// A draw among the other level indexes, at most 50 tries; the last draw stands.
int32_t RandomOtherLevel(int32_t current, int32_t count) {
    // With fewer than two levels there is no other index to draw, and the loop would only use up
    // its tries.
    if (count < 2) return current;
    // The object is not used by name; it has to stay in scope while the draws below are made, so
    // that they come from the events' own stream.
    const engine::RandomStream draws(detail::EVENT_DRAWS_STREAM);
    int32_t drawn = current;
    // The bound ensures that the loop ends. The upper limit of the range is exclusive, so a count
    // of 5 gives indexes 0 to 4.
    for (int attempt = 0; attempt < 50; ++attempt) {
        drawn = engine::Random::Range(0, count);
        if (drawn != current) break;
    }
    return drawn;
}

/// The element of the level's leaderboard for the finishing position; none when the level names
/// no leaderboard or the board pays nothing there.
const LeaderboardRewardElement* LeaderboardElement(const GameEventLevel* level, int32_t position) {
    const LeaderboardReward* board = nullptr;
    if (!level || !LeaderboardRewardManager::TryGetLeaderboardById(level->RawRewardId(), board) ||
        !board)
        return nullptr;
    return board->GetRewardFromPosition(position, true);
}

// A level without a reward id pays nothing, so callers must accept null.
ResourcePtr LevelReward(const GameEventLevel& level) {
    if (level.RewardId().empty()) return nullptr;
    return InventoryResourceFactory::ResourceFromResourceId(level.RewardId(),
                                                            level.RewardQuantity());
}

using detail::Inventory;

}  // namespace

// ---- Levels -------------------------------------------------------------------------------------

int32_t LevelsGameEvent::GetProgressionResourceQuantity(int32_t position) {
    // A winning position is worth one step on the ladder, and any other position, or no current
    // level, is worth none.
    const auto level = CurrentEventLevel();
    return level && level->HasWon(position) ? 1 : 0;
}

ResourcePtr LevelsGameEvent::GetBestReward() {
    return _eventLevels.empty() ? nullptr : LevelReward(*_eventLevels.back());
}

// The level index is left alone, so the climb resumes at the same level. Clearing the flag closes
// the entry only when no free try remains and the fee is at least 1, since IsAvailable accepts
// either way in.
void BattleRoyaleGameEvent::OnLevelLose() {
    _entryFee.SetHasBeenPaid(false);
    StateHandler().AddState(GameEventState::WasLost);
}

// Only the used tries are cleared here; the paid flag is not touched before the levels reset runs.
void BattleRoyaleGameEvent::ResetEvent() {
    _entryFee.ResetFreeTries();
    LevelsGameEvent::ResetEvent();
}

// ---- Gauge --------------------------------------------------------------------------------------

GaugeGameEvent::GaugeGameEvent(
    const AGameEventParameters& parameters, GameEventEntryFee entryFee,
    GameEventRotationInfo rotationInfo,
    std::shared_ptr<upgrader::PowerTrainingContainer> powerTrainingContainer)
    : AGameEvent(parameters, std::move(entryFee), rotationInfo, std::move(powerTrainingContainer)),
      _gaugeRewardRoadId(parameters.gaugeRewardRoadId) {}

// A road is accepted only when its own gauge id equals the one asked for, so any other road the
// lookup might return counts as none. The gauge methods below all have to cope with null.
std::shared_ptr<GaugeRewardRoad> GaugeGameEvent::Road() const {
    if (_gaugeRewardRoadId.empty()) return nullptr;
    auto road = GaugeRewardManager::GetGaugeRewardRoadById(_gaugeRewardRoadId);
    return road && road->GaugeId() == _gaugeRewardRoadId ? road : nullptr;
}

// Completion is read from the road because the level index of this kind is a random pick and says
// nothing about progress. An event without a road is never completed.
bool GaugeGameEvent::IsCompleted() {
    const auto road = Road();
    return road && road->GetProgressionRatio() >= 1;
}

float GaugeGameEvent::CompletionRate() {
    const auto road = Road();
    return road ? road->GetProgressionRatio() : 0;
}

// A loss also moves the player to another level, and this happens before the base class handles
// the loss.
void GaugeGameEvent::OnLevelLose() {
    UpdateProgression(0);
    AGameEvent::OnLevelLose();
}

void GaugeGameEvent::UpdateProgression(int32_t) {
    SetCurrentLevelIndex(RandomOtherLevel(CurrentLevelIndex(), EventLevelsCount()));
}

ResourcePtr GaugeGameEvent::GetBestReward() {
    const auto road = Road();
    if (!road || road->RewardElements().empty()) return nullptr;
    const RoadElementPtr& last = road->RewardElements().back();
    // A loot milestone settles its draw on the events' own draws.
    const engine::RandomStream draws(detail::EVENT_DRAWS_STREAM);
    // The reward is settled before it is read, under the milestone's zero-based index: on a road
    // of 5 milestones the last one is 4.
    last->SetReward(road->GaugeId(), int32_t(road->RewardElements().size()) - 1, nullptr);
    return last->GetReward();
}

std::vector<ResourcePtr> GaugeGameEvent::GetAllRewards(bool fromCurrentProgression) {
    const auto road = Road();
    return road ? road->GetAllRewards(fromCurrentProgression) : std::vector<ResourcePtr>{};
}

void GaugeGameEvent::SetRewards(std::vector<ResourcePtr>& previousUniqueRewards) {
    if (const auto road = Road()) road->SetRewards(&previousUniqueRewards);
}

// Rewards are cleared on the road only for an archetype; for other events this does nothing.
void GaugeGameEvent::ResetLocalData() {
    if (!IsArchetype()) return;
    if (const auto road = Road()) road->ClearRewards();
}

std::vector<ResourcePtr> GaugeGameEvent::GetRewardsOnLevelFinished(int32_t position) {
    std::vector<ResourcePtr> rewards;
    const auto level = CurrentEventLevel();
    const LeaderboardRewardElement* element = LeaderboardElement(level.get(), position);
    if (!element) return rewards;
    // The leaderboard's own reward goes first in the list, and it is still returned when the road
    // or its currency is missing.
    if (ResourcePtr reward = element->GetInventoryResource()) rewards.push_back(std::move(reward));
    const auto road = Road();
    Currency* currency = road ? road->LinkedCurrency() : nullptr;
    if (!currency) return rewards;
    // Counted from the highest value ever reached, so that a milestone already paid is not paid
    // again after the gauge went down.
    const int64_t from = std::max(currency->CurrentValue(), currency->MaxCurrencyReached());
    // With 30 held, a highest value of 50 and 20 won, the range runs from 50 to 70, although the
    // gauge itself only climbs back to 50.
    const int64_t to = from + element->resourceQuantity;
    // A quantity of zero or less passes no milestone, so only the leaderboard reward is returned.
    if (to <= from) return rewards;
    for (ResourcePtr& reward : GaugeRewardManager::GetRewardsInRange(*road, from, to)) {
        if (reward) rewards.push_back(std::move(reward));
    }
    return rewards;
}

std::vector<ResourcePtr> GaugeGameEvent::GetRewardsAtGaugeUpdate(int32_t previousValue,
                                                                 int32_t newValue,
                                                                 const GaugeRewardRoad* road) {
    // Holds the event's own road for the whole call, since the loop below works through a raw
    // pointer.
    std::shared_ptr<GaugeRewardRoad> own;
    if (!road) {
        own = Road();
        road = own.get();
    }
    std::vector<ResourcePtr> rewards;
    if (!road) return rewards;
    for (const RoadElementPtr& element : road->RewardElements()) {
        // The lower bound is excluded and the upper one included. Going from 10 to 30 skips a
        // milestone at 10 and pays one at 30, so an update that then starts from 30 does not pay
        // it again.
        if (element->value <= previousValue || element->value > newValue) continue;
        ResourcePtr reward = element->GetReward();
        if (!reward) {
            pellwick::logging::ZemLog::Error(
                "GaugeGameEvent", "failed to find a reward for resource " + element->resourceId);
            continue;
        }
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

void GaugeGameEvent::ResetEvent() {
    AGameEvent::ResetEvent();
    // The gauge's currency is earned outside the event's races too (a gift's footprints): the
    // start of the first run has no earlier run to clear and keeps what the player holds.
    if (StartsFirstRun()) return;
    const auto road = Road();
    Currency* currency = road ? road->LinkedCurrency() : nullptr;
    if (!currency) return;
    // The loss is passed on as a negative addition, so 120 held becomes -120, and the stored
    // quantity is then set to 0.
    currency->OnAddCurrency(-currency->CurrentValue());
    Inventory().SetQuantity(currency->UserInventoryKey(), 0);
}

void GaugeGameEvent::ForceCompleteWinEvent() {
    AGameEvent::ForceCompleteWinEvent();
    const auto road = Road();
    const auto level = CurrentEventLevel();
    // Position 1 is used whatever the real finish was, because a forced win counts as first place.
    const LeaderboardRewardElement* element = LeaderboardElement(level.get(), 1);
    if (!road || !element || road->RewardElements().empty()) return;
    // The last milestone's value becomes the quantity: a road ending at 500 grants 500 of the
    // first place's resource, however much the player already holds.
    const int64_t threshold = road->RewardElements().back()->value;
    ResourcePtr reward =
        InventoryResourceFactory::ResourceFromResourceId(element->resourceId, int32_t(threshold));
    if (!reward) return;
    // The currency is told of the gain before the resource enters the inventory.
    if (Currency* currency = road->LinkedCurrency()) currency->OnAddCurrency(reward->Quantity());
    Inventory().AddResourceToInventory(reward, {}, {});
}

// ---- Perk choice --------------------------------------------------------------------------------

void PerkChoiceGameEvent::InitTimer(int32_t durationHours, int32_t,
                                    const gamedata::RequirementList* requirements) {
    DurationHours = durationHours;
    // A list passed by the caller replaces the event's own requirements; the two are not merged.
    const gamedata::RequirementList& list = requirements ? *requirements : _requirements;
    bool dated = false;
    int64_t base = 0;
    bool baseSet = false;
    for (const auto& requirement : list) {
        const auto* date = dynamic_cast<const gamedata::OnlineDateRequirement*>(requirement.get());
        if (!date) continue;
        // Set before the comparison is checked, so an online date that is not a lower bound still
        // leads to a timer, with the base left at 0.
        dated = true;
        const auto operation = date->RequirementOperation();
        if (operation != gamedata::ComparisonOperation::Superior &&
            operation != gamedata::ComparisonOperation::SuperiorOrEqual)
            continue;
        // With a factory the date's value is worked out through it; otherwise the raw value of the
        // row is used.
        const int64_t value =
            _requirementsFactory ? date->Value(*_requirementsFactory) : date->RawValue();
        // The separate flag lets the first date stand whatever its value; comparing with the
        // initial 0 would reject every later date.
        if (!baseSet || value < base) base = value;
        baseSet = true;
    }
    if (!dated) return;
    // The timer works in seconds, so 48 hours become 172800 and a delay of 2 days also becomes
    // 172800. The casts widen before multiplying, and the maximum delay is passed before the
    // minimum.
    SetTimer(engine::Owned<RollingTimer>(engine::New<CyclicTimer>(
        base, int64_t(durationHours) * 3600, int64_t(RotationInfo().MaxDelay) * 86400,
        int64_t(RotationInfo().MinDelay) * 86400)));
}

// Both the event's state and a running window are needed, so an event for which no timer was made
// is not available.
bool PerkChoiceGameEvent::IsAvailable() {
    RollingTimer* timer = Timer();
    return StateHandler().IsAvailable() && timer && timer->IsInProgress();
}

// Outside a running window nothing is reset. Inside one, the stored time of the last reset
// decides, which gives one reset per window.
bool PerkChoiceGameEvent::ShouldResetEvent() {
    auto* cyclic = dynamic_cast<CyclicTimer*>(Timer());
    if (!cyclic || !cyclic->IsInProgress()) return false;
    const int64_t lastReset =
        Inventory().GetQuantity(LastTimeEventResetResource(ID(), 0).ResourceId());
    // Both ends belong to the window: with a window from 1000 to 2000, a last reset at 999 asks
    // for a new one and a last reset at 1000 or 1500 does not.
    return lastReset > cyclic->EndDate() || lastReset < cyclic->StartDate();
}

float PerkChoiceGameEvent::CompletionRate() { return GaugeGameEvent::CompletionRate(); }

void PerkChoiceGameEvent::ResetEvent() {
    GaugeGameEvent::ResetEvent();
    auto* currencies = CurrencyManager::Instance();
    std::vector<TemporaryCurrency*> attached;
    // Most of the reset is already done at this point; without a currency manager or attached
    // currencies there is nothing left to convert.
    if (!currencies || !currencies->TryGetTemporaryCurrencyFromEventId(ID(), attached)) return;
    for (TemporaryCurrency* currency : attached) {
        if (currency) TemporaryCurrencyManager::TryApplyTemporaryCurrencyConversion(*currency);
    }
}

// Unlike the gauge version, this adds no milestones to the list, so a caller must not expect road
// rewards in it.
std::vector<ResourcePtr> PerkChoiceGameEvent::GetRewardsOnLevelFinished(int32_t position) {
    std::vector<ResourcePtr> rewards;
    const auto level = CurrentEventLevel();
    if (const LeaderboardRewardElement* element = LeaderboardElement(level.get(), position)) {
        if (ResourcePtr reward = element->GetInventoryResource())
            rewards.push_back(std::move(reward));
    }
    return rewards;
}

// ---- Wheel --------------------------------------------------------------------------------------

void WheelGameEvent::OnLevelWin() { UpdateProgression(0); }

// A loss redraws the level just as a win does, but also leaves the lost mark on the event's state.
void WheelGameEvent::OnLevelLose() {
    StateHandler().AddState(GameEventState::WasLost);
    UpdateProgression(0);
}

// The argument is ignored: progress here means moving to another random level, not forward.
void WheelGameEvent::UpdateProgression(int32_t) {
    SetCurrentLevelIndex(RandomOtherLevel(CurrentLevelIndex(), EventLevelsCount()));
}

ResourcePtr WheelGameEvent::GetBestReward() {
    const auto level = CurrentEventLevel();
    if (!level) return nullptr;
    std::string wheelId;
    // The wheel behind the leaderboard's first place is tried first. Only when there is none is
    // the level's reward id taken as the name of a wheel.
    if (LeaderboardRewardManager::TryGetLeaderboardWheel(level->RawRewardId(), wheelId, 1))
        return WheelRewards::BestReward(wheelId);
    if (WheelRewards::Exists(level->RawRewardId()))
        return WheelRewards::BestReward(level->RawRewardId());
    return nullptr;
}

// ---- Daily --------------------------------------------------------------------------------------

DailyGameEvent::DailyGameEvent(
    const AGameEventParameters& parameters, GameEventEntryFee entryFee,
    GameEventRotationInfo rotationInfo,
    std::shared_ptr<upgrader::PowerTrainingContainer> powerTrainingContainer)
    : AGameEvent(parameters, std::move(entryFee), rotationInfo, std::move(powerTrainingContainer)) {
}

// The online clock is preferred once it has a time, and the device's clock stands in until then.
// The day index and the keys rest on this choice, so they may change when online time arrives.
engine::DateTime DailyGameEvent::Today() const {
    auto& services = pellwick::services::ServicesManager::Instance();
    auto* online = services.GetService<pellwick::data::date::OnlineDateService>();
    if (online && online->HasOnlineTime()) return online->Now();
    auto* local = services.GetService<pellwick::data::date::LocalDateService>();
    if (!local) throw std::runtime_error("[DailyGameEvent] the local date service has not started");
    return local->Now();
}

int32_t DailyGameEvent::DailyIndex() const {
    const auto slot = Slot();
    if (!slot) return _dayOfYear;
    // With a start hour of 6, day 45 counts as 44 at 05:59 and as 45 from 06:00. On the first day
    // of the year the floor keeps the index at 1 instead of 0.
    if (Today().Hour() < slot->StartHour()) return std::max(_dayOfYear - 1, 1);
    return _dayOfYear;
}

void DailyGameEvent::SetUpKeys() {
    const engine::DateTime today = Today();
    // Must be stored before the suffix is built, because DailyIndex computes from this member.
    _dayOfYear = today.DayOfYear();
    // The id and the year join with nothing between them, as the saves hold them.
    const std::string suffix = std::to_string(today.Year()) + "_" + std::to_string(DailyIndex());
    const std::string& id = ID();
    _dataCacheFullProgressionKey = KEY_PREFIX_EVENT_PROGRESSION + id + suffix;
    _dataCacheEventPowerBaseKey = KEY_PREFIX_POWER_BASE + id + suffix;
    // Replaces the keys the fee was constructed with. For the id "daily" in 2024 and index 45 the
    // paid key is "event_paid_daily2024_45", so a new day starts on fresh counters while the
    // earlier day's stay stored under their own keys.
    _entryFee.dataCacheEventFreeTriesUsedKey = "event_free_tries_used_" + id + suffix;
    _entryFee.dataCacheHasBeenPaidKey = "event_paid_" + id + suffix;
    _displayInfo->dataCacheEventPopupDisplayedKey =
        GameEventDisplayInfo::KEY_PREFIX_EVENT_POPUP_DISPLAYED + id + suffix;
    _displayInfo->dataCacheEventBannerDisplayedKey =
        GameEventDisplayInfo::KEY_PREFIX_EVENT_BANNER_DISPLAYED + id + suffix;
    _displayInfo->dataCacheHasBeenRevealedKey =
        GameEventDisplayInfo::KEY_PREFIX_HAS_BEEN_REVEALED + id + suffix;
}

bool DailyGameEvent::AddLevel(std::shared_ptr<GameEventLevel> level) {
    if (!level) return false;
    // The level's priority serves as its day index. An insertion never overwrites, so the first
    // level filed for a day stays.
    return _scheduledLevels.emplace(level->Priority(), std::move(level)).second;
}

// Reading the current level can change state: when the day has moved on, the active list is
// replaced by the single level scheduled for it.
std::shared_ptr<GameEventLevel> DailyGameEvent::CurrentEventLevel() {
    const int32_t day = DailyIndex();
    for (const auto& level : _eventLevels) {
        if (level->Priority() == day) return level;
    }
    const auto scheduled = _scheduledLevels.find(day);
    // A day without a scheduled level gives null and leaves the active list as it was.
    if (scheduled == _scheduledLevels.end()) return nullptr;
    _eventLevels = {scheduled->second};
    return scheduled->second;
}

// After a loss the lobby stays closed until the entry is paid again. Using a free try also sets
// the paid flag, so it opens the lobby too.
bool DailyGameEvent::CanAccessEventLobby() {
    if (StateHandler().WasLost() && !_entryFee.HasBeenPaid()) return false;
    return AGameEvent::CanAccessEventLobby();
}

// The keys are moved to the current day first, so that whatever the base class records for this
// sight lands under that day.
void DailyGameEvent::OnEventSeen() {
    SetUpKeys();
    AGameEvent::OnEventSeen();
}

void DailyGameEvent::OnLevelWin() {
    // The base win would report the completion a second time: one win completes the day.
    UpdateProgression(CurrentLevelIndex() + 1);
    // Called after the index has gone up, for instance from 0 to 1, since IsCompleted is true only
    // above 0.
    OnEventCompleted();
    _entryFee.Reset();
    StateHandler().RemoveState(GameEventState::WasLost);
}

void DailyGameEvent::ResetEvent() {
    _entryFee.ResetFreeTries();
    AGameEvent::ResetEvent();
    // Remembers the races already given out in this pass, so that several pool levels do not share
    // one while there is a choice.
    std::vector<std::string> forced;
    const engine::RandomStream draws(detail::EVENT_DRAWS_STREAM);
    for (const auto& level : _eventLevels) {
        if (!level->IsAssociatedWithRacePoolId()) continue;
        std::vector<std::string> races;
        for (const auto& [raceId, data] : level->AssociatedPoolRacesLocalData())
            races.push_back(raceId);
        // Needed before the shuffle too: with an empty list, the unsigned size minus 1 would wrap
        // to a huge index.
        if (races.empty()) continue;
        // Fisher-Yates over the draws of the events' own stream.
        for (size_t i = races.size() - 1; i > 0; --i)
            std::swap(races[i], races[size_t(engine::Random::Range(0, int32_t(i) + 1))]);
        // Takes the first race in shuffled order that no earlier level received.
        auto fresh = std::find_if(races.begin(), races.end(), [&](const std::string& race) {
            return std::find(forced.begin(), forced.end(), race) == forced.end();
        });
        // With races A and B shared by three levels, the third finds both taken and draws either
        // one again.
        const std::string race =
            fresh != races.end() ? *fresh
                                 : races[size_t(engine::Random::Range(0, int32_t(races.size())))];
        level->ForceRaceFromPool(race);
        forced.push_back(race);
    }
}

ResourcePtr DailyGameEvent::GetBestReward() {
    const auto level = CurrentEventLevel();
    // A calendar may lack a level for this day, so the gap is logged and no reward is shown.
    if (!level) {
        pellwick::logging::ZemLog::Error(
            "DailyGameEvent",
            "ERROR AT DailyGameEvent.GetBestReward() | dailyLevel is null, are we on a leap year ? "
            "are we missing a daily race on the remote ?");
        return nullptr;
    }
    return LevelReward(*level);
}

// Winning the day is worth a single step, whatever the winning position was.
int32_t DailyGameEvent::GetProgressionResourceQuantity(int32_t position) {
    const auto level = CurrentEventLevel();
    return level && level->HasWon(position) ? 1 : 0;
}

}  // namespace game::events
