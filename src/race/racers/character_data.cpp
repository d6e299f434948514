/*
 * Fills and updates the record of one racer's inputs. Levels and speeds are separate fields per
 * terrain, and the map forms convert from and to them, so a caller can read the levels as a map
 * and hand speeds back as one. Nothing here derives speeds from levels: the speeds keep their
 * starting values until a setter runs or a field is written directly.
 */
#include "race/racers/character_data.h"

#include <cmath>

namespace game {

using deterministic::DeterministicTerrain;

// The gadget and skin pointers are moved in, so the record holds a share of each. Perma-boosts,
// the VIP flag and the modifier are not parameters and keep their defaults until they are set on
// the record.
CharacterData::CharacterData(int32_t trophies, float powerLevel, float run, float swim, float climb,
                             float fly, std::shared_ptr<Equipment> gadget, int32_t gadgetLevel,
                             std::shared_ptr<const SkinDto> skin, std::string name,
                             std::string coachIcon)
    : trophies(trophies),
      powerLevel(static_cast<int32_t>(std::trunc(powerLevel))),
      runPowerLevel(run),
      swimPowerLevel(swim),
      climbPowerLevel(climb),
      flyPowerLevel(fly),
      pickedGadget(std::move(gadget)),
      gadgetLevel(gadgetLevel),
      pickedSkin(std::move(skin)),
      pickedCoachIcon(std::move(coachIcon)),
      characterName(std::move(name)) {}

void CharacterData::SetLevels(float run, float swim, float climb, float fly) {
    runPowerLevel = run;
    swimPowerLevel = swim;
    climbPowerLevel = climb;
    flyPowerLevel = fly;
}

// Builds a new map on each call, so changing the result does not change the record.
CharacterData::TerrainMap CharacterData::GetTerrainLevels() const {
    return {{DeterministicTerrain::Run, runPowerLevel},
            {DeterministicTerrain::Swim, swimPowerLevel},
            {DeterministicTerrain::Climb, climbPowerLevel},
            {DeterministicTerrain::Fly, flyPowerLevel}};
}

void CharacterData::SetSpeeds(const TerrainMap& speeds) {
    // Terrains missing from the map keep their speed: a map with only Swim leaves the other three
    // as they were.
    for (const auto& [terrain, speed] : speeds) SetSpeed(terrain, speed);
}

void CharacterData::SetSpeed(float run, float swim, float climb, float fly) {
    runSpeed = run;
    swimSpeed = swim;
    climbSpeed = climb;
    flySpeed = fly;
}

void CharacterData::SetSpeed(DeterministicTerrain terrain, float speed) {
    switch (terrain) {
        case DeterministicTerrain::Run:
            runSpeed = speed;
            break;
        case DeterministicTerrain::Swim:
            swimSpeed = speed;
            break;
        case DeterministicTerrain::Climb:
            climbSpeed = speed;
            break;
        case DeterministicTerrain::Fly:
            flySpeed = speed;
            break;
        default:
            break;
    }
}

}  // namespace game
