#pragma once

#include "engine/async/scheduler.h"

namespace engine {

/// Whether the scheduler is running the phase now, so that work added now waits for the next
/// frame's. Main thread only.
bool IsPhaseRunning(FramePhase phase);

}  // namespace engine
