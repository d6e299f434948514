/*
 * Runs one event's life over a ladder of levels: ordering it among other events, starting a run,
 * moving the player up after each race, handing out rewards and planning a return. Progress,
 * respawn time and base power are inventory quantities under keys built from the event id, while
 * the first play is a data cache record, so several getters read storage instead of members.
 * Seeing an event that has not started resets it and marks it started; race results then arrive
 * through OnLevelFinished, which advances the index or may throw the run away. Rewards are looked
 * up on the current level, so they have to be read before the result moves the index.
 */
#include "events/core/game_event.h"

#include "core/managers/running_manager.h"
#include "race/opponents/race_id_utilities.h"

#include <algorithm>
#include <stdexcept>

#include "core/data/game_services.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/date_time.h"
#include "engine/time/random.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event_services.h"
#include "events/rolling/event_slot.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/training_manager.h"
#include "services/core/services_manager.h"

namespace game::events {
namespace {

/// The slot of the live-operations events.
constexpr const char* kLiveOpsEventsSlotId = "liveops_events";

using detail::Inventory;
using detail::DateService;
using detail::ServerNow;
using detail::DeviceNow;

// Throws instead of returning null, so callers use the reference without a check but must not run
// before the cache exists.
pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[GameEvent] the data cache has not started");
}

// Gives 0 while no training manager is running, a value EventPowerBase later treats as not stored.
int32_t CurrentTrainingPower() {
    training::TrainingManager* training = RunningManager<training::TrainingManager>();
    return training ? training->GetTotalPower() : 0;
}

}  // namespace

// The match is exact and case-sensitive: "cyclic" or an empty name gives None.
GameEventCategory GameEventCategoryFromName(const std::string& name) {
    if (name == "Cyclic") return GameEventCategory::Cyclic;
    if (name == "Unique") return GameEventCategory::Unique;
    return GameEventCategory::None;
}

const char* GameEventCategoryName(GameEventCategory category) {
    switch (category) {
        case GameEventCategory::Cyclic:
            return "Cyclic";
        case GameEventCategory::Unique:
            return "Unique";
        case GameEventCategory::None:
            break;
    }
    return "None";
}

AGameEvent::AGameEvent(const AGameEventParameters& parameters, GameEventEntryFee entryFee,
                       GameEventRotationInfo rotationInfo,
                       std::shared_ptr<upgrader::PowerTrainingContainer> powerTrainingContainer)
    : RollingItem(parameters.eventId, parameters.slotPriority, parameters.weight,
                  parameters.archetypeGroup, parameters.requirementsFactory),
      _dataCacheFullProgressionKey(KEY_PREFIX_EVENT_PROGRESSION + parameters.eventId),
      _dataCacheEventPowerBaseKey(KEY_PREFIX_POWER_BASE + parameters.eventId),
      _dataCacheRespawnTimeKey(KEY_PREFIX_RESPAWN_TIME + parameters.eventId),
      _dataCacheFirstTimePlayedKey(KEY_PREFIX_FIRST_TIME_PLAYED + parameters.eventId),
      _newDataCacheFirstTimePlayedKey(_dataCacheFirstTimePlayedKey + "_obj"),
      _displayInfo(parameters.displayInfo),
      _entryFee(std::move(entryFee)),
      _resetProgressionOnEnded(parameters.resetProgressionOnEnded),
      _powerTrainingContainer(std::move(powerTrainingContainer)),
      _gameEventCategory(GameEventCategoryFromName(parameters.specialEventCategory)),
      _isSubEvent(false),
      _progressionResourceId(parameters.progressionResourceId),
      _rotationInfo(rotationInfo),
      _stateHandler(std::make_unique<GameEventStateHandler>(*this)) {
    // Other methods dereference the display data without a null check, so an event made without
    // any gets an object that carries just its id.
    if (!_displayInfo) {
        GameEventDisplayInfo::GameEventDisplayInfoParameters none;
        none.eventId = parameters.eventId;
        _displayInfo = std::make_shared<GameEventDisplayInfo>(none);
    }
    // Replaces the false set in the initializer list; it has to come after the fallback above,
    // which guarantees an object to read.
    _isSubEvent = !_displayInfo->SpecialBannerId.empty();
}

