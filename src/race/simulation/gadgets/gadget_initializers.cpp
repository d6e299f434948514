/*
 * Turns a racer's gadget, terrain and perma-boost records into the parameters that state machine
 * nodes work with. A typical initializer fetches a record by type, picks one effect by its link,
 * checks it, and hands the node a newly built parameter. Values that several nodes use together,
 * such as use counts, the charge and the stack counts, go into the shared parameters instead,
 * under keys that are written just once, so the order in which nodes are initialized does not
 * reset them. A failed lookup throws through Fail before the node has been given anything.
 * CompetitorInitEvent reads the same gadget record, but falls back to defaults instead of
 * throwing.
 */
#include "race/simulation/gadgets/gadget_initializers.h"

#include <limits>
#include <stdexcept>

#include "engine/text/number_format.h"

namespace game::deterministic {
namespace {

// Being [[noreturn]], it lets callers use a pointer or iterator right after the check, with no
// return path of their own. The message reads like "ERROR AT
// OnTerrainNoGadgetInitializer.InitializeParameters(...) | Could not fetch
// GadgetStateMachineData", so the name passed in is what identifies the failing initializer.
[[noreturn]] void Fail(const char* initializer, const std::string& text) {
    throw std::invalid_argument(std::string("ERROR AT ") + initializer +
                                ".InitializeParameters(...) | " + text);
}

// The result is not null, because a racer without a gadget record ends in Fail. Initializers that
// need a gadget can therefore not be used in a graph run by a racer who has none.
std::shared_ptr<GadgetStateMachineData> GadgetOf(const DeterministicCompetitorData& data,
                                                 const char* initializer) {
    auto gadget = data.TryGetData<GadgetStateMachineData>();
    if (!gadget) Fail(initializer, "Could not fetch GadgetStateMachineData");
    return gadget;
}

// T is the effect type that the caller needs, by default the common base. When the lookup reports
// failure, the caller's own text is thrown, so `missing` should name the type asked for.
template <class T = GadgetStateMachineExtraData>
std::shared_ptr<T> EffectOf(const GadgetStateMachineData& gadget, GadgetStateMachineRemoteLink link,
                            const char* initializer, const char* missing) {
    std::shared_ptr<T> effect;
    if (!gadget.TryGetExtraData<T>(link, effect)) Fail(initializer, missing);
    return effect;
}

/// The racer's gadget effect of a link, as a T.
template <class T = GadgetStateMachineExtraData>
std::shared_ptr<T> GadgetEffectOf(const DeterministicCompetitorData& data,
                                  GadgetStateMachineRemoteLink link, const char* initializer,
                                  const char* missing) {
    // The temporary pointer from GadgetOf lives until this full expression ends, which keeps the
    // gadget alive during the lookup. The effect comes back as its own shared_ptr, so callers may
    // hold it afterwards.
    return EffectOf<T>(*GadgetOf(data, initializer), link, initializer, missing);
}

/// The speed of an effect over its distance, counted under `key`.
std::unique_ptr<GadgetBonusSpeedParameter> BonusSpeedOf(const GadgetStateMachineExtraData& effect,
                                                        std::string key, float multiplier) {
    // The multiplier is an argument and is not read from the effect, because the terrain switch
    // scales it first. The additive term and the distance are taken from the effect unchanged.
    return std::make_unique<GadgetBonusSpeedParameter>(
        std::move(key), multiplier, effect.SpeedAdditive, kGadgetSpeedStateMaxDistance,
        effect.Distance);
}

// These texts say BonusData, while the types being fetched are the ExtraData ones.
constexpr const char* kNoBonusData = "Could not fetch GadgetStateMachineBonusData";
constexpr const char* kNoChargeData = "Could not fetch ChargeGadgetStateMachineBonusData";

/// The first writer of a use count wins.
std::string StoreUseCount(DeterministicStateMachineParameters& parameters,
                          GadgetStateMachineRemoteLink link, int32_t useCount) {
    // Several nodes can refer to the same link, and they all derive the same key from it. If one
    // has stored 3, a later call leaves the 3 in place and just returns the key, so the nodes draw
    // on one common count.
    std::string key = DeterministicSharedParameterKeys::GetUseCountKey(link);
    if (!parameters.HasSharedParameter(key)) parameters.SetSharedParameter(key, useCount);
    return key;
}

}  // namespace

void CanUseGadgetFromRemoteLinkInitializer::InitializeParameters(
    CanUseGadgetTransition& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    const auto effect =
        GadgetEffectOf(data, remoteLink, "CanUseGadgetFromRemoteLinkInitializer", kNoBonusData);
    // The argument is evaluated before the call, so the count is already in the shared parameters
    // when the node receives its key. The node holds the key and not the number, which lets it see
    // later changes to the count.
    node.AddParameterToDictionary(parameters, std::make_unique<std::string>(StoreUseCount(
                                                  parameters, remoteLink, effect->UseCount)));
}

void IsChargedPresetInitializer::InitializeParameters(
    IsChargedTransition& node, const DeterministicCompetitorData&,
    DeterministicStateMachineParameters& parameters) const {
    // The mode comes from the initializer itself, so the racer's data is not needed. A new copy is
    // made per call, so nodes do not share it.
    node.AddParameterToDictionary(parameters, std::make_unique<ChargedCheckMode>(mode));
}

void GadgetSpeedFromBonusTypeInitializer::InitializeParameters(
    GadgetSpeedState& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    constexpr const char* kName = "GadgetSpeedFromBonusTypeInitializer";
    const auto effect = GadgetEffectOf(data, remoteLink, kName, kNoBonusData);
    // These two links have their own initializers: an evolutive effect needs a step index, and a
    // terrain switch needs the racer's terrain speeds. The check comes after the fetch, so a
    // gadget that lacks the effect reports missing data rather than an unsupported type.
    if (remoteLink == GadgetStateMachineRemoteLink::Evolutive ||
        remoteLink == GadgetStateMachineRemoteLink::TerrainSwitch) {
        Fail(kName,
             "Bonus Type not supported, use other State/Initializer for " + EnumName(remoteLink));
    }
    node.AddParameterToDictionary(
        parameters, BonusSpeedOf(*effect, StoreUseCount(parameters, remoteLink, effect->UseCount),
                                 effect->SpeedMultiplier));
}

template <class State, class Parameter>
void ASpeedEvolutiveFromDataInitializer<State, Parameter>::InitializeParameters(
    State& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    constexpr const char* kName = "ASpeedEvolutiveFromDataInitializer";
    const auto effect = GadgetEffectOf<EvolutiveGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::Evolutive, kName,
        "Could not fetch BoostGadgetStateMachineBonusData");
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number. Both lists must hold the step: with three distances but one multiplier, index 0
    // passes and index 1 fails.
    if (index < 0 || static_cast<size_t>(index) >= effect->Distances.size() ||
        static_cast<size_t>(index) >= effect->SpeedMultipliers.size()) {
        Fail(kName, "Out of range index");
    }
    // With affectUseCount off, the key stays empty and this step stores no count. With it on, the
    // steps of the effect share the one count kept for the Evolutive link.
    std::string key;
    if (affectUseCount) {
        key = StoreUseCount(parameters, GadgetStateMachineRemoteLink::Evolutive, effect->UseCount);
    }
    // Multiplier and distance belong to the step, while the additive term is the same for all
    // steps. The virtual GenerateParameter decides which concrete parameter type is built.
    node.AddParameterToDictionary(
        parameters, GenerateParameter(key, effect->SpeedMultipliers[static_cast<size_t>(index)],
                                      effect->SpeedAdditive, kGadgetSpeedStateMaxDistance,
                                      effect->Distances[static_cast<size_t>(index)]));
}

