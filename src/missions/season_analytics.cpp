/*
 * Collects mission ids and counts for a season and for the current day, and hands them to
 * MissionAnalytics as summaries. Opening the mission center fills the sets of available missions,
 * and completing or claiming a mission adds to them and to the day's counters. OnEndDay reports
 * and then empties the day's part, while the season's sets stay until the owner replaces the whole
 * object, so OnSeasonEnd has to run before that. The state goes to and from the save as a
 * SeasonAnalyticsInventoryItem.
 */
#include "missions/season_analytics.h"

#include <cmath>

#include <fmt/format.h>

#include "missions/mission.h"
#include "missions/mission_context.h"
#include "missions/mission_inventory.h"
#include "missions/mission_manager.h"
#include "missions/season_manager.h"

namespace game::missions {
namespace {

// The vector serves as a set that keeps insertion order: the search is linear, and an id already
// present leaves it unchanged.
void AddOnce(std::vector<std::string>& set, const std::string& id) {
    if (std::find(set.begin(), set.end(), id) == set.end()) set.push_back(id);
}

bool Contains(const std::vector<std::string>& set, const std::string& id) {
    return std::find(set.begin(), set.end(), id) != set.end();
}

// A mission without layout data counts as not seasonal, so OnMissionComplete books it as daily.
bool IsSeasonal(const AMission& mission) {
    return mission.MissionLayoutItemData() &&
           mission.MissionLayoutItemData()->UICategory == MissionLayoutUICategory::season;
}

}  // namespace

// Mirrors GenerateSeasonAnalyticsInventoryItem field by field. A field added to one and not to the
// other is lost on the next save and load.
SeasonAnalytics::SeasonAnalytics(const SeasonAnalyticsInventoryItem& record)
    : StartPlayTime(record.startPlayTime),
      AvailableDailyMissionSet(record.availableDailyMissionSet),
      CompleteDailyMissionSet(record.completeDailyMissionSet),
      AvailableSeasonalMissionSet(record.availableSeasonalMissionSet),
      CompleteSeasonalMissionSet(record.completeSeasonalMissionSet),
      AvailableDailyToday(record.availableDailyToday),
      CompletedDailyToday(record.completedDailyToday),
      ClaimedDailyToday(record.claimedDailyToday) {}

SeasonAnalyticsInventoryItem SeasonAnalytics::GenerateSeasonAnalyticsInventoryItem() const {
    SeasonAnalyticsInventoryItem record;
    record.startPlayTime = StartPlayTime;
    record.availableDailyToday = AvailableDailyToday;
    record.completedDailyToday = CompletedDailyToday;
    record.claimedDailyToday = ClaimedDailyToday;
    record.availableDailyMissionSet = AvailableDailyMissionSet;
    record.completeDailyMissionSet = CompleteDailyMissionSet;
    record.availableSeasonalMissionSet = AvailableSeasonalMissionSet;
    record.completeSeasonalMissionSet = CompleteSeasonalMissionSet;
    return record;
}

bool SeasonAnalytics::IsMissionFromCurrentSessionDate(const AMission& mission) {
    SeasonManager* seasons = MissionContext::Seasons();
    return seasons && mission.MissionTimer().StartDate() >= seasons->CurrentSessionDate();
}

void SeasonAnalytics::AfterMissionCenterPageInit() {
    // -1 marks a season whose mission center has not been opened yet. Only the first opening sets
    // the time; later ones keep it.
    if (StartPlayTime == -1) StartPlayTime = MissionClock::Now();
    RefreshMissionsSet();
    MissionContext::ScheduleSave();
}

void SeasonAnalytics::RefreshMissionsSet() {
    MissionManager* missions = MissionContext::Missions();
    if (!missions) return;
    for (const auto& layout : missions->CurrentLayout) {
        for (const MissionPtr& mission : layout->Missions) {
            // The layout's category decides here, while OnMissionComplete asks the mission's own
            // layout data.
            if (layout->UiCategory() == MissionLayoutUICategory::season) {
                HandleSeasonalMission(*mission);
            } else {
                HandleDailyMission(*mission);
            }
        }
    }
}

void SeasonAnalytics::HandleDailyMission(const AMission& mission) {
    const std::string id = mission.GenerateMissionId();
    if (mission.MissionTimer().IsInProgress()) AddOnce(AvailableDailyMissionSet, id);
    if (IsMissionFromCurrentSessionDate(mission)) AddOnce(AvailableDailyToday, id);
}

void SeasonAnalytics::HandleSeasonalMission(const AMission& mission) {
    if (mission.MissionTimer().IsInProgress())
        AddOnce(AvailableSeasonalMissionSet, mission.GenerateMissionId());
}

// Completion also adds the id to the available set, because a mission may be completed before a
// refresh has listed it. A completed id is thus counted as available too. The sets ignore a
// repeated id, but CompletedDailyToday is a plain counter and relies on one call per completion.
void SeasonAnalytics::OnMissionComplete(const AMission& mission) {
    const std::string id = mission.GenerateMissionId();
    if (IsSeasonal(mission)) {
        AddOnce(AvailableSeasonalMissionSet, id);
        AddOnce(CompleteSeasonalMissionSet, id);
    } else {
        AddOnce(AvailableDailyMissionSet, id);
        AddOnce(CompleteDailyMissionSet, id);
        if (IsMissionFromCurrentSessionDate(mission)) {
            AddOnce(AvailableDailyToday, id);
            ++CompletedDailyToday;
        }
    }
    MissionAnalytics::OnMissionEnd(mission);
    MissionContext::ScheduleSave();
}

void SeasonAnalytics::OnMissionClaim(const AMission& mission) {
    // Only missions in today's list count. One whose list was emptied by OnEndDay before the claim
    // adds nothing to the new day.
    if (!Contains(AvailableDailyToday, mission.GenerateMissionId())) return;
    ++ClaimedDailyToday;
    MissionContext::ScheduleSave();
}

// A part of a day counts as a whole one: 36 hours are 1.5 days and give 2. Rounding goes towards
// positive infinity, so -1.5 gives -1. The callers here pass UTC midnights.
int32_t SeasonAnalytics::DayDelay(engine::DateTime from, engine::DateTime to) {
    const float days = static_cast<float>((to - from).TotalDays());
    return static_cast<int32_t>(std::ceil(days));
}

void SeasonAnalytics::OnEndDay(engine::DateTime previousPlayDate) {
    const engine::DateTime today = SeasonManager::GetDayDateTime(MissionClock::Now());
    // Listeners run before the counters are cleared, so they can still read the ended day's
    // numbers.
    if (SeasonManager* seasons = MissionContext::Seasons()) seasons->dayEndEvent.Invoke();
    MissionAnalytics::OnSeasonEndDay(DayDelay(previousPlayDate, today),
                                     static_cast<int32_t>(AvailableDailyToday.size()),
                                     CompletedDailyToday, ClaimedDailyToday);
    AvailableDailyToday.clear();
    CompletedDailyToday = 0;
    ClaimedDailyToday = 0;
    MissionContext::ScheduleSave();
}

// CreateNextSeason calls this while the finished season's timer and sets are still in place; Init
// replaces both right after. The delay is the number of days between the season's last date and
// the day the player came back, so an end on the 3rd and a return on the 5th give 2.
void SeasonAnalytics::OnSeasonEnd() {
    SeasonManager* seasons = MissionContext::Seasons();
    const int64_t end = seasons && seasons->SeasonTimer() ? seasons->SeasonTimer()->EndDate() : 0;
    const int32_t delay = DayDelay(SeasonManager::GetDayDateTime(end),
                                   SeasonManager::GetDayDateTime(MissionClock::Now()));
    MissionAnalytics::OnSeasonEnd(delay, StartPlayTime,
                                  static_cast<int32_t>(AvailableDailyMissionSet.size()),
                                  static_cast<int32_t>(CompleteDailyMissionSet.size()),
                                  static_cast<int32_t>(AvailableSeasonalMissionSet.size()),
                                  static_cast<int32_t>(CompleteSeasonalMissionSet.size()));
}

// The day comes before the month: 5 March 2024 gives 05/03/2024.
std::string SeasonAnalytics::FormatDateTimeForAnalytics(engine::DateTime date) {
    return fmt::format("{:02}/{:02}/{:04}", date.Day(), date.Month(), date.Year());
}

}  // namespace game::missions
