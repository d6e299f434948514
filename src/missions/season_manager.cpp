/*
 * Runs the life of a season: it loads a saved one or starts a new one, keeps its timer, data and
 * analytics, and replaces it once the timer has finished. A start goes through
 * MissionInventory::Load when the feature is unlocked, and InitFromSave falls back to Init when
 * the saved season is no longer configured. Opening the mission center loads a season that is
 * still missing and later closes the player's previous day. Changes ask for a save through
 * ScheduleSave, which gathers the requests of a frame into one write.
 */
#include "missions/season_manager.h"

#include "analytics/tracking/is_first_session_service.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/inventory_manager.h"
#include "missions/mission_context.h"
#include "missions/mission_inventory.h"
#include "missions/mission_manager.h"
#include "missions/vip/perks_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {

SeasonManager::SeasonManager() : VIZORManager("nameSeasonManager") {
    AddManagerDependency<MissionManager>();
    AddManagerDependency<VaultManager>();
    AddManagerDependency<TimeManager>();
    AddManagerDependency<InventoryManager>();
    // The pass hears the season's end before a season loads: a saved season that has left the
    // data ends at the start.
    AddManagerDependency<VipPassManager>();
}

SeasonManager* SeasonManager::Instance() { return MissionContext::Seasons(); }

void SeasonManager::OnStart() {
    _isSeasonLoaded = false;
    MissionInventory::InitLazyVariables();
    MissionFactory::InitLazyVariables();
    if (IsFeatureUnlocked()) {
        // The greeting tells of the pass opening. A new player whose first session finds it
        // already open never saw it closed: the home page's button shows it to them, and the
        // greeting is kept for the players who are there when it opens.
        if (IsFirstSession() && !FirstPopupDisplayed()) SetFirstPopupDisplayed(true);
        MissionInventory::Load();
    }
    // The listener is added even while the feature is locked, so that opening the mission center
    // can load the season once it unlocks.
    uiflow::UIFlowManager::AddListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::MissionCenterPage,
        uiflow::CallbackDelegate(this, &SeasonManager::OnMissionCenterOpened));
    _listening = true;
    SetIsStarted(true);
}

// Undoes OnStart. The _listening flag makes a second call, or a call without a start, leave the
// listeners alone.
void SeasonManager::DoDestroy() {
    if (_listening) {
        _listening = false;
        uiflow::UIFlowManager::RemoveListener(
            uiflow::UIFlowManager::State::Open, uiflow::UIIds::MissionCenterPage,
            uiflow::CallbackDelegate(this, &SeasonManager::OnMissionCenterOpened));
    }
    // A save asked for and not yet made is made now: the scene goes, the season stays.
    if (_saveScheduled) {
        // Clearing the flag and dropping the task keep the waiting coroutine from saving a second
        // time.
        _saveScheduled = false;
        _saveTask.reset();
        MissionInventory::Save();
    }
    SetIsStarted(false);
}

void SeasonManager::LoadIfUnlocked() {
    if (!_isSeasonLoaded && IsFeatureUnlocked()) MissionInventory::Load();
}

void SeasonManager::OnMissionCenterOpened(const uiflow::Payload&) {
    // Loading comes first, so that the expiry check also covers missions just restored from the
    // save.
    LoadIfUnlocked();
    if (MissionManager* missions = MissionContext::Missions()) missions->RemoveExpiredMissions();
}

// The start time is checked first and holds whatever the requirement says. Without a requirements
// factory the requirement counts as met, and the time alone decides.
bool SeasonManager::IsFeatureUnlocked() const {
    if (MissionClock::Now() < seasonStartTime()) return false;
    const auto factory = gamedata::RequirementsFactory::Current();
    return !factory || factory->IsValid(std::optional<std::string>(SEASON_REQUIREMENT_ID));
}

// Asks the same question as IsFeatureUnlocked, but for a given trophy count passed along as the
// requirement's payload.
bool SeasonManager::IsFeatureUnlockedForTrophies(int32_t trophies) const {
    if (MissionClock::Now() < seasonStartTime()) return false;
    const auto factory = gamedata::RequirementsFactory::Current();
    return !factory || factory->IsValid(std::optional<std::string>(SEASON_REQUIREMENT_ID),
                                        std::any(gamedata::TrophiesRequirementPayload{trophies}));
}

bool SeasonManager::IsConnected() const { return MissionClock::IsOnline(); }

bool SeasonManager::IsFirstSession() {
    const auto* session =
        pellwick::services::ServicesManager::Instance()
            .GetService<pellwick::analytics::tracking::IsFirstSessionService>(true);
    return session && session->Detected();
}

