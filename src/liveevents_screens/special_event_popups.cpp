// The home page's greetings of the special game events: the popup of the last special event
// shown comes back while today's gift of that event waits, and a running special event whose
// popup has not shown today announces itself. Both delay the home page's last popups.

#include "events/core/event_center_manager.h"
#include "events/core/game_event_state.h"
#include "ui/flow/popups/popup_chain.h"

namespace game::liveevents {
namespace {

bool OfferSpecialEventGift() {
    auto* center = events::EventCenterManager::Instance();
    if (!center || !center->TryForceOpenLiveEventPopUpAfterGift()) return false;
    uiflow::PopupChain::StampPopup();
    return true;
}

bool OfferSpecialEvent() {
    auto* center = events::EventCenterManager::Instance();
    if (!center || !center->TryOpenEventPopUp(events::DisplayTypeGameEvent::Special)) return false;
    uiflow::PopupChain::StampPopup();
    return true;
}

}  // namespace

QUORVANE_HOME_POPUP(Middle, 650, "special event gift", &OfferSpecialEventGift);
QUORVANE_HOME_POPUP(Middle, 300, "special event", &OfferSpecialEvent);

}  // namespace game::liveevents
