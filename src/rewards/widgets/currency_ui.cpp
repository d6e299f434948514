/*
 * Keeps one currency's icon, amount, names and shop buttons in step with the linked currency.
 * Start subscribes to that currency's two events, and OnDestroy removes the same two handlers.
 * Both refresh paths meet in Refresh: the full one also rewrites the icon, base value and names,
 * while the light one, run from Update, touches the amount and the shop buttons. An amount shown
 * by an animation passes through UpdateCurrencyVisually, which stamps the time so that Update
 * leaves the label alone for a while. Amounts are written through TryUpdateCurrencyUI, which skips
 * a repeat of the last one.
 */
#include "rewards/widgets/currency_ui.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "rewards/widgets/currency_layout_widgets.h"

namespace game {

void CurrencyUI::Start() {
    CurrencyManager* manager = CurrencyManager::Instance();
    if (linkedCurrency && manager) {
        linkedCurrency->OnValueChanged().Add(this, &CurrencyUI::UpdateUI);
        linkedCurrency->OnCurrencyVisualValueChanged().Add(this,
                                                           &CurrencyUI::UpdateCurrencyVisually);
        // Set only once both handlers are added, so OnDestroy removes them only when Start got
        // this far.
        _listening = true;
        manager->RegisterCurrencyUI(*this);
    }
    UpdateUI();
}

void CurrencyUI::OnEnable() { UpdateUI(); }

void CurrencyUI::OnDestroy() {
    if (!_listening || !linkedCurrency) return;
    linkedCurrency->OnValueChanged().Remove(this, &CurrencyUI::UpdateUI);
    linkedCurrency->OnCurrencyVisualValueChanged().Remove(this,
                                                          &CurrencyUI::UpdateCurrencyVisually);
    _listening = false;
}

void CurrencyUI::Update() {
    // Unscaled time keeps this hold independent of the game's time scale. An amount shown at 10.0
    // s stays until just after 12.0 s; the initial stamp of -1000 lets the first frame refresh at
    // once.
    if (engine::Clock::UnscaledTime() - _lastOverrideTextTime >
        DELAY_BEFORE_RE_UPDATING_AFTER_VISUAL_UPDATE)
        LightUpdateUI();
}

// The hold in Update does not apply here: a changed value or a re-enabled object writes the real
// amount immediately.
void CurrencyUI::UpdateUI() { Refresh(true); }

void CurrencyUI::LightUpdateUI() { Refresh(false); }

void CurrencyUI::UpdateCurrencyVisually(int32_t amount) {
    if (!currencyValueText) return;
    TryUpdateCurrencyUI(amount);
    _lastOverrideTextTime = engine::Clock::UnscaledTime();
}

void CurrencyUI::TryUpdateCurrencyUI(int32_t amount) {
    if (amount == _lastCurrencyValue || !currencyValueText) return;
    _lastCurrencyValue = amount;
    // Written over the label's own text: a climbing counter allocates nothing for its digits.
    char digits[16];
    // to_chars adds no terminator, so the view's length comes from the returned end pointer. An
    // int32_t needs at most 11 characters with its sign, so the conversion fits.
    const auto written = std::to_chars(digits, digits + sizeof digits, amount);
    currencyValueText->AssignText(std::string_view(digits, size_t(written.ptr - digits)));
}

void CurrencyUI::Refresh(bool full) {
    if (Currency* currency = linkedCurrency.Get()) {
        if (full && currencyImage && !currency->currencyIcon.empty())
            currencyImage->SetSprite(currency->currencyIcon);
        if (currencyValueText) TryUpdateCurrencyUI(currency->CurrentValue());
        if (full) {
            if (currencyBaseValueText)
                currencyBaseValueText->SetText(std::to_string(currency->baseValue));
            if (currencyNameText) currencyNameText->SetText(currency->CurrencyLocalizedName());
            if (currencyShortNameText)
                currencyShortNameText->SetText(currency->CurrencyLocalizedShortName());
        }
    }
    // Evaluated on light passes too, and even without a currency, so an unlock during play shows
    // the buttons without a full refresh.
    const bool unlocked = plusButtonUnlockCondition && plusButtonUnlockCondition->IsUnlocked();
    for (const auto& button : shopButtons) {
        if (button) button->SetActive(unlocked);
    }
}

REGISTER_TYPE(CurrencyUI, ACurrencyCounter) {
    type.FullName("Game.CurrencyUI");
    type.Field("linkedCurrency", &CurrencyUI::linkedCurrency);
    type.Field("currencyImage", &CurrencyUI::currencyImage, engine::FieldFlags::Optional);
    type.Field("currencyValueText", &CurrencyUI::currencyValueText, engine::FieldFlags::Optional);
    type.Field("currencyBaseValueText", &CurrencyUI::currencyBaseValueText,
               engine::FieldFlags::Optional);
    type.Field("currencyNameText", &CurrencyUI::currencyNameText, engine::FieldFlags::Optional);
    type.Field("currencyShortNameText", &CurrencyUI::currencyShortNameText,
               engine::FieldFlags::Optional);
    type.Field("shopButtons", &CurrencyUI::shopButtons, engine::FieldFlags::Optional);
    type.Field("plusButtonUnlockCondition", &CurrencyUI::plusButtonUnlockCondition,
               engine::FieldFlags::Optional);
    type.Field("mainContainer", &CurrencyUI::mainContainer, engine::FieldFlags::Optional);
    type.Field("currencyQuickBumperUi", &CurrencyUI::currencyQuickBumperUi,
               engine::FieldFlags::Optional);
}

void CurrencyUI::Awake() {
    // The icon's own bumper, when none is named.
    if (currencyQuickBumperUi || !currencyImage) return;
    if (auto* bumper = currencyImage->GetSceneObject().GetComponent<QuickBumperUi>())
        currencyQuickBumperUi = engine::Ref<QuickBumperUi>(bumper);
}

}  // namespace game
