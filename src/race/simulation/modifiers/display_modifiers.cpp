/*
 * Builds the display form of a race modifier and works out which gadgets it concerns. Most
 * restrictions keep the gadgets given at construction, while a level restriction is recomputed
 * from the catalogue on each read, and the readers all pass through ConcernedEquipmentsDictionary
 * for that.
 */
#include "race/simulation/modifiers/display_modifiers.h"

#include <charconv>

#include "race/simulation/gadgets/gadgets_data.h"
#include "race/simulation/modifiers/modifier_gadget_reads.h"

namespace game::events {

Modifier::Modifier(const ModifierConstructorParameters& parameters,
                   std::weak_ptr<const GadgetCatalogue> unlocked)
    : _id(parameters.Id),
      _bonusType(parameters.BonusType),
      _type(parameters.Type),
      _restrictionValue(parameters.RestrictionValue),
      _operation(parameters.Operation),
      _iconId(parameters.IconId),
      _name(deterministic::ValuesListGetter::Translate(parameters.LocalizationKey)),
      _unlocked(std::move(unlocked)) {
    // A later gadget of the same id takes the earlier one's place.
    for (const auto& equipment : parameters.Equipments) {
        // Null entries are skipped because the id is read through a reference.
        if (equipment)
            _concernedEquipments[deterministic::ModifierGadgetReads::IdOf(*equipment)] = equipment;
    }
}

void Modifier::UpdateEquipmentsIfNeeded() const {
    if (_type != AffectedEquipmentType::GadgetLevel) return;
    // Cleared before the checks below, so an expired catalogue or an unreadable level leaves no
    // gadgets rather than outdated ones.
    _concernedEquipments.clear();
    const auto manager = _unlocked.lock();
    int32_t level = 0;
    const std::string& text = _restrictionValue;
    // The whole text must be a number: "12" gives 12, but "12a" stops at the "a" and is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (!manager || text.empty() || error != std::errc() || end != text.data() + text.size())
        return;
    using deterministic::ModifierGadgetReads;
    for (const auto& equipment :
         ModifierGadgetReads::UnlockedWithLevel(*manager, _operation, level)) {
        if (equipment) _concernedEquipments[ModifierGadgetReads::IdOf(*equipment)] = equipment;
    }
}

// For a level restriction the next read refills this same map, so do not hold iterators across
// reads.
const engine::OrderedMap<int32_t, std::shared_ptr<Equipment>>&
Modifier::ConcernedEquipmentsDictionary() const {
    UpdateEquipmentsIfNeeded();
    return _concernedEquipments;
}

std::vector<std::shared_ptr<Equipment>> Modifier::ConcernedEquipments() const {
    std::vector<std::shared_ptr<Equipment>> gadgets;
    for (const auto& [id, equipment] : ConcernedEquipmentsDictionary())
        gadgets.push_back(equipment);
    return gadgets;
}

std::vector<int32_t> Modifier::ConcernedGadgetIds() const {
    std::vector<int32_t> ids;
    for (const auto& [id, equipment] : ConcernedEquipmentsDictionary()) ids.push_back(id);
    return ids;
}

}  // namespace game::events
