#pragma once

// What the events' screens look up of the running game: its managers and whether it is online.

#include "backend/connectivity/online_checker_service.h"
#include "core/managers/running_manager.h"
#include "services/core/services_manager.h"

namespace game::events {

/// Whether the connectivity service last found the game online.
inline bool IsOnlineNow() {
    auto* checker = pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
    return checker && checker->TryIsOnline();
}

}  // namespace game::events
