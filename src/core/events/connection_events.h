#pragma once

#include "core/events/event_bus.h"

namespace game {

/// Asks the connection overlay to block input and count one more wait for the connection.
struct DisplayConnectionUIEvent : events::IEvent {};
/// Tells the connection overlay that the connection check it waited for has ended.
struct HideConnectionUIEvent : events::IEvent {};

}  // namespace game
