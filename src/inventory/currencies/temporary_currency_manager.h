#pragma once

#include <string>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/payload.h"

namespace game {

class TemporaryCurrency;

/// What the conversion popup shows: the two texts, the two amounts and the three pictures.
struct CurrencyConversionPopupOpenParam {
    std::string titleText;
    std::string descriptionText;
    std::string currencyQuantity;
    std::string convertedQuantity;
    std::string crossedCurrencySprite;
    std::string currencySprite;
    std::string convertedSprite;
};

/// Converts what the player still holds of an event's currency once the event has ended, at
/// the rate of its table row, and tells the player with the conversion popup. A manager of the
/// main scene, after the currency manager.
class TemporaryCurrencyManager : public AMonoManager {
public:
    static constexpr const char* CHRISTMAS_CONVERSION_POPUP_TITLE_KEY =
        "GADGET_ASCENT_CONVERSION_POPUP_TITLE";
    static constexpr const char* CHRISTMAS_CONVERSION_POPUP_DESC_KEY =
        "GADGET_ASCENT_CONVERSION_POPUP_DESC_KEY";

    /// Grants the held amount times the rate, rounded up, of the conversion item and sets the
    /// currency to 0; false, changing nothing, when the player holds none.
    static bool TryApplyTemporaryCurrencyConversion(TemporaryCurrency& temporaryCurrency,
                                                    int32_t& quantity, int32_t& convertedQuantity);
    static bool TryApplyTemporaryCurrencyConversion(TemporaryCurrency& temporaryCurrency);
    /// Converts every temporary currency whose event is not running, with a popup for each.
    void CheckCurrencyAvailability();
    void DisplayConversionPopUp(TemporaryCurrency& temporaryCurrency, int32_t quantity,
                                int32_t convertedQuantity);
    CurrencyConversionPopupOpenParam GetCurrencyConversionPopupOpenParam(
        TemporaryCurrency& temporaryCurrency, int32_t currencyQuantity, int32_t convertedQuantity);

    /// The popup's struck-through picture.
    std::string christmasTicketsSprite;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(TemporaryCurrencyManager);

    /// Each return to the home page converts what ended events left.
    void OnMainPageOpen(const uiflow::Payload& payload);
    bool _listening = false;

    std::string _christmasConversionPopupTitleLocalized;
    std::string _christmasConversionPopupDescLocalized;
};

}  // namespace game
