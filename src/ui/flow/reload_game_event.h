#pragma once

#include "core/events/event_bus.h"

namespace game {

/// Asks the loading screen to reload the game, on the game-wide bus: the loading-issue popup's
/// retry and a change of language send it.
struct ReloadGameButtonClickEvent : events::IEvent {};

}  // namespace game
