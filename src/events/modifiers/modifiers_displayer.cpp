/*
 * Sorts a level's modifiers into groups of equal value, has the factory write one card's data for
 * each group, and fills the row of card views from the front. `_count` is the cursor shared by all
 * the adders: ShowNext moves it on, and clearing sets it back to zero. The adders append, so the
 * rules of a new level need ClearModifiersAndRestrictions first, or they land behind the old
 * cards. A subclass changes how a filled card appears by overriding Reveal.
 */
#include "events/modifiers/modifiers_displayer.h"

#include "core/resources/resource_asset_center.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "events/modifiers/modifier_displayer.h"
#include "events/modifiers/restrictions.h"
#include "race/simulation/modifiers/display_modifiers.h"

namespace game::events {

namespace {

using Group = ModifierUIDataFactory::ModifierGroup;

/// Modifiers of one kind grouped by the value they carry, groups in the order their values came.
template <class Value>
using Groups = engine::OrderedMap<Value, Group>;

// Files the modifier under the value its getter returns, or returns false when it is of another
// class, so that the caller can try a second one. Use counts 2, 3, 2 give a group of two modifiers
// for 2, then a group of one for 3.
template <class Kind, class Value>
bool AddTo(Groups<Value>& groups, const std::shared_ptr<Modifier>& modifier,
           Value (Kind::*value)() const) {
    const auto* kind = dynamic_cast<const Kind*>(modifier.get());
    if (!kind) return false;
    groups[(kind->*value)()].push_back(modifier);
    return true;
}

}  // namespace

void ModifiersDisplayer::Awake() { EnsureFactory(); }

// Made at the first need, so cards can be added before Awake has run. The asset center is read at
// that moment only; changing the field later does not reach the factory.
ModifierUIDataFactory& ModifiersDisplayer::EnsureFactory() {
    if (!_factory) _factory = std::make_unique<ModifierUIDataFactory>(resourceAssetCenter.Get());
    return *_factory;
}

void ModifiersDisplayer::ClearModifiersAndRestrictions() {
    for (const auto& card : modifierDisplayers) {
        if (!card) continue;
        card->Hide();
        card->GetSceneObject().SetActive(false);
    }
    _count = 0;
}

void ModifiersDisplayer::AddModifiers(const std::vector<std::shared_ptr<Modifier>>& modifiers,
                                      const std::optional<std::string>& overrideDescription) {
    // One container for each kind keeps the order of the cards fixed by kind, whatever the order
    // of the list.
    Groups<float> speed;
    Groups<float> rawSpeed;
    Groups<int32_t> useCount;
    Groups<float> rawDistance;
    for (const auto& modifier : modifiers) {
        if (!modifier) continue;
        // The bonus type picks the container; the class gives the value it is grouped by.
        switch (modifier->BonusType()) {
            case ModifierBonusType::Speed:
                AddTo(speed, modifier, &SpeedModifier::SpeedValue);
                break;
            case ModifierBonusType::RawSpeed:
                AddTo(rawSpeed, modifier, &RawSpeedModifier::SpeedValue);
                break;
            case ModifierBonusType::RawDistance:
                AddTo(rawDistance, modifier, &RawDistanceModifier::DistanceValue);
                break;
            case ModifierBonusType::Uses:
            case ModifierBonusType::AddUses:
                // Both bonus types share one container and try both classes, so a use count of 2
                // and an added use count of 2 end up on the same card.
                if (!AddTo(useCount, modifier, &UseCountModifier::UseNumber))
                    AddTo(useCount, modifier, &AddUseCountModifier::UseNumber);
                break;
        }
    }
    for (const auto& [value, group] : rawSpeed) AddModifier(group, overrideDescription);
    for (const auto& [value, group] : speed) AddModifier(group, overrideDescription);
    for (const auto& [value, group] : useCount) AddModifier(group, overrideDescription);
    for (const auto& [value, group] : rawDistance) AddModifier(group, overrideDescription);
}

void ModifiersDisplayer::AddModifier(const Group& group,
                                     const std::optional<std::string>& overrideDescription) {
    // Checked before the factory is asked, so that no text is written for a card that has no view
    // left.
    if (group.empty() || _count >= static_cast<int32_t>(modifierDisplayers.size())) return;
    ModifierUIData data = EnsureFactory().GetModifierData(group, true);
    // The title stays as the first line of the description; the override replaces what followed
    // it.
    if (overrideDescription) data.descriptionText = data.titleText + "\n" + *overrideDescription;
    ShowNext(data);
}

void ModifiersDisplayer::AddRestrictions(
    const std::vector<std::shared_ptr<Restriction>>& restrictions) {
    if (restrictions.empty()) return;
    if (_count >= static_cast<int32_t>(modifierDisplayers.size())) return;
    ShowNext(EnsureFactory().GetRestrictionData(restrictions));
}

bool ModifiersDisplayer::ShowNext(const ModifierUIData& data) {
    if (_count >= static_cast<int32_t>(modifierDisplayers.size())) return false;
    // An empty reference still uses up its place: with the views A, none, B, the second of three
    // cards is dropped and the third goes to B.
    ModifierDisplayer* card = modifierDisplayers[static_cast<size_t>(_count)].Get();
    ++_count;
    if (!card) return true;
    // Clearing switched the card off, so it is switched on before it is filled. Reveal comes last
    // and so has the final say on whether the card is seen.
    card->GetSceneObject().SetActive(true);
    card->SetData(data);
    Reveal(*card);
    return true;
}

void ModifiersDisplayer::Reveal(ModifierDisplayer& card) { card.SpawnAnim(); }

void ModifiersDisplayer::AddRestrictionsOf(const std::string& restrictionId) {
    if (restrictionId.empty()) return;
    const auto generator = gamedata::DataClassGenerator::GetDataGenerator<RestrictionDataGenerator>();
    if (!generator) return;
    const auto& all = generator->Restrictions();
    // An unknown id adds no card here, whereas RestrictionsOf would throw. The call is virtual, so
    // a subclass's AddRestrictions runs.
    if (const auto found = all.find(restrictionId); found != all.end())
        AddRestrictions(found->second);
}

REGISTER_TYPE(ModifiersDisplayer, ARaceRulesDisplayer) {
    type.FullName("Game.Events.ModifiersDisplayer");
    type.Field("modifierDisplayers", &ModifiersDisplayer::modifierDisplayers);
    type.Field("resourceAssetCenter", &ModifiersDisplayer::resourceAssetCenter, engine::Optional);
}

}  // namespace game::events
