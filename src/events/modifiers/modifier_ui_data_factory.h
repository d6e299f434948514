#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/color.h"
#include "events/modifiers/modifier_displayer.h"

namespace game {
class EquipmentManager;
class ResourceAssetCenter;
}  // namespace game

namespace game::events {

class Modifier;
class Restriction;

/// Writes the rich texts and picks the icon of a rule card: one card for a group of modifiers
/// that share a value, one for a level's gadget restrictions. The words it needs are translated
/// at their first use and kept, so a change of language takes a new factory. Main thread only.
class ModifierUIDataFactory {
public:
    static constexpr const char* AT_LEAST_X_LOCALIZED_KEY = "RULE_MODIFIER_RARITY_RESTRICTION";
    static constexpr const char* ANY_MODIFIER_LOCALIZED_KEY = "RULE_MODIFIER_TYPE_ANY";
    static constexpr const char* CATEGORY_KEY = "GADGET_CATEGORY_";
    static constexpr const char* AFFECTED_GADGETS_KEY = "MODIFIER_AFFECTED_GADGETS";
    static constexpr const char* AND_KEY = "AND";
    static constexpr const char* MODIFIER_AT_LEAST_LEVEL = "MODIFIER_AT_LEAST_LEVEL";
    static constexpr const char* RESTRICTION_SPRITE_RESOURCE_ID = "restriction";
    static constexpr const char* MODIFIER_ONLY_KEY = "ONLY";
    static constexpr const char* RESTRICTION_KEY = "RESTRICTION";

    using ModifierGroup = std::vector<std::shared_ptr<Modifier>>;
    using RestrictionList = std::vector<std::shared_ptr<Restriction>>;

    /// Icons are looked up in `resourceAssetCenter`; without one the cards have no icon.
    explicit ModifierUIDataFactory(ResourceAssetCenter* resourceAssetCenter);

    /// The colour of highlighted words (its alpha is dropped) and the title's size in percent.
    void SetDisplayParameters(engine::render::Color color, int32_t sizePercent);
    /// The text upper-cased, in italics, in the highlight colour and the title size; empty for
    /// an empty text.
    std::string TitleFormat(const std::string& text) const;

    /// The card of modifiers that share one value; the group must not be empty.
    ModifierUIData GetModifierData(const ModifierGroup& modifiers, bool useDescription);
    /// The card of a level's restrictions, which always shows its description.
    ModifierUIData GetRestrictionData(const RestrictionList& restrictions);

    /// The gadgets the modifiers concern, joined by "and".
    std::string GetAffectedCardTypeText(const ModifierGroup& modifiers);
    /// The allowed tag, rarities and level, in that order whatever the list's order, a later
    /// restriction of a kind replacing an earlier one.
    std::string GetAffectedCardTypeText(const RestrictionList& restrictions);

    const std::string& HighlightColor() const { return _highlightColor; }
    const std::string& TitleSize() const { return _titleSize; }

private:
    void ModifierEntry(const Modifier& modifier, std::vector<std::string>& entries);
    std::string TagEntry(const std::string& tag, const std::string& text) const;
    std::string Sprite(const std::string& resourceId) const;
    std::string JoinWithAnd(const std::vector<std::string>& entries);
    /// Looked up at each use: the gadget manager may start after the factory is made.
    static EquipmentManager* Gadgets();

    // The words of the cards, each translated once.
    const std::string& AnyText();
    const std::string& AffectedGadgetsText();
    const std::string& AndText();
    const std::string& AtLeastLevelText();
    const std::string& RestrictionTitleText();
    const std::string& OnlyText();

    ResourceAssetCenter* _resourceAssetCenter = nullptr;
    std::vector<std::string> _affectedGadgets;
    std::string _highlightColor = "#FFFFFF";
    std::string _titleSize = "135%";
    std::optional<std::string> _anyText;
    std::optional<std::string> _affectedGadgetsText;
    std::optional<std::string> _andText;
    std::optional<std::string> _atLeastLevelText;
    std::optional<std::string> _restrictionTitleText;
    std::optional<std::string> _onlyText;
};

}  // namespace game::events
