/*
 * Builds the record that the gadget screens show from a gadget's simulation data. Convert fills in
 * the id and level, then hands over to the AddStats of the concrete converter, which fetches its
 * effect by link and type, copies the terrains and appends its stats in a fixed order.
 * GenerateContextualGadgetDTOConverter picks the converter from the factory's class. The
 * converters hold no state of their own, so one can be used for many records.
 */
#include "race/simulation/gadgets/gadget_dto_converters.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "race/simulation/gadgets/gadget_factories.h"

namespace game::deterministic {
namespace {

bool CloseTo(float a, float b) { return engine::Approximately(a, b); }

// A null missing text marks an optional effect, whose absence is not logged; otherwise the gadget
// id is added to the text. Callers must test the result before reading it.
template <class T>
std::shared_ptr<T> Effect(const GadgetStateMachineData& data, GadgetStateMachineRemoteLink link,
                          const char* missing) {
    std::shared_ptr<T> effect;
    if (!data.TryGetExtraData<T>(link, effect) && missing) {
        engine::Log::Error(std::string(missing) + data.Id);
    }
    return effect;
}

void AddSpeed(ContextualGadgetDTO& dto, GadgetStatKind kind, float multiplier, float additive) {
    dto.Stats.push_back({kind, multiplier, additive});
}

// Plain numbers have no additive term, so that field stays 0, while AddSpeed keeps the factor and
// its additive term together in one stat.
void AddStat(ContextualGadgetDTO& dto, GadgetStatKind kind, float value) {
    dto.Stats.push_back({kind, value, 0});
}

}  // namespace

ContextualGadgetDTO AGenericContextualGadgetDTOConverter::Convert(const GadgetStateMachineData* data) const {
    if (!data) throw std::invalid_argument("contextualGadget");
    ContextualGadgetDTO dto;
    dto.GadgetId = data->Id;
    dto.Level = data->GadgetLevel;
    // Id and level are set beforehand, so a record whose effect is absent still yields an entry
    // that names the gadget.
    AddStats(*data, dto);
    return dto;
}

void BonusMalusDTOConverter::AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const {
    const auto bonus = Effect<GadgetStateMachineExtraData>(data, GadgetStateMachineRemoteLink::Bonus,
                                                           "No bonus data found for gadget ");
    const auto malus = Effect<GadgetStateMachineExtraData>(data, GadgetStateMachineRemoteLink::Malus, nullptr);
    if (!bonus) return;
    dto.BonusTerrains = bonus->Terrains;
    if (!CloseTo(bonus->SpeedMultiplier, 1)) {
        AddSpeed(dto, GadgetStatKind::BonusSpeedMultiplier, bonus->SpeedMultiplier, bonus->SpeedAdditive);
    }
    AddStat(dto, GadgetStatKind::UseCount, static_cast<float>(bonus->UseCount));
    AddStat(dto, GadgetStatKind::Distance, bonus->Distance);
    if (!malus) return;
    dto.MalusTerrains = malus->Terrains;
    // A malus factor of 0 is left out just like 1: 0.8 gives a stat, while 0 shows up only through
    // the malus terrains.
    if (!CloseTo(malus->SpeedMultiplier, 1) && !CloseTo(malus->SpeedMultiplier, 0)) {
        AddSpeed(dto, GadgetStatKind::MalusSpeedMultiplier, malus->SpeedMultiplier, malus->SpeedAdditive);
    }
}

void BoostDTOConverter::AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const {
    const auto boost = Effect<ChainedEvolutiveGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::Evolutive, "No boost data found for gadget ");
    if (!boost) return;
    dto.BonusTerrains = boost->Terrains;
    // The last step stands for the whole boost: factors 1.1, 1.2 and 1.4 show 1.4. The empty test
    // must come first, as back() on an empty vector is undefined.
    if (!boost->SpeedMultipliers.empty() && !CloseTo(boost->SpeedMultipliers.back(), 1)) {
        AddSpeed(dto, GadgetStatKind::BonusSpeedMultiplier, boost->SpeedMultipliers.back(),
                 boost->SpeedAdditive);
    }
    AddStat(dto, GadgetStatKind::UseCount, static_cast<float>(boost->UseCount));
    // A distance of 0 gives no stat here, unlike in BonusMalusDTOConverter, which lists the
    // distance regardless.
    if (boost->Distance > 0) AddStat(dto, GadgetStatKind::Distance, boost->Distance);
}

