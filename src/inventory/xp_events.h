#pragma once

#include "core/events/event_bus.h"

namespace game {

/// Asks for the XP gained since it was last shown to be announced now, as the fill-XP notice,
/// when one is due. Sent on the game-wide bus by the screens that grant XP as they end (the reward
/// page, the gadget upgrade); the XP manager hears it while it runs.
struct AnnounceNewXpEvent : events::IEvent {};

}  // namespace game
