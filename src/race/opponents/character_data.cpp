/*
 * Builds the records of generated opponents, settles their gadgets and prints racer records for
 * logs. A record starts either with a fixed gadget or with the draw pending, and doPickGadget
 * tells the two apart. The draw needs the manager's weighted lists, so it is a separate step after
 * construction, and both ways of picking end it by clearing the flag.
 */
#include "race/opponents/character_data.h"

#include <algorithm>

#include "engine/text/number_format.h"
#include "gadgets/equipment.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/ai_profiles.h"
#include "race/opponents/opponent_skins.h"

namespace game {

std::string ToString(const CharacterData& racer) {
    // A racer may have no gadget, and its text is then empty.
    const std::string gadget = racer.pickedGadget ? racer.pickedGadget->ToString() : std::string();
    return "-------- Generated Character ---------- \ncharacter name : " + racer.characterName +
           "\ntrophies : " + std::to_string(racer.trophies) +
           "\npower level : " + std::to_string(racer.powerLevel) +
           "\nRUN : " + engine::ShortestText(racer.runPowerLevel) +
           " SWIM : " + engine::ShortestText(racer.swimPowerLevel) +
           " CLIMB : " + engine::ShortestText(racer.climbPowerLevel) +
           " FLY : " + engine::ShortestText(racer.flyPowerLevel) + "\nPicked Gadget : " + gadget +
           "level : " + std::to_string(racer.gadgetLevel) +
           "\nPicked Skin : " + OpponentSkins::IdOf(racer.pickedSkin.get()) +
           "Picked Coach Icon : " + racer.pickedCoachIcon;
}

// The base record gets a null gadget here; the trophies and ratios kept in the record are the
// inputs of the later draw.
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

// doPickGadget keeps its default of false, so a later draw leaves this gadget in place.
AiCharacterData::AiCharacterData(int32_t trophies, float powerLevel, float run, float swim,
                                 float climb, float fly, std::shared_ptr<Equipment> gadget,
                                 int32_t gadgetLevel, std::shared_ptr<const SkinDto> skin,
                                 std::string name, std::string coachIcon)
    : CharacterData(trophies, powerLevel, run, swim, climb, fly, std::move(gadget), gadgetLevel,
                    std::move(skin), std::move(name), std::move(coachIcon)) {}

// Null is accepted: it removes the gadget, keeps the level and still ends the pending draw.
void AiCharacterData::PickGadget(std::shared_ptr<Equipment> equipment) {
    pickedGadget = std::move(equipment);
    if (pickedGadget) gadgetLevel = std::max(gadgetLevel, pickedGadget->StartingLevel());
    doPickGadget = false;
}

// Both lists are read at gadgetPickTrophies, which may differ from the racer's own trophies.
void AiCharacterData::PickGadget(AiManager& aiManager) {
    if (!doPickGadget) return;
    const auto recommended = aiManager.GetWeightedRecommendedGadgetFromLevel(gadgetPickTrophies);
    const auto available = AiManager::GetWeightedAvailableGadgetFromTrophies(gadgetPickTrophies);
    auto gadget =
        AiProfile::PickGadget(recommended, available, recommendedRatio, bestRecommendedRatio);
    // Cleared before the result is tested, so a draw that gives nothing is not repeated.
    doPickGadget = false;
    if (!gadget) return;
    pickedGadget = std::move(gadget);
    // A racer at level 3 with a gadget starting at level 5 rises to 5; one at level 7 stays at 7.
    gadgetLevel = std::max(gadgetLevel, pickedGadget->StartingLevel());
}

}  // namespace game
