#pragma once

#include <string>

#include "engine/async/task.h"

namespace pellwick::analytics {

/// Waits for the product-analytics SDK's readiness, as the bridges built on it do: true once it
/// is ready; false, with the error logged under `emitter`, when it failed or never started.
engine::Task<bool> AwaitFirebase(std::string emitter);

}  // namespace pellwick::analytics
