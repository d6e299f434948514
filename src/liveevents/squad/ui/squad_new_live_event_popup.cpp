/*
 * Runs the announcement's effects while it is open and sends the player on when the go button is
 * pressed. Opening stores the live event, wires the button and starts the bump and the confetti;
 * closing undoes the wiring and stops the effects. The stored event outlives the close, which the
 * button's handler relies on, since it closes the popup before it opens the next screen.
 */
#include "liveevents/squad/ui/squad_new_live_event_popup.h"

#include "backend/connectivity/online_checker_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "liveevents/core/live_event.h"
#include "services/core/services_manager.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/curve_behaviours.h"

namespace game::liveevents {

using uiflow::UIFlowManager;

void SquadNewLiveEventPopup::OnOpen(const uiflow::Payload& payload) {
    _liveEvent = payload.TryShare<ALiveEvent>();
    // Without a live event neither the button nor the effects are started.
    if (!_liveEvent) return;
    if (goButton) {
        // Removing first keeps a single registration when the popup is opened twice without a
        // close; otherwise one press would run the handler twice.
        goButton->onClick.Remove(this, &SquadNewLiveEventPopup::OnClickGoButton);
        goButton->onClick.Add(this, &SquadNewLiveEventPopup::OnClickGoButton);
    }
    if (ui::BumpBehaviour* bump = bumpBehaviour.Get()) bump->StartBump();
    for (const auto& confetti : confettisParticles) {
        if (confetti) confetti->Play();
    }
}

void SquadNewLiveEventPopup::OnClose(const uiflow::Payload&) {
    if (goButton) goButton->onClick.Remove(this, &SquadNewLiveEventPopup::OnClickGoButton);
    if (ui::BumpBehaviour* bump = bumpBehaviour.Get()) bump->StopBehavior();
    for (const auto& confetti : confettisParticles) {
        if (confetti) confetti->Stop(true);
    }
}

void SquadNewLiveEventPopup::OnClickGoButton() {
    // Closed before anything else is decided, so the popup goes away whether the event's screen
    // opens, the player is offline or the event has no screen.
    UIFlowManager::CloseElement(Id());
    uiflow::UIConfig* config = nullptr;
    if (!_liveEvent || !_liveEvent->TryGetUIElement(config) || !config) return;
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
    // A missing checker service counts as offline: the player then gets the connection message
    // instead of the event's screen.
    if (online && online->TryIsOnline()) {
        UIFlowManager::OpenElement(*config, uiflow::Payload::Share(_liveEvent));
        return;
    }
    if (auto* bus = RunningManager<events::EventBusScriptable>()) {
        bus->GetEventBus().DispatchEvent(
            FlyingTextEvent(uiflow::Localize::Translate("PLEASE_CHECK_YOUR_INTERNET_CONNECTION"),
                            ""),
            false);
    }
}

void SquadNewLiveEventPopup::OnDestroy() {
    // Needed when the object is destroyed without a close, so the button keeps no handler to a
    // dead popup.
    if (goButton) goButton->onClick.Remove(this, &SquadNewLiveEventPopup::OnClickGoButton);
}

REGISTER_TYPE(SquadNewLiveEventPopup, engine::Behaviour) {
    using T = SquadNewLiveEventPopup;
    type.Field("bumpBehaviour", &T::bumpBehaviour, engine::Optional);
    type.Field("confettisParticles", &T::confettisParticles, engine::Optional);
    type.Field("goButton", &T::goButton);
    type.Method("OnClickGoButton", &T::OnClickGoButton);
}

}  // namespace game::liveevents
