#pragma once

namespace game {

namespace events {
class EventBus;
}
class RaceManager;

/// The game-wide bus: its owner among the game manager's, or the owner asset itself.
events::EventBus* GameEventBus();
/// The main scene's race manager, or null.
RaceManager* FindRaceManager();

}  // namespace game