// The template's body lives in this file, so other files can link only against the pairs
// instantiated here. A subclass for a new state and parameter pair needs its own line.
template class ASpeedEvolutiveFromDataInitializer<GadgetSpeedState, GadgetBonusSpeedParameter>;
template class ASpeedEvolutiveFromDataInitializer<BoostSpeedState, GadgetBoostSpeedParameter>;

std::unique_ptr<GadgetBonusSpeedParameter>
GadgetSpeedFromEvolutiveDataInitializer::GenerateParameter(std::string countKey, float factor,
                                                           float term, std::string distanceKey,
                                                           float distance) const {
    return std::make_unique<GadgetBonusSpeedParameter>(std::move(countKey), factor, term,
                                                       std::move(distanceKey), distance);
}

std::unique_ptr<GadgetBoostSpeedParameter> BoostSpeedFromBoostDataInitializer::GenerateParameter(
    std::string countKey, float factor, float term, std::string distanceKey, float distance) const {
    // Passes the step index on as well, which the plain gadget speed parameter does not take.
    return std::make_unique<GadgetBoostSpeedParameter>(std::move(countKey), factor, term,
                                                       std::move(distanceKey), distance, index);
}

void GadgetSpeedFromTerrainSwitchInitializer::InitializeParameters(
    GadgetSpeedState& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    constexpr const char* kName = "GadgetSpeedFromTerrainSwitchInitializer";
    const auto effect = GadgetEffectOf<TerrainSwitchGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::TerrainSwitch, kName,
        "Could not fetch TerrainSwitchGadgetStateMachineBonusData");
    const auto terrain = data.TryGetData<TerrainStateMachineData>();
    if (!terrain) Fail(kName, "Could not fetch TerrainStateMachineData");
    // Each terrain set is looked up as one key. A set of two terrains is found only if the speed
    // table has an entry for that exact combination.
    const auto own = terrain->Speeds().find(effect->Terrains);
    const auto other = terrain->Speeds().find(effect->SwitchToTerrainStat);
    if (own == terrain->Speeds().end() || other == terrain->Speeds().end()) {
        Fail(kName, "Could not fetch Terrain Speeds");
    }
    const std::string key =
        StoreUseCount(parameters, GadgetStateMachineRemoteLink::TerrainSwitch, effect->UseCount);
    // Scales the multiplier by the ratio of the two speeds, so that the racer moves as if on the
    // other terrain. With an own speed of 3, a switch speed of 6 and a multiplier of 1.5, the node
    // gets 1.5 * (6 / 3) = 3.
    node.AddParameterToDictionary(
        parameters,
        BonusSpeedOf(*effect, key, effect->SpeedMultiplier * (other->second / own->second)));
}

