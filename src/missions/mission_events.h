#pragma once

#include "core/events/event_bus.h"

namespace game::missions {

/// Told on the game-wide bus each time the player watched a rewarded video to its end; the
/// watch-ad mission counts it.
struct AdWatchedEvent : events::IEvent {};

}  // namespace game::missions
