/*
 * Normalises the raw numbers of a gadget effect on construction, keeps derived values in step
 * while modifiers add to them, and prints them as one bracketed line. The base constructor runs
 * first; derived constructors then replace Distance or TerrainsToExclude where their kind needs
 * another value. The stepped kinds hold lists beside the single base fields, so an Add method has
 * to update both or readers of the base field see an old number.
 */
#include "race/simulation/gadgets/gadget_extra_data.h"

#include <cmath>
#include <limits>

#include "engine/text/number_format.h"

namespace game::deterministic {
namespace {

// The test is written as >= 0 so that NaN, which fails it, becomes infinity together with the
// negatives. 0 stays 0, and a finite delta added later leaves infinity unchanged.
float DistanceOrUnlimited(float distance) {
    return distance >= 0 ? distance : std::numeric_limits<float>::infinity();
}

std::string Number(float value) { return engine::ShortestText(value); }

}  // namespace

// A negative count of whatever size becomes INFINITE_USE_VALUE, so the smallest int32 that
// UseCountAt returns for an endless curve is stored as -1.
GadgetStateMachineExtraData::GadgetStateMachineExtraData(GadgetStateMachineRemoteLink link,
                                                         DeterministicTerrain terrains,
                                                         float distance, int32_t useCount,
                                                         float speedMultiplier)
    : Terrains(terrains),
      remoteLink(link),
      TerrainsToExclude(terrains),
      Distance(DistanceOrUnlimited(distance)),
      UseCount(useCount >= 0 ? useCount : INFINITE_USE_VALUE),
      SpeedMultiplier(speedMultiplier) {}

// The stepped kinds inherit this text, so a chained effect shows its total distance but only the
// first step's multiplier.
std::string GadgetStateMachineExtraData::ToString() const {
    return "[Bonus: " + EnumName(remoteLink) + " Terrain:" + TerrainName(Terrains) +
           " Distance:" + Number(Distance) + " UseCount:" + std::to_string(UseCount) +
           " Speed:" + Number(SpeedMultiplier) + " TerrainToExclude:" +
           TerrainName(TerrainsToExclude) + "]";
}

// The base is built before the members, so front() is read while both vectors are still intact. An
// empty list gives 0, not unlimited.
EvolutiveGadgetStateMachineExtraData::EvolutiveGadgetStateMachineExtraData(
    DeterministicTerrain terrains, std::vector<float> distances, int32_t useCount,
    std::vector<float> speedMultipliers)
    : GadgetStateMachineExtraData(GadgetStateMachineRemoteLink::Evolutive, terrains,
                                  distances.empty() ? 0 : distances.front(), useCount,
                                  speedMultipliers.empty() ? 0 : speedMultipliers.front()),
      SpeedMultipliers(std::move(speedMultipliers)),
      Distances(std::move(distances)) {}

// Raises each step, then copies the first into the base field: {2, 3} plus 0.5 gives {2.5, 3.5}
// and SpeedMultiplier 2.5. Without steps nothing changes.
void EvolutiveGadgetStateMachineExtraData::AddSpeedMultiplier(float delta) {
    for (float& multiplier : SpeedMultipliers) multiplier += delta;
    if (!SpeedMultipliers.empty()) SpeedMultiplier = SpeedMultipliers.front();
}

ChainedEvolutiveGadgetStateMachineExtraData::ChainedEvolutiveGadgetStateMachineExtraData(
    DeterministicTerrain terrains, std::vector<float> distances, int32_t useCount,
    std::vector<float> speedMultipliers)
    : EvolutiveGadgetStateMachineExtraData(terrains, std::move(distances), useCount,
                                           std::move(speedMultipliers)) {
    // Replaces the first step's distance set by the base. The sum reads the member, as the
    // parameter has been moved from: {10, 20, 30} gives 60.
    Distance = 0;
    for (const float step : Distances) Distance += step;
}

void ChainedEvolutiveGadgetStateMachineExtraData::AddDistance(float delta) {
    // Only the last step grows, which keeps Distance equal to the sum: with delta 5, {10, 20, 30}
    // becomes {10, 20, 35} and 60 becomes 65.
    if (!Distances.empty()) Distances.back() += delta;
    Distance += delta;
}

SplitEvolutiveGadgetStateMachineExtraData::SplitEvolutiveGadgetStateMachineExtraData(
    DeterministicTerrain terrains, std::vector<float> distances, int32_t useCount,
    std::vector<float> speedMultipliers)
    : EvolutiveGadgetStateMachineExtraData(terrains, std::move(distances), useCount,
                                           std::move(speedMultipliers)) {
    Distance = Distances.empty() ? 0 : Distances.front();
}

void SplitEvolutiveGadgetStateMachineExtraData::AddDistance(float delta) {
    // Distance moves by the same delta as the steps and so stays equal to the first: {10, 20, 30}
    // plus 5 gives {15, 25, 35} and 15.
    for (float& step : Distances) step += delta;
    Distance += delta;
}

// ChargeTerrainsStrict drops the terrains shared with the effect: charging on Run and Swim with an
// effect on Swim leaves Run.
ChargeGadgetStateMachineExtraData::ChargeGadgetStateMachineExtraData(
    DeterministicTerrain terrains, float distance, int32_t useCount, float speedMultiplier,
    DeterministicTerrain chargeTerrains, float chargeDistance)
    : GadgetStateMachineExtraData(GadgetStateMachineRemoteLink::Charge, terrains, distance,
                                  useCount, speedMultiplier),
      ChargeTerrains(chargeTerrains),
      ChargeTerrainsStrict(chargeTerrains & ~terrains),
      ChargeDistance(chargeDistance) {
    // Widens the base's value, which held the effect terrains alone.
    TerrainsToExclude = terrains | chargeTerrains;
}

std::string ChargeGadgetStateMachineExtraData::ToString() const {
    return "[Bonus: " + EnumName(remoteLink) + " Terrain:" + TerrainName(Terrains) +
           " Distance:" + Number(Distance) + " ChargeTerrain:" + TerrainName(ChargeTerrains) +
           " ChargeDistance:" + Number(ChargeDistance) + " UseCount:" + std::to_string(UseCount) +
           " Speed:" + Number(SpeedMultiplier) + " TerrainToExclude:" +
           TerrainName(TerrainsToExclude) + " ChargeTerrainStrict:" +
           TerrainName(ChargeTerrainsStrict) + "]";
}

// Works out to Distance * (cd + delta) / cd. With Distance 10, ChargeDistance 5 and delta 1, a is
// 0.5, b is 5/6 and the result is 12. ChargeDistance must be above 0; it is not changed, so a
// second call scales the new Distance by the same base.
void LoadUnloadGadgetStateMachineExtraData::AddDistance(float delta) {
    const float cd = ChargeDistance;
    const float a = cd / Distance;
    const float b = cd / (cd + delta);
    Distance = cd / (a * b);
}

// Curve and terrain map are held through pointers to const, so the effects of several levels can
// share them.
StackGadgetStateMachineExtraData::StackGadgetStateMachineExtraData(
    GadgetStateMachineRemoteLink link, std::shared_ptr<const gamedata::CurvePoints> stackBonusCurve,
    int32_t startStackCount, int32_t maxStackCount, DeterministicTerrain terrains,
    std::shared_ptr<const StacksByTerrain> bonusStackByTerrain, float distance, int32_t useCount,
    float speedMultiplier)
    : GadgetStateMachineExtraData(link, terrains, distance, useCount, speedMultiplier),
      _curve(std::move(stackBonusCurve)),
      _stacks(std::move(bonusStackByTerrain)),
      _start(startStackCount),
      _max(maxStackCount) {}

std::string StackGadgetStateMachineExtraData::ToString() const {
    return "[Bonus: " + EnumName(remoteLink) + " Terrain:" + TerrainName(Terrains) +
           " Distance:" + Number(Distance) + " StartStackCount:" + std::to_string(_start) +
           " MaxStackCount:" + std::to_string(_max) + " UseCount:" + std::to_string(UseCount) +
           " Speed:" + Number(SpeedMultiplier) + " TerrainToExclude:" +
           TerrainName(TerrainsToExclude) + "]";
}

TerrainSwitchGadgetStateMachineExtraData::TerrainSwitchGadgetStateMachineExtraData(
    DeterministicTerrain terrains, float distance, int32_t useCount, float speedMultiplier,
    DeterministicTerrain switchToTerrainStat)
    : GadgetStateMachineExtraData(GadgetStateMachineRemoteLink::TerrainSwitch, terrains, distance,
                                  useCount, speedMultiplier),
      SwitchToTerrainStat(switchToTerrainStat) {}

std::string TerrainSwitchGadgetStateMachineExtraData::ToString() const {
    return "[Bonus: " + EnumName(remoteLink) + " Terrain:" + TerrainName(Terrains) +
           " Distance:" + Number(Distance) + " SwitchTerrainStat:" +
           TerrainName(SwitchToTerrainStat) + " UseCount:" + std::to_string(UseCount) +
           " Speed:" + Number(SpeedMultiplier) + " TerrainToExclude:" +
           TerrainName(TerrainsToExclude) + "]";
}

}  // namespace game::deterministic
