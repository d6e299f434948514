/*
 * Fills the lobby's cards that tell which modifiers and restrictions apply to the coming race.
 * LobbyModifiersDisplayer takes a trophy road level or a game event, hands its modifiers to the
 * card slots in order and gives the restrictions the next free slot, counting used slots in
 * _currentModifiersCount. A LobbyModifierUI turns its modifier or restrictions into a main icon,
 * pooled item icons and tooltip text, and a highlighted twin, where there is one, repeats this
 * with a description beside it. Texts are built with the marker ":H:" for the highlight colour,
 * which is replaced when the text is read out. Filling a card appends items and text, so HideAll
 * comes before an event's cards are filled.
 */
#include "shell/lobby/lobby_modifiers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/levels/game_event_level.h"
#include "events/modifiers/restrictions.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_catalogue.h"
#include "inventory/rarity/rarity.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "ui/flow/localization/localize.h"

namespace game {

using events::AffectedEquipmentType;
using events::Modifier;
using events::Restriction;

namespace {

// The cast to unsigned char is required, since std::toupper is undefined for negative values and
// bytes of UTF-8 text can be negative as char. Conversion goes byte by byte, so multi-byte letters
// are not converted as letters.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Used where an id becomes part of a sprite name or a lookup key, so that "Epic" and "epic" give
// the same result.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// Every "{[...]}" placeholder of `text` replaced by `value`.
std::string FillBracedPlaceholders(std::string text, const std::string& value) {
    // With the value "5", "Level {[X]}+" becomes "Level 5+"; whatever stands between the brackets
    // is ignored.
    for (size_t at = text.find("{["); at != std::string::npos; at = text.find("{[", at)) {
        const size_t end = text.find("]}", at);
        // An opening mark without a closing one ends the work and stays in the text as it is.
        if (end == std::string::npos) break;
        // The length takes in both closing characters: for "{[X]}" at position 0, end is 3 and 3 +
        // 2 - 0 = 5 characters are replaced.
        text.replace(at, end + 2 - at, value);
        // Continuing after the inserted value keeps a value that itself contains "{[" from being
        // expanded again without end.
        at += value.size();
    }
    return text;
}

/// The sprites by resource id: the running game's centre, else the shipped one.
ResourceAssetCenter* AssetCenter() {
    // Falls through to the loaded asset both when there is no game manager and when the manager
    // has no centre yet.
    if (const GameManager* game = GameManager::Instance())
        if (ResourceAssetCenter* center = game->resourceAssetCenter()) return center;
    return engine::Resources::Load<ResourceAssetCenter>("Game/ResourceAssetCenter");
}

}  // namespace

// Replaces each ":H:" marker with the colour in hex, so "<color=:H:>" with FF8800 becomes
// "<color=#FF8800>". Building texts with the marker lets one tooltip be read out in different
// colours.
std::string PutHighlightColor(std::string text, engine::render::Color color) {
    const std::string hex = "#" + color.ToHexRgb();
    for (size_t at = text.find(":H:"); at != std::string::npos; at = text.find(":H:", at)) {
        text.replace(at, 3, hex);
        at += hex.size();
    }
    return text;
}

// The value's colour is left as the ":H:" marker, so the result has to pass through
// PutHighlightColor before it is displayed; TooltipContent does this.
std::string TagText(const std::string& tagId, const std::string& value) {
    return "<sprite=\"TMP_SpriteSheet_Tags\" name=\"" + tagId + "\", color=#FFFFFF><color=:H:>" +
           value + "</color>";
}

// ---- HighlightedLobbyModifierUI ----

void HighlightedLobbyModifierUI::Awake() {
    // An assigned group is kept; the lookup on the same object is the fallback for a field left
    // empty.
    if (!canvasGroup) canvasGroup = GetComponent<engine::ui::CanvasGroup>();
}

// The inner card is updated first because the description is read back from it. With a null
// modifier the card keeps its state, and the description repeats what the card already held.
void HighlightedLobbyModifierUI::UpdateModifiers(const std::shared_ptr<const Modifier>& modifier) {
    if (!_lobbyModifierUI) return;
    _lobbyModifierUI->UpdateModifiers(modifier);
    if (_tmpDescription) _tmpDescription->SetText(_lobbyModifierUI->ModifierContent());
}

// Works like UpdateModifiers, but asks for the tooltip in the card's textHighlightColor
// explicitly.
void HighlightedLobbyModifierUI::UpdateRestriction(
    const std::vector<std::shared_ptr<Restriction>>& restrictions) {
    if (!_lobbyModifierUI) return;
    _lobbyModifierUI->UpdateRestriction(restrictions);
    if (_tmpDescription)
        _tmpDescription->SetText(
            _lobbyModifierUI->TooltipContent(_lobbyModifierUI->textHighlightColor));
}

void HighlightedLobbyModifierUI::HideAllItemDescription() {
    if (_lobbyModifierUI) _lobbyModifierUI->HideAllItemDescription();
}

// ---- ModifierItem ----

void ModifierItem::SetIconSprite(const std::string& sprite) {
    if (!_icon) return;
    // An empty name hides the icon's object, not the item, so the item still occupies its place.
    // The old sprite stays set but unseen until a name is given again.
    _icon->GetSceneObject().SetActive(!sprite.empty());
    if (!sprite.empty()) _icon->SetSprite(sprite);
}

void ModifierItem::SetImageColor(engine::render::Color color) {
    if (_icon) _icon->SetColor(color);
}

// ---- LobbyModifierUI ----

std::string LobbyModifierUI::TitleStyle(const std::string& text) {
    // Returning nothing for an empty title avoids a pair of tags around no text. Otherwise "Speed"
    // becomes "SPEED" in italics at 135% size, with the highlight marker as its colour.
    if (text.empty()) return {};
    return "<color=:H:><i><size=135%>" + Upper(text) + "</size></i></color>";
}

std::string LobbyModifierUI::TooltipText() const {
    // Without a bottom part the blank line is left out too, so the tooltip does not end in empty
    // space.
    if (_tooltipBottom.empty()) return _tooltipTop;
    return _tooltipTop + "\n\n" + _tooltipBottom;
}

// Joins title, bottom text and restrictions, then colours the whole in one pass, so markers from
// TitleStyle and TagText are replaced together. The first restriction follows the bottom text
// directly, which is why LocalizedAffectedGadgets and LocalizedOnly end in a space. Two
// restrictions A and B read "A and B" where the localized word is "and".
std::string LobbyModifierUI::TooltipContent(engine::render::Color color) const {
    std::string text = TooltipText();
    for (size_t i = 0; i < _tooltipRestrictions.size(); ++i) {
        text += (i == 0 ? "" : LocalizedAnd()) + _tooltipRestrictions[i];
    }
    return PutHighlightColor(std::move(text), color);
}

namespace {
const std::string& TranslatedOnce(std::string& kept, const char* term,
                                  const std::string& suffix = {}) {
    // Translates on first use and then returns the kept string. The suffix is stored with it, so
    // callers get it without adding it again, and the returned reference stays tied to that kept
    // string.
    if (kept.empty()) kept = uiflow::Localize::Translate(term) + suffix;
    return kept;
}
}  // namespace

const std::string& LobbyModifierUI::LocalizedAnyModifier() {
    return TranslatedOnce(_localizedAnyModifier, ANY_MODIFIER_LOCALIZED_KEY);
}
const std::string& LobbyModifierUI::LocalizedRestriction() {
    return TranslatedOnce(_localizedRestriction, "RESTRICTION");
}
const std::string& LobbyModifierUI::LocalizedAffectedGadgets() {
    return TranslatedOnce(_localizedAffectedGadgets, AFFECTED_GADGETS_KEY, " ");
}
const std::string& LobbyModifierUI::LocalizedOnly() {
    return TranslatedOnce(_localizedOnly, MODIFIER_ONLY_KEY, " ");
}
const std::string& LobbyModifierUI::LocalizedAtLeastLevel() {
    return TranslatedOnce(_localizedAtLeastLevel, MODIFIER_AT_LEAST_LEVEL);
}
const std::string& LobbyModifierUI::LocalizedAnd() const {
    if (_localizedAnd.empty()) {
        std::string word = uiflow::Localize::Translate(AND_KEY);
        // Spaces in the translation are removed and exactly one is put on each side, so "and" and
        // " and " both give " and " whatever the translation carries.
        std::erase(word, ' ');
        _localizedAnd = " " + word + " ";
    }
    return _localizedAnd;
}

// Keeps the requested id in _mainSprite even when there is no icon to show it on or no sprite is
// found for it.
void LobbyModifierUI::SetMainSprite(const std::string& resourceId) {
    _mainSprite = resourceId;
    if (!_mainIcon) return;
    ResourceAssetCenter::SpritePtr sprite = nullptr;
    if (ResourceAssetCenter* center = AssetCenter(); center && !resourceId.empty())
        center->TryGetSpriteByResourceId(resourceId, sprite);
    // An id the centre does not list shows no icon rather than the missing picture's stand-in.
    _mainIcon->SetSprite(sprite ? sprite->name : std::string());
    // The image is disabled along with the emptied name, so that no blank picture is drawn.
    _mainIcon->SetEnabled(sprite != nullptr);
}

// Compares ids, not pointers, so a different object for the same modifier also matches.
bool LobbyModifierUI::ContainModifier(const Modifier& modifier) const {
    return std::any_of(_modifiers.begin(), _modifiers.end(),
                       [&](const auto& held) { return held && held->Id() == modifier.Id(); });
}

// Creates the pool on first use, so cards that show no items never build one. The template is
// dereferenced without a test and has to be assigned by then. Items are placed under
// _affectedCardTypesContent.
ModifierItem& LobbyModifierUI::TakeItem() {
    if (!_itemDescriptionPool) {
        _itemDescriptionPool = std::make_unique<pool::ComponentObjectPool<ModifierItem>>(
            *_cardTypeItemTemplate, nullptr, true, 10, 100);
    }
    return _itemDescriptionPool->Get(_affectedCardTypesContent.Get());
}

// Returns the items to the pool and drops the restriction texts. The update methods append to
// both, so this has to run before a card is filled again, or the earlier contents stay beside the
// new ones.
void LobbyModifierUI::HideAllItemDescription() {
    if (_itemDescriptionPool) _itemDescriptionPool->ReleaseAll();
    _tooltipRestrictions.clear();
}

void LobbyModifierUI::UpdateModifiers(const std::shared_ptr<const Modifier>& modifier,
                                      const std::string* overrideBottom) {
    // A null modifier leaves the card exactly as it was, old texts included.
    if (!modifier) return;
    _tooltipTop = TitleStyle(modifier->Name());
    // With an override the card shows title, given text and icon and stops there: it takes no
    // item, adds no restriction text and leaves _modifiers alone, so ContainModifier still answers
    // for the modifier set before.
    if (overrideBottom) {
        _tooltipBottom = *overrideBottom;
        SetMainSprite(modifier->IconId());
        Refresh();
        return;
    }
    const std::string& affected = LocalizedAffectedGadgets();
    if (const auto* speed = dynamic_cast<const events::SpeedModifier*>(modifier.get())) {
        // A speed of 1.5 reads "x1.5" followed by the affected-gadgets text, whose trailing space
        // separates it from the restriction added after it.
        _tooltipBottom = fmt::format("x{} {}", speed->SpeedValue(), affected);
    } else {
        _tooltipBottom = affected;
    }
    SetMainSprite(modifier->IconId());
    // Replaces the list, so a card holds at most one modifier, the one ContainModifier compares
    // against.
    _modifiers = {modifier};
    const std::string& value = modifier->RestrictionValue();
    switch (modifier->Type()) {
        case AffectedEquipmentType::Category:
            // An empty category gives an item with its icon hidden instead of a request for a
            // sprite named "shell/".
            TakeItem().SetIconSprite(value.empty() ? "" : "shell/" + value);
            _tooltipRestrictions.push_back(
                TagText(value, uiflow::Localize::Translate(CATEGORY_KEY + Upper(value))));
            break;
        case AffectedEquipmentType::Rarity: {
            // Wraps the rarity's translated name in its own colour, which the highlight colour
            // does not touch. A rarity with no linked Rarity has no colour to give and is named
            // plainly.
            const auto coloured = [](const EquipmentRaritySpecs& rarity) {
                const Rarity* link = rarity.LinkedRarity();
                const std::string name = uiflow::Localize::Translate(rarity.Name());
                return link ? "<color=#" + link->RarityColor().ToHexRgb() + ">" + name + "</color>"
                            : name;
            };
            const auto operation = modifier->Operation();
            const EquipmentManager* gadgets = EquipmentManager::Instance();
            if (operation == gamedata::ComparisonOperation::Inferior ||
                operation == gamedata::ComparisonOperation::InferiorOrEqual) {
                // Every rarity up to the named one, each on its own card.
                if (!gadgets) break;
                // Each rarity adds one item and one text, so the icons and the names joined in the
                // tooltip match in number and order. Without an EquipmentManager none are added,
                // but the title and bottom text still get refreshed after the switch.
                for (EquipmentRaritySpecs* rarity :
                     gadgets->GetEquipmentRaritiesFromOperation(operation, Lower(value))) {
                    if (!rarity) continue;
                    TakeItem().SetIconSprite(std::string("shell/") + CARD_RARITY_SPRITE_KEY +
                                             Lower(rarity->Name()));
                    _tooltipRestrictions.push_back(coloured(*rarity));
                }
                break;
            }
            const auto rarity =
                gadgets ? gadgets->GetEquipmentRaritiesFromString(Lower(value)) : nullptr;
            // The icon name comes from the modifier's value and not from the rarity found, so it
            // is set even when the lookup fails. In that case the name below falls back to
            // translating the raw value.
            TakeItem().SetIconSprite(std::string("shell/") + CARD_RARITY_SPRITE_KEY + Lower(value));
            const std::string name =
                rarity ? coloured(*rarity) : uiflow::Localize::Translate(value);
            _tooltipRestrictions.push_back(
                operation == gamedata::ComparisonOperation::Equal
                    ? name
                    : uiflow::Localize::TranslateSingleXParam(AT_LEAST_X_LOCALIZED_KEY, name));
            break;
        }
        case AffectedEquipmentType::Any:
            // No gadget is singled out, so the item is taken with its icon hidden and the text
            // alone says that any will do.
            TakeItem().SetIconSprite("");
            _tooltipRestrictions.push_back(LocalizedAnyModifier());
            break;
        case AffectedEquipmentType::GadgetLevel:
            TakeItem().SetIconSprite(std::string("shell/") + GADGET_LEVEL_RESTRICTION_RESOURCE_ID);
            // The kept translation is copied into the call, so filling in the level does not alter
            // the template for the next card.
            _tooltipRestrictions.push_back(FillBracedPlaceholders(LocalizedAtLeastLevel(), value));
            break;
    }
    // Has to come last, as it writes the tooltip from the title, bottom text and restrictions
    // gathered above.
    Refresh();
}

void LobbyModifierUI::UpdateRestriction(
    const std::vector<std::shared_ptr<Restriction>>& restrictions) {
    // A card that shows restrictions holds no modifier, so ContainModifier no longer matches it
    // for one it showed before.
    _modifiers.clear();
    SetMainSprite(RESTRICTION_SPRITE_RESOURCE_ID);
    _tooltipTop = TitleStyle(LocalizedRestriction());
    _tooltipBottom = LocalizedOnly();
    // Tag, rarity, gadget level: one line each, in that order.
    std::optional<std::string> kinds[3];
    for (const auto& restriction : restrictions) {
        if (!restriction) continue;
        ModifierItem& item = TakeItem();
        if (const auto* tag = dynamic_cast<const events::TagRestriction*>(restriction.get())) {
            // The tag restriction brings its own localized value, while its icon is found through
            // ResourceSpriteName from the restriction's id.
            kinds[0] = TagText(tag->Tag(), tag->LocalizedRestrictionValue());
            item.SetIconSprite(ResourceSpriteName(tag->RestrictionID()));
        } else if (const auto* rarity =
                       dynamic_cast<const events::RarityRestriction*>(restriction.get())) {
            kinds[1] = RarityNames(*rarity);
            item.SetIconSprite(std::string("shell/") + CARD_RARITY_SPRITE_KEY +
                               Lower(rarity->RestrictionID()));
        } else if (dynamic_cast<const events::GadgetLevelRestriction*>(restriction.get())) {
            kinds[2] = restriction->LocalizedRestrictionValue();
            item.SetIconSprite(std::string("shell/") + GADGET_LEVEL_RESTRICTION_RESOURCE_ID);
        } else {
            // A restriction of another kind still takes an item, with a hidden icon, but adds no
            // text.
            item.SetIconSprite("");
        }
    }
    // The texts are added after the loop, so their order does not depend on the input: a level
    // restriction listed before a tag still reads after it. Kinds that did not occur are skipped.
    for (auto& text : kinds)
        if (text) _tooltipRestrictions.push_back(std::move(*text));
    Refresh();
}

// Lists the rarities a restriction admits, separated by commas and each in its own colour. An
// unknown rarity gives an empty string.
std::string LobbyModifierUI::RarityNames(const events::RarityRestriction& restriction) {
    const EquipmentRaritySpecs* named = restriction.Rarity();
    if (!named) return {};
    std::vector<const EquipmentRaritySpecs*> rarities;
    switch (restriction.Operation()) {
        case gamedata::ComparisonOperation::SuperiorOrEqual:
            rarities = EquipmentRaritySpecs::GetAllRarityHigherOrEqual(*named);
            break;
        case gamedata::ComparisonOperation::InferiorOrEqual:
            rarities = EquipmentRaritySpecs::GetAllRarityLowerOrEqual(*named);
            break;
        // A strict bound names the rarities beyond it, the named one left out; listing none
        // would leave the card saying nothing of which gadgets may race.
        case gamedata::ComparisonOperation::Superior:
            rarities = EquipmentRaritySpecs::GetAllRarityHigherOrEqual(*named);
            // Elements are compared as pointers, so this relies on the list holding the very
            // object that Rarity() returned.
            std::erase(rarities, named);
            break;
        case gamedata::ComparisonOperation::Inferior:
            rarities = EquipmentRaritySpecs::GetAllRarityLowerOrEqual(*named);
            std::erase(rarities, named);
            break;
        case gamedata::ComparisonOperation::Equal:
            rarities = {named};
            break;
        case gamedata::ComparisonOperation::NotEqual:
            // Leaves the list empty, so the returned text is empty as well.
            break;
    }
    std::string text;
    for (const EquipmentRaritySpecs* rarity : rarities) {
        const Rarity* link = rarity ? rarity->LinkedRarity() : nullptr;
        // Skipping comes before the separator is added, so a rarity without a link leaves no stray
        // comma.
        if (!link) continue;
        if (!text.empty()) text += ", ";
        text += "<color=#" + link->RarityColor().ToHexRgb() + ">" +
                uiflow::Localize::Translate(link->LocalizedKey()) + "</color>";
    }
    return text;
}

void LobbyModifierUI::Refresh() {
    // The tooltip text is optional; a card without one still keeps its texts for TooltipContent,
    // which the highlighted card reads.
    if (tooltipText) tooltipText->SetText(TooltipContent());
}

// ---- LobbyModifiersDisplayer ----

void LobbyModifiersDisplayer::SetPanelShown(bool shown) {
    // A hidden panel takes no room in the lobby's column either.
    GetSceneObject().SetActive(shown);
    // The object's own active state is already set at this point, so a panel without a canvas
    // group is still shown or hidden.
    if (!canvasGroup) return;
    canvasGroup->SetAlpha(shown ? 1.f : 0.f);
    canvasGroup->SetInteractable(shown);
    canvasGroup->SetBlocksRaycasts(shown);
}

void LobbyModifiersDisplayer::UpdateModifiers(
    const std::vector<std::shared_ptr<const Modifier>>& modifiers) {
    // Slot i shows modifiers[i]. The start is read once, so raising the count inside the loop does
    // not move i. With three cards, a count of 0 and two modifiers, slots 0 and 1 are filled, slot
    // 2 is hidden and the count ends at 2, the slot UpdateRestrictions then uses. Modifiers beyond
    // the last card are not shown.
    for (size_t i = static_cast<size_t>(_currentModifiersCount); i < _lobbyModifierUis.size();
         ++i) {
        LobbyModifierUI* card = _lobbyModifierUis[i].Get();
        if (!card) continue;
        // The highlighted list may be shorter than the card list or have gaps, so its index is
        // checked separately.
        HighlightedLobbyModifierUI* highlighted = i < _highlightedLobbyModifierUis.size()
                                                      ? _highlightedLobbyModifierUis[i].Get()
                                                      : nullptr;
        const bool used = i < modifiers.size();
        if (used) {
            card->UpdateModifiers(modifiers[i]);
            if (highlighted) highlighted->UpdateModifiers(modifiers[i]);
            ++_currentModifiersCount;
        }
        card->GetSceneObject().SetActive(used);
        if (highlighted) highlighted->GetSceneObject().SetActive(used);
    }
}

// The panel is hidden while its cards are filled and comes back if the level has modifiers at all.
void LobbyModifiersDisplayer::UpdateModifiersUI(const TrophyRoadLevel& level) {
    SetPanelShown(false);
    const auto modifiers = level.Modifiers();
    UpdateModifiers({modifiers.begin(), modifiers.end()});
    SetPanelShown(!modifiers.empty());
}

// Starts from an empty, hidden panel, so each early return below leaves nothing on show. HideAll
// has to come first, because it resets the count from which the cards are filled.
void LobbyModifiersDisplayer::UpdateModifiersUI(events::AGameEvent& gameEvent) {
    HideAll();
    SetPanelShown(false);
    const std::shared_ptr<events::GameEventLevel> level = gameEvent.CurrentEventLevel();
    if (!level) return;
    const bool hasFixed = !level->Modifiers.empty();
    const auto restrictions = level->Restrictions();
    if (!hasFixed && !level->HasModifiersPool && level->RestrictionId().empty()) return;
    // Perk-choice events keep the panel hidden even when their level has modifiers or
    // restrictions.
    if (dynamic_cast<events::PerkChoiceGameEvent*>(&gameEvent)) return;
    // Fixed modifiers take precedence: the pool is drawn from only when the level has none.
    if (hasFixed) {
        UpdateModifiers({level->Modifiers.begin(), level->Modifiers.end()});
        SetPanelShown(true);
    } else if (level->HasModifiersPool) {
        const auto drawn = level->GetRandomModifierFromPool();
        // The draw is stored on the level and the cards are filled from that stored list, so both
        // agree on which modifiers were drawn. A draw that yields nothing empties the list, and
        // the panel stays hidden unless there are restrictions.
        level->pooledModifiers = drawn.value_or(std::vector<std::shared_ptr<Modifier>>{});
        UpdateModifiers({level->pooledModifiers.begin(), level->pooledModifiers.end()});
        if (!level->pooledModifiers.empty()) SetPanelShown(true);
    }
    // Comes after the modifiers because the restrictions take the first slot those left free. They
    // can also open the panel by themselves.
    if (!restrictions.empty()) {
        UpdateRestrictions(restrictions);
        SetPanelShown(true);
    }
}

void LobbyModifiersDisplayer::UpdateRestrictions(
    const std::vector<std::shared_ptr<Restriction>>& restrictions) {
    // The count doubles as the index of the next free card: after two modifiers the restrictions
    // go to index 2, the third card. All restrictions share that one card, and when no card is
    // left they are not shown.
    const auto slot = static_cast<size_t>(_currentModifiersCount);
    if (slot >= _lobbyModifierUis.size() || !_lobbyModifierUis[slot]) return;
    LobbyModifierUI& card = *_lobbyModifierUis[slot];
    card.GetSceneObject().SetActive(true);
    card.UpdateRestriction(restrictions);
    if (slot < _highlightedLobbyModifierUis.size() && _highlightedLobbyModifierUis[slot]) {
        HighlightedLobbyModifierUI& highlighted = *_highlightedLobbyModifierUis[slot];
        highlighted.GetSceneObject().SetActive(true);
        highlighted.UpdateRestriction(restrictions);
    }
    // Marks the slot as taken, so a further fill would begin after it.
    ++_currentModifiersCount;
}

void LobbyModifiersDisplayer::HideAll() {
    for (auto& card : _lobbyModifierUis) {
        if (!card || !card->GetSceneObject().ActiveSelf()) continue;
        // Items are released before the card is deactivated, so the next fill starts without old
        // icons or texts.
        card->HideAllItemDescription();
        card->GetSceneObject().SetActive(false);
    }
    for (auto& card : _highlightedLobbyModifierUis) {
        if (!card || !card->GetSceneObject().ActiveSelf()) continue;
        card->HideAllItemDescription();
        card->GetSceneObject().SetActive(false);
    }
    // Puts the next fill back at the first slot.
    _currentModifiersCount = 0;
}

LobbyModifierUI* LobbyModifiersDisplayer::GetModifierUI(const Modifier& modifier) const {
    for (const auto& card : _lobbyModifierUis) {
        // The active test matters because hiding a card does not clear its _modifiers: without it,
        // a hidden card could still match a modifier from an earlier race.
        if (card && card->IsActiveAndEnabled() && card->ContainModifier(modifier))
            return card.Get();
    }
    return nullptr;
}

REGISTER_TYPE(HighlightedLobbyModifierUI, engine::Behaviour) {
    type.FullName("Game.HighlightedLobbyModifierUI");
    type.Field("_lobbyModifierUI", &HighlightedLobbyModifierUI::_lobbyModifierUI);
    type.Field("_tmpDescription", &HighlightedLobbyModifierUI::_tmpDescription);
    // Optional, as Awake looks for the group on the object itself when none is assigned.
    type.Field("canvasGroup", &HighlightedLobbyModifierUI::canvasGroup, engine::Optional);
}

REGISTER_TYPE(ModifierItem, engine::Behaviour) {
    type.FullName("Game.ModifierItem");
    type.Field("_icon", &ModifierItem::_icon);
}

REGISTER_TYPE(LobbyModifierUI, engine::Behaviour) {
    type.FullName("Game.LobbyModifierUI");
    type.Field("_mainIcon", &LobbyModifierUI::_mainIcon);
    type.Field("_affectedCardTypesContent", &LobbyModifierUI::_affectedCardTypesContent);
    // Not marked optional, in keeping with TakeItem, which dereferences the template.
    type.Field("_cardTypeItemTemplate", &LobbyModifierUI::_cardTypeItemTemplate);
    type.Field("tooltipText", &LobbyModifierUI::tooltipText, engine::Optional);
    type.Field("interactable", &LobbyModifierUI::interactable, engine::Optional);
    type.Field("textHighlightColor", &LobbyModifierUI::textHighlightColor, engine::Optional);
    type.Field("textHighlightTooltipColor", &LobbyModifierUI::textHighlightTooltipColor,
               engine::Optional);
}

REGISTER_TYPE(LobbyModifiersDisplayer, engine::Behaviour) {
    type.FullName("Game.LobbyModifiersDisplayer");
    type.Field("canvasGroup", &LobbyModifiersDisplayer::canvasGroup);
    type.Field("_lobbyModifierUis", &LobbyModifiersDisplayer::_lobbyModifierUis);
    // May be left out: each use checks the slot against this list's own size, so the plain cards
    // work without highlighted twins.
    type.Field("_highlightedLobbyModifierUis",
               &LobbyModifiersDisplayer::_highlightedLobbyModifierUis, engine::Optional);
}

}  // namespace game
