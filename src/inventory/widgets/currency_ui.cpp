/*
 * Shows one linked currency in a set of labels and an icon, each of which may be absent. Start
 * subscribes to the currency's two events: a value change leads to a full redraw, while a visual
 * change puts a given amount on the value label ahead of the real one. Update then polls the real
 * value, but holds off for a while after such an override, so the two paths share the last shown
 * amount and the time of the last override.
 */
#include "inventory/widgets/currency_ui.h"

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"

namespace game {

void CurrencyUI::Start() {
    CurrencyManager* manager = CurrencyManager::Instance();
    // The events are hooked up only when both the currency and the manager exist, and _listening
    // records that, so OnDestroy removes nothing that was never added. The labels are filled in
    // either way.
    if (linkedCurrency && manager) {
        linkedCurrency->OnValueChanged().Add(this, &CurrencyUI::UpdateUI);
        linkedCurrency->OnCurrencyVisualValueChanged().Add(this,
                                                           &CurrencyUI::UpdateCurrencyVisually);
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
    // Unscaled time keeps the hold independent of the game's time scale. Before the delay has
    // passed, polling would overwrite the amount set by UpdateCurrencyVisually with the real one.
    if (engine::Clock::UnscaledTime() - _lastOverrideTextTime >
        DELAY_BEFORE_RE_UPDATING_AFTER_VISUAL_UPDATE)
        LightUpdateUI();
}

void CurrencyUI::UpdateUI() { Refresh(true); }

void CurrencyUI::LightUpdateUI() { Refresh(false); }

void CurrencyUI::UpdateCurrencyVisually(int32_t amount) {
    if (!currencyValueText) return;
    TryUpdateCurrencyUI(amount);
    _lastOverrideTextTime = engine::Clock::UnscaledTime();
}

void CurrencyUI::TryUpdateCurrencyUI(int32_t amount) {
    // Update can get here each frame once the hold is over, so an unchanged amount returns before
    // any string is built. With 50 on the label, 50 again does nothing and 60 rewrites it.
    if (amount == _lastCurrencyValue || !currencyValueText) return;
    _lastCurrencyValue = amount;
    currencyValueText->SetText(std::to_string(amount));
}

void CurrencyUI::Refresh(bool full) {
    if (Currency* currency = linkedCurrency.Get()) {
        // An empty icon leaves the current sprite in place.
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
    // TODO(gamedata): show the shop buttons when the plus button's unlock condition holds;
    // without a condition they stay hidden.
    for (const auto& button : shopButtons) {
        if (button) button->SetActive(false);
    }
}

REGISTER_TYPE(CurrencyUI, engine::Behaviour) {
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
}

}  // namespace game
