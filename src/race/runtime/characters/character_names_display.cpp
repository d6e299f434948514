#include "race/runtime/characters/character_names_display.h"

#include "engine/async/scheduler.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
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
    // TODO(race/runtime): FindRaceManager()->OnRaceSet.Add(this, &...::OnRaceSet).
    GameEventBus()->AddListener(this, &InGameCharacterNamesDisplay::OnToggleDisplay);
    display = defaultDisplay;
    _listening = true;
}

void InGameCharacterNamesDisplay::OnRaceSet(RaceBehavior& race) {
    // TODO(race/runtime): the racers are the race's charactersOnRace; a power-grind race hides
    // every name (ForceNoName), any other applies the toggle.
    _characters.emplace();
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
