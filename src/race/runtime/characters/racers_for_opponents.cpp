// The opponents' draw reaches the race's racers and catalogue races through these calls.
#include <memory>
#include <optional>
#include <utility>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "race/opponents/character_data.h"
#include "race/opponents/opponent_racers.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"

namespace game {
namespace {

bool IsPlayer(const Character& racer) { return racer.isPlayer; }

std::shared_ptr<CharacterData> Record(const Character& racer) {
    return racer.LinkedCharacterData();
}

void Link(Character& racer, std::shared_ptr<CharacterData> record) {
    racer.SetLinkedCharacterData(std::move(record));
}

void ReadPlayerLevels(Character& racer) { racer.SetPlayerDataFromUpgrades(); }

// The values go in by position, so their order must follow the fields of Recommendation.
OpponentRacers::Recommendation RecommendationOf(const ARace& race) {
    return {race.OverrideRecommendedGadget(), race.RecommendedGadgetPoolId(), race.Sequence(),
            race.MaxRecommendedGadget()};
}

// Without a race manager the answer is nullopt, which differs from an empty list: that one means
// the manager was asked and returned nothing. Otherwise the manager's order is kept, and of its
// results just the Gadget is passed on.
std::optional<OpponentRacers::Gadgets> RankGadgets(
    const std::string& sequence, const OpponentRacers::Gadgets& gadgets,
    const std::map<deterministic::DeterministicTerrain, float>& terrainLevels,
    int32_t gadgetLevel) {
    RaceManager* races = RunningManager<RaceManager>();
    if (!races) return std::nullopt;
    OpponentRacers::Gadgets ranked;
    for (const auto& result :
         races->GetRecommendedRaceOutput(sequence, gadgets, terrainLevels, gadgetLevel)) {
        ranked.push_back(result.Gadget);
    }
    return ranked;
}

// Initialising this constant is what runs the registration; the comma drops Register's own result
// and leaves true as the value. The six functions also go in by position.
[[maybe_unused]] const bool opponentRacers =
    (OpponentRacers::Register(
         {&IsPlayer, &Record, &Link, &ReadPlayerLevels, &RecommendationOf, &RankGadgets}),
     true);

}  // namespace
}  // namespace game
