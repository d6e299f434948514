/*
 * Gathers the tutorial's id strings as compile-time constants, so that the code sharing an id also
 * shares one spelling; ids are matched exactly, so each value must equal the id set up on its step
 * or section, letter for letter.
 */
#pragma once

namespace game::tutorial {

/// The step and section ids that the screens' tutorial controllers react to.
struct TutorialIds {
    static constexpr const char* WAIT_FOR_OPENING = "WaitForOpening";
    static constexpr const char* TUTORIAL_HALL_OF_FAME_UNLOCK = "HOFUnlock";
    static constexpr const char* OPEN_TROPHY_ROAD_STEP = "OpenTrophyRoad";
    static constexpr const char* CHAMPION_LEAGUE_STEP = "ChampionLeague";
    static constexpr const char* EXIT_TROPHY_ROAD_STEP = "ExitTrophyRoad";
    static constexpr const char* CHANGE_YOUR_NAME_SECTION = "ChangeYourName";
    static constexpr const char* HOW_SHOULD_I_CALL_YOU_STEP = "HowShouldICallYou";
    static constexpr const char* HOW_SHOULD_I_CALL_YOU_BACKUP_STEP = "HowShouldICallYouBackup";
    static constexpr const char* TROPHY_ROAD_TUTORIAL_SECTION_ID = "UnlockTrophyRoad";
};

}  // namespace game::tutorial
