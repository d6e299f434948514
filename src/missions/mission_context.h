#pragma once

// What the missions reach of the running game, in one place: the game manager's managers of
// this feature and of the features below it, the game data's parameters and the bus. Each
// answers null or a default while the thing is missing (a bare test, a scene being torn down).

#include <string>

#include "analytics/analytics_parameters.h"
#include "core/events/event_bus.h"
#include "gamedata/general_config.h"

namespace game {
class InventoryManager;
class TrophyRoadManager;
class CurrencyManager;
}  // namespace game

namespace game::missions {

class AMission;
class MissionManager;
class SeasonManager;
class VipPassManager;
class VaultManager;
class PerksManager;

struct MissionContext {
    static events::EventBus* Bus();
    static MissionManager* Missions();
    static SeasonManager* Seasons();
    static VipPassManager* Vip();
    static VaultManager* Vault();
    static PerksManager* Perks();
    static InventoryManager* Inventory();
    static TrophyRoadManager* TrophyRoad();
    static CurrencyManager* Currencies();
    /// The loaded game's parameters, or the defaults.
    static const gamedata::GeneralConfig& Config();

    static bool IsVip();
    /// Whether the season offers the VIP missions perk.
    static bool VipMissionsAvailable();
    static void ScheduleSave();
    /// Asks the badge manager to count the missions again.
    static void RefreshBadges();
    /// Sends an analytics event to the hub.
    static void SendAnalytics(std::string_view name,
                              const pellwick::analytics::AnalyticsParameters& parameters);
};

/// The analytics of missions and seasons, with their season and mission parameters.
struct MissionAnalytics {
    static void OnMissionStart(const AMission& mission);
    static void OnMissionEnd(const AMission& mission);
    static void OnMissionClaim(const AMission& mission);
    static void OnSeasonEndDay(int32_t delay, int32_t available, int32_t completed,
                               int32_t claimed);
    static void OnSeasonEnd(int32_t delay, int64_t startPlayTime, int32_t availableDaily,
                            int32_t completedDaily, int32_t availableSeasonal,
                            int32_t completedSeasonal);
    /// The season parameters; with the day of the season for day, claim and mission events.
    static pellwick::analytics::AnalyticsParameters SeasonParameters(bool withSeasonDay);
};

}  // namespace game::missions
