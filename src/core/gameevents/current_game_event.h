#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace game::events {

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
};

#define QUORVANE_CURRENT_GAME_EVENT_JOIN2(a, b) a##b
#define QUORVANE_CURRENT_GAME_EVENT_JOIN(a, b) QUORVANE_CURRENT_GAME_EVENT_JOIN2(a, b)
/// Makes `source` (a function answering the current game event or none) the one source of it.
#define QUORVANE_CURRENT_GAME_EVENT(name, source)                                           \
    [[maybe_unused]] static const bool QUORVANE_CURRENT_GAME_EVENT_JOIN(qvCurrentGameEvent_, \
                                                                        __LINE__) =          \
        (::game::events::CurrentGameEvent::Register(name, source), true)

}  // namespace game::events
