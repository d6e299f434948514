#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_bus.h"
#include "inventory/resources/inventory_resource.h"
#include "missions/mission_timer.h"
#include "progression/trophyroad/trophy_road_level.h"

namespace game::events {
class AGameEvent;
}

namespace game::missions {

/// Told on the game-wide bus each time the player watched a rewarded video to its end; the
/// watch-ad mission counts it.
struct AdWatchedEvent : events::IEvent {};

/// A finished race, as the race missions count it.
struct RaceEndMissionEvent : events::IEvent {
    MissionRaceType raceType = MissionRaceType::None;
    bool hasWon = false;
    /// The id and the rarity name of the gadget the player's champ used; none without one.
    std::optional<std::string> equipmentId;
    std::optional<std::string> equipmentRarity;
};

/// A trophy-road race won while the player is in the last league.
struct ChampionRaceWinEvent : events::IEvent {};

/// A quantity granted to the inventory (0 or more).
struct CollectEvent : events::IEvent {
    CollectEvent() = default;
    CollectEvent(std::string id, int32_t count) : rewardId(std::move(id)), collectCount(count) {}
    std::string rewardId;
    int32_t collectCount = 0;
};

/// A quantity taken from the inventory, as a positive count.
struct SpendEvent : events::IEvent {
    SpendEvent() = default;
    SpendEvent(std::string id, int32_t count) : rewardId(std::move(id)), spentCount(count) {}
    std::string rewardId;
    int32_t spentCount = 0;
};

/// A black-market purchase went ahead.
struct DailyDealBoughtEvent : events::IEvent {};

/// A training pack was opened.
struct OpenTrainingEvent : events::IEvent {
    ResourcePtr resource;
};

/// Training points granted, per terrain.
struct PowerUpdateEvent : events::IEvent {
    struct TrainingPoints {
        std::string TerrainId;
        std::string ResourceId;
        int32_t Quantity = 0;
    };
    std::vector<TrainingPoints> trainingInventoryResources;
};

/// One road level the player has just reached, told while the trophy road animates the end of
/// a race.
struct TrophyRoadRaceUpdateEvent : events::IEvent {
    TrophyRoadRaceUpdateEvent() = default;
    TrophyRoadRaceUpdateEvent(int32_t trophyCount, TrophyRoadLevelPtr level)
        : trophyCount(trophyCount), trophyRoadLevel(std::move(level)) {}
    int32_t trophyCount = 0;
    TrophyRoadLevelPtr trophyRoadLevel;
};

/// Told on the game-wide bus at each spin of a fortune wheel; missions count it.
struct SpinWheelEvent : events::IEvent {
    SpinWheelEvent() = default;
    explicit SpinWheelEvent(std::string wheel) : wheelId(std::move(wheel)) {}
    std::string wheelId;
    /// The game event whose race opened the wheel; none for a wheel of its own.
    std::shared_ptr<const events::AGameEvent> gameEvent;
};

/// A tournament's result as the tournament manager shows it: whether the local player ended
/// among the promoted of their division.
struct OnTournamentQueuedPopEvent : events::IEvent {
    int32_t localPlayerRank = 0;
    int32_t numberOfPromotedPlayers = 0;
};

/// The debug clock moved: the delivery timers follow it.
struct SetCheatedTimeSpanEvent : events::IEvent {
    int64_t seconds = 0;
};

/// Asks the badge manager to count the missions again.
struct MissionBadgesChangedEvent : events::IEvent {};

}  // namespace game::missions
