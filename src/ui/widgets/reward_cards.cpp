/*
 * Fills small reward widgets: a currency card, a perma-boost card, a terrain reward and a line
 * with the next trophy threshold. Callers push data in through setters, except for the threshold
 * line, which reads its currency when it is enabled. The currency card keeps state between calls:
 * Start maps currencies to labels, SetCurrency picks a label from that map, and WonValueLabel
 * writes to the label picked last, so the currency has to be set before the amount.
 */
#include "ui/widgets/reward_cards.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "core/resources/resource_asset_center.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "inventory/currencies/currency.h"
#include "core/terrain/terrain_type.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game::ui {
namespace {

// Switches the label's whole scene object rather than its text, and skips an unset reference.
void Show(const engine::Ref<engine::ui::Text>& label, bool shown) {
    if (label) label->GetSceneObject().SetActive(shown);
}

// The ratio is a fraction: 0.125 becomes 12.5 and gives "13%", while -0.125 gives "-13%".
std::string Percent(float ratio) {
    // Whole per cent, halves away from zero, as "{0:0}%" formats.
    return fmt::format("{}%", static_cast<long>(std::round(ratio * 100)));
}

}  // namespace

// ---- CurrencyCardUi -------------------------------------------------------------------------

void CurrencyCardUi::Awake() { _wonValueLabel = _defaultNumberText; }

// SetCurrency belongs after this: until then the map is empty, and Start itself puts the default
// label back.
void CurrencyCardUi::Start() {
    _labelByCurrency.clear();
    for (const CorrespondingCurrencyCustomText& entry : _customLabelForCurrency) {
        // The label of an entry without a currency stays out of the map, so the loop below does
        // not hide it; HideAllCurrencyLabels walks the raw list and does.
        if (!entry.currency) continue;
        // emplace refuses a key that is already there, so a duplicate currency throws before any
        // label is shown or hidden.
        if (!_labelByCurrency.emplace(entry.currency.Get(), entry.linkedLabel).second)
            throw std::logic_error("a currency is listed twice for its own label");
    }
    for (const auto& [currency, label] : _labelByCurrency) Show(label, false);
    // Shown after the others are hidden, so it stays visible even if an entry links to this same
    // text.
    Show(_defaultNumberText, true);
    _wonValueLabel = _defaultNumberText;
}

void CurrencyCardUi::HideAllCurrencyLabels() {
    for (const CorrespondingCurrencyCustomText& entry : _customLabelForCurrency)
        Show(entry.linkedLabel, false);
    Show(_defaultNumberText, false);
}

void CurrencyCardUi::SetCurrency(Currency& currency) {
    // Hiding everything first leaves at most one value label visible, whichever currency the card
    // showed before.
    HideAllCurrencyLabels();
    const auto own = _labelByCurrency.find(&currency);
    // A currency whose entry has no label falls back to the default, just like one without an
    // entry.
    _wonValueLabel =
        own != _labelByCurrency.end() && own->second ? own->second : _defaultNumberText;
    Show(_wonValueLabel, true);
    // An empty theme name skips the applier, which keeps the theme it already has.
    if (_graphicUIThemeApplier && !currency.graphicUiTheme.empty())
        _graphicUIThemeApplier->ApplyTheme(
            uiflow::GraphicUIThemeManager::GetThemeFromName(currency.graphicUiTheme));
    if (_currencyImage) _currencyImage->SetSprite(currency.rewardIcon);
    if (currencyNameLabel) currencyNameLabel->SetText(currency.CurrencyLocalizedName());
}

void CurrencyCardUi::WonValueLabel(int value) {
    const std::string text =
        fmt::format("{}{}", uiflow::LocalizationConstants::REWARD_SYMBOL, value);
    // The return keeps the amount out of the other labels; the loop below is reached only when no
    // label is picked, for instance when the currency has none and the default is unset.
    if (_wonValueLabel) {
        _wonValueLabel->SetText(text);
        return;
    }
    for (const CorrespondingCurrencyCustomText& entry : _customLabelForCurrency)
        if (entry.linkedLabel) entry.linkedLabel->SetText(text);
    if (_defaultNumberText) _defaultNumberText->SetText(text);
}

// ---- PermaBoostInfoUi -----------------------------------------------------------------------

