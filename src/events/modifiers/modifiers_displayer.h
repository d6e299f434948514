#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "events/modifiers/modifier_ui_data_factory.h"
#include "race/runtime/hud/race_rules_displayer.h"

namespace game {
class ModifierDisplayer;
class ResourceAssetCenter;
}  // namespace game

namespace game::events {

/// A fixed row of rule cards filled from a level's modifiers, one card for each group of
/// modifiers that share a value, and its restrictions, one card for them all. Cards beyond the
/// views it holds are not shown. Main thread only.
class ModifiersDisplayer : public ARaceRulesDisplayer {
public:
    /// Hides every card and starts counting again.
    void ClearModifiersAndRestrictions() override;
    /// Adds the cards of the modifiers: raw speeds, speeds, use counts, then raw distances.
    /// `overrideDescription` replaces the text under each card's title.
    void AddModifiers(const std::vector<std::shared_ptr<Modifier>>& modifiers,
                      const std::optional<std::string>& overrideDescription = {}) override;
    virtual void AddRestrictions(const std::vector<std::shared_ptr<Restriction>>& restrictions);
    /// The restrictions card of the rows of that id in the game data.
    void AddRestrictionsOf(const std::string& restrictionId) override;

    int32_t CardsInUse() const { return _count; }
    ModifierUIDataFactory* Factory() { return _factory.get(); }

    std::vector<engine::Ref<ModifierDisplayer>> modifierDisplayers;
    engine::Ref<ResourceAssetCenter> resourceAssetCenter;

protected:
    void Awake() override;
    /// Shows the next free card with that data; false when every card is in use.
    bool ShowNext(const ModifierUIData& data);
    /// How a card comes on screen as it is filled: it plays its spawn clip.
    virtual void Reveal(ModifierDisplayer& card);

private:
    REFLECT(ModifiersDisplayer);

    void AddModifier(const ModifierUIDataFactory::ModifierGroup& group,
                     const std::optional<std::string>& overrideDescription);
    ModifierUIDataFactory& EnsureFactory();

    int32_t _count = 0;
    std::unique_ptr<ModifierUIDataFactory> _factory;
};

}  // namespace game::events