AGameEvent::~AGameEvent() = default;

// ---- Saved values -------------------------------------------------------------------------------

int32_t AGameEvent::CurrentLevelIndex() const {
    return Inventory().GetQuantity(_dataCacheFullProgressionKey);
}

void AGameEvent::SetCurrentLevelIndex(int32_t index) {
    Inventory().SetDefaultItemQuantity(_dataCacheFullProgressionKey, index);
}

int32_t AGameEvent::RespawnTime() const {
    return Inventory().GetQuantity(_dataCacheRespawnTimeKey);
}

void AGameEvent::SetRespawnTime(int32_t seconds) {
    Inventory().SetDefaultItemQuantity(_dataCacheRespawnTimeKey, seconds);
}

// Looks in three places in turn: the inventory quantity, then a float in the data cache under the
// same key, then the current training power, which it stores. The float is returned without being
// copied over. Zero counts as missing, so an event started at power 0 takes the player's power at
// a later call.
float AGameEvent::EventPowerBase() {
    if (const int32_t stored = Inventory().GetQuantity(_dataCacheEventPowerBaseKey); stored > 0)
        return float(stored);
    if (const float older = Progress().GetFloat(_dataCacheEventPowerBaseKey, -1); older > 0)
        return older;
    const float power = float(CurrentTrainingPower());
    SetEventPowerBase(power);
    return power;
}

// The inventory holds whole numbers, so the fraction is cut off: 12.7 is stored as 12.
void AGameEvent::SetEventPowerBase(float power) {
    Inventory().SetDefaultItemQuantity(_dataCacheEventPowerBaseKey, int32_t(power));
}

// A getter that may write: when the record key is missing, it moves the bare number into a record
// first. With no old number either, a record holding -1 is written, and -1 is returned.
int64_t AGameEvent::FirstTimePlayed() {
    pellwick::data::DataCache& store = Progress();
    if (!store.HasDataKey(_newDataCacheFirstTimePlayedKey)) {
        // Older versions kept the bare number.
        const int64_t old = store.GetLong(_dataCacheFirstTimePlayedKey, -1);
        // The old value is already in a local variable here, so the key can go before the record
        // is written.
        store.DeleteKey(_dataCacheFirstTimePlayedKey);
        SetFirstTimePlayed(old);
    }
    const std::shared_ptr<DTO> record = store.GetObject<DTO>(_newDataCacheFirstTimePlayedKey);
    return record ? record->firstTimePlayed : -1;
}

void AGameEvent::SetFirstTimePlayed(int64_t seconds) {
    Progress().SetObject(_newDataCacheFirstTimePlayedKey, std::make_shared<DTO>(DTO{seconds}),
                         true);
}

bool AGameEvent::IsLiveOps() const {
    const auto slot = Slot();
    return slot && slot->Id() == kLiveOpsEventsSlotId;
}

// ---- Rolling item -------------------------------------------------------------------------------

std::string AGameEvent::ToString() {
    const int32_t respawn = RespawnTime();
    const auto truth = [](bool value) { return value ? "True" : "False"; };
    // A respawn time below 1 means none is set; without this case the text would show a date at
    // the 1970 epoch.
    const std::string respawnText =
        respawn < 1 ? std::string("Not set")
                    : engine::DateTime::UnixEpoch().AddSeconds(double(respawn)).ToString("F");
    return ID() + " Finished " + truth(_stateHandler->HasExpired()) +
           " InProgress:" + truth(IsInProgress()) + " Seen:" + truth(_stateHandler->Seen()) +
           " Cat:" + GameEventCategoryName(_gameEventCategory) +
           " Prio:" + std::to_string(Priority()) + " Respawn Time: " + respawnText;
}

std::optional<int32_t> AGameEvent::TrophiesUnlockValue() {
    return GameEventUtility::TryGetTrophiesUnlockValue(*this);
}

std::string AGameEvent::CurrentRaceUniqueId() {
    const auto level = CurrentEventLevel();
    if (!level) return std::string();
    return RaceIdUtilities::GetUniqueRaceIdFromEvent(*this, GetUniqueLevelIndex(level),
                                                     level->AssociatedRaceId());
}

std::string AGameEvent::ForcedAiPerkModifierId() {
    const auto* center = EventCenterManager::Instance();
    return center ? center->ForceAiPerkEventModifierId() : std::string();
}

