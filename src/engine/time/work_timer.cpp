/*
 * Times work as the difference of two steady clock readings, since that clock's epoch has no
 * meaning of its own; restarting replaces the first reading.
 */
#include "engine/time/work_timer.h"

#include <chrono>

namespace engine {
namespace {

double MonotonicSeconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

}  // namespace

WorkTimer::WorkTimer() : _start(MonotonicSeconds()) {}

double WorkTimer::Seconds() const { return MonotonicSeconds() - _start; }

void WorkTimer::Restart() { _start = MonotonicSeconds(); }

}  // namespace engine
