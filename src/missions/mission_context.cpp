/*
 * Finds the running managers, the bus and the game parameters for the missions code, and builds
 * the analytics events of missions and seasons from them. Managers are looked up at each call and
 * not kept, so callers must be ready for null. A mission event starts from SeasonParameters, gains
 * the mission's own values in MissionParameters and leaves through SendAnalytics. The two season
 * events add their counts straight to the season set and leave the same way.
 */
#include "missions/mission_context.h"

#include "analytics/analytics_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "missions/data/missions_data.h"
#include "missions/mission.h"
#include "missions/mission_events.h"
#include "missions/mission_manager.h"
#include "missions/season_analytics.h"
#include "missions/season_manager.h"
#include "missions/vip/perks_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"

namespace game::missions {

events::EventBus* MissionContext::Bus() {
    auto* holder = RunningManager<events::EventBusScriptable>();
    // The pointer leads into the holder, so it is good only while the holder lives; fetch it again
    // for each use.
    return holder ? &holder->GetEventBus() : nullptr;
}
MissionManager* MissionContext::Missions() { return RunningManager<MissionManager>(); }
SeasonManager* MissionContext::Seasons() { return RunningManager<SeasonManager>(); }
VipPassManager* MissionContext::Vip() { return RunningManager<VipPassManager>(); }
VaultManager* MissionContext::Vault() { return RunningManager<VaultManager>(); }
PerksManager* MissionContext::Perks() { return RunningManager<PerksManager>(); }
InventoryManager* MissionContext::Inventory() {
    // A started instance takes precedence, and the running manager is the fallback while
    // Instance() gives null.
    if (InventoryManager* started = InventoryManager::Instance()) return started;
    return RunningManager<InventoryManager>();
}
TrophyRoadManager* MissionContext::TrophyRoad() { return RunningManager<TrophyRoadManager>(); }
CurrencyManager* MissionContext::Currencies() { return RunningManager<CurrencyManager>(); }

const gamedata::GeneralConfig& MissionContext::Config() {
    // Static because the function returns a reference, which has to stay valid after the call
    // ends.
    static const gamedata::GeneralConfig defaults;
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data ? data->GeneralConfig() : defaults;
}

bool MissionContext::IsVip() {
    VipPassManager* vip = Vip();
    // With no VIP manager the player counts as not VIP, so VIP-only missions cannot be claimed.
    return vip && vip->IsVip();
}

bool MissionContext::VipMissionsAvailable() {
    PerksManager* perks = Perks();
    // A missing manager and a missing perk both end as false, and SetCurrent then leaves VIP-only
    // missions uncounted.
    const auto perk = perks ? perks->GetPerk<VipMissionsPerk>() : nullptr;
    return perk && perk->IsAvailableInCurrentSeason;
}

void MissionContext::ScheduleSave() {
    // Saving belongs to the season manager. Without one the request is dropped, while the changed
    // count stays in memory.
    if (SeasonManager* seasons = Seasons()) seasons->ScheduleSave();
}

void MissionContext::RefreshBadges() {
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(MissionBadgesChangedEvent{});
}

void MissionContext::SendAnalytics(std::string_view name,
                                   const pellwick::analytics::AnalyticsParameters& parameters) {
    // The catalogue adds the resource context (trophies, gems, league, power, collections,
    // social and live operations) before the send.
    if (auto* catalogue = RunningManager<CustomAnalyticsManager>()) {
        // The catalogue adds to the set it is given, so it gets a copy and the caller's const
        // parameters stay as they were.
        pellwick::analytics::AnalyticsParameters set = parameters;
        catalogue->CustomResourceEventAnalyticsWrapper(name, set);
        return;
    }
    // Reached only without a catalogue, so the event goes out with just the caller's parameters.
    // If the service is missing too, nothing is sent.
    auto* hub = pellwick::services::ServicesManager::Instance()
                    .GetService<pellwick::analytics::AnalyticsService>(true);
    if (hub) hub->SendEvent(name, 1, &parameters);
}

// ---- Analytics ----

pellwick::analytics::AnalyticsParameters MissionAnalytics::SeasonParameters(bool withSeasonDay) {
    pellwick::analytics::AnalyticsParameters parameters;
    SeasonManager* seasons = MissionContext::Seasons();
    MissionManager* missions = MissionContext::Missions();
    // The conditional yields a temporary optional, and binding it to a const reference keeps it
    // alive until the function returns.
    const auto& timer = seasons ? seasons->SeasonTimer() : std::nullopt;
    const std::string seasonId = seasons && seasons->SeasonId() ? *seasons->SeasonId() : "";
    const int64_t start = timer ? timer->StartDate() : 0;
    // The id is joined to the formatted season start. A missing season id leaves the text starting
    // with the underscore, and a missing timer formats second 0 of Unix time.
    parameters["season_id"] =
        seasonId + "_" +
        SeasonAnalytics::FormatDateTimeForAnalytics(engine::DateTime::FromUnixTimeSeconds(start));
    // Converting before the division keeps part days: 129600 seconds after the start gives 1.5,
    // where integer division would give 1.
    if (withSeasonDay)
        parameters["season_day"] = static_cast<float>(MissionClock::Now() - start) / 86400.0f;
    parameters["total_season_days"] =
        static_cast<float>(MissionContext::Config().SeasonLength()) / 86400.0f;
    parameters["season_progression"] = missions ? missions->MissionCount : 0;
    // Without a mission manager the length is -1, which differs from the 0 that progression falls
    // back to.
    parameters["season_length"] = missions ? missions->HighestGaugeMissionCount() : -1;
    parameters["is_vip_user"] = MissionContext::IsVip();
    const auto generator = MissionsDataGenerator::Current();
    // Filled only when the generator lists this season as live ops; otherwise the key is still
    // present, with empty text.
    parameters["live_ops"] = generator && generator->IsLiveOps(seasonId) ? seasonId : std::string();
    return parameters;
}

namespace {

pellwick::analytics::AnalyticsParameters MissionParameters(const AMission& mission) {
    auto parameters = MissionAnalytics::SeasonParameters(true);
    // Built once and stored under both the funnel id and the mission id, so the two match within
    // an event.
    const std::string id = mission.GenerateMissionId();
    parameters["mission_funnel_id"] = id;
    // Taken from the text in the fixed analytics language, so the goal reads the same whichever
    // language the player uses.
    parameters["mission_goal"] = mission.AnalyticsMissionDescription();
    parameters["mission_id"] = id;
    const auto& free = mission.FreeReward();
    // A missing reward gives empty texts and a quantity of 0, so every event carries the same
    // keys. The VIP reward below follows the same rule.
    parameters["mission_reward"] = free ? free->ResourceId() : std::string();
    parameters["mission_reward_type"] = free ? free->AnalyticsType() : std::string();
    parameters["mission_reward_quantity"] = free ? free->Quantity() : 0;
    const auto& premium = mission.PremiumReward();
    parameters["vip_reward"] = premium ? premium->ResourceId() : std::string();
    parameters["vip_reward_type"] = premium ? premium->AnalyticsType() : std::string();
    parameters["vip_reward_quantity"] = premium ? premium->Quantity() : 0;
    parameters["is_vip_mission"] = mission.IsVipOnly();
    return parameters;
}

bool IsDaily(const AMission& mission) {
    // A mission without a layout counts as daily, and every category other than daily as seasonal.
    // The start, end and claim events choose their names by this test.
    return !mission.MissionLayoutItemData() ||
           mission.MissionLayoutItemData()->UICategory == MissionLayoutUICategory::daily;
}

}  // namespace

void MissionAnalytics::OnMissionStart(const AMission& mission) {
    MissionContext::SendAnalytics(
        IsDaily(mission) ? "start_daily_mission" : "start_seasonal_mission",
        MissionParameters(mission));
}

void MissionAnalytics::OnMissionEnd(const AMission& mission) {
    auto parameters = MissionParameters(mission);
    // Only the end event carries the remaining time, in seconds, so it is added here and not in
    // MissionParameters.
    parameters["time_left"] = mission.MissionTimer().GetRemainingSeconds();
    MissionContext::SendAnalytics(IsDaily(mission) ? "end_daily_mission" : "end_seasonal_mission",
                                  parameters);
}

void MissionAnalytics::OnMissionClaim(const AMission& mission) {
    auto parameters = MissionParameters(mission);
    const int64_t completion = mission.CompletionTime();
    // Days between completion and claim: 43200 seconds give 0.5. A mission with no completion time
    // holds -1 and reports 0.
    parameters["delay"] =
        completion > 0 ? static_cast<float>(MissionClock::Now() - completion) / 86400.0f : 0.0f;
    MissionContext::SendAnalytics(
        IsDaily(mission) ? "claim_daily_mission" : "claim_seasonal_mission", parameters);
}

void MissionAnalytics::OnSeasonEndDay(int32_t delay, int32_t available, int32_t completed,
                                      int32_t claimed) {
    auto parameters = SeasonParameters(true);
    parameters["available_daily_missions"] = available;
    parameters["completed_daily_missions"] = completed;
    parameters["claimed_daily_missions"] = claimed;
    // Passed on as the caller gives it, unlike the claim event, which works out its delay from the
    // clock.
    parameters["delay"] = delay;
    MissionContext::SendAnalytics("end_day", parameters);
}

void MissionAnalytics::OnSeasonEnd(int32_t delay, int64_t startPlayTime, int32_t availableDaily,
                                   int32_t completedDaily, int32_t availableSeasonal,
                                   int32_t completedSeasonal) {
    // Passing false leaves out season_day; this event reports season_start_day instead.
    auto parameters = SeasonParameters(false);
    SeasonManager* seasons = MissionContext::Seasons();
    const int64_t start =
        seasons && seasons->SeasonTimer() ? seasons->SeasonTimer()->StartDate() : 0;
    // A negative play time is reported as -1. Otherwise this is the number of days into the season
    // at which play began: 172800 seconds after the start gives 2.
    parameters["season_start_day"] =
        startPlayTime < 0 ? -1.0f : static_cast<float>(startPlayTime - start) / 86400.0f;
    parameters["total_daily_missions"] = availableDaily;
    parameters["completed_daily_missions"] = completedDaily;
    parameters["total_seasonal_missions"] = availableSeasonal;
    parameters["completed_seasonal_missions"] = completedSeasonal;
    // The sum of the two completed counts above, so 3 daily and 2 seasonal missions give 5.
    parameters["total_completed_missions"] = completedDaily + completedSeasonal;
    parameters["delay"] = delay;
    MissionContext::SendAnalytics("end_season", parameters);
}

}  // namespace game::missions
