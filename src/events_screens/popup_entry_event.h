#pragma once

#include <memory>
#include <string>

#include "core/events/event_bus.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::events {

class AGameEvent;
class EventBusScriptable;
class LoopTimer;

/// The entry-fee popup (`PopupEntryEvent`): the event's name, description and time left, and
/// the gems its entry costs. Its answer goes to the event center on the game-wide bus, which
/// pays or not and closes it; its closing tells the event's banner that it may be tapped again.
class PopupEntryEvent : public uiflow::AUIFlowBehaviour {
public:
    // In the case the term is written in, as the event's banner beside the popup shows it.
    static constexpr const char* EndsInTemplate = ":X: <color=#FECB15>:Y:</color>";
    static constexpr const char* EndsInKey = "popup_special_offer_ends_in";
    static constexpr const char* BuyEntryKey = "BUY ENTRY";
    static constexpr float DayUpdateDelay = 60.0f;
    static constexpr float HourUpdateDelay = 10.0f;
    static constexpr float OtherUpdateDelay = 0.5f;

    /// Sent as the popup closes, with the event it showed.
    struct PopupEntryCloseParameter : IEvent {
        std::shared_ptr<AGameEvent> gameEvent;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupEntryEvent; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// True pays, false declines.
    void OnConfirm(bool confirm);
    void OnConfirmBuy() { OnConfirm(true); }
    void OnDecline() { OnConfirm(false); }
    void OnUpdateTimer(LoopTimer& timer);
    /// The refresh delay that the time left at the opening gives.
    static float UpdateDelayFor(int64_t remainingSeconds);

    engine::Ref<engine::ui::Text> _eventNameLabel;
    engine::Ref<engine::ui::Text> _endsInLabel;
    engine::Ref<engine::ui::Text> _eventDescription;
    engine::Ref<engine::ui::Text> _priceLabel;
    engine::Ref<engine::ui::Text> _buyEntryLabel;
    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUiThemeApplier;
    engine::Ref<EventBusScriptable> _eventBusScriptable;
    engine::Ref<engine::ui::Button> _buyButton;
    engine::Ref<engine::ui::Button> _declineButton;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(PopupEntryEvent);

    engine::Routine UpdateTimer(LoopTimer* timer);
    std::string EndsInText(LoopTimer& timer);

    std::string _localizedEndsIn;
    std::string _buyEntry;
    engine::Routine _timerUpdateRoutine;
    bool _isUpdatingTimer = false;
    std::shared_ptr<AGameEvent> _currentGameEventItem;
};

}  // namespace game::events
