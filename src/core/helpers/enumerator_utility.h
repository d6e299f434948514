#pragma once

#include <functional>

#include "engine/async/routine.h"
#include "engine/async/task.h"

namespace game {

/// Lets asynchronous code await a frame routine.
class IEnumeratorUtility {
public:
    /// Starts `routine` on the main-thread executor (from its next update) and answers a task
    /// that ends with true once the routine has ended; it is cancelled when the routine is
    /// stopped first. Throws std::runtime_error when no executor is registered.
    static engine::Task<bool> RunCoroutineAsync(std::function<engine::Routine()> routine);
};

}  // namespace game
