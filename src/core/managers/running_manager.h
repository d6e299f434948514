#pragma once

#include "core/managers/game_manager.h"
#include "engine/object/lazy.h"

namespace game {

/// The running game's manager of exactly type T, or null while there is no game manager or it
/// has none. Main thread only, like the game manager.
template <class T>
T* RunningManager() {
    GameManager* game = GameManager::Instance();
    return game ? game->GetManager<T>() : nullptr;
}

/// The running game's manager of type T, found on first use and found again once the one found
/// has been destroyed, as when the main scene reloads under an object that outlives it.
template <class T>
engine::Lazy<T> ManagerLookup() {
    return engine::Lazy<T>(&RunningManager<T>);
}

}  // namespace game
