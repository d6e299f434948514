#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::upgrader {
class PowerTrainingContainer;
}

namespace game::events {

class Modifier;

/// How a game event moves its player on: through cup levels, a currency gauge, a wheel...
enum class GameEventProgressType : int32_t {
    Levels = 0,
    Gauge = 1,
    Random = 2,
    BattleRoyal = 3,
    Daily = 4,
    PerkChoice = 5,
    PowerGrind = 6,
};

/// One level of a game event, as the race and its lobby read it: the race it runs and the rules
/// of that race. The events feature's levels answer it.
class IGameEventLevel {
public:
    virtual ~IGameEventLevel() = default;

    /// 0-based place of the level among its event's levels.
    virtual int32_t Index() const = 0;
    virtual std::string EventId() const = 0;
    /// The race to run: the level's own race, or the one its race pool gives.
    virtual std::string AssociatedRaceId() = 0;
    /// The gadget restrictions of the level's race; empty for none.
    virtual std::string RestrictionId() const = 0;
    virtual std::string AiProfile() const = 0;
    /// A skin the level gives; empty for none.
    virtual std::string ForcedSkin() const = 0;
    /// Which ban list applies to this race (skins, gadgets, emojis that may not be used); empty
    /// when nothing is banned.
    virtual std::string BannedListId() const = 0;
    virtual std::string BiomeId() const = 0;
    virtual int32_t NumberOfPlayers() const = 0;
    /// The worst finishing rank that still wins (its `winCondition`).
    virtual int32_t WinConditionMinRank() const = 0;
    /// The id of its modifier list or modifier pool; empty for none.
    virtual std::string ModifierId() const = 0;
    /// The modifiers its id names when that is a list; empty otherwise.
    virtual std::vector<std::shared_ptr<Modifier>> FixedModifiers() const = 0;
    virtual bool HasModifierPool() const = 0;
    /// The pool's entries in table order: modifier id and weight.
    virtual std::vector<std::pair<std::string, int32_t>> ModifierPoolWeights() const = 0;
    /// The id drawn from the pool with the level's saved seed (the same one until the event
    /// resets it); empty without a pool.
    virtual std::string DrawModifierIdFromPool() = 0;
    /// The modifiers of that draw; none without a pool, empty when the id names nothing.
    virtual std::optional<std::vector<std::shared_ptr<Modifier>>> DrawModifiersFromPool() = 0;
};

/// A game event, as the race and its lobby read it.
class IGameEvent {
public:
    virtual ~IGameEvent() = default;

    virtual std::string Id() const = 0;
    virtual GameEventProgressType ProgressType() const = 0;
    /// The level the player plays now; none when the event has no level left.
    virtual std::shared_ptr<IGameEventLevel> CurrentLevel() = 0;
    virtual int32_t CurrentLevelIndex() const = 0;
    /// A sub-event of the mountain quest, whose lobby goes back to `MountainQuestPage`.
    virtual bool IsSubEvent() const = 0;
    /// The UI theme its lobby takes (`ThemeId` of its display info); empty for the fallback.
    virtual std::string ThemeId() const = 0;
    /// Whether its run is under way (started, not expired).
    virtual bool IsInProgress() = 0;
    /// The player's training power when the run started, which some opponents are built from.
    virtual float EventPowerBase() = 0;
    /// The trophies from which the event unlocks (its first lower bound on trophies); none for
    /// an event open to every player.
    virtual std::optional<int32_t> TrophiesUnlockValue() = 0;
    /// The id of the race its current level runs, as the recorded opponents are filed under it;
    /// empty without a level.
    virtual std::string CurrentRaceUniqueId() = 0;
    /// Whether its run is over: its timer has finished or it is completed.
    virtual bool HasEnded() = 0;
    virtual int32_t LevelsCount() const = 0;
    /// The level at an index of its ladder; throws past the ladder.
    virtual std::shared_ptr<IGameEventLevel> LevelAt(int32_t index) = 0;
    /// The id the recorded opponents of the level at that index are filed under.
    virtual std::string RaceUniqueIdOfLevel(int32_t index) = 0;
    /// The perk the player picked in a perk-choice event; none in other events.
    virtual std::shared_ptr<Modifier> ChosenPerk() = 0;
    /// A developer's perk id that every opponent of a perk-choice race takes; empty in the game.
    virtual std::string ForcedAiPerkModifierId() = 0;
    /// The training power its races are run with; none for the player's own.
    virtual const upgrader::PowerTrainingContainer* PowerContainer() const = 0;
};

/// The game event the player entered (`CurrentGameEvent` of the events feature's event center),
/// which the race manager and the lobby read to build an event race. The events feature
/// registers where it is found, once, from its own source:
///
///     QUORVANE_CURRENT_GAME_EVENT("event center", &CurrentOfEventCenter);
///
/// A second registration stops the program with an error naming both. With none registered, or
/// with no event entered, there is no current game event and the event lobby has no race.
class CurrentGameEvent {
public:
    using Source = std::shared_ptr<IGameEvent> (*)();

    static void Register(std::string_view name, Source source);
    /// The current game event, or none.
    static std::shared_ptr<IGameEvent> Get();
    /// The current level of the current game event, or none.
    static std::shared_ptr<IGameEventLevel> CurrentLevel();
    /// Puts `source` in place of the registered one until it is put back; answers the one it
    /// replaced. For tests that play a stand-in event.
    static Source Replace(Source source);

    /// The game event of an id, whether entered or not; registered beside the source, by the
    /// same feature. None for an unknown id or with none registered.
    using Finder = std::shared_ptr<IGameEvent> (*)(const std::string& id);
    static void RegisterFinder(std::string_view name, Finder finder);
    static std::shared_ptr<IGameEvent> Find(const std::string& id);

    /// The events running now, as the events page shows them (none listed may be missing);
    /// registered by the same feature. Empty with none registered.
    using Lister = std::vector<std::shared_ptr<IGameEvent>> (*)();
    static void RegisterLister(std::string_view name, Lister lister);
    static std::vector<std::shared_ptr<IGameEvent>> Running();

    /// The id of the game event that a trophy count unlocks on its own (its one requirement is
    /// to reach that count); empty for none, and while the events are not yet known.
    using UnlockFinder = std::string (*)(int32_t trophies);
    static void RegisterUnlockFinder(std::string_view name, UnlockFinder finder);
    static std::string UnlockedAtTrophies(int32_t trophies);
};

#define QUORVANE_CURRENT_GAME_EVENT_JOIN2(a, b) a##b
#define QUORVANE_CURRENT_GAME_EVENT_JOIN(a, b) QUORVANE_CURRENT_GAME_EVENT_JOIN2(a, b)
/// Makes `source` (a function answering the current game event or none) the one source of it.
#define QUORVANE_CURRENT_GAME_EVENT(name, source)                                           \
    [[maybe_unused]] static const bool QUORVANE_CURRENT_GAME_EVENT_JOIN(qvCurrentGameEvent_, \
                                                                        __LINE__) =          \
        (::game::events::CurrentGameEvent::Register(name, source), true)

}  // namespace game::events
