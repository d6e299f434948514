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
    for (const auto& equipment : parameters.Equipments)
        _concernedGadgetIds.push_back(deterministic::ModifierGadgetReads::IdOf(*equipment));
}

std::vector<int32_t> Modifier::ConcernedGadgetIds() const {
    if (_type != AffectedEquipmentType::GadgetLevel) return _concernedGadgetIds;
    const auto manager = _unlocked.lock();
    int32_t level = 0;
    const std::string& text = _restrictionValue;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (!manager || text.empty() || error != std::errc() || end != text.data() + text.size())
        return {};
    std::vector<int32_t> ids;
    using deterministic::ModifierGadgetReads;
    for (const auto& equipment : ModifierGadgetReads::UnlockedWithLevel(*manager, _operation, level))
        ids.push_back(ModifierGadgetReads::IdOf(*equipment));
    return ids;
}

}  // namespace game::events
