#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/time/date_time.h"

namespace game::missions {

class AMission;
struct SeasonAnalyticsInventoryItem;

/// What the player saw, completed and claimed in the running season, per season and per UTC
/// day, for the day and season summaries of analytics.
class SeasonAnalytics {
public:
    SeasonAnalytics() = default;
    explicit SeasonAnalytics(const SeasonAnalyticsInventoryItem& record);

    SeasonAnalyticsInventoryItem GenerateSeasonAnalyticsInventoryItem() const;

    void AfterMissionCenterPageInit();
    void RefreshMissionsSet();
    /// Puts a daily mission into the season's and the day's sets of available missions.
    void HandleDailyMission(const AMission& mission);
    void HandleSeasonalMission(const AMission& mission);
    void OnMissionComplete(const AMission& mission);
    void OnMissionClaim(const AMission& mission);
    void OnEndDay(engine::DateTime previousPlayDate);
    void OnSeasonEnd();
    static bool IsMissionFromCurrentSessionDate(const AMission& mission);
    /// dd/MM/yyyy with at least two, two and four digits.
    static std::string FormatDateTimeForAnalytics(engine::DateTime date);
    /// Whole days from one UTC date to another, rounded up.
    static int32_t DayDelay(engine::DateTime from, engine::DateTime to);

    int64_t StartPlayTime = -1;
    std::vector<std::string> AvailableDailyMissionSet;
    std::vector<std::string> CompleteDailyMissionSet;
    std::vector<std::string> AvailableSeasonalMissionSet;
    std::vector<std::string> CompleteSeasonalMissionSet;
    std::vector<std::string> AvailableDailyToday;
    int32_t CompletedDailyToday = 0;
    int32_t ClaimedDailyToday = 0;
};

}  // namespace game::missions