// A finished timer or a completed ladder is enough. An event without a timer can end by completion
// alone.
bool AGameEvent::HasEnded() {
    RollingTimer* timer = Timer();
    return (timer && timer->IsFinished()) || IsCompleted();
}

// An index outside the ladder throws from GetLevel, unlike CurrentRaceUniqueId, which returns an
// empty string when there is no level.
std::string AGameEvent::RaceUniqueIdOfLevel(int32_t index) {
    const auto level = GetLevel(index);
    return RaceIdUtilities::GetUniqueRaceIdFromEvent(*this, index, level->AssociatedRaceId());
}

void AGameEvent::SetSlot(const std::shared_ptr<EventSlot>& slot) {
    RollingItem::SetSlot(slot);
    // The game data may be built before the inventory starts; the event center then clears the
    // flag of every event as it starts.
    if (InventoryManager::Instance())
        _stateHandler->RemoveState(GameEventState::CompletedThisSession);
}

bool AGameEvent::AddRequirement(const std::shared_ptr<gamedata::IRequirement>& requirement) {
    return AddIfMissing(_requirements, requirement);
}

bool AGameEvent::IsAvailable() { return _stateHandler->IsAvailable(); }

bool AGameEvent::IsInProgress() { return _stateHandler->IsInProgress(); }

// Gathers the collection rewards of the earlier events and passes them to SetRewards as those to
// avoid. Items that are not events are skipped, and an event with weight below 1 leaves its
// rewards untouched.
void AGameEvent::SetPreviousItems(const std::vector<std::shared_ptr<RollingItem>>& previous) {
    if (Weight() < 1) return;
    std::vector<ResourcePtr> unique;
    for (const auto& item : previous) {
        auto* event = dynamic_cast<AGameEvent*>(item.get());
        if (!event) continue;
        for (const ResourcePtr& reward : event->GetAllRewards(false)) {
            if (InventoryResourceFactory::IsCollectionResource(reward.get()))
                unique.push_back(reward);
        }
    }
    SetRewards(unique);
}

void AGameEvent::ResetLocalData() {
    if (Weight() < 1) return;
    for (const auto& level : _eventLevels) level->ClearReward();
}

// ---- Order --------------------------------------------------------------------------------------

int32_t AGameEvent::CompareTo(AGameEvent& other) {
    // A negative result puts this event first. Each test decides only when the two sides differ,
    // so the order of the tests is the order of importance.
    const bool expired = _stateHandler->HasExpired();
    if (expired != other._stateHandler->HasExpired()) return expired ? 1 : -1;
    const bool running = IsInProgress();
    if (running != other.IsInProgress()) return running ? -1 : 1;
    const bool seen = _stateHandler->Seen();
    if (seen != other._stateHandler->Seen()) return seen ? -1 : 1;
    // Subtracting this side from the other puts the higher category first: Unique (2) against
    // Cyclic (1) gives 1 - 2 = -1.
    if (_gameEventCategory != other._gameEventCategory)
        return int32_t(other._gameEventCategory) - int32_t(_gameEventCategory);
    const int32_t respawn = RespawnTime();
    const int32_t otherRespawn = other.RespawnTime();
    if (respawn == otherRespawn) return Priority() - other.Priority();
    // The later respawn goes first, so an event with none (0) follows one that has a time set.
    return otherRespawn > respawn ? 1 : -1;
}

// ---- Progress -----------------------------------------------------------------------------------

float AGameEvent::CompletionRate() {
    // Avoids dividing by zero. Otherwise index 3 on a ladder of 4 levels gives 0.75, and a
    // finished ladder gives 1.
    if (_eventLevels.empty()) return 0;
    return float(CurrentLevelIndex()) / float(_eventLevels.size());
}

std::shared_ptr<GameEventLevel> AGameEvent::CurrentEventLevel() {
    if (_eventLevels.empty()) return nullptr;
    const int32_t last = int32_t(_eventLevels.size()) - 1;
    // Winning the last level leaves the index one past the end. With 5 levels, index 5 is held at
    // 4, so the last level stays current.
    return _eventLevels[size_t(std::clamp(CurrentLevelIndex(), 0, last))];
}