void ChargeDTOConverter::AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const {
    const auto charge = Effect<ChargeGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::Charge, "No charge data found for gadget ");
    if (!charge) return;
    dto.BonusTerrains = charge->Terrains;
    if (!CloseTo(charge->SpeedMultiplier, 1)) {
        AddSpeed(dto, GadgetStatKind::BonusSpeedMultiplier, charge->SpeedMultiplier, charge->SpeedAdditive);
    }
    AddStat(dto, GadgetStatKind::UseCount, static_cast<float>(charge->UseCount));
    if (charge->Distance > 0) AddStat(dto, GadgetStatKind::Distance, charge->Distance);
    // The charge distance is listed just for the Loading type; a charge gadget of another type can
    // carry one without showing it.
    if (charge->ChargeDistance > 0 && data.Type == GadgetStateMachineType::Loading) {
        AddStat(dto, GadgetStatKind::ChargeDistance, charge->ChargeDistance);
    }
}

void EvolutiveDTOConverter::AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const {
    const auto steps = Effect<EvolutiveGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::Evolutive, "No evolutive data found for gadget ");
    if (!steps) return;
    dto.BonusTerrains = steps->Terrains;
    // Here the first step is shown, not the last as for boosts, and a factor of 1 is kept: factors
    // 1, 1.2 and 1.5 show 1. The factor and distance lists are tested separately, so one may be
    // empty without hiding the other.
    if (!steps->SpeedMultipliers.empty()) {
        AddSpeed(dto, GadgetStatKind::BonusSpeedMultiplier, steps->SpeedMultipliers.front(),
                 steps->SpeedAdditive);
    }
    AddStat(dto, GadgetStatKind::UseCount, static_cast<float>(steps->UseCount));
    if (!steps->Distances.empty()) AddStat(dto, GadgetStatKind::Distance, steps->Distances.front());
}

void TerrainSwitchDTOConverter::AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const {
    const auto swap = Effect<GadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::TerrainSwitch, "No terrain switch data found for gadget ");
    if (!swap) return;
    dto.BonusTerrains = swap->Terrains;
    if (!CloseTo(swap->SpeedMultiplier, 1)) {
        AddSpeed(dto, GadgetStatKind::BonusSpeedMultiplier, swap->SpeedMultiplier, swap->SpeedAdditive);
    }
    AddStat(dto, GadgetStatKind::UseCount, static_cast<float>(swap->UseCount));
    if (swap->Distance > 0) AddStat(dto, GadgetStatKind::Distance, swap->Distance);
}

void StackDTOConverter::AddStats(const GadgetStateMachineData& data, ContextualGadgetDTO& dto) const {
    const auto stack = Effect<StackGadgetStateMachineExtraData>(
        data, GadgetStateMachineRemoteLink::Stack, "No bonus data found for gadget ");
    if (!stack) return;
    dto.BonusTerrains = stack->Terrains;
    if (!CloseTo(stack->SpeedMultiplier, 1)) {
        AddSpeed(dto, GadgetStatKind::BonusSpeedMultiplier, stack->SpeedMultiplier, stack->SpeedAdditive);
    }
    AddStat(dto, GadgetStatKind::UseCount, static_cast<float>(stack->UseCount));
    AddStat(dto, GadgetStatKind::Distance, stack->Distance);
    // A maximum of 0 or less gives no stat, whereas the distance above is listed even at 0.
    if (stack->MaxStackCount() > 0) {
        AddStat(dto, GadgetStatKind::MaxStackCount, static_cast<float>(stack->MaxStackCount()));
    }
}

std::unique_ptr<AGenericContextualGadgetDTOConverter> GenerateContextualGadgetDTOConverter(
    const IGadgetStateMachineFactory* factory) {
    if (!factory) throw std::invalid_argument("Unknown factory type null");
    const IGadgetStateMachineFactory& held = *factory;
    // On a reference, typeid gives the class of the object itself; on the pointer it would give
    // just the pointer type. The comparison is exact, so a class derived from one of these
    // factories ends in the throw below unless it gets a line of its own.
    const std::type_info& type = typeid(held);
    if (type == typeid(BonusMalusGadgetStateMachineFactory)) return std::make_unique<BonusMalusDTOConverter>();
    if (type == typeid(BoostGadgetStateMachineFactory)) return std::make_unique<BoostDTOConverter>();
    if (type == typeid(ChargeGadgetStateMachineFactory)) return std::make_unique<ChargeDTOConverter>();
    if (type == typeid(EvolutiveDistanceGadgetStateMachineFactory)) {
        return std::make_unique<EvolutiveDTOConverter>();
    }
    if (type == typeid(TerrainSwitchGadgetFactory)) return std::make_unique<TerrainSwitchDTOConverter>();
    if (type == typeid(StackGadgetStateMachineFactory)) return std::make_unique<StackDTOConverter>();
    throw std::invalid_argument(std::string("Unknown factory type ") + type.name());
}

}  // namespace game::deterministic
