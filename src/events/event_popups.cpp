// The home page's greeting of a classic game event: once the late popups may show, a running
// classic event that the player has neither seen nor been shown yet announces itself in the
// new-event popup, whose go button leads to its banner on the events page.

#include "events/core/event_center_manager.h"
#include "events/core/game_event_state.h"
#include "ui/flow/popups/popup_chain.h"

namespace game::events {
namespace {

bool OfferClassicEvent() {
    auto* center = EventCenterManager::Instance();
    if (!center || !center->TryOpenEventPopUp(DisplayTypeGameEvent::Classic)) return false;
    uiflow::PopupChain::StampPopup();
    return true;
}

}  // namespace

QUORVANE_HOME_POPUP(Last, 300, "classic event", &OfferClassicEvent);

}  // namespace game::events