bool SeasonManager::IsSeasonRunning() const {
    return _isSeasonLoaded && _seasonTimer && !_seasonTimer->IsFinished();
}

bool SeasonManager::FirstPopupDisplayed() const {
    InventoryManager* inventory = MissionContext::Inventory();
    return inventory && inventory->GetQuantity(FIRST_SEASON_ENCOUNTER_KEY) > 0;
}

void SeasonManager::SetFirstPopupDisplayed(bool displayed) {
    if (InventoryManager* inventory = MissionContext::Inventory())
        inventory->SetQuantity(FIRST_SEASON_ENCOUNTER_KEY, displayed ? 1 : 0);
}

// Data and id change together here, so _seasonId is empty exactly when there is no season data.
// Set the data through this method to keep that true.
void SeasonManager::SetSeasonItemData(SeasonItemPtr data) {
    _seasonItemData = std::move(data);
    _seasonId =
        _seasonItemData ? std::optional<std::string>(_seasonItemData->SeasonId()) : std::nullopt;
}

int64_t SeasonManager::seasonStartTime() { return MissionContext::Config().SeasonStartTime(); }

int64_t SeasonManager::seasonLength() { return MissionContext::Config().SeasonLength(); }

// Seasons follow each other without gaps from the first start, and the integer division drops the
// part of the current one already played. With start 100, length 50 and now 230, 130 / 50 is 2 and
// the result is 200.
int64_t SeasonManager::GetClosestSeasonStartDate() const {
    const int64_t now = MissionClock::Now();
    const int64_t start = seasonStartTime();
    const int64_t length = seasonLength();
    // Without a configured length there is nothing to divide by, and the first start is the
    // answer.
    if (length == 0) return start;
    return start + length * ((now - start) / length);
}

MissionTimer SeasonManager::MakeSeasonTimer() const {
    return MissionTimer(GetClosestSeasonStartDate(), static_cast<int32_t>(seasonLength()));
}

// Starts a new season, taking the data prepared by PreGenerateNextSeason if there is any and
// asking the generator otherwise. With neither, the current season's data and timer are dropped
// and no start is announced.
void SeasonManager::Init() {
    // The end is announced while the old data and timer are still set, so listeners can read which
    // season ended.
    if (_seasonTimer && _seasonTimer->IsFinished()) seasonEndEvent.Invoke();
    SeasonItemPtr data = _nextSeasonItemData;
    if (!data) {
        const auto generator = MissionsDataGenerator::Current();
        if (!generator || !generator->TryGetNextSeason(data)) data = nullptr;
    }
    if (!data) {
        SetSeasonItemData(nullptr);
        _seasonTimer.reset();
        return;
    }
    // The prepared season is used up here; left in place, it would be started again the next time.
    _nextSeasonItemData = nullptr;
    _nextSeasonTimer.reset();
    SetSeasonItemData(data);
    _seasonTimer = MakeSeasonTimer();
    // The session date begins at the season's start, so missions dated from then on count as
    // today's until OnEndDay moves it to the present.
    _currentSessionDate = _seasonTimer->StartDate();
    _seasonAnalytics = SeasonAnalytics();
    // Listeners find the new data, timer, session date and empty analytics already set.
    seasonStartEvent.Invoke();
    if (PerksManager* perks = MissionContext::Perks()) perks->InitPerks();
    ScheduleSave();
    _isSeasonLoaded = true;
}

// Restores a season without raising seasonStartEvent, since it started in an earlier session.
// Season data and timer come first, then the missions and the vault, then the perks, which read
// the season's data. Pending claims are resumed last, when all of these are in place.
void SeasonManager::InitFromSave(const SeasonInventoryItem& save,
                                 std::vector<ResourcePtr> vaultRewards) {
    const auto generator = MissionsDataGenerator::Current();
    SeasonItemPtr data;
    if (!generator || !generator->TryGetSeason(save.seasonId, data)) {
        pellwick::logging::ZemLog::Warning("SeasonManager",
                                           "the saved season " + save.seasonId +
                                               " has left the configuration; a new season starts");
        // The saved season's end still takes its pass away.
        _seasonTimer = save.seasonTimer.Unserialize();
        Init();
        return;
    }
    SetSeasonItemData(data);
    _seasonTimer = save.seasonTimer.Unserialize();
    _seasonAnalytics = SeasonAnalytics(save.seasonAnalytics);
    _currentSessionDate = save.currentSessionDate;
    for (const MissionRewardCycleItem& cycle : save.rewardCycleItems) {
        const auto& lists = generator->MissionRewardLists();
        // The index is written into the generator's own reward list, so the cycle goes on where it
        // stopped. A list that has left the data is skipped.
        if (const auto found = lists.find(cycle.listId); found != lists.end())
            found->second->InitRewardIndex(cycle.rewardIndex);
    }
    if (MissionManager* missions = MissionContext::Missions()) missions->InitFromSave(save);
    if (VaultManager* vault = MissionContext::Vault()) vault->InitFromSave(std::move(vaultRewards));
    _isSeasonLoaded = true;
    if (PerksManager* perks = MissionContext::Perks()) perks->InitPerks();
    // A claim cut short by a kill pays what it had left.
    if (MissionManager* missions = MissionContext::Missions()) missions->ResumePendingClaims();
}

