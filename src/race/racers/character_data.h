#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/terrain/terrain.h"

namespace game {

class Equipment;
class SkinDto;

namespace deterministic {
class PermaBoostItemData;
}
namespace events {
class Modifier;
}

/// The inputs of one racer: strength and speed per terrain, trophies, gadget, perma-boosts, skin,
/// name and an optional race modifier. A plain record shared by the race set-up, the race
/// character that links it and the simulation that reads it; it owns none of what it points at.
class CharacterData {
public:
    using TerrainMap = std::map<deterministic::DeterministicTerrain, float>;

    CharacterData() = default;
    /// `powerLevel` is truncated toward zero (12.9 gives 12); the speeds start at 5.
    CharacterData(int32_t trophies, float powerLevel, float run, float swim, float climb, float fly,
                  std::shared_ptr<Equipment> gadget, int32_t gadgetLevel,
                  std::shared_ptr<const SkinDto> skin, std::string name, std::string coachIcon);
    virtual ~CharacterData() = default;

    void SetLevels(float run, float swim, float climb, float fly);
    /// Run, Swim, Climb and Fly, in that order.
    TerrainMap GetTerrainLevels() const;
    /// Sets the speed of each of the four terrains the map names; other keys are ignored.
    void SetSpeeds(const TerrainMap& speeds);
    void SetSpeed(float run, float swim, float climb, float fly);
    /// Sets one terrain's speed; a value that is not one of the four terrains does nothing.
    void SetSpeed(deterministic::DeterministicTerrain terrain, float speed);

    int32_t trophies = 0;
    int32_t powerLevel = 4;
    float runPowerLevel = 1;
    float swimPowerLevel = 1;
    float climbPowerLevel = 1;
    float flyPowerLevel = 1;
    std::shared_ptr<Equipment> pickedGadget;
    int32_t gadgetLevel = 1;
    std::shared_ptr<const SkinDto> pickedSkin;
    std::string pickedCoachIcon;
    std::string characterName;
    float runSpeed = 5;
    float swimSpeed = 5;
    float climbSpeed = 5;
    float flySpeed = 5;
    std::vector<std::shared_ptr<deterministic::PermaBoostItemData>> permaBoostItems;
    bool isVip = false;
    std::shared_ptr<events::Modifier> chosenModifier;
};

}  // namespace game
