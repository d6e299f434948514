/*
 * Turns what is left of an ended event's currency into another resource when the main page opens.
 * OnStart registers the listener, each opening runs CheckCurrencyAvailability over the currency
 * manager's temporary currencies, and a successful conversion is followed by a popup. The
 * conversion and the popup are separate steps, so the inventory is already changed when the popup
 * is built. A converted currency holds 0 and is passed over at the next opening.
 */
#include "inventory/currencies/temporary_currency_manager.h"

#include <cmath>

#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/terms.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/currencies/temporary_currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

void TemporaryCurrencyManager::OnStart() {
    SetIsStarted(true);
    CurrencyManager* currencies = CurrencyManager::Instance();
    // With no temporary currency, or no UI flow configs, nothing is listened to and _listening
    // stays false, which tells OnDestroy there is nothing to remove.
    if (!currencies || currencies->TemporaryCurrencies().empty()) return;
    if (!uiflow::UIFlowManager::ConfigsSet()) return;
    uiflow::UIFlowManager::AddListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
        uiflow::CallbackDelegate(this, &TemporaryCurrencyManager::OnMainPageOpen));
    _listening = true;
}

void TemporaryCurrencyManager::OnDestroy() {
    if (_listening && uiflow::UIFlowManager::ConfigsSet()) {
        // The delegate is built anew from the same object and method to match the one added in
        // OnStart.
        uiflow::UIFlowManager::RemoveListener(
            uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
            uiflow::CallbackDelegate(this, &TemporaryCurrencyManager::OnMainPageOpen));
    }
    _listening = false;
    AMonoManager::OnDestroy();
}

void TemporaryCurrencyManager::OnMainPageOpen(const uiflow::Payload&) {
    CheckCurrencyAvailability();
}

bool TemporaryCurrencyManager::TryApplyTemporaryCurrencyConversion(
    TemporaryCurrency& temporaryCurrency, int32_t& quantity, int32_t& convertedQuantity) {
    InventoryManager* inventory = InventoryManager::Instance();
    // Both amounts are written before any return, so they are set even when the result is false.
    quantity = inventory ? inventory->GetQuantity(temporaryCurrency.UserInventoryKey()) : 0;
    // Rounded in single precision before the ceiling, as the rate is stored.
    const float converted = temporaryCurrency.ConversionRate() * float(quantity);
    // A rate of 0.25 on 10 units gives 2.5, paid as 3.
    convertedQuantity = int32_t(std::ceil(converted));
    // Also covers a missing inventory, which reads as quantity 0, so the pointer can be used
    // below.
    if (quantity <= 0) return false;
    ResourcePtr item;
    // A throwing factory ends up in the same refusal as one that returns nothing, with its own
    // message logged first.
    try {
        item = InventoryResourceFactory::ResourceFromResourceId(
            temporaryCurrency.ConversionItemId(), convertedQuantity);
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Error("TemporaryCurrencyManager", error.what());
    }
    if (!item) {
        // A row naming no resource would take the currency and give nothing: keep it.
        pellwick::logging::ZemLog::Error(
            "TemporaryCurrencyManager",
            "The conversion item " + temporaryCurrency.ConversionItemId() + " names no resource");
        return false;
    }
    // The currency is emptied in the conversion's own write: a kill never converts it twice.
    inventory->SetQuantityWithNextWrite(temporaryCurrency.UserInventoryKey(), 0);
    // The grant's saving write carries the pending 0 along with the converted item.
    inventory->AddResourceToInventory(item, {}, {});
    // Asks for a save itself: a grant whose quantities are all 0, as with a rate of 0, makes no
    // saving write, and the emptied balance would otherwise wait.
    inventory->SetQuantity(temporaryCurrency.UserInventoryKey(), 0);
    return true;
}

bool TemporaryCurrencyManager::TryApplyTemporaryCurrencyConversion(
    TemporaryCurrency& temporaryCurrency) {
    int32_t quantity = 0;
    int32_t converted = 0;
    return TryApplyTemporaryCurrencyConversion(temporaryCurrency, quantity, converted);
}

void TemporaryCurrencyManager::CheckCurrencyAvailability() {
    CurrencyManager* currencies = CurrencyManager::Instance();
    if (!currencies) return;
    for (const auto& held : currencies->TemporaryCurrencies()) {
        // A currency whose event still runs is left alone, since its units can still be spent.
        if (!held || held->CouldBeDisplayed()) continue;
        int32_t quantity = 0;
        int32_t converted = 0;
        if (TryApplyTemporaryCurrencyConversion(*held, quantity, converted))
            DisplayConversionPopUp(*held, quantity, converted);
    }
}

void TemporaryCurrencyManager::DisplayConversionPopUp(TemporaryCurrency& temporaryCurrency,
                                                      int32_t quantity, int32_t convertedQuantity) {
    const CurrencyConversionPopupOpenParam payload =
        GetCurrencyConversionPopupOpenParam(temporaryCurrency, quantity, convertedQuantity);
    // The conversion has been made by now; without configs only the popup is missing.
    if (!uiflow::UIFlowManager::ConfigsSet()) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::CurrencyConversionPopup,
                                       uiflow::Payload::Of(payload));
}

CurrencyConversionPopupOpenParam TemporaryCurrencyManager::GetCurrencyConversionPopupOpenParam(
    TemporaryCurrency& temporaryCurrency, int32_t currencyQuantity, int32_t convertedQuantity) {
    // Each text is looked up at the first popup and kept; an empty result is looked up again next
    // time.
    if (_christmasConversionPopupTitleLocalized.empty())
        _christmasConversionPopupTitleLocalized =
            engine::Terms::Get(CHRISTMAS_CONVERSION_POPUP_TITLE_KEY);
    if (_christmasConversionPopupDescLocalized.empty())
        _christmasConversionPopupDescLocalized =
            engine::Terms::Get(CHRISTMAS_CONVERSION_POPUP_DESC_KEY);
    CurrencyConversionPopupOpenParam payload;
    payload.titleText = _christmasConversionPopupTitleLocalized;
    payload.descriptionText = _christmasConversionPopupDescLocalized;
    payload.currencyQuantity = std::to_string(currencyQuantity);
    payload.convertedQuantity = std::to_string(convertedQuantity);
    payload.crossedCurrencySprite = christmasTicketsSprite;
    GameManager* game = GameManager::Instance();
    if (ResourceAssetCenter* sprites = game ? game->resourceAssetCenter() : nullptr) {
        const auto spriteOf = [&](const std::string& id) -> std::string {
            // An id without a picture gives an empty name, and the popup still opens.
            const auto found = sprites->spriteByResourceId.find(id);
            return found == sprites->spriteByResourceId.end() ? std::string() : found->second;
        };
        payload.currencySprite = spriteOf(temporaryCurrency.UserInventoryKey());
        payload.convertedSprite = spriteOf(temporaryCurrency.ConversionItemId());
    }
    return payload;
}

REGISTER_TYPE(TemporaryCurrencyManager, AMonoManager) {
    type.FullName("Game.TemporaryCurrencyManager");
    type.Field("christmasTicketsSprite", &TemporaryCurrencyManager::christmasTicketsSprite);
}

}  // namespace game
