#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/object/ref.h"
#include "inventory/resources/inventory_resource.h"

namespace game {

class Character;
struct InventoryAnalyticsParams;
struct RewardsVisibilityParams;

/// What the end of a race has settled, handed to the steps that features add to it.
struct EndOfRace {
    /// 1 for the winner.
    int32_t playerPosition = 0;
    /// A race of the trophy road, as opposed to an event's.
    bool isMainLeague = false;
    /// For an event's race, the progress type of its game event (`events::GameEventProgressType`),
    /// which the events' settling step names; none for the trophy road.
    std::optional<int32_t> eventProgressType;
    bool hasWon = false;
    bool inWinStreak = false;
    /// The race's trophies take the player past the end of a road level for the first time.
    bool reachesNewLevel = false;
    /// The main league's race finishes the island the player is on, and with it the cycle.
    bool finishesIsland = false;
    bool finishesCycle = false;
    /// Crowns the race pays, with those a settling step adds.
    int32_t crownsToAdd = 0;
    /// The racers in the order they finished.
    const std::vector<engine::Ref<Character>>* charactersInOrder = nullptr;
    /// From `Rewards` on: the rewards about to be granted in one inventory call.
    std::vector<ResourcePtr>* rewards = nullptr;
    /// From `BeforeGrant` on: how the grant is recorded and shown.
    InventoryAnalyticsParams* grantParams = nullptr;
    RewardsVisibilityParams* visibility = nullptr;
};

/// The steps that features add to the end of a race, so that the end of race need not know
/// them. Each runs at one phase; the steps of a phase run in their order, lowest first. A route
/// instead answers whether it takes the player to a screen of its own at one point of the chain
/// of result screens; the first route that answers true ends the default. A feature registers
/// its steps and routes beside itself, in its own source:
///
///     QUORVANE_END_OF_RACE_STEP(AfterGrant, 100, "race-end missions", &CountRaceForMissions);
///
/// Registration happens while the program starts; a phase or point holding two entries of one
/// order stops the program with an error naming both. Steps run on the game's thread.
class EndOfRaceSteps {
public:
    enum class Phase {
        /// Positions, the win and trophies are settled: a feature settles its own race kind.
        Settle,
        /// The reward list is made: a feature adds what its race pays.
        Rewards,
        /// The list and the grant's parameters are final and not granted yet.
        BeforeGrant,
        /// The rewards are granted.
        AfterGrant,
    };
    enum class Point {
        /// The leaderboard popup that opens as the player finishes.
        Leaderboard,
        /// The result screen, in place of the end-of-race view.
        ResultScreen,
        /// What follows the end-of-race view, in place of the trophy road, rewards or menus.
        AfterResult,
        /// Back from an event race's result screens, in place of the events page.
        BackToMenus,
        /// Whether the champ stays hidden on the result screens.
        HidesChamp,
        /// Whether the champ is still being made ready, so that its result pose waits.
        ChampNotReady,
        /// The result screen's button that buys another try of the event.
        BuyEvent,
    };
    using Step = void (*)(EndOfRace& race);
    using Route = bool (*)(const EndOfRace& race);

    static void Add(Phase phase, int32_t order, std::string_view name, Step step);
    static void AddRoute(Point point, int32_t order, std::string_view name, Route route);
    /// Runs the steps of a phase in order.
    static void Run(Phase phase, EndOfRace& race);
    /// Asks the routes of a point in order: true when one took the player elsewhere.
    static bool TryRoute(Point point, const EndOfRace& race);
};

#define QUORVANE_END_OF_RACE_JOIN2(a, b) a##b
#define QUORVANE_END_OF_RACE_JOIN(a, b) QUORVANE_END_OF_RACE_JOIN2(a, b)
#define QUORVANE_END_OF_RACE_STEP(phase, order, name, step)                                     \
    [[maybe_unused]] static const bool QUORVANE_END_OF_RACE_JOIN(qvEndOfRaceStep_, __LINE__) =   \
        (::game::EndOfRaceSteps::Add(::game::EndOfRaceSteps::Phase::phase, order, name, step),   \
         true)
#define QUORVANE_END_OF_RACE_ROUTE(point, order, name, route)                                   \
    [[maybe_unused]] static const bool QUORVANE_END_OF_RACE_JOIN(qvEndOfRaceRoute_, __LINE__) =  \
        (::game::EndOfRaceSteps::AddRoute(::game::EndOfRaceSteps::Point::point, order, name,     \
                                          route),                                               \
         true)

}  // namespace game