void PermaBoostInfoUi::SetPermaBoost(const deterministic::PermaBoostItemData& item) {
    if (nameText) nameText->SetText(item.LocaName());
    if (descriptionText) descriptionText->SetText(item.LocaDesc());
    if (permaBoostIcon && resourceAssetCenter) {
        // An id without a sprite keeps the icon already shown.
        if (const auto* sprite = resourceAssetCenter->GetSpriteByResourceId(item.ItemID()))
            permaBoostIcon->SetSprite(sprite->name);
    }
    // Only a leveled item carries a level and speed figures; for other items the cast gives null
    // and the three texts below keep their content.
    const auto* leveled = dynamic_cast<const deterministic::PermaBoostLeveledItemData*>(&item);
    if (!leveled) return;
    const int level = leveled->CurrentLevel();
    if (levelText) levelText->SetText(fmt::format("{}", level));
    // Reads the stat one level below the item's, clamped at 0: level 3 reads 2, and level 0 reads
    // 0 instead of -1. The next text takes the item's own ratio.
    if (currentSpeedBonusText)
        currentSpeedBonusText->SetText(Percent(
            leveled->GetStatAt(deterministic::StatType::SPEED_BOOST, std::max(level - 1, 0))));
    if (nextSpeedBonusText) nextSpeedBonusText->SetText(Percent(leveled->SpeedBoostRatio()));
}

// ---- EndGameReward and NextLevelText --------------------------------------------------------

void EndGameReward::SetReward(int value, const TerrainType& terrain) {
    if (rewardImage) {
        rewardImage->SetSprite(terrain.token);
        rewardImage->SetColor(terrain.color);
    }
    if (rewardValue) {
        rewardValue->SetText(fmt::format("{}", value));
        rewardValue->SetColor(terrain.color);
    }
}

void EndGameReward::SetAnimatorState(int state) {
    if (animator) animator->SetInteger("BonusReward", state);
}

// Integer division drops to the multiple at or below the count, then one step is added, so the
// result is always above the count: 120 gives 150, 150 gives 200, 199 gives 200 and 200 gives 300.
int NextLevelText::NextThreshold(int trophies) {
    const int step = trophies < 200 ? 50 : 100;
    return trophies / step * step + step;
}

void NextLevelText::OnEnable() {
    if (!trophies || !nextLevelText) return;
    nextLevelText->SetText(
        fmt::format("{} {}", textPrefix, NextThreshold(trophies->CurrentValue())));
}

// Registered separately because the card's _customLabelForCurrency list holds these entries.
// Either reference may be unset, hence the checks in Start, SetCurrency and Show.
REGISTER_TYPE(CurrencyCardUi::CorrespondingCurrencyCustomText) {
    using C = CurrencyCardUi::CorrespondingCurrencyCustomText;
    type.FullName("Game.Ui.CurrencyCardUi.CorrespondingCurrencyCustomText");
    type.Field("currency", &C::currency, engine::Optional);
    type.Field("linkedLabel", &C::linkedLabel, engine::Optional);
}

REGISTER_TYPE(CurrencyCardUi, engine::Behaviour) {
    type.Field("currencyNameLabel", &CurrencyCardUi::currencyNameLabel, engine::Optional);
    type.Field("_defaultNumberText", &CurrencyCardUi::_defaultNumberText, engine::Optional);
    type.Field("_customLabelForCurrency", &CurrencyCardUi::_customLabelForCurrency);
    type.Field("_currencyImage", &CurrencyCardUi::_currencyImage, engine::Optional);
    type.Field("_graphicUIThemeApplier", &CurrencyCardUi::_graphicUIThemeApplier, engine::Optional);
}

REGISTER_TYPE(PermaBoostInfoUi, engine::Behaviour) {
    using P = PermaBoostInfoUi;
    type.Field("nameText", &P::nameText, engine::Optional);
    type.Field("descriptionText", &P::descriptionText, engine::Optional);
    type.Field("levelText", &P::levelText, engine::Optional);
    type.Field("currentSpeedBonusText", &P::currentSpeedBonusText, engine::Optional);
    type.Field("nextSpeedBonusText", &P::nextSpeedBonusText, engine::Optional);
    type.Field("permaBoostIcon", &P::permaBoostIcon, engine::Optional);
    type.Field("resourceAssetCenter", &P::resourceAssetCenter, engine::Optional);
}

// The optional references match the null checks in SetReward and SetAnimatorState, so a widget may
// leave out its animator, text or image.
REGISTER_TYPE(EndGameReward, engine::Behaviour) {
    type.Field("animator", &EndGameReward::animator, engine::Optional);
    type.Field("rewardValue", &EndGameReward::rewardValue, engine::Optional);
    type.Field("rewardImage", &EndGameReward::rewardImage, engine::Optional);
}

// If either reference is unset, OnEnable leaves the text as it was.
REGISTER_TYPE(NextLevelText, engine::Behaviour) {
    type.Field("trophies", &NextLevelText::trophies, engine::Optional);
    type.Field("nextLevelText", &NextLevelText::nextLevelText, engine::Optional);
    type.Field("textPrefix", &NextLevelText::textPrefix);
}

}  // namespace game::ui
