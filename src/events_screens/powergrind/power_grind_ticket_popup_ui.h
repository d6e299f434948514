#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class RefreshableCurrency;
}
namespace game::uiflow {
class UIConfig;
}

namespace game::events {

class PowerGrindGameEvent;

/// Sells the power-grind event one ticket when the player has none: for gems, or for a rewarded
/// ad while the run's allowance of ads lasts. A ticket got here is shown on the reward page, and
/// the lobby comes back after it. The event and its ticket are read once, when the popup is made.
class PowerGrindTicketPopupUI : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* EVENT_SOURCE = "Events";
    static constexpr const char* TICKET_IN_TIME_KEY = "POWER_GRIND_TICKET_POPUP";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PowerGrindTicketPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    void OnButtonRewardedClick();
    void OnButtonGemsClick();
    /// Spends the price when the player holds it; otherwise opens the not-enough-gems popup.
    bool TryConsumeGems();
    /// Closes the popup, grants one ticket and shows it on the reward page before the lobby.
    void GiveTicket(const std::string& costType, int32_t costValue);
    void UpdateRewardedButton();
    void UpdateGemsButton();

    engine::Ref<engine::ui::Button> rewardedButton;
    engine::Ref<engine::ui::Image> rewardedButtonBackground;
    std::string rewardedAvailableSprite;
    std::string rewardedDisabledSprite;
    engine::Ref<engine::ui::Button> gemsButton;
    engine::Ref<engine::ui::Text> ticketRefillTimeText;
    engine::Ref<engine::ui::Text> rewardedCountText;
    engine::Ref<engine::ui::Text> gemPriceText;
    engine::Ref<uiflow::UIConfig> uiConfig;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PowerGrindTicketPopupUI);

    engine::Routine RefillTextRoutine();
    void UpdateRefillText();

    std::shared_ptr<PowerGrindGameEvent> _currentGameEvent;
    engine::Ref<RefreshableCurrency> _powerGrindTicket;
    std::string _ticketInTimeLocalizedText;
    engine::Routine _refillRoutine;
};

}  // namespace game::events
