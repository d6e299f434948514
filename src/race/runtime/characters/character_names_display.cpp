/*
 * Shows or hides the names over the racers' heads for each race. The routine begun in Start waits
 * out a delay, then the race manager and the event bus, and only then subscribes to both. After
 * that, a new race replaces the kept racer list, while a toggle event flips one flag and applies
 * it to the list already held.
 */
#include "race/runtime/characters/character_names_display.h"

#include "engine/async/scheduler.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"

namespace game {

REGISTER_TYPE(InGameCharacterNamesDisplay, engine::Behaviour) {
    type.Field("defaultDisplay", &InGameCharacterNamesDisplay::defaultDisplay);
    type.Field("playerAlwaysDisplayed", &InGameCharacterNamesDisplay::playerAlwaysDisplayed);
    type.Field("startDelay", &InGameCharacterNamesDisplay::startDelay);
}

void InGameCharacterNamesDisplay::Start() { _start = StartRoutine(); }

engine::Routine InGameCharacterNamesDisplay::StartRoutine() {
    co_await engine::WaitRealtime(std::chrono::duration<double>(startDelay));
    co_await engine::WaitUntil{[] { return FindRaceManager() != nullptr; }};
    co_await engine::WaitUntil{[] { return GameEventBus() != nullptr; }};
    // Both waits must come first, as the manager and the bus are dereferenced here with no null
    // check.
    FindRaceManager()->OnRaceSet.Add(this, &InGameCharacterNamesDisplay::OnRaceSet);
    GameEventBus()->AddListener(this, &InGameCharacterNamesDisplay::OnToggleDisplay);
    display = defaultDisplay;
    _listening = true;
    // A race placed while the routine waited (the first one can be) gets its names all the same.
    if (RaceBehavior* race = FindRaceManager()->CurrentRaceBehavior()) OnRaceSet(*race);
}

void InGameCharacterNamesDisplay::OnRaceSet(RaceBehavior& race) {
    _characters = race.charactersOnRace;
    // A power-grind race, which the track tells from the current game event, shows no name.
    if (race.IsPowerGroundRace()) {
        // The toggle flag is left alone, so the next ordinary race starts from the player's last
        // choice.
        ForceNoName();
        return;
    }
    ApplyDisplay();
}

void InGameCharacterNamesDisplay::OnToggleDisplay(ToggleNamesDisplayEvent) {
    display = !display;
    ApplyDisplay();
}

void InGameCharacterNamesDisplay::ApplyDisplay() {
    if (!_characters) return;
    for (const engine::Ref<Character>& racer : *_characters) {
        Character* character = racer.Get();
        if (!character) continue;
        // With the toggle off and playerAlwaysDisplayed on, the player's champ gets true and each
        // other racer false.
        const bool always = character->isPlayer && playerAlwaysDisplayed;
        character->SetName(always || display);
    }
}

void InGameCharacterNamesDisplay::ForceNoName() {
    if (!_characters) return;
    for (const engine::Ref<Character>& racer : *_characters) {
        if (Character* character = racer.Get()) character->SetName(false);
    }
}

}  // namespace game
