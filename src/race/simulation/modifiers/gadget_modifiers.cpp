/*
 * Selects the gadgets a race modifier applies to and changes their use counts. Apply asks the
 * picker, whose filters must all agree, then passes each effect except the malus to ApplyTo and
 * records the modifier in the data. Filters judge either an Equipment or a gadget's race data, so
 * both overloads of a filter have to follow the same rule. The picker can also list the matching
 * gadgets of a catalogue.
 */
#include "race/simulation/modifiers/gadget_modifiers.h"

#include "engine/base/numeric.h"
#include "race/simulation/modifiers/modifier_gadget_reads.h"

namespace game::deterministic {
namespace {

bool CategoryMatches(gamedata::ComparisonOperation operation, const std::string* tag,
                     const std::string& category) {
    // A gadget without a tag fails under every operation, since there is nothing to compare.
    return tag && gamedata::OperationUtil::Compare(operation, *tag, category);
}

bool RarityMatches(gamedata::ComparisonOperation operation, const Rarity* rarity,
                   const Rarity* wanted) {
    if (!rarity || !wanted) return false;
    return gamedata::OperationUtil::Compare(
        operation, *rarity, *wanted,
        [](const Rarity& a, const Rarity& b) {
            // Order comes from sortOrder but equality from ==, so two different rarities with the
            // same sortOrder rank level without being equal.
            return a.sortOrder < b.sortOrder ? -1 : (b.sortOrder < a.sortOrder ? 1 : 0);
        },
        [](const Rarity& a, const Rarity& b) { return a == b; });
}

}  // namespace

bool CategoryFilter::IsMatching(const Equipment& equipment) const {
    const auto& tags = ModifierGadgetReads::TagsOf(equipment);
    // Only the first tag counts: a gadget tagged A then B does not equal category B.
    return CategoryMatches(_comparisonOperation, tags.empty() ? nullptr : &tags.front(), _category);
}

bool CategoryFilter::IsMatching(const GadgetStateMachineData& data) const {
    return CategoryMatches(_comparisonOperation, data.GadgetTagId ? &*data.GadgetTagId : nullptr,
                           _category);
}

bool LevelFilter::IsMatching(const Equipment& equipment) const {
    return gamedata::OperationUtil::Compare(_comparisonOperation,
                                            ModifierGadgetReads::LevelOf(equipment), _level);
}

bool LevelFilter::IsMatching(const GadgetStateMachineData& data) const {
    return gamedata::OperationUtil::Compare(_comparisonOperation, data.GadgetLevel, _level);
}

bool RarityFilter::IsMatching(const Equipment& equipment) const {
    return RarityMatches(_comparisonOperation, ModifierGadgetReads::RarityOf(equipment).get(),
                         _rarity.get());
}

bool RarityFilter::IsMatching(const GadgetStateMachineData& data) const {
    return RarityMatches(_comparisonOperation, data.GadgetRarity.get(), _rarity.get());
}

bool GadgetPicker::IsMatching(const Equipment& equipment) const {
    // The first filter that refuses ends the search. With no filters the loop is skipped and every
    // gadget matches.
    for (const auto& filter : _filters) {
        if (!filter->IsMatching(equipment)) return false;
    }
    return true;
}

bool GadgetPicker::IsMatching(const GadgetStateMachineData& data) const {
    for (const auto& filter : _filters) {
        if (!filter->IsMatching(data)) return false;
    }
    return true;
}

std::vector<std::shared_ptr<Equipment>> GadgetPicker::Matching(
    const std::vector<std::shared_ptr<Equipment>>& all) const {
    std::vector<std::shared_ptr<Equipment>> matching;
    for (const auto& equipment : all) {
        if (IsMatching(*equipment)) matching.push_back(equipment);
    }
    return matching;
}

namespace {

// Returns a reference to the pointer so callers can assign it. The pointer is shared by all
// pickers and does not own the catalogue.
const GadgetCatalogue*& GameEquipmentManager() {
    static const GadgetCatalogue* manager = nullptr;
    return manager;
}

}  // namespace

void GadgetPicker::SetGameEquipmentManager(const GadgetCatalogue* manager) {
    GameEquipmentManager() = manager;
}

void GadgetPicker::ForgetGameEquipmentManager(const GadgetCatalogue* manager) {
    // Clears only its own registration: if catalogue B was set after A, forgetting A leaves B in
    // place.
    if (GameEquipmentManager() == manager) GameEquipmentManager() = nullptr;
}

std::vector<std::shared_ptr<Equipment>> GadgetPicker::GetAvailableConcernGadgets() const {
    // Holding the locked pointer keeps the handed catalogue alive until the matching is done.
    const auto handed = _lazyEquipmentManager.lock();
    // The registered catalogue takes precedence; the handed one is used only when none is
    // registered.
    const GadgetCatalogue* manager = GameEquipmentManager() ? GameEquipmentManager() : handed.get();
    return manager ? Matching(ModifierGadgetReads::AvailableOf(*manager))
                   : std::vector<std::shared_ptr<Equipment>>{};
}

std::vector<std::shared_ptr<Equipment>> GadgetPicker::GetAllConcernGadgets() const {
    const auto handed = _lazyEquipmentManager.lock();
    const GadgetCatalogue* manager = GameEquipmentManager() ? GameEquipmentManager() : handed.get();
    return manager ? Matching(ModifierGadgetReads::AllOf(*manager))
                   : std::vector<std::shared_ptr<Equipment>>{};
}

void AGenericDeterministicGadgetModifier::Apply(GadgetStateMachineData& data) const {
    if (!_gadgetPicker.IsMatching(data)) return;
    ApplyModificationInData(data);
    // shared_from_this requires that a shared_ptr owns the modifier, otherwise it throws. The
    // entry is added even if no effect changed.
    data.AppliedModifierList.push_back(shared_from_this());
}

void AGenericDeterministicGadgetModifier::ApplyModificationInData(
    GadgetStateMachineData& data) const {
    for (const auto& [link, effect] : data.ExtraDataDict) {
        // The malus keeps its use count whatever the modifier does.
        if (link == GadgetStateMachineRemoteLink::Malus) continue;
        ApplyTo(*effect);
    }
}

void AddUseCountModifier::ApplyTo(GadgetStateMachineExtraData& effect) const {
    // Infinite use is a marker value, and adding to it would turn it into an ordinary count.
    if (effect.UseCount != GadgetStateMachineExtraData::INFINITE_USE_VALUE) {
        effect.UseCount = engine::WrappingAdd(effect.UseCount, _useCountModification);
    }
}

void ReplaceUseCountModifier::ApplyTo(GadgetStateMachineExtraData& effect) const {
    if (effect.UseCount != GadgetStateMachineExtraData::INFINITE_USE_VALUE) {
        // The order of modifiers matters: from 3 uses, adding 2 and then replacing with 1 gives 1,
        // while replacing first gives 3.
        effect.UseCount = _useCountModification;
    }
}

}  // namespace game::deterministic
