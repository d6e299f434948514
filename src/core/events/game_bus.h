#pragma once

namespace game::events {

class EventBus;

/// The game-wide bus: that of the game manager's bus asset; null while there is no game manager
/// or it holds no bus asset. Main thread only.
EventBus* GameBus();

}  // namespace game::events
