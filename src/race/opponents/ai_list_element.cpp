/*
 * Builds a ladder row from its separate values, hashes it by the two fields that its equality
 * compares, and prints it one field per line.
 */
#include "race/opponents/ai_list_element.h"

#include <functional>

#include "engine/text/number_format.h"

namespace game {

// The arguments come in another order than the fields: powerLevel is eighth here but second in the
// struct. Runs of neighbouring int32_t and float arguments convert into each other silently, so a
// swapped pair still compiles; check calls against this list, not against the struct.
AiListElement::AiListElement(int32_t trophies, int32_t minGadgetLevel, int32_t maxGadgetLevel,
                             int32_t commonPickWeight, int32_t rarePickWeight,
                             int32_t epicPickWeight, int32_t legendaryPickWeight, float powerLevel,
                             float recommendedGadgetRatio, float flatPowerRatio,
                             float onlinePlayersRatio, int32_t minPermaBoostLevel,
                             int32_t maxPermaBoostLevel)
    : trophies(trophies),
      powerLevel(powerLevel),
      minGadgetLevel(minGadgetLevel),
      maxGadgetLevel(maxGadgetLevel),
      minPermaBoostLevel(minPermaBoostLevel),
      maxPermaBoostLevel(maxPermaBoostLevel),
      recommendedGadgetRatio(recommendedGadgetRatio),
      flatPowerRatio(flatPowerRatio),
      commonPickWeight(commonPickWeight),
      rarePickWeight(rarePickWeight),
      epicPickWeight(epicPickWeight),
      legendaryPickWeight(legendaryPickWeight),
      onlinePlayersRatio(onlinePlayersRatio) {}

// Must stay in step with operator==: a field hashed here but not compared there would give equal
// rows different hashes and break unordered containers.
size_t AiListElement::Hash() const {
    // The product binds tighter than ^, so the trophies are scaled first and then mixed with the
    // power level's hash.
    return std::hash<int32_t>()(trophies) * 31u ^ std::hash<float>()(powerLevel);
}

std::string AiListElement::ToString() const {
    using engine::ShortestText;
    // The last label differs from its field's name, onlinePlayersRatio.
    return "trophies : " + std::to_string(trophies) + "\npowerLevel : " + ShortestText(powerLevel) +
           "\nminGadgetLevel : " + std::to_string(minGadgetLevel) +
           "\nmaxGadgetLevel : " + std::to_string(maxGadgetLevel) +
           "\nminPermaBoostLevel : " + std::to_string(minPermaBoostLevel) +
           "\nmaxPermaBoostLevel : " + std::to_string(maxPermaBoostLevel) +
           "\nrecommendedGadgetRatio : " + ShortestText(recommendedGadgetRatio) +
           "\nflatPowerRatio : " + ShortestText(flatPowerRatio) +
           "\ncommonPickWeight : " + std::to_string(commonPickWeight) +
           "\nrarePickWeight : " + std::to_string(rarePickWeight) +
           "\nepicPickWeight : " + std::to_string(epicPickWeight) +
           "\nlegendaryPickWeight : " + std::to_string(legendaryPickWeight) +
           "\nonline Players pick : " + ShortestText(onlinePlayersRatio);
}

}  // namespace game
