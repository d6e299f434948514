#pragma once

// Races and racers made in code as the race's loading makes them: a generated track under a new
// "Track" object, and racers moved deterministically at the terrain speeds a test gives them.

#include <memory>
#include <string>

#include "engine/object/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/racers/character_data.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/runtime/track/race_behavior.h"

namespace game::testing {

/// A race of `champs` racers on `sequence` in `theme`, built by `generator`; null when the
/// generator refuses it.
inline RaceBehavior* GenerateRace(RuntimeRaceGenerator& generator, const std::string& sequence,
                                  RaceTheme* theme, int champs) {
    RuntimeRaceGenerationParameters parameters;
    parameters.sequence = sequence;
    parameters.raceTheme = engine::Ref<RaceTheme>(theme);
    parameters.numberOfChamps = champs;
    parameters.raceContainer =
        engine::Ref<engine::Transform>(&engine::SceneObject::Create("Track").GetTransform());
    return generator.GenerateRace(parameters);
}

/// A racer's record with its speeds on the four terrains.
inline std::shared_ptr<CharacterData> Speeds(float run, float swim, float climb, float fly) {
    auto data = std::make_shared<CharacterData>();
    data->SetSpeed(run, swim, climb, fly);
    return data;
}

/// Racer number `index` ("Racer0" the player), moved deterministically and racing as `data`
/// says.
inline Character& MakeRacer(int index, std::shared_ptr<CharacterData> data) {
    engine::SceneObject& object = engine::SceneObject::Create("Racer" + std::to_string(index));
    Character& character = object.AddComponent<Character>();
    character.deterministicCharacterMovement = engine::Ref<DeterministicCharacterMovement>(
        &object.AddComponent<DeterministicCharacterMovement>());
    character.isPlayer = index == 0;
    character.SetLinkedCharacterData(std::move(data));
    return character;
}

}  // namespace game::testing