std::shared_ptr<GameEventLevel> AGameEvent::GetLevel(int32_t levelIndex) {
    if (levelIndex >= 0 && levelIndex < int32_t(_eventLevels.size()))
        return _eventLevels[size_t(levelIndex)];
    throw std::out_of_range("There isn't enough level in the event : " + ID() +
                            " you asked for id " + std::to_string(levelIndex));
}

// Compares pointers, not contents; a level outside the ladder gives -1.
int32_t AGameEvent::GetLevelIndex(const std::shared_ptr<GameEventLevel>& level) const {
    const auto found = std::find(_eventLevels.begin(), _eventLevels.end(), level);
    return found == _eventLevels.end() ? -1 : int32_t(found - _eventLevels.begin());
}

bool AGameEvent::AddLevel(std::shared_ptr<GameEventLevel> level) {
    if (!level) return false;
    return AddIfMissing(_eventLevels, level);
}

void AGameEvent::OnLevelFinished(bool hasWon) {
    if (hasWon) {
        OnLevelWin();
    } else {
        OnLevelLose();
    }
}

// The index has to move before the completion test, which would otherwise judge the ladder as it
// stood before this win.
void AGameEvent::OnLevelWin() {
    UpdateProgression(CurrentLevelIndex() + 1);
    if (IsCompleted()) OnEventCompleted();
}

void AGameEvent::OnEventCompleted() {
    // Two flags are set because they end at different times: SetSlot removes the session flag and
    // leaves Completed in place.
    _stateHandler->AddState(GameEventState::Completed | GameEventState::CompletedThisSession);
    if (auto* analytics = RunningManager<CustomAnalyticsManager>()) analytics->CompleteEvent(*this);
}

// Without the reset flag a loss costs nothing: index and paid fee both stay. With it, the run
// returns to level 0 and the fee counts as unpaid again.
void AGameEvent::OnLevelLose() {
    if (!_resetProgressionOnEnded) return;
    ResetProgression();
    _entryFee.SetHasBeenPaid(false);
    _stateHandler->AddState(GameEventState::WasLost);
}

void AGameEvent::OnEventSeen() {
    _stateHandler->AddState(GameEventState::Seen);
    _displayInfo->SetHasBannerBeenDisplayed(true);
    if (_stateHandler->IsStarted()) return;
    // A classic event's popup that announced this showing led the player here: the run it
    // starts keeps that the popup was shown, or the same popup would greet again on the way
    // home. A special event greets once more, now that its run lets the player close it.
    const bool announced = _displayInfo->PopupDisplayType == DisplayTypeGameEvent::Classic &&
                           _displayInfo->HasPopupBeenDisplayed();
    OnStartEvent();
    if (announced) _displayInfo->SetHasPopupBeenDisplayed(true);
}

void AGameEvent::OnStartEvent() {
    // Has to be read before ResetEvent, which writes this very quantity; afterwards each run would
    // look like a repeat. The flag is raised only during the reset, so overrides can ask
    // StartsFirstRun.
    _startsFirstRun =
        Inventory().GetQuantity(LastTimeEventResetResource(ID(), 0).ResourceId()) <= 0;
    ResetEvent();
    _startsFirstRun = false;
    // Comes after the reset, since the state handler is reset there and the flag would not be sure
    // to survive.
    _stateHandler->AddState(GameEventState::Started);
    // Overwrites the base kept from an earlier run, so EventPowerBase reflects the power at this
    // start.
    SetEventPowerBase(float(CurrentTrainingPower()));
}

void AGameEvent::ResetEvent() {
    ResetProgression();
    _displayInfo->ResetDisplayInfo();
    _stateHandler->Reset();
    SetRespawnTime(0);
    // Records the server time of the reset; a positive quantity here is what tells OnStartEvent
    // that a run came before.
    Inventory().SetQuantity(LastTimeEventResetResource(ID(), int32_t(ServerNow())));
}

// Clears the progression resource, when the event has one, along with the index and any planned
// respawn. Display data and state flags are left to ResetEvent.
void AGameEvent::ResetProgression() {
    if (!_progressionResourceId.empty())
        Inventory().SetDefaultItemQuantity(_progressionResourceId, 0);
    SetCurrentLevelIndex(0);
    SetRespawnTime(0);
}

