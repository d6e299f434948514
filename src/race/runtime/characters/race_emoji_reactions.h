#pragma once

namespace game {

class Character;

/// What a race tells the emoji reactions of its computer-driven racers: the race has started
/// after its introduction, a racer's countdown has started, a racer has overtaken or been
/// overtaken, a racer is about to finish ahead of or behind the winning rank. The emoji feature,
/// which decides whether and how a racer reacts, registers its answers from its own source while
/// the program starts:
///
///     QUORVANE_RACE_EMOJI_REACTIONS(&OnRaceStarted, &OnCountdown, &OnPosition, &OnNearFinish);
///
/// A second registration stops the program with an error. Until one is made, racers never react.
/// Main thread only.
class RaceEmojiReactions {
public:
    using RaceStarted = void (*)();
    using CountdownStarted = void (*)(Character& racer);
    using PositionChanged = void (*)(Character& racer, bool overtook);
    using NearFinish = void (*)(Character& racer, bool winning);

    static bool Register(RaceStarted raceStarted, CountdownStarted countdownStarted,
                         PositionChanged positionChanged, NearFinish nearFinish);

    static void OnRaceStarted();
    static void OnCountdownStarted(Character& racer);
    /// `overtook` when the racer's position number shrank, else it grew.
    static void OnPositionChanged(Character& racer, bool overtook);
    /// `winning` when the racer's position is within the race's winning ranks.
    static void OnNearFinish(Character& racer, bool winning);
};

#define QUORVANE_RACE_EMOJI_REACTIONS(raceStarted, countdownStarted, positionChanged, nearFinish) \
    [[maybe_unused]] static const bool qvRaceEmojiReactions =                                     \
        ::game::RaceEmojiReactions::Register(raceStarted, countdownStarted, positionChanged,      \
                                             nearFinish)

}  // namespace game