void SeasonManager::PreGenerateNextSeason() {
    const auto generator = MissionsDataGenerator::Current();
    SeasonItemPtr next;
    if (!generator || !generator->TryGetNextSeason(next)) return;
    _nextSeasonItemData = next;
    // The timer is worked out from the present time. Once the old season is over, that gives the
    // period running now.
    _nextSeasonTimer = MakeSeasonTimer();
    seasonPreGenerateEvent.Invoke();
}

// Does nothing unless a season exists and has finished, so repeated requests are harmless to a
// running season. The report has to precede Init, which replaces the analytics.
void SeasonManager::CreateNextSeason() {
    if (!_seasonTimer || !_seasonTimer->IsFinished()) return;
    _seasonAnalytics.OnSeasonEnd();
    Init();
}

// The first request in a frame starts the task, and later ones return at once. Ten changes in one
// frame therefore cost one write, which holds the state of the next frame.
void SeasonManager::ScheduleSave() {
    if (_saveScheduled) return;
    _saveScheduled = true;
    _saveTask = SaveOnNextFrame();
}

engine::Task<void> SeasonManager::SaveOnNextFrame() {
    co_await engine::NextFrame{};
    // DoDestroy may have made the save in the meantime.
    if (!_saveScheduled) co_return;
    _saveScheduled = false;
    // A save put off by a frame can be put off until the disk worker gets to it.
    MissionInventory::Save(/*soon=*/true);
}

bool SeasonManager::TryOpenFirstSeasonPopup() {
    if (!IsFeatureUnlocked() || !IsConnected() || FirstPopupDisplayed()) return false;
    // Marked as shown before the event goes out, so the greeting is offered once even if no bus is
    // there to carry it.
    SetFirstPopupDisplayed(true);
    if (events::EventBus* bus = MissionContext::Bus())
        bus->DispatchEvent(OpenSeasonUnlockPopupEvent{});
    return true;
}

bool SeasonManager::TryOpenNextSeasonPopup() {
    if (!IsFeatureUnlocked() || !IsConnected() || !_seasonTimer || !_seasonTimer->IsFinished())
        return false;
    // The next season is prepared before the event, so that the popup can show its data. Init
    // later starts this same season.
    PreGenerateNextSeason();
    if (events::EventBus* bus = MissionContext::Bus())
        bus->DispatchEvent(OpenNewSeasonPopupEvent{});
    return true;
}

void SeasonManager::AfterMissionCenterPageInit() {
    // The analytics take in the listed missions before OnEndDay moves the session date they are
    // compared with.
    _seasonAnalytics.AfterMissionCenterPageInit();
    OnEndDay();
    MissionContext::RefreshBadges();
}

void SeasonManager::OnEndDay() {
    // The old date is read before it is overwritten. Visits at 23:50 and 00:10 UTC fall on
    // different days and close the first one; two visits on one day only move the session date.
    const engine::DateTime previous = GetDayDateTime(_currentSessionDate);
    const int64_t now = MissionClock::Now();
    _currentSessionDate = now;
    MissionContext::RefreshBadges();
    if (GetDayDateTime(now) != previous) _seasonAnalytics.OnEndDay(previous);
    ScheduleSave();
}

// Rounds down to the day also before 1970, where plain division would round towards zero. 90000
// gives day 1, and -1 gives -((1 + 86399) / 86400) = -1, the midnight of 31 December 1969.
engine::DateTime SeasonManager::GetDayDateTime(int64_t secondTimestamp) {
    const int64_t day =
        secondTimestamp >= 0 ? secondTimestamp / 86400 : -((-secondTimestamp + 86399) / 86400);
    return engine::DateTime::FromUnixTimeSeconds(day * 86400);
}

REGISTER_TYPE(SeasonManager, VIZORManager) { type.FullName("Game.Missions.SeasonManager"); }

QUORVANE_PLAIN_MANAGER(SeasonManager);

}  // namespace game::missions
