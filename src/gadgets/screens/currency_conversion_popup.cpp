/*
 * Fills the popup's texts and images from the parameter it is opened with. OnOpen copies the
 * parameter's values into the widgets, and the registration at the end makes those same widget
 * references known to the type registry by name.
 */
#include "gadgets/screens/currency_conversion_popup.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "inventory/currencies/temporary_currency_manager.h"

namespace game {

void CurrencyConversionPopup::OnOpen(const uiflow::Payload& payload) {
    const auto* param = payload.TryAs<CurrencyConversionPopupOpenParam>();
    // A payload of another type ends the method before any widget is touched, so the popup keeps
    // the content it had.
    if (!param) return;
    // Each widget reference is tested on its own, so a popup that lacks one of them still gets the
    // others filled.
    if (engine::ui::Text* text = titleText.Get()) text->SetText(param->titleText);
    if (engine::ui::Text* text = descriptionText.Get()) text->SetText(param->descriptionText);
    if (engine::ui::Image* image = crossedCurrencyImage.Get())
        image->SetSprite(param->crossedCurrencySprite);
    if (engine::ui::Image* image = currencyImage.Get()) image->SetSprite(param->currencySprite);
    if (engine::ui::Text* text = currencyQuantityLabel.Get())
        text->SetText("x" + param->currencyQuantity);
    if (engine::ui::Image* image = convertedImage.Get()) image->SetSprite(param->convertedSprite);
    if (engine::ui::Text* text = convertedQuantityLabel.Get())
        text->SetText("x" + param->convertedQuantity);
}

REGISTER_TYPE(CurrencyConversionPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.CurrencyConversionPopup");
    // Each string is the name the registry knows a member by, so a new widget needs its own entry
    // here as well as a line in OnOpen.
    type.Field("titleText", &CurrencyConversionPopup::titleText);
    type.Field("descriptionText", &CurrencyConversionPopup::descriptionText);
    type.Field("currencyQuantityLabel", &CurrencyConversionPopup::currencyQuantityLabel);
    type.Field("convertedQuantityLabel", &CurrencyConversionPopup::convertedQuantityLabel);
    type.Field("crossedCurrencyImage", &CurrencyConversionPopup::crossedCurrencyImage);
    type.Field("currencyImage", &CurrencyConversionPopup::currencyImage);
    type.Field("convertedImage", &CurrencyConversionPopup::convertedImage);
}

}  // namespace game
