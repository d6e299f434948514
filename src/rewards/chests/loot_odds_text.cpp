/*
 * Builds the localized texts that tell players their odds, and fills the screens that show them.
 * LegalChestInfoUI serves chests and wheels: OnOpen picks a Set by the payload's type, Set fills
 * one of two sections and hides the other. A chest's text is parsed from the lines of its LEGAL
 * string, while a wheel's is computed from the shares of its elements. ChestInfoPopup is separate
 * and shows one rarity beside a fixed table of chances. The helpers at the top cut and patch the
 * strings.
 */
#include "rewards/chests/loot_odds_text.h"

#include <map>

#include "engine/assets/resources.h"
#include "engine/base/numeric.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"
#include "engine/text/utf.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/resources/item_model_localization_center.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_manager.h"
#include "rewards/wheel/random_wheel.h"
#include "ui/flow/localization/localize.h"

namespace game::rewards {
namespace {

using uiflow::Localize;

// Returns views into `text`, so the source must outlive the parts. Empty parts are kept, and empty
// text gives one empty part: callers can read parts[0] without a check, but must check the size
// before parts[1].
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Without this return, blank text would send npos into the arithmetic below.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string ReplaceAll(std::string text, std::string_view part, std::string_view replacement) {
    // The search resumes after the inserted text, so a replacement that holds `part` is not
    // replaced again. `part` must not be empty, since an empty one matches at every position and
    // the loop would not end.
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + replacement.size()))
        text.replace(at, part.size(), replacement);
    return text;
}

std::string Lower(std::string_view text) { return engine::ToLower(text); }

/// The text with its first character in upper case, however many bytes it takes.
std::string UpperFirst(std::string_view text) {
    if (text.empty()) return {};
    size_t end = 0;
    // Moves `end` past one whole code point, so the cut below can't split a multi-byte character.
    engine::NextCodePoint(text, end);
    return engine::ToUpper(text.substr(0, end)) + std::string(text.substr(end));
}

// Does nothing for an unset reference, which lets the setters below pass optional objects
// directly.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

gamedata::ItemModelLocalizationCenter* Names() {
    return engine::Resources::Load<gamedata::ItemModelLocalizationCenter>(
        "Game/ItemModelLocalizationCenter");
}

}  // namespace

void LegalChestInfoUI::OnOpen(const uiflow::Payload& payload) {
    // A payload of neither type, or a wheel payload without its wheel, leaves the screen's content
    // as it was.
    if (const auto* chest = payload.TryAs<ChestOpenParam>()) {
        Set(chest->chestData);
    } else if (const auto* wheel = payload.TryAs<WheelOpenParam>(); wheel && wheel->randomWheel) {
        Set(*wheel->randomWheel, wheel->title);
    }
}

void LegalChestInfoUI::Set(const gamedata::ChestData& chestData) {
    const std::string& chestId = chestData.SerializedChest.ChestId();
    if (_chestLootInfoUI.title)
        _chestLootInfoUI.title->SetText(ChestAssetsCenter::GetChestNameById(chestId));
    // The vanity chest has its own object and picture. The common picture and its effects are
    // hidden for it and shown again for others, because the same screen may be filled several
    // times.
    const bool vanity = chestId == "chest_vanitychest";
    Show(vanityChest, vanity);
    if (_chestLootInfoUI.image) _chestLootInfoUI.image->GetSceneObject().SetActive(!vanity);
    Show(chestFX, !vanity);
    // Only the picture left visible above gets the sprite.
    const engine::Ref<engine::ui::Image>& image =
        vanity ? vanityChestImage : _chestLootInfoUI.image;
    if (image) image->SetSprite(ChestAssetsCenter::GetChestSpriteById(chestId));
    if (_chestLootInfoUI.description)
        _chestLootInfoUI.description->SetText(
            GenerateLocalizedLegalDescription(chestData.SerializedChest));
    // Both roots are set on each fill, so a screen that last showed a wheel drops it here.
    Show(_chestLootInfoUI.lootUIRoot, true);
    Show(_wheelLootInfoUI.lootUIRoot, false);
}

void LegalChestInfoUI::Set(const RandomWheel& wheel, const std::string& title) {
    if (_wheelLootInfoUI.title) _wheelLootInfoUI.title->SetText(title);
    if (_wheelLootInfoUI.description)
        _wheelLootInfoUI.description->SetText(GenerateLocalizedLegalWheelDescription(wheel));
    Show(_wheelLootInfoUI.lootUIRoot, true);
    Show(_chestLootInfoUI.lootUIRoot, false);
}

