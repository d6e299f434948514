#include "race/opponents/character_data.h"

#include <algorithm>
#include <cmath>

#include "engine/text/number_format.h"
#include "gadgets/equipment.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/ai_profiles.h"

namespace game {

using deterministic::DeterministicTerrain;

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

CharacterData::TerrainMap CharacterData::GetTerrainLevels() const {
    return {{DeterministicTerrain::Run, runPowerLevel},
            {DeterministicTerrain::Swim, swimPowerLevel},
            {DeterministicTerrain::Climb, climbPowerLevel},
            {DeterministicTerrain::Fly, flyPowerLevel}};
}

void CharacterData::SetSpeeds(const TerrainMap& speeds) {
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

std::string CharacterData::ToString() const {
    const std::string gadget = pickedGadget ? pickedGadget->ToString() : std::string();
    // TODO(collection): the skin's own description once skins are models of the collection.
    return "-------- Generated Character ---------- \ncharacter name : " + characterName +
           "\ntrophies : " + std::to_string(trophies) +
           "\npower level : " + std::to_string(powerLevel) +
           "\nRUN : " + engine::ShortestText(runPowerLevel) +
           " SWIM : " + engine::ShortestText(swimPowerLevel) +
           " CLIMB : " + engine::ShortestText(climbPowerLevel) +
           " FLY : " + engine::ShortestText(flyPowerLevel) + "\nPicked Gadget : " + gadget +
           "level : " + std::to_string(gadgetLevel) +
           "\nPicked Skin : " + "Picked Coach Icon : " + pickedCoachIcon;
}

AiCharacterData::AiCharacterData(int32_t trophies, float powerLevel, float run, float swim,
                                 float climb, float fly, int32_t gadgetLevel,
                                 std::shared_ptr<const SkinDto> skin, std::string name,
                                 std::string coachIcon, int32_t gadgetPickTrophies,
                                 float recommendedRatio, float bestRecommendedRatio)
    : CharacterData(trophies, powerLevel, run, swim, climb, fly, nullptr, gadgetLevel,
                    std::move(skin), std::move(name), std::move(coachIcon)),
      doPickGadget(true),
      gadgetPickTrophies(gadgetPickTrophies),
      recommendedRatio(recommendedRatio),
      bestRecommendedRatio(bestRecommendedRatio) {}

AiCharacterData::AiCharacterData(int32_t trophies, float powerLevel, float run, float swim,
                                 float climb, float fly, std::shared_ptr<Equipment> gadget,
                                 int32_t gadgetLevel, std::shared_ptr<const SkinDto> skin,
                                 std::string name, std::string coachIcon)
    : CharacterData(trophies, powerLevel, run, swim, climb, fly, std::move(gadget), gadgetLevel,
                    std::move(skin), std::move(name), std::move(coachIcon)) {}

void AiCharacterData::PickGadget(std::shared_ptr<Equipment> equipment) {
    pickedGadget = std::move(equipment);
    if (pickedGadget) gadgetLevel = std::max(gadgetLevel, pickedGadget->StartingLevel());
    doPickGadget = false;
}

void AiCharacterData::PickGadget(AiManager& aiManager) {
    if (!doPickGadget) return;
    const auto recommended = aiManager.GetWeightedRecommendedGadgetFromLevel(gadgetPickTrophies);
    const auto available = AiManager::GetWeightedAvailableGadgetFromTrophies(gadgetPickTrophies);
    auto gadget =
        AiProfile::PickGadget(recommended, available, recommendedRatio, bestRecommendedRatio);
    doPickGadget = false;
    if (!gadget) return;
    pickedGadget = std::move(gadget);
    gadgetLevel = std::max(gadgetLevel, pickedGadget->StartingLevel());
}

}  // namespace game
