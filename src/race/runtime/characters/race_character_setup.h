#pragma once

#include <string_view>

namespace game {

class Character;

/// Steps that features above the race add to a racer's set-up for a race: each runs once the
/// racer has its look, its gadget, its name tag and its modifiers, before the racer counts as
/// set up. A feature registers its step from its own source while the program starts:
///
///     QUORVANE_RACE_CHARACTER_SETUP("champ sounds", &SetUpChampSounds);
///
/// Steps run in the order of their registration; a second step of one name stops the program
/// with an error naming it. An exception in a step is logged, and the other steps still run.
/// Main thread only.
class RaceCharacterSetup {
public:
    using Step = void (*)(Character& racer);

    static bool Register(std::string_view name, Step step);
    static void Run(Character& racer);
};

#define QUORVANE_RACE_CHARACTER_SETUP(name, step)             \
    [[maybe_unused]] static const bool qvRaceCharacterSetup = \
        ::game::RaceCharacterSetup::Register(name, step)

}  // namespace game