std::string LegalChestInfoUI::GenerateLocalizedLegalDescription(
    const gamedata::SerializedChest& chest) {
    // Here LEGAL is itself one localization key, not a list of odds, so it is translated whole and
    // keeps its letter case.
    if (chest.LEGAL == CHEST_INFO_DESC_TUTO_BAG_KEY) return Localize::Translate(chest.LEGAL);
    const std::string name = Lower(ChestAssetsCenter::GetChestNameById(chest.ChestId()));
    std::string text = Localize::TranslateSingleXParam(CHEST_INFO_DESC_KEY, name) + "\n";
    // Each line brings its own leading break, which after the header's break leaves one blank
    // line. Trim matters for the commas: a trailing space would give Split an extra empty word,
    // and the last share would then be followed by ", ".
    for (std::string_view line : Split(chest.LEGAL, LINE_SEPARATOR))
        text += "\n" + Lower(GetLegalDescContent(Trim(line)));
    return text;
}

// Reads a line word by word: the first word is the intro, a word with '%' is a share, and another
// word becomes the label of the shares after it. The label stays until replaced, so an intro, one
// label and two shares give "- intro label A: 25%, label B: 75%".
std::string LegalChestInfoUI::GetLegalDescContent(std::string_view line) {
    const std::vector<std::string_view> words = Split(line, ' ');
    std::string intro;
    std::string entries;
    std::string label;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // Doubled spaces in the table yield empty words, which carry nothing.
        if (word.empty()) continue;
        if (i == 0) {
            intro = GetIntroText(word);
        } else if (word.find('%') != std::string_view::npos) {
            // A share written alone ("LEGAL_COINS_100:25%") has no label to set apart.
            if (!label.empty()) entries += label + " ";
            entries += HandleRewardAndPercent(word);
            if (i + 1 < words.size()) entries += ", ";
        } else {
            label = Localize::Translate(word);
        }
    }
    return "- " + intro + " " + entries;
}

std::string LegalChestInfoUI::GetIntroText(std::string_view word) {
    // Searched for inside the word rather than compared, since the word also carries its count
    // after the separator.
    if (word.find(NB_DRAW_KEY) != std::string_view::npos) {
        const auto parts = Split(word, PARAMETER_SEPARATOR);
        // A word without its count shows no count rather than reading past its end.
        const std::string count = parts.size() > 1 ? std::string(parts[1]) : std::string();
        const std::string translation = Localize::Translate(parts[0]);
        // The form is chosen before the count is filled in: "1" takes the singular, while "3" or a
        // missing count takes the other form.
        const std::string form = Localize::CountForm(translation, count == "1");
        return ReplaceAll(form, "{[DRAW_COUNT]}", count);
    }
    if (word.find(ADDITIONAL_DRAW_KEY) != std::string_view::npos) return Localize::Translate(word);
    return {};
}

// The percent sign comes with the word, so a reward with "25%" gives its translated name, then ":
// 25%".
std::string LegalChestInfoUI::HandleRewardAndPercent(std::string_view word) {
    const auto parts = Split(word, PARAMETER_SEPARATOR);
    const std::string percent = parts.size() > 1 ? std::string(parts[1]) : std::string();
    return Localize::Translate(parts[0]) + ": " + percent;
}

std::string LegalChestInfoUI::FormatShare(float share) {
    // Takes a fraction and returns a number without its sign, which the wheel text adds: 0.12346
    // becomes 12.35.
    return engine::FormatFloat(engine::RoundHalfToEven(share * 100.0f, 2));
}

std::string LegalChestInfoUI::GenerateLocalizedLegalWheelDescription(const RandomWheel& wheel) {
    std::string text = Localize::Translate(WHEEL_INTRO_KEY) + "\n";
    // The groups below keep pointers to these entries, so this container must stay alive and
    // unchanged until the text is built.
    const auto shares = wheel.GetAvailableUniqueElementsPercentWeight(true);
    // Groups by kind of reward, in order of first appearance.
    std::vector<
        std::pair<std::string, std::vector<const RandomWheel::RandomWheelElementPercentage*>>>
        groups;
    for (const auto& [id, share] : shares) {
        // Elements without a resource share the empty kind and so form one group.
        const std::string kind =
            share.InventoryResource ? std::string(share.InventoryResource->TypeName()) : "";
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return entry.first == kind; });
        // Inserting may move the groups and invalidate iterators, so `group` is taken anew from
        // the result.
        if (group == groups.end()) group = groups.insert(groups.end(), {kind, {}});
        group->second.push_back(&share);
    }
    gamedata::ItemModelLocalizationCenter* names = Names();
    CurrencyManager* currencies = CurrencyManager::Instance();
    for (const auto& [kind, entries] : groups) {
        // A group is created only to receive an entry at once, so front() exists; its resource may
        // still be null.
        const IInventoryResource* first = entries.front()->InventoryResource.get();
        text += "- " + UpperFirst(names ? names->GetLocalizedItemTypeName(first) : kind) + ": ";
        // A currency alone in its group would repeat the group's title as its name, so only its
        // percentage follows the title. Without a currency manager no group is treated this way.
        const bool lonelyCurrency =
            entries.size() == 1 && first && currencies && currencies->IsCurrencyType(*first);
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string percent = FormatShare(entries[i]->Percentage);
            if (lonelyCurrency) {
                text += percent + "%";
                continue;
            }
            if (i > 0) text += ", ";
            const IInventoryResource* resource = entries[i]->InventoryResource.get();
            // Falls back to the resource's id when there is no localization centre, and to an
            // empty name when there is no resource.
            const std::string name = names && resource ? names->GetLocalizedItemModelName(*resource)
                                                       : (resource ? resource->ResourceId() : "");
            text += name + " : " + percent + "%";
        }
        text += "\n";
    }
    return text;
}

