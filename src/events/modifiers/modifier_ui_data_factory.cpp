/*
 * Builds the text and sprite name that a modifier card shows, for a group of modifiers or a list
 * of restrictions. Both paths make a highlighted title, a lead-in phrase and a list of affected
 * gadgets joined by a translated "and". The list is collected in one member vector that each build
 * clears and refills. Fixed phrases are translated on first use and kept, while the highlight
 * colour and title size come from `SetDisplayParameters` and are written into the texts as they
 * are built.
 */
#include "events/modifiers/modifier_ui_data_factory.h"

#include <fmt/format.h>

#include <array>
#include <regex>

#include "core/resources/resource_asset_center.h"
#include "engine/render/sprite.h"
#include "engine/text/unicode.h"
#include "events/modifiers/restrictions.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "inventory/rarity/rarity.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "ui/flow/localization/localize.h"

namespace game::events {

namespace {

using gamedata::ComparisonOperation;
using uiflow::Localize;

// Translates once per slot, so a later change of language does not reach a slot that is already
// filled. `make` is a plain function pointer, so the lambdas passed to it cannot capture.
const std::string& Cached(std::optional<std::string>& slot, std::string (*make)()) {
    if (!slot) slot = make();
    return *slot;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because `std::tolower` is undefined for negative values,
    // which bytes beyond ASCII can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// A rarity's name in its own colour; `term` is the term of its name.
std::string ColouredRarity(const EquipmentRaritySpecs& rarity, const std::string& term) {
    const Rarity* link = rarity.LinkedRarity();
    // A rarity without a linked one is shown in white.
    const std::string hex = link ? link->RarityColor().ToHexRgb() : "FFFFFF";
    return "<color=#" + hex + ">" + Localize::Translate(term) + "</color>";
}

// Falls back to the rarity's own name when there is no linked rarity or its key is empty.
std::string RarityTerm(const EquipmentRaritySpecs& rarity) {
    const Rarity* link = rarity.LinkedRarity();
    return link && !link->LocalizedKey().empty() ? link->LocalizedKey() : rarity.Name();
}

}  // namespace

// The asset centre may be null: sprite names then come out empty and the texts are still built.
ModifierUIDataFactory::ModifierUIDataFactory(ResourceAssetCenter* resourceAssetCenter)
    : _resourceAssetCenter(resourceAssetCenter) {}

// Call this before building data, as texts already built keep their old colour and size. A size of
// 80 is stored as "80%".
void ModifierUIDataFactory::SetDisplayParameters(engine::render::Color color,
                                                 int32_t sizePercent) {
    _highlightColor = "#" + color.ToHexRgb();
    _titleSize = std::to_string(sizePercent) + "%";
}

std::string ModifierUIDataFactory::TitleFormat(const std::string& text) const {
    // Without this check an empty name would give a string of bare tags, which is no longer empty
    // to its reader.
    if (text.empty()) return {};
    return "<color=" + _highlightColor + "><i><size=" + _titleSize + ">" + engine::ToUpper(text) +
           "</size></i></color>";
}

ModifierUIData ModifierUIDataFactory::GetModifierData(const ModifierGroup& modifiers,
                                                      bool useDescription) {
    ModifierUIData data;
    // An empty group or a null first entry gives blank data, with `useDescription` left false
    // whatever was asked.
    if (modifiers.empty() || !modifiers.front()) return data;
    // The first modifier supplies the title, the icon and the speed for the whole group; the
    // others only add to the list of affected gadgets.
    const Modifier& first = *modifiers.front();
    data.titleText = TitleFormat(first.Name());
    std::string firstPart = AffectedGadgetsText();
    // A speed that prints as 2 puts "x2 " before the phrase. The phrase ends in a space because
    // the list follows it directly.
    if (const auto* speed = dynamic_cast<const SpeedModifier*>(&first))
        firstPart = fmt::format("x{} {}", speed->SpeedValue(), AffectedGadgetsText());
    data.descriptionText = data.titleText + "\n\n" + firstPart + GetAffectedCardTypeText(modifiers);
    data.modifierSprite = Sprite(first.IconId());
    data.useDescription = useDescription;
    return data;
}

ModifierUIData ModifierUIDataFactory::GetRestrictionData(const RestrictionList& restrictions) {
    ModifierUIData data;
    data.titleText = TitleFormat(RestrictionTitleText());
    data.descriptionText =
        data.titleText + "\n\n" + OnlyText() + GetAffectedCardTypeText(restrictions);
    data.modifierSprite = Sprite(RESTRICTION_SPRITE_RESOURCE_ID);
    // The description already contains the title, so the card shows both through its one text.
    data.useDescription = true;
    return data;
}

std::string ModifierUIDataFactory::GetAffectedCardTypeText(const ModifierGroup& modifiers) {
    _affectedGadgets.clear();
    // Null entries are skipped, and one modifier may add several entries or none.
    for (const auto& modifier : modifiers)
        if (modifier) ModifierEntry(*modifier, _affectedGadgets);
    return JoinWithAnd(_affectedGadgets);
}

void ModifierUIDataFactory::ModifierEntry(const Modifier& modifier,
                                          std::vector<std::string>& entries) {
    const std::string& value = modifier.RestrictionValue();
    switch (modifier.Type()) {
        case AffectedEquipmentType::Category:
            // The tag keeps its case as the sprite's name, while the translation key is built from
            // its upper-case form.
            entries.push_back(TagEntry(value, Localize::Translate(CATEGORY_KEY +
                                                                  engine::ToUpper(value))));
            break;
        case AffectedEquipmentType::Rarity: {
            const ComparisonOperation operation = modifier.Operation();
            EquipmentManager* gadgets = Gadgets();
            // An upper bound is spelled out as one entry per rarity, so these end up joined by
            // "and" like separate modifiers. Without an equipment manager nothing is added.
            if (operation == ComparisonOperation::Inferior ||
                operation == ComparisonOperation::InferiorOrEqual) {
                if (!gadgets) break;
                for (const EquipmentRaritySpecs* rarity :
                     gadgets->GetEquipmentRaritiesFromOperation(operation, Lower(value)))
                    if (rarity) entries.push_back(ColouredRarity(*rarity, rarity->Name()));
                break;
            }
            const EquipmentRaritySpecs* rarity =
                gadgets ? gadgets->GetEquipmentRaritiesFromString(Lower(value)) : nullptr;
            // When the rarity cannot be looked up, the raw value is translated as a term, so the
            // card still has some text.
            const std::string name =
                rarity ? ColouredRarity(*rarity, rarity->Name()) : Localize::Translate(value);
            entries.push_back(operation == ComparisonOperation::Equal
                                  ? name
                                  : Localize::TranslateSingleXParam(AT_LEAST_X_LOCALIZED_KEY, name));
            break;
        }
        case AffectedEquipmentType::Any:
            entries.push_back(AnyText());
            break;
        case AffectedEquipmentType::GadgetLevel: {
            // Matches a marker such as {[X]}, so "Level {[X]}+" with the value 5 becomes "Level
            // 5+". The lazy match ends at the nearest closing mark, which keeps two markers in one
            // text apart. Being static, the pattern is compiled once.
            static const std::regex placeholder(R"(\{\[(.+?)\]\})");
            entries.push_back(std::regex_replace(AtLeastLevelText(), placeholder, value));
            break;
        }
    }
}

std::string ModifierUIDataFactory::GetAffectedCardTypeText(const RestrictionList& restrictions) {
    // One slot for each kind fixes the order as tag, rarity, level, whatever the order of the
    // list. A later restriction of the same kind replaces the earlier one.
    enum Slot { TagSlot, RaritySlot, LevelSlot, SlotCount };
    std::array<std::optional<std::string>, SlotCount> slots;
    for (const auto& restriction : restrictions) {
        // `dynamic_cast` of a null entry gives null in each branch, so null restrictions and other
        // kinds are passed over.
        if (const auto* tag = dynamic_cast<const TagRestriction*>(restriction.get())) {
            slots[TagSlot] = TagEntry(tag->Tag(), tag->LocalizedRestrictionValue());
        } else if (const auto* rarity = dynamic_cast<const RarityRestriction*>(restriction.get())) {
            std::vector<std::string> names;
            const EquipmentRaritySpecs* own = rarity->Rarity();
            // Rarities are ranked by starting level. With levels 1, 4 and 7 and a bound at 4,
            // SuperiorOrEqual lists 4 and 7, Superior only 7, and Inferior only 1. The 0 used
            // without a rarity is not compared, because each bound tests `own` first.
            const int32_t start = own ? own->StartingLevel() : 0;
            for (const auto& candidate : EquipmentRaritySpecs::AllRarity()) {
                if (!candidate) continue;
                bool listed = false;
                switch (rarity->Operation()) {
                    case ComparisonOperation::SuperiorOrEqual:
                        listed = own && candidate->StartingLevel() >= start;
                        break;
                    case ComparisonOperation::InferiorOrEqual:
                        listed = own && candidate->StartingLevel() <= start;
                        break;
                    // A strict bound names the rarities beyond it, as the lobby's card does:
                    // listing none would leave the card saying nothing of what may race.
                    case ComparisonOperation::Superior:
                        listed = own && candidate->StartingLevel() > start;
                        break;
                    case ComparisonOperation::Inferior:
                        listed = own && candidate->StartingLevel() < start;
                        break;
                    case ComparisonOperation::Equal:
                        // Compares identity, not level, so a different rarity with the same
                        // starting level is not listed.
                        listed = candidate.Get() == own;
                        break;
                    default:
                        break;
                }
                if (listed) names.push_back(ColouredRarity(*candidate, RarityTerm(*candidate)));
            }
            std::string joined;
            // Rarities are separated by commas here, so that "and" only stands between the slots.
            for (size_t i = 0; i < names.size(); ++i) joined += (i ? ", " : "") + names[i];
            slots[RaritySlot] = joined;
        } else if (dynamic_cast<const GadgetLevelRestriction*>(restriction.get())) {
            slots[LevelSlot] = restriction->LocalizedRestrictionValue();
        }
    }
    _affectedGadgets.clear();
    // A slot that came out empty still takes its place between the "and"s.
    for (auto& slot : slots)
        if (slot) _affectedGadgets.push_back(*slot);
    return JoinWithAnd(_affectedGadgets);
}

std::string ModifierUIDataFactory::TagEntry(const std::string& tag,
                                            const std::string& text) const {
    // TextMesh Pro markup: the tag's icon from the sprite sheet, kept white, followed by the text
    // in the highlight colour.
    return "<sprite=\"TMP_SpriteSheet_Tags\" name=\"" + tag + "\", color=#FFFFFF><color=" +
           _highlightColor + ">" + text + "</color>";
}

std::string ModifierUIDataFactory::Sprite(const std::string& resourceId) const {
    if (!_resourceAssetCenter || resourceId.empty()) return {};
    ResourceAssetCenter::SpritePtr sprite = nullptr;
    // The result of the call is not needed, since `sprite` starts as null and is tested below. The
    // card receives the sprite's name, not the sprite.
    _resourceAssetCenter->TryGetSpriteByResourceId(resourceId, sprite);
    return sprite ? sprite->name : std::string();
}

std::string ModifierUIDataFactory::JoinWithAnd(const std::vector<std::string>& entries) {
    std::string joined;
    // The entries A, B and C become "A and B and C"; no entries give an empty string.
    for (size_t i = 0; i < entries.size(); ++i) joined += (i ? AndText() : "") + entries[i];
    return joined;
}

EquipmentManager* ModifierUIDataFactory::Gadgets() { return EquipmentManager::Instance(); }

const std::string& ModifierUIDataFactory::AnyText() {
    return Cached(_anyText, [] { return Localize::Translate(ANY_MODIFIER_LOCALIZED_KEY); });
}

const std::string& ModifierUIDataFactory::AffectedGadgetsText() {
    return Cached(_affectedGadgetsText,
                  [] { return Localize::Translate(AFFECTED_GADGETS_KEY) + " "; });
}

const std::string& ModifierUIDataFactory::AndText() {
    return Cached(_andText, [] {
        std::string word = Localize::Translate(AND_KEY);
        // Spaces in the translation are removed before one is added on each side, so the spacing
        // is the same however the term was written.
        std::erase(word, ' ');
        return " " + word + " ";
    });
}

const std::string& ModifierUIDataFactory::AtLeastLevelText() {
    return Cached(_atLeastLevelText, [] { return Localize::Translate(MODIFIER_AT_LEAST_LEVEL); });
}

const std::string& ModifierUIDataFactory::RestrictionTitleText() {
    return Cached(_restrictionTitleText, [] { return Localize::Translate(RESTRICTION_KEY); });
}

const std::string& ModifierUIDataFactory::OnlyText() {
    return Cached(_onlyText, [] { return Localize::Translate(MODIFIER_ONLY_KEY) + " "; });
}

}  // namespace game::events
