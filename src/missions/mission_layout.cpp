/*
 * Runs the deliveries of a season's mission layout and builds the missions in them. InitMissions
 * fills RewardsLeft and either delivers at once or waits out a delay; after that LayoutTimer says
 * when the next batch is due, and a coroutine calls OnLayoutTimerFinished to make it. A delivery
 * asks MissionFactory for missions one by one, and the factory takes a reward from the layout for
 * a mission it can build, so RewardsLeft doubles as the season's remaining allowance. A layout
 * must be owned by a shared_ptr before its timer is set up, because the coroutine holds it through
 * weak_from_this.
 */
#include "missions/mission_layout.h"

#include <cmath>

#include "engine/async/scheduler.h"
#include "engine/time/random.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_league_multiplier.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "missions/mission_types.h"
#include "missions/season_manager.h"
#include "services/logging/zem_log.h"

namespace game::missions {

MissionLayout::MissionLayout(MissionLayoutItemPtr row)
    : _missionLayoutItemData(std::move(row)), _timerHost(engine::New<MissionListeners>()) {}

MissionLayout::MissionLayout(MissionLayoutItemPtr row, bool isInitialized, MissionTimer layoutTimer,
                             std::vector<MissionReward> rewardsLeft,
                             std::vector<MissionReward> rewardsAcquired,
                             std::vector<MissionPtr> missions)
    : RewardsLeft(std::move(rewardsLeft)),
      RewardsAcquired(std::move(rewardsAcquired)),
      Missions(std::move(missions)),
      _missionLayoutItemData(std::move(row)),
      _isInitialized(isInitialized),
      _timerHost(engine::New<MissionListeners>()) {
    // Just the value is restored here. No routine starts, since weak_from_this yields nothing
    // until a shared_ptr owns the object; RefreshTimers or SetupTimer starts it later.
    LayoutTimer = layoutTimer;
}

MissionLayout::~MissionLayout() { StopTimer(); }

void MissionLayout::InitRewards() {
    const engine::RandomStream draws(MissionClock::DRAWS_STREAM);
    // Draws MaxItems rewards up front, so the list's length caps how many missions the season can
    // deliver. With MaxItems 10, InitialItems 3 and DeliveryAmount 2, and a mission made at each
    // attempt, the batches are 3, 2, 2, 2 and 1, after which RewardsLeft is empty.
    for (int32_t i = 0; i < _missionLayoutItemData->MaxItems(); ++i) {
        const MissionRewardListItemData* item =
            _missionLayoutItemData->MissionRewardList ? _missionLayoutItemData->MissionRewardList->PickReward() : nullptr;
        // A layout without a reward list still hands out its missions, without rewards.
        RewardsLeft.push_back(item ? item->GenerateMissionReward() : MissionReward());
    }
    if (!_missionLayoutItemData->MissionRewardList)
        pellwick::logging::ZemLog::Error(LOG_EMITTER, "the layout " + LayoutId() +
                                                          " names no reward list; its missions "
                                                          "pay nothing");
}

void MissionLayout::InitMissions(int64_t seasonStart) {
    InitRewards();
    MissionTimer timer;
    // A delayed layout makes no mission yet. Its timer covers just the delay, 2 days giving 172800
    // seconds, and _isInitialized stays false so that the delivery made when it ends still counts
    // as the first one.
    if (_missionLayoutItemData->DaysDelay() != 0) {
        timer = MissionTimer(seasonStart, _missionLayoutItemData->DaysDelay() * 86400);
    } else {
        timer = MakeDeliveryAndGetNextTimer(seasonStart);
    }
    SetupTimer(timer);
}

// Makes one batch and returns the timer that runs to the following one. The caller must store that
// timer before calling again, since a later batch takes its start from LayoutTimer.EndDate().
MissionTimer MissionLayout::MakeDeliveryAndGetNextTimer(int64_t seasonStart) {
    int32_t count = 0;
    int64_t start = 0;
    int64_t duration = 0;
    int64_t interval = 0;
    if (!_isInitialized) {
        count = _missionLayoutItemData->InitialItems();
        start = seasonStart + int64_t(_missionLayoutItemData->DaysDelay()) * 86400;
        // The start hour stretches only the first period, which moves the later boundaries to that
        // hour. If the season starts at midnight with a 24-hour interval and a start hour of 6,
        // the first period lasts 30 hours, and the later ones last 24 hours and begin at 06:00. A
        // mission timer of 0 stays 0 rather than turning into the start hour alone.
        duration = _missionLayoutItemData->MissionTimer() != 0 ? _missionLayoutItemData->MissionTimerInSeconds() + _missionLayoutItemData->StartHourInSeconds() : 0;
        interval = _missionLayoutItemData->DeliveryIntervalInSeconds() + _missionLayoutItemData->StartHourInSeconds();
        _isInitialized = true;
    } else {
        count = _missionLayoutItemData->DeliveryAmount();
        // Counting from the end of the previous period, not from now, keeps the schedule fixed
        // however late the delivery is made.
        start = LayoutTimer.EndDate();
        duration = _missionLayoutItemData->MissionTimerInSeconds();
        interval = _missionLayoutItemData->DeliveryIntervalInSeconds();
    }
    // A mission that could not be made takes no reward but still uses up one of the count
    // attempts, so the loop ends even if the pool yields nothing.
    for (int32_t i = 0; i < count && !RewardsLeft.empty(); ++i) {
        if (MissionPtr mission =
                MissionFactory::TryCreateNewMission(*this, start, static_cast<int32_t>(duration)))
            Missions.push_back(std::move(mission));
    }
    return MissionTimer(start, RewardsLeft.empty() ? 0 : static_cast<int32_t>(interval));
}

void MissionLayout::SetupTimer(MissionTimer timer) {
    LayoutTimer = timer;
    if (!HasTimer()) return;
    // A delivery already due is made before the routine starts, so the routine begins with the
    // timer of the next period. Offline nothing is delivered, and the routine finds the timer
    // still finished.
    if (LayoutTimer.IsFinished()) OnLayoutTimerFinished();
    StopTimer();
    // StopTimer drops the host only when a routine was running, so the constructor's host serves
    // the first time and a new one afterwards.
    if (!_timerHost) _timerHost = engine::Owned<MissionListeners>(engine::New<MissionListeners>());
    timerRoutine = TimerRoutine(_timerHost.Get(), weak_from_this());
}

void MissionLayout::StopTimer() {
    if (timerRoutine) {
        timerRoutine.reset();
        // The routine belongs to its host: a new host starts the next one afresh.
        _timerHost.Reset();
    }
}

void MissionLayout::RefreshTimers() {
    if (!HasTimer()) return;
    StopTimer();
    _timerHost = engine::Owned<MissionListeners>(engine::New<MissionListeners>());
    timerRoutine = TimerRoutine(_timerHost.Get(), weak_from_this());
}

// Takes a weak pointer and locks it only between waits, so a waiting routine does not keep its
// layout alive; a failed lock ends it. LayoutTimer is read afresh on each pass, so a timer changed
// meanwhile is picked up at the next wake-up.
engine::Task<void> MissionLayout::TimerRoutine(MissionListeners*, std::weak_ptr<MissionLayout> weak) {
    co_await engine::NextFrame{};
    for (;;) {
        auto layout = weak.lock();
        if (!layout || layout->LayoutTimer.IsInfinite()) co_return;
        const int64_t remaining = layout->LayoutTimer.EndDate() - MissionClock::Now();
        layout.reset();
        // Long waits are cut into steps so that the remaining time is measured again from the
        // clock. Were TIMER_INTERVAL 60 and 150 seconds left, the waits would be 60, 60 and then
        // 31.
        if (remaining > MissionTimer::TIMER_INTERVAL) {
            co_await engine::WaitSeconds(std::chrono::seconds(MissionTimer::TIMER_INTERVAL));
            continue;
        }
        // The extra second carries the wait past EndDate. A negative remainder means the end has
        // passed, and the delivery is tried without waiting.
        if (remaining >= 0) co_await engine::WaitSeconds(std::chrono::seconds(remaining + 1));
        layout = weak.lock();
        if (!layout) co_return;
        // Taken before the call because a successful delivery replaces LayoutTimer. A delivery
        // that leaves a running timer goes straight back to waiting; otherwise the one-frame pause
        // keeps the loop from spinning while offline.
        const bool due = layout->LayoutTimer.IsFinished();
        layout->OnLayoutTimerFinished();
        // Offline, or not yet due: look again on the next frame.
        if (!due || layout->LayoutTimer.IsFinished()) {
            layout.reset();
            co_await engine::NextFrame{};
        }
    }
}

void MissionLayout::OnLayoutTimerFinished() {
    if (!MissionClock::IsOnline()) return;
    SeasonManager* seasons = MissionContext::Seasons();
    const int64_t seasonStart =
        seasons && seasons->SeasonTimer() ? seasons->SeasonTimer()->StartDate() : 0;
    bool delivered = false;
    // Catches up on missed periods: if three have ended since the last delivery, three batches are
    // made, each dated from its own period.
    while (LayoutTimer.IsFinished() && !LayoutTimer.IsInfinite()) {
        // LayoutTimer is assigned directly, not through SetupTimer, because the routine may be the
        // caller and SetupTimer would reset it in mid-run.
        LayoutTimer = MakeDeliveryAndGetNextTimer(seasonStart);
        delivered = true;
    }
    if (!delivered) return;
    MissionContext::ScheduleSave();
    MissionContext::RefreshBadges();
}

MissionReward MissionLayout::GiveRewardForMission() {
    const engine::RandomStream draws(MissionClock::DRAWS_STREAM);
    if (!RewardsLeft.empty()) {
        MissionReward reward = RewardsLeft.front();
        RewardsLeft.erase(RewardsLeft.begin());
        return reward;
    }
    // With the prepared rewards used up a new one is drawn, so a caller outside the delivery loop
    // still gets a reward, or an empty one if there is no list.
    const MissionRewardListItemData* item =
        _missionLayoutItemData->MissionRewardList ? _missionLayoutItemData->MissionRewardList->PickReward() : nullptr;
    return item ? item->GenerateMissionReward() : MissionReward();
}

void MissionLayout::RemoveExpiredMissions() {
    bool removed = false;
    // Runs over a copy because the loop erases from Missions; the copy also keeps the mission
    // alive for OnDestroyAll after its erasure. Completed missions are passed over even when out
    // of time, so that they stay to be claimed.
    for (const MissionPtr& mission : std::vector<MissionPtr>(Missions)) {
        if (mission->IsCompleted() || !mission->MissionTimer().IsFinished()) continue;
        std::erase(Missions, mission);
        mission->OnDestroyAll();
        removed = true;
    }
    if (removed) MissionContext::ScheduleSave();
}

// Marks claimable missions as claimed and hands them to the caller, who pays for them. If the
// configuration keeps completed missions they remain in Missions with the flag set; otherwise the
// returned pointers keep them alive for the payment.
std::vector<MissionPtr> MissionLayout::RemoveClaimableMissions() {
    std::vector<MissionPtr> claimed;
    const bool remove = MissionContext::Config().RemoveMissionsOnCompletion();
    for (const MissionPtr& mission : std::vector<MissionPtr>(Missions)) {
        if (!mission->IsClaimable()) continue;
        claimed.push_back(mission);
        mission->SetIsClaimed(true);
        if (remove) {
            std::erase(Missions, mission);
            mission->OnDestroyAll();
        }
    }
    return claimed;
}

std::vector<MissionPtr> MissionLayout::GetInProgressMissions() const {
    std::vector<MissionPtr> result;
    const bool vipAvailable = MissionContext::VipMissionsAvailable();
    for (const MissionPtr& mission : Missions) {
        if (mission->IsVipOnly() && !vipAvailable) continue;
        if (mission->MissionTimer().IsInProgress() || mission->IsClaimable())
            result.push_back(mission);
    }
    return result;
}

std::vector<MissionReward> MissionLayout::GetAllRewardsObtainable() const {
    std::vector<MissionReward> rewards = RewardsLeft;
    for (const MissionPtr& mission : Missions)
        if (!mission->MissionTimer().IsFinished()) rewards.push_back(mission->MissionReward());
    return rewards;
}

void MissionLayout::ClearMissions() {
    for (const MissionPtr& mission : Missions) mission->OnDestroyAll();
    Missions.clear();
    StopTimer();
}

int32_t MissionLayout::CurrentMissionCount(int64_t seasonStart) const {
    // Tells the first period by its start: the timer returned by an undelayed first delivery
    // begins at seasonStart, whereas a following one begins at the end of the period before.
    return LayoutTimer.StartDate() == seasonStart ? _missionLayoutItemData->InitialItems() : _missionLayoutItemData->DeliveryAmount();
}

void MissionLayout::Migrate(std::vector<MissionPtr> missions, std::vector<MissionReward> rewardsLeft,
                            std::vector<MissionReward> rewardsAcquired) {
    Missions = std::move(missions);
    RewardsLeft = std::move(rewardsLeft);
    RewardsAcquired = std::move(rewardsAcquired);
}

// ---- Factory ----

namespace {

// The rules go from the strictest to the loosest, and each blocks no more than the one before it.
// TryCreateNewMission tries them in that order, accepting a closer repeat only when the pool
// offers nothing else.
enum class DuplicateRule { Strict, SameType, TypeAndSubType, TypeSubTypeAndCount };

bool Duplicates(const MissionPoolItemData& row, const AMission& running, const MissionTimer& timer,
                DuplicateRule rule) {
    if (running.IsCompleted()) return false;
    if (!MissionTimer::DoTimersOverlap(running.MissionTimer(), timer)) return false;
    const bool sameType = running.MissionType() == row.Type;
    const bool sameSub = running.MissionSubType() == row.MissionSubType();
    switch (rule) {
        case DuplicateRule::Strict:
            // Race types, the enum values 0 to 2, also clash with each other when the subtype
            // agrees, even if the types differ.
            return sameType || (MissionFactory::IsMissionWithRaceType(running.MissionType()) &&
                                MissionFactory::IsMissionWithRaceType(row.Type) && sameSub);
        case DuplicateRule::SameType: return sameType;
        case DuplicateRule::TypeAndSubType: return sameType && sameSub;
        case DuplicateRule::TypeSubTypeAndCount:
            return sameType && sameSub && running.TotalCount() == row.Count();
    }
    return false;
}

void MultiplyReward(ResourcePtr& resource) {
    if (!resource) return;
    const float multiplier = GetMultiplierFromInventoryResource(resource->ResourceId());
    // The quantity is changed on a clone, so other holders of this pointer keep theirs. Rounding
    // goes up: 10 at a multiplier of 1.25 becomes 13.
    resource = resource->Clone();
    resource->SetQuantity(static_cast<int32_t>(std::ceil(resource->Quantity() * multiplier)));
}

}  // namespace

MissionPtr MissionFactory::TryCreateNewMission(MissionLayout& layout, int64_t start,
                                               int32_t duration) {
    const engine::RandomStream draws(MissionClock::DRAWS_STREAM);
    const MissionTimer timer(start, duration);
    const auto& picker = layout.Row()->MissionItems;
    if (!picker || picker->Count() == 0) return nullptr;
    const auto factory = gamedata::RequirementsFactory::Current();
    const auto available = [&](const MissionPoolItemPtr& row) {
        return !factory || factory->IsValid(row->Requirements);
    };
    std::vector<const MissionLayout*> sameCategory;
    if (MissionManager* missions = MissionContext::Missions()) {
        for (const auto& other : missions->CurrentLayout)
            if (other.get() != &layout && other->UiCategory() == layout.UiCategory())
                sameCategory.push_back(other.get());
    }
    // The layout is skipped above and added here, so it is checked exactly once whether or not
    // CurrentLayout already holds it.
    sameCategory.push_back(&layout);
    const auto duplicates = [&](const MissionPoolItemPtr& row, DuplicateRule rule) {
        for (const MissionLayout* other : sameCategory)
            for (const MissionPtr& running : other->Missions)
                if (Duplicates(*row, *running, timer, rule)) return true;
        return false;
    };
    MissionPoolItemPtr picked;
    bool found = false;
    for (const DuplicateRule rule : {DuplicateRule::Strict, DuplicateRule::SameType,
                                     DuplicateRule::TypeAndSubType,
                                     DuplicateRule::TypeSubTypeAndCount}) {
        // The predicate names the rows to skip: it returns true for an unavailable row or a
        // duplicate.
        found = picker->TryPickItemByWeight(picked, [&](const MissionPoolItemPtr& row) {
            return !available(row) || duplicates(row, rule);
        });
        if (found) break;
    }
    // If duplicates cannot be avoided, first the duplicate check is dropped and then the
    // requirements as well, so a pool with rows can still supply a mission.
    if (!found) found = picker->TryPickItemByWeight(picked, [&](const MissionPoolItemPtr& row) {
        return !available(row);
    });
    if (!found) found = picker->TryPickItemByWeight(picked);
    if (!found || !picked) return nullptr;

    // The reward is taken only once a row is picked, so a failed attempt leaves RewardsLeft as it
    // was.
    MissionReward reward = layout.GiveRewardForMission();
    if (const auto generator = MissionsDataGenerator::Current()) {
        ResourcePtr override;
        // The override replaces the free half alone, before the multipliers, so it is multiplied
        // as well.
        if (generator->TryGetMissionRewardOverride(layout, override)) reward.FreeResource = override;
    }
    MultiplyReward(reward.FreeResource);
    MultiplyReward(reward.PremiumResource);
    MissionPtr mission = CreateMission(
        MissionInitParameters(layout.Row(), *picked, "", false, timer, std::move(reward)));
    // A catch-up delivery can create a mission whose time has already passed; no start is reported
    // for it.
    if (mission && mission->MissionTimer().IsInProgress()) MissionAnalytics::OnMissionStart(*mission);
    return mission;
}

MissionPtr MissionFactory::CreateMission(const MissionInitParameters& parameters) {
    MissionPtr mission;
    switch (parameters.missionType) {
        case MissionType::win_races: mission = std::make_shared<WinRaceMission>(parameters); break;
        case MissionType::play_races: mission = std::make_shared<PlayRaceMission>(parameters); break;
        case MissionType::win_races_row: mission = std::make_shared<WinRaceRowMission>(parameters); break;
        case MissionType::spin_wheel: mission = std::make_shared<SpinWheelMission>(parameters); break;
        case MissionType::spend_currency: mission = std::make_shared<SpendCurrencyMission>(parameters); break;
        case MissionType::collect_currency: mission = std::make_shared<CollectCurrencyMission>(parameters); break;
        case MissionType::open_training: mission = std::make_shared<OpenTrainingMission>(parameters); break;
        case MissionType::win_using_gadget: mission = std::make_shared<WinUsingGadgetMission>(parameters); break;
        case MissionType::daily_deal: mission = std::make_shared<DailyDealMission>(parameters); break;
        case MissionType::watch_ad: mission = std::make_shared<WatchAdMission>(parameters); break;
        case MissionType::use_mojis: mission = std::make_shared<UseMojisMission>(parameters); break;
        case MissionType::reach_race: mission = std::make_shared<ReachRaceMission>(parameters); break;
        case MissionType::discover_races: mission = std::make_shared<DiscoverNewRaceMission>(parameters); break;
        case MissionType::earn_power: mission = std::make_shared<EarnPowerMission>(parameters); break;
        case MissionType::get_promoted_tournament: mission = std::make_shared<TournamentPromotionMission>(parameters); break;
        case MissionType::play_for_days: mission = std::make_shared<PlayForDaysMission>(parameters); break;
        default:
            pellwick::logging::ZemLog::Error(
                "MissionFactory",
                "MissionFactory Missing type for mission, have you forgotten to update "
                "MissionFactory ? missionType : " +
                    std::to_string(static_cast<int32_t>(parameters.missionType)));
            // Falling back to a real mission keeps the pointer non-null for the Init call below
            // and for callers.
            mission = std::make_shared<SpendCurrencyMission>(parameters);
            break;
    }
    mission->Init(parameters.payload);
    return mission;
}

MissionPtr MissionFactory::CreateMission(const std::string& layoutId, const std::string& type,
                                         const std::string& subType, int32_t count,
                                         const std::string& descriptionKey,
                                         const std::string& payload, bool isClaimed,
                                         MissionTimer timer, MissionReward reward,
                                         int64_t completionTime, const std::string& tag) {
    const auto parsed = ParseMissionTypeName(type);
    if (!parsed) {
        pellwick::logging::ZemLog::Error("MissionFactory", "a saved mission of the unknown type \"" +
                                                               type + "\" is left out");
        return nullptr;
    }
    const auto generator = MissionsDataGenerator::Current();
    const MissionLayoutItemPtr* layout = generator ? generator->FindLayout(layoutId) : nullptr;
    if (!layout) {
        pellwick::logging::ZemLog::Error("MissionFactory", "a saved mission of the layout \"" +
                                                               layoutId +
                                                               "\", which the data no longer "
                                                               "holds, is left out");
        return nullptr;
    }
    // The reward is passed on without MultiplyReward: a fresh mission's was multiplied when it was
    // made, and doing it again would raise the amount with each load.
    return CreateMission(MissionInitParameters(*layout, *parsed, subType, count, descriptionKey,
                                               payload, timer, std::move(reward), isClaimed,
                                               completionTime, tag));
}

bool MissionFactory::TryCheatCreateMissionFromType(const std::string& type,
                                                   const std::string& subType) {
    const auto parsed = ParseMissionTypeName(type);
    const auto generator = MissionsDataGenerator::Current();
    MissionManager* missions = MissionContext::Missions();
    if (!parsed || !generator || !missions || missions->CurrentLayout.empty()) return false;
    std::shared_ptr<MissionPoolItemData> found;
    for (const auto& row : generator->AllPoolRows()) {
        if (row->Type == *parsed && (subType.empty() || row->MissionSubType() == subType))
            found = row;
    }
    if (!found) return false;
    MissionLayout& layout = *missions->CurrentLayout.front();
    // The mission lasts as long as the first layout's present delivery period, and its reward is
    // made here, not taken from RewardsLeft.
    const MissionTimer timer(layout.LayoutTimer.StartDate(),
                             static_cast<int32_t>(layout.LayoutTimer.EndDate() -
                                                  layout.LayoutTimer.StartDate()));
    MissionReward reward(InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 1),
                         InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 1));
    layout.Missions.push_back(
        CreateMission(MissionInitParameters(layout.Row(), *found, "", false, timer, reward)));
    return true;
}

}  // namespace game::missions
