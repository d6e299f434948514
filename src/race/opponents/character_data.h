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
    /// A multi-line description for logs.
    std::string ToString() const;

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

class AiManager;

/// The record of a generated opponent: a racer whose gadget may still be drawn, later in the
/// generation, from the gadget lists of `gadgetPickTrophies` trophies.
class AiCharacterData : public CharacterData {
public:
    AiCharacterData() = default;
    /// An opponent whose gadget is drawn later (`doPickGadget` set).
    AiCharacterData(int32_t trophies, float powerLevel, float run, float swim, float climb,
                    float fly, int32_t gadgetLevel, std::shared_ptr<const SkinDto> skin,
                    std::string name, std::string coachIcon, int32_t gadgetPickTrophies,
                    float recommendedRatio, float bestRecommendedRatio);
    /// An opponent whose gadget is fixed.
    AiCharacterData(int32_t trophies, float powerLevel, float run, float swim, float climb,
                    float fly, std::shared_ptr<Equipment> gadget, int32_t gadgetLevel,
                    std::shared_ptr<const SkinDto> skin, std::string name, std::string coachIcon);

    /// Fixes the gadget; the gadget level rises to the gadget's starting level when below it.
    void PickGadget(std::shared_ptr<Equipment> equipment);
    /// Draws the gadget from the manager's weighted lists when it is still to be picked. When no
    /// gadget can be drawn the record keeps none and its level is unchanged.
    void PickGadget(AiManager& aiManager);

    bool doPickGadget = false;
    int32_t gadgetPickTrophies = 0;
    float recommendedRatio = 0;
    float bestRecommendedRatio = 0;
};

/// One recorded online player as a snapshot file gives it, before it becomes a racer record.
/// Records order by total power, ascending.
struct CharacterOnlineData {
    int32_t trophies = 0;
    int32_t powerLevel = 0;
    float runPowerLevel = 0;
    float swimPowerLevel = 0;
    float climbPowerLevel = 0;
    float flyPowerLevel = 0;
    std::string gadgetId;
    int32_t gadgetLevel = 0;
    std::string skinName;
    /// A made-up name; a recorded player's real one is never used.
    std::string characterName;
    std::vector<std::shared_ptr<deterministic::PermaBoostItemData>> permaBoostItems;
    bool isVip = false;
    std::string chosenModifierId;
    std::string coachIconId;

    friend bool operator<(const CharacterOnlineData& a, const CharacterOnlineData& b) {
        return a.powerLevel < b.powerLevel;
    }
};

}  // namespace game