void ChargeTransferFromModeInitializer::InitializeParameters(
    ChargeTransferState& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    const auto effect = GadgetEffectOf<ChargeGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::Charge, "ChargeTransferFromModeInitializer",
        kNoChargeData);
    // Charging and discharging nodes work on one GadgetChargeParameter. Whichever is initialized
    // first creates it, in either mode; replacing it later would cut the earlier nodes off from
    // the shared object.
    if (!parameters.HasSharedParameter(GadgetChargeParameter::CHARGE_PARAMETER)) {
        parameters.SetSharedParameter(GadgetChargeParameter::CHARGE_PARAMETER,
                                      std::make_shared<GadgetChargeParameter>());
    }
    if (mode == ChargeMode::Discharge) {
        // The key follows the link stored in the effect, not the Charge link used to find it.
        const std::string key = StoreUseCount(parameters, effect->remoteLink, effect->UseCount);
        node.AddParameterToDictionary(
            parameters, std::make_unique<ChargeBonusSpeedParameter>(
                            key, effect->SpeedMultiplier, effect->SpeedAdditive,
                            kGadgetSpeedStateMaxDistance, effect->Distance, ChargeMode::Discharge));
        return;
    }
    // Charging leaves the speed as it is (times 1, plus 0), has no use count, and runs over
    // ChargeDistance instead of the effect's Distance.
    node.AddParameterToDictionary(
        parameters, std::make_unique<ChargeBonusSpeedParameter>(
                        "", 1.0f, 0.0f, "", effect->ChargeDistance, ChargeMode::Charge));
}

void StackBonusSpeedStateInitializer::InitializeParameters(
    StackBonusSpeedState& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    const auto effect = GadgetEffectOf<StackGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::Stack, "StackBonusSpeedStateInitializer",
        "Could not fetch StackGadgetStateMachineExtraData");
    // The use count key is just named here. The count itself is stored under it by an initializer
    // that calls StoreUseCount for the Stack link, such as CanUseGadgetFromRemoteLinkInitializer.
    node.AddParameterToDictionary(
        parameters,
        std::make_unique<StackBonusSpeedParameter>(
            effect->StackBonusCurve(),
            DeterministicSharedParameterKeys::GetUseCountKey(GadgetStateMachineRemoteLink::Stack),
            effect->SpeedMultiplier, effect->SpeedAdditive, kGadgetSpeedStateMaxDistance,
            effect->Distance));
    // The values travel as std::any, so a reader must ask for exactly the type stored here.
    // Changing the return type of one of the getters below changes what readers have to cast to.
    const auto addIfAbsent = [&](std::string_view key, std::any value) {
        if (!parameters.HasSharedParameter(key))
            parameters.SetSharedParameter(key, std::move(value));
    };
    using Keys = DeterministicSharedParameterKeys;
    addIfAbsent(Keys::START_STACK_COUNT_KEY, effect->StartStackCount());
    // The current count is held between 0 and the maximum, while the start count above is stored
    // as it is. A start of 5 with a maximum of 3 gives 3, and a start of -1 gives 0.
    addIfAbsent(Keys::CURRENT_STACK_COUNT_KEY,
                std::max(std::min(effect->StartStackCount(), effect->MaxStackCount()), 0));
    addIfAbsent(Keys::MAX_STACK_COUNT_KEY, effect->MaxStackCount());
    addIfAbsent(Keys::BONUS_STACK_BY_TERRAIN_KEY, effect->BonusStackByTerrain());
}

