#pragma once

namespace game {

namespace events {
class EventBus;
}
class RaceManager;

/// The game-wide bus, or null before the game manager holds its owner.
events::EventBus* GameEventBus();
/// The main scene's race manager, or null.
RaceManager* FindRaceManager();

}  // namespace game
