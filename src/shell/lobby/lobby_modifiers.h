#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "events/modifiers/modifier_displayer.h"

namespace engine {
namespace animation {
class ClipPlayer;
}  // namespace animation
class SceneObject;
class Transform;
namespace ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class GadgetCatalogue;
class TrophyRoadLevel;
namespace events {
class AGameEvent;
class Modifier;
class RarityRestriction;
class Restriction;
}

/// ":H:" in a modifier text becomes "#" and the colour's six upper-case hex digits.
std::string PutHighlightColor(std::string text, engine::render::Color color);
/// A white sprite of the tag sheet named `tagId` followed by `value` in the highlight colour.
std::string TagText(const std::string& tagId, const std::string& value);

/// One small icon of a modifier card's list of affected gadget groups.
class ModifierItem : public engine::Behaviour {
public:
    /// Shows the icon only with a sprite.
    void SetIconSprite(const std::string& sprite);
    void SetImageColor(engine::render::Color color);

    engine::Ref<engine::ui::Image> _icon;

private:
    REFLECT(ModifierItem);
};

/// The lobby's card of one race modifier, or of the race's restrictions: an icon, and a rich-text
/// tooltip: a heading, which gadgets it touches, then a line for each gadget group.
class LobbyModifierUI : public engine::Behaviour {
public:
    static constexpr const char* CARD_RARITY_SPRITE_KEY = "modifier_card_";
    static constexpr const char* AT_LEAST_X_LOCALIZED_KEY = "RULE_MODIFIER_RARITY_RESTRICTION";
    static constexpr const char* ANY_MODIFIER_LOCALIZED_KEY = "RULE_MODIFIER_TYPE_ANY";
    static constexpr const char* CATEGORY_KEY = "GADGET_CATEGORY_";
    static constexpr const char* RESTRICTION_SPRITE_RESOURCE_ID = "restriction";
    static constexpr const char* GADGET_LEVEL_RESTRICTION_RESOURCE_ID = "modifier_at_least_level";
    static constexpr const char* AFFECTED_GADGETS_KEY = "MODIFIER_AFFECTED_GADGETS";
    static constexpr const char* MODIFIER_ONLY_KEY = "ONLY";
    static constexpr const char* AND_KEY = "AND";
    static constexpr const char* MODIFIER_AT_LEAST_LEVEL = "MODIFIER_AT_LEAST_LEVEL";

    /// Fills the card for one modifier; an override replaces the bottom line and the entries.
    void UpdateModifiers(const std::shared_ptr<const events::Modifier>& modifier,
                         const std::string* overrideBottom = nullptr);
    /// Fills the card as the race's restrictions card: one entry per restriction, and a line
    /// for each kind (tag, rarity, gadget level), the last restriction of a kind winning.
    void UpdateRestriction(const std::vector<std::shared_ptr<events::Restriction>>& restrictions);
    /// Returns every entry to the pool and forgets their texts.
    void HideAllItemDescription();
    std::string TooltipText() const;
    std::string TooltipContent(engine::render::Color color) const;
    std::string TooltipContent() const { return TooltipContent(textHighlightTooltipColor); }
    std::string ModifierContent() const { return TooltipContent(textHighlightColor); }
    static std::string TitleStyle(const std::string& text);
    void SetMainSprite(const std::string& resourceId);
    const std::string& GetMainSprite() const { return _mainSprite; }
    bool ContainModifier(const events::Modifier& modifier) const;

    /// The gadget rarities a rarity modifier names; none without a gadget manager.
    std::shared_ptr<const GadgetCatalogue> equipmentManager;

    engine::Ref<engine::ui::Image> _mainIcon;
    engine::Ref<engine::Transform> _affectedCardTypesContent;
    engine::Ref<engine::SceneObject> _cardTypeItemTemplate;
    engine::Ref<engine::ui::Text> tooltipText;
    bool interactable = true;
    engine::render::Color textHighlightColor{1, 0.79f, 0.2f, 1};
    engine::render::Color textHighlightTooltipColor{0.17f, 0.44f, 0.88f, 1};

private:
    REFLECT(LobbyModifierUI);
    ModifierItem& TakeItem();
    void Refresh();
    /// The coloured names of the rarities a rarity restriction lets race, joined by commas.
    static std::string RarityNames(const events::RarityRestriction& restriction);
    /// Each the translation of its term, made on first use.
    const std::string& LocalizedAnyModifier();
    const std::string& LocalizedRestriction();
    const std::string& LocalizedAffectedGadgets();
    const std::string& LocalizedAnd() const;
    const std::string& LocalizedOnly();
    const std::string& LocalizedAtLeastLevel();

    std::vector<std::shared_ptr<const events::Modifier>> _modifiers;
    std::string _tooltipTop;
    std::string _tooltipBottom;
    std::vector<std::string> _tooltipRestrictions;
    std::string _mainSprite;
    std::unique_ptr<pool::ComponentObjectPool<ModifierItem>> _itemDescriptionPool;
    std::string _localizedAnyModifier;
    std::string _localizedRestriction;
    std::string _localizedAffectedGadgets;
    mutable std::string _localizedAnd;
    std::string _localizedOnly;
    std::string _localizedAtLeastLevel;
};

/// A large lobby card that shows its whole tooltip text at all times.
class HighlightedLobbyModifierUI : public engine::Behaviour {
public:
    void UpdateModifiers(const std::shared_ptr<const events::Modifier>& modifier);
    void UpdateRestriction(const std::vector<std::shared_ptr<events::Restriction>>& restrictions);
    void HideAllItemDescription();
    engine::ui::CanvasGroup* CanvasGroup() const { return canvasGroup.Get(); }

    engine::Ref<LobbyModifierUI> _lobbyModifierUI;
    engine::Ref<engine::ui::Text> _tmpDescription;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

protected:
    void Awake() override;

private:
    REFLECT(HighlightedLobbyModifierUI);
};

/// The lobby's panel of modifier cards: a slot per modifier of the race, in order, and one more
/// for the restrictions; modifiers beyond the slots are not shown.
class LobbyModifiersDisplayer : public engine::Behaviour {
public:
    void UpdateModifiers(const std::vector<std::shared_ptr<const events::Modifier>>& modifiers);
    /// Shows the modifier cards of a trophy-road level; the panel stays hidden without any.
    void UpdateModifiersUI(const TrophyRoadLevel& level);
    /// Shows the cards of the event's current level: its fixed modifiers, else those drawn from
    /// its pool (kept on the level), then its restrictions. A perk-choice event shows none: its
    /// perks are chosen on a page of their own.
    void UpdateModifiersUI(events::AGameEvent& gameEvent);
    /// The restrictions card in the next free slot; none when every slot is taken.
    void UpdateRestrictions(const std::vector<std::shared_ptr<events::Restriction>>& restrictions);
    void HideAll();
    bool ContainModifier() const { return _currentModifiersCount > 0; }
    /// The first card shown that holds the modifier; null when none does.
    LobbyModifierUI* GetModifierUI(const events::Modifier& modifier) const;
    void SetPanelShown(bool shown);

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    std::vector<engine::Ref<LobbyModifierUI>> _lobbyModifierUis;
    /// Slot i goes with lobby card i.
    std::vector<engine::Ref<HighlightedLobbyModifierUI>> _highlightedLobbyModifierUis;

private:
    REFLECT(LobbyModifiersDisplayer);

    int32_t _currentModifiersCount = 0;
};

}  // namespace game
