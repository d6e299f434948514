#pragma once

#include "core/managers/game_manager.h"
#include "engine/object/lazy.h"
#include "services/core/services_manager.h"

namespace game {

/// A manager of the game manager, found on first use and found again once the one found has
/// been destroyed (the main scene reloads under the migrators, which are data assets).
template <class T>
engine::Lazy<T> ManagerLookup() {
    return engine::Lazy<T>([]() -> T* {
        GameManager* game = GameManager::Instance();
        return game ? game->GetManager<T>() : nullptr;
    });
}

/// A service of the service locator, found on first use and again once it is gone.
template <class T>
engine::Lazy<T> ServiceLookup() {
    return engine::Lazy<T>(
        []() -> T* { return pellwick::services::ServicesManager::Instance().GetService<T>(true); });
}

}  // namespace game