void IsTerrainFromPermaBoostModeInitializer::InitializeParameters(
    IsTerrain& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    constexpr const char* kName = "IsTerrainFromPermaBoostModeInitializer";
    const auto record = data.TryGetData<PermaBoostStateMachineData>();
    if (!record) Fail(kName, "Could not fetch PermaBoostStateMachineData");
    const auto found = record->PermaBoostDatas().find(mode);
    if (found == record->PermaBoostDatas().end()) {
        Fail(kName, "Could not fetch PermaBoostStateMachineDataElement");
    }
    // Joins the terrains of all entries for this mode into one flag set; their values are not
    // needed. An entry without terrains leaves None.
    DeterministicTerrain terrains = DeterministicTerrain::None;
    for (const auto& [terrain, element] : found->second) terrains = terrains | terrain;
    // Every mode other than Start is treated as the end, so a new PermaBoostBonusMode value would
    // silently become IsEnd.
    const IsTerrainMode terrainMode =
        mode == PermaBoostBonusMode::Start ? IsTerrainMode::IsStart : IsTerrainMode::IsEnd;
    node.AddParameterToDictionary(parameters,
                                  std::make_unique<IsTerrainParameter>(terrainMode, terrains));
}

void AOnTerrainFromDataInitializer::InitializeParameters(
    OnTerrainTransition& node, const DeterministicCompetitorData& data,
    DeterministicStateMachineParameters& parameters) const {
    // Terrains runs first, so if it throws, the node has not been changed.
    node.AddParameterToDictionary(parameters, std::make_unique<OnTerrainParameter>(Terrains(data)));
}

DeterministicTerrain OnTerrainFromGadgetBonusTypeInitializer::Terrains(
    const DeterministicCompetitorData& data) const {
    return GadgetEffectOf(data, remoteLink, "OnTerrainFromGadgetBonusTypeInitializer", kNoBonusData)
        ->Terrains;
}

DeterministicTerrain OnTerrainFromChargeGadgetInitializer::Terrains(
    const DeterministicCompetitorData& data) const {
    const auto effect = GadgetEffectOf<ChargeGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::Charge, "OnTerrainFromChargeGadgetInitializer",
        kNoChargeData);
    // Charging has a normal and a strict terrain set, while discharging uses the effect's ordinary
    // Terrains.
    switch (remoteLink) {
        case ChargeDataRemoteLink::Charge:
            return effect->ChargeTerrains;
        case ChargeDataRemoteLink::ChargeStrict:
            return effect->ChargeTerrainsStrict;
        case ChargeDataRemoteLink::Discharge:
            return effect->Terrains;
    }
    // Reached only when remoteLink holds a number outside the enum.
    return DeterministicTerrain::None;
}

DeterministicTerrain OnTerrainNoGadgetInitializer::Terrains(
    const DeterministicCompetitorData& data) const {
    // This set belongs to the gadget itself, not to one of its effects, so no link is needed.
    return GadgetOf(data, "OnTerrainNoGadgetInitializer")->NoBonusTerrain;
}

// The competitor must already have its CompetitorData, since the body dereferences it. Without a
// gadget, or with nothing but a Malus effect, the event keeps a count of 0 and an infinite
// distance.
CompetitorInitEvent::CompetitorInitEvent(const DeterministicCompetitorState& competitor)
    : competitorData(competitor.CompetitorData),
      bonusDistance(std::numeric_limits<float>::infinity()) {
    const auto gadget = competitorData->TryGetData<GadgetStateMachineData>();
    if (!gadget) return;
    // Takes the first effect in the dictionary's order that is not the Malus and stops there, so
    // further effects do not influence the event.
    for (const auto& [link, effect] : gadget->ExtraDataDict) {
        if (link == GadgetStateMachineRemoteLink::Malus) continue;
        bonusDistance = effect->Distance;
        initUseCount = effect->UseCount;
        return;
    }
}

std::string CompetitorInitEvent::ToString() const {
    return "CompetitorInitEvent(" + std::to_string(initUseCount) + "," +
           engine::ShortestText(bonusDistance) + ")";
}

}  // namespace game::deterministic
