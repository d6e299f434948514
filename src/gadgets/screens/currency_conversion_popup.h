#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

/// Tells the player that what was left of a temporary currency became another item: both
/// amounts, each with an "x" in front, and their pictures. Opened by the temporary currency
/// manager with a `CurrencyConversionPopupOpenParam`; any other payload changes nothing.
class CurrencyConversionPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::CurrencyConversionPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Text> currencyQuantityLabel;
    engine::Ref<engine::ui::Text> convertedQuantityLabel;
    engine::Ref<engine::ui::Image> crossedCurrencyImage;
    engine::Ref<engine::ui::Image> currencyImage;
    engine::Ref<engine::ui::Image> convertedImage;

private:
    REFLECT(CurrencyConversionPopup);
};

}  // namespace game
