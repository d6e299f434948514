// The badge of the game events: a running event not shown to the player yet.
#include "events/core/event_center_manager.h"
#include "ui/flow/badges/badge_counts.h"
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {
namespace {

int32_t CountNewEvents() {
    auto* center = events::EventCenterManager::Instance();
    return center && center->HasNewEvents() ? 1 : 0;
}

}  // namespace

REGISTER_RED_DOT_KIND(EventRedDotEvent);
QUORVANE_BADGE_COUNT(NewEvents, &CountNewEvents);

}  // namespace game
