#include "race/simulation/modifiers/gadget_modifiers.h"

#include "engine/base/numeric.h"

namespace game::deterministic {

bool CategoryFilter::IsMatching(const GadgetStateMachineData& data) const {
    if (!data.GadgetTagId) return false;
    return gamedata::OperationUtil::Compare(_comparisonOperation, *data.GadgetTagId, _category);
}

bool LevelFilter::IsMatching(const GadgetStateMachineData& data) const {
    return gamedata::OperationUtil::Compare(_comparisonOperation, data.GadgetLevel, _level);
}

bool RarityFilter::IsMatching(const GadgetStateMachineData& data) const {
    if (!data.GadgetRarity || !_rarity) return false;
    return gamedata::OperationUtil::Compare(
        _comparisonOperation, *data.GadgetRarity, *_rarity,
        [](const Rarity& a, const Rarity& b) {
            return a.sortOrder < b.sortOrder ? -1 : (b.sortOrder < a.sortOrder ? 1 : 0);
        },
        [](const Rarity& a, const Rarity& b) { return a == b; });
}

bool GadgetPicker::IsMatching(const GadgetStateMachineData& data) const {
    for (const auto& filter : _filters) {
        if (!filter->IsMatching(data)) return false;
    }
    return true;
}

void AGenericDeterministicGadgetModifier::Apply(GadgetStateMachineData& data) const {
    if (!_gadgetPicker.IsMatching(data)) return;
    ApplyModificationInData(data);
    data.AppliedModifierList.push_back(shared_from_this());
}

void AGenericDeterministicGadgetModifier::ApplyModificationInData(GadgetStateMachineData& data) const {
    for (const auto& [link, effect] : data.ExtraDataDict) {
        if (link == GadgetStateMachineRemoteLink::Malus) continue;
        ApplyTo(*effect);
    }
}

void AddUseCountModifier::ApplyTo(GadgetStateMachineExtraData& effect) const {
    if (effect.UseCount != GadgetStateMachineExtraData::INFINITE_USE_VALUE) {
        effect.UseCount = engine::WrappingAdd(effect.UseCount, _useCountModification);
    }
}

void ReplaceUseCountModifier::ApplyTo(GadgetStateMachineExtraData& effect) const {
    if (effect.UseCount != GadgetStateMachineExtraData::INFINITE_USE_VALUE) {
        effect.UseCount = _useCountModification;
    }
}

}  // namespace game::deterministic
