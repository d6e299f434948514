/*
 * Frame-by-frame waits on the unscaled clock, and a service whose start completes with success
 * without awaiting anything.
 */
#include "core/managers/test_helpers.h"

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"

namespace game {

// Time is compared before the first suspension, so zero or negative `seconds` ends without waiting
// a frame.
engine::Routine UnitTestHelpers::WaitRoutine(double seconds) {
    const double begin = engine::Clock::UnscaledTime();
    while (engine::Clock::UnscaledTime() - begin < seconds) co_await engine::NextFrame{};
}

engine::Routine UnitTestHelpers::WaitUntilRoutine(std::function<bool()> condition,
                                                  double maximumSeconds) {
    const double begin = engine::Clock::UnscaledTime();
    // The condition is tested before the time, so it is still called once when `maximumSeconds` is
    // 0. The caller isn't told which of the two ended the wait.
    while (!condition() && engine::Clock::UnscaledTime() - begin < maximumSeconds)
        co_await engine::NextFrame{};
}

engine::Task<pellwick::services::ServiceInitializationResponse> LongTestService::AsyncInit() {
    co_return pellwick::services::ServiceInitializationResponse::Success();
}

REGISTER_TYPE(LongTestService, pellwick::services::Service) {
    type.FullName("Game.LongTestService");
    type.Interface<pellwick::services::IServiceTimeoutOverride>();
}

}  // namespace game
