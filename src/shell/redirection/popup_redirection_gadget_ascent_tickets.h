#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class Currency;

namespace shell {

class ARedirectionModuleUI;

/// Opened by the lobby of a climbing event when its next race costs more ascent tickets than
/// the player holds: the price, the tickets held, and one module per place that gives tickets
/// (the redirection rows of the tickets), each leading there. Rebuilt at each opening.
class PopupRedirectionGadgetAscentTickets : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* TICKET_RESOURCE_ID = "currency_gadgetascentticket";
    static constexpr const char* PRICE_TERM = "GADGET_ASCENT_TICKETS_PRICE";
    static constexpr const char* PRICE_PLACEHOLDER = "{[PRICE]}";
    static constexpr const char* HELD_PLACEHOLDER = "{[HELD]}";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupRedirectionGadgetAscentTickets; }
    /// Ignores its payload: the price is that of the current event's level.
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    /// The modules shown by the last opening; 0 when the placeholder stands alone.
    int32_t ShownModules() const { return _shownModules; }

    engine::Ref<Currency> ticketCurrency;
    engine::Ref<engine::ui::Text> priceText;
    engine::Ref<engine::ui::RectTransform> modulesContainer;
    std::vector<engine::Ref<ARedirectionModuleUI>> moduleTemplates;
    engine::Ref<engine::ui::RectTransform> placeholderTemplate;

private:
    REFLECT(PopupRedirectionGadgetAscentTickets);

    /// The ascent tickets the current event's next race costs; 0 without one.
    static int32_t CurrentPrice();
    void ShowModules();

    int32_t _shownModules = 0;
};

}  // namespace shell
}  // namespace game
