/*
 * Answers from the event center each time it is asked, keeping no state, and is not golden while
 * there is no center.
 */
#include "events/events_nav_bar_element.h"

#include "engine/reflect/type_registry.h"
#include "events/core/event_center_manager.h"

namespace game {

bool EventsNavBarElement::TryGolden() const {
    auto* center = events::EventCenterManager::Instance();
    return center && center->HasNewEvents();
}

REGISTER_TYPE(EventsNavBarElement, uiflow::NavBarElement) {
    type.FullName("Game.EventsNavBarElement");
}

}  // namespace game
