#pragma once

#include "engine/object/signal.h"

namespace game {

/// The process-wide notice that the game is being reloaded: holders of cached values drop
/// them when it is raised. Main thread only.
class ReloadManager {
public:
    static engine::Signal<>& reloadEvent();

    /// Reloads the screens and the texts, then raises `reloadEvent`.
    static void Reload();
};

}  // namespace game
