#pragma once

#include "core/managers/running_manager.h"
#include "engine/object/lazy.h"
#include "services/core/services_manager.h"

namespace game {

/// A service of the service locator, found on first use and again once it is gone.
template <class T>
engine::Lazy<T> ServiceLookup() {
    return engine::Lazy<T>(
        []() -> T* { return pellwick::services::ServicesManager::Instance().GetService<T>(true); });
}

}  // namespace game