void ChestInfoPopup::Open(int32_t rarityIndex) {
    // While the popup is open, another call changes nothing, even with a different index.
    if (_isOpen) return;
    _isOpen = true;
    // Rarities count from 1, so index 2 reads slot 1. Index 0 or below wraps to a huge value here,
    // and the range test below rejects it before any access.
    const size_t at = size_t(rarityIndex - 1);
    RewardRarity* rarity =
        rarityIndex >= 1 && at < _chestRarities.size() ? _chestRarities[at].Get() : nullptr;
    // Descriptions pair with rarities by position; the ones shown are those whose rarity is the
    // chosen object.
    for (size_t i = 0; i < _descriptions.size(); ++i) {
        const RewardRarity* own = i < _chestRarities.size() ? _chestRarities[i].Get() : nullptr;
        Show(_descriptions[i], own == rarity);
    }
    // Without a rarity the name is cleared, but the sprite keeps its last picture.
    if (_chestName) _chestName->SetText(rarity ? rarity->LocalizedDisplayName() : std::string());
    if (_chestSprite && rarity) _chestSprite->SetSprite(rarity->chestSprite);
    if (_lootChances) _lootChances->SetText(LootChancesText());
}

std::string ChestInfoPopup::GetPercentileFormat(float share) {
    // Unlike FormatShare, keeps two decimals and adds the sign itself: 0.5 gives "50.00 %".
    return engine::FormatFloat(share * 100.0f, "F2") + " %";
}

std::string ChestInfoPopup::LootChancesText() {
    static constexpr const char* RARITIES[4] = {"Common", "Rare", "Epic", "Legendary"};
    // LOOT_CHANCES is read as two runs of four in the order of RARITIES: 0 to 3 for a new gadget,
    // 4 to 7 for a duplicate. `last` drops the break after the final line.
    const auto block = [](size_t first, bool last) {
        std::string lines;
        for (size_t i = 0; i < 4; ++i) {
            lines += "- " + Localize::Translate(RARITIES[i]) + ": " +
                     GetPercentileFormat(LOOT_CHANCES[first + i]);
            if (!(last && i == 3)) lines += "\r\n";
        }
        return lines;
    };
    return Localize::Translate("NEW_GADGET") + "\r\n" + block(0, false) + "\n" +
           Localize::Translate("DUPLICATE_GADGET") + "\r\n" + block(4, true);
}

REGISTER_TYPE(LootInfoUI) {
    type.FullName("Game.Rewards.LootInfoUI");
    type.Field("lootUIRoot", &LootInfoUI::lootUIRoot);
    type.Field("image", &LootInfoUI::image, engine::Optional);
    type.Field("title", &LootInfoUI::title);
    type.Field("description", &LootInfoUI::description);
}

REGISTER_TYPE(LegalChestInfoUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Rewards.LegalChestInfoUI");
    type.Field("_chestLootInfoUI", &LegalChestInfoUI::_chestLootInfoUI);
    type.Field("_wheelLootInfoUI", &LegalChestInfoUI::_wheelLootInfoUI);
    // Set skips each of these three when it is null, so a screen without vanity art still shows
    // its texts.
    type.Field("vanityChest", &LegalChestInfoUI::vanityChest, engine::Optional);
    type.Field("vanityChestImage", &LegalChestInfoUI::vanityChestImage, engine::Optional);
    type.Field("chestFX", &LegalChestInfoUI::chestFX, engine::Optional);
}

REGISTER_TYPE(ChestInfoPopup, engine::Behaviour) {
    type.FullName("Game.Rewards.ChestInfoPopup");
    // The list's order matters: Open finds a rarity by its position, and _descriptions must follow
    // the same order.
    type.Field("_chestRarities", &ChestInfoPopup::_chestRarities);
    type.Field("_descriptions", &ChestInfoPopup::_descriptions, engine::Optional);
    type.Field("_chestName", &ChestInfoPopup::_chestName, engine::Optional);
    type.Field("_chestSprite", &ChestInfoPopup::_chestSprite, engine::Optional);
    type.Field("_lootChances", &ChestInfoPopup::_lootChances);
    type.Method("Open", &ChestInfoPopup::Open);
    type.Method("Close", &ChestInfoPopup::Close);
}

}  // namespace game::rewards
