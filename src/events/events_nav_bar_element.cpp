#include "events/events_nav_bar_element.h"

#include "engine/reflect/type_registry.h"

namespace game {

bool EventsNavBarElement::TryGolden() {
    // TODO(events): true while some running event of the event centre has not yet been shown
    // to the player.
    return false;
}

REGISTER_TYPE(EventsNavBarElement, uiflow::NavBarElement) {
    type.FullName("Game.EventsNavBarElement");
}

}  // namespace game