// Plans a return once: a respawn time already set blocks another draw until a reset puts it back
// to 0. Weighted events, completed ones and those with a maximum delay below 1 day are refused.
bool AGameEvent::TrySetRespawnTime() {
    RollingTimer* timer = Timer();
    if (Weight() > 0 || IsCompleted() || !timer || !timer->IsFinished() ||
        _rotationInfo.MaxDelay < 1 || RespawnTime() > 0)
        return false;
    const engine::RandomStream draws(detail::EVENT_DRAWS_STREAM);
    const int32_t days =
        _rotationInfo.MaxDelay <= _rotationInfo.MinDelay
            ? _rotationInfo.MinDelay
            : engine::Random::Range(_rotationInfo.MinDelay, _rotationInfo.MaxDelay);
    // Days become seconds on the device clock: a delay of 3 days adds 259200. The product is taken
    // in 64 bits before the sum is narrowed.
    SetRespawnTime(int32_t(DeviceNow() + int64_t(days) * 86400));
    return true;
}

// ---- Rewards ------------------------------------------------------------------------------------

std::vector<ResourcePtr> AGameEvent::GetAllRewards(bool fromCurrentProgression) {
    std::vector<ResourcePtr> rewards;
    const int32_t current = CurrentLevelIndex();
    for (const auto& level : _eventLevels) {
        // With the current index at 2, levels whose Index() is 0 to 2 are skipped and the list
        // starts at 3.
        if (fromCurrentProgression && level->Index() <= current) continue;
        if (ResourcePtr reward = level->TryGetBestReward()) rewards.push_back(std::move(reward));
    }
    return rewards;
}

void AGameEvent::SetRewards(std::vector<ResourcePtr>& previousUniqueRewards) {
    // From the last level down, so that earlier levels avoid what later ones already offer.
    for (auto level = _eventLevels.rbegin(); level != _eventLevels.rend(); ++level) {
        ResourcePtr reward = (*level)->TryGetBestReward(previousUniqueRewards);
        // The caller's list grows as the loop runs, which is how a collection reward picked for a
        // later level reaches the choice for an earlier one.
        if (InventoryResourceFactory::IsCollectionResource(reward.get()))
            previousUniqueRewards.push_back(std::move(reward));
    }
}

// Empty when the event has no levels or the position pays nothing. Call it before OnLevelFinished,
// or a win would make it read the next level.
std::vector<ResourcePtr> AGameEvent::GetRewardsOnLevelFinished(int32_t position) {
    std::vector<ResourcePtr> rewards;
    if (const auto level = CurrentEventLevel()) {
        if (ResourcePtr reward = level->TryGetReward(position))
            rewards.push_back(std::move(reward));
    }
    return rewards;
}

// ---- Forced completion --------------------------------------------------------------------------

void AGameEvent::ForceCompleteEvent() {
    _stateHandler->RemoveState(GameEventState::CompletedThisSession);
    if (auto* loop = dynamic_cast<LoopTimer*>(Timer())) loop->StopTimer();
    if (_progressionResourceId.empty()) return;
    // Grants what first place earns on each level, times the number of levels: 5 per win over 4
    // levels gives 20.
    const int32_t quantity = GetProgressionResourceQuantity(1) * EventLevelsCount();
    Inventory().AddResourceToInventory(
        InventoryResourceFactory::ResourceFromResourceId(_progressionResourceId, quantity), {}, {});
}

void AGameEvent::ForceCompleteWinEvent() {
    // One past the last level, the index that winning the whole ladder leaves with the default
    // UpdateProgression.
    SetCurrentLevelIndex(EventLevelsCount());
    ForceCompleteEvent();
}

void AGameEvent::ForceCompleteLooseEvent() {
    // Puts the player back on the first level; the shared step after it still grants the full
    // progression resource, as for a win.
    SetCurrentLevelIndex(0);
    ForceCompleteEvent();
}

// The registered names are plain strings, so renaming the struct or its member in C++ does not
// change them.
REGISTER_TYPE(AGameEvent::DTO) {
    type.FullName("Game.Events.AGameEvent.DTO");
    type.Field("firstTimePlayed", &AGameEvent::DTO::firstTimePlayed);
}

}  // namespace game::events
