#pragma once

#include <functional>

#include "engine/async/routine.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace game {

/// Waits for frame routines and the service framework in tests.
class UnitTestHelpers {
public:
    /// Ends once `seconds` of real time have passed since its first step; checked at the first
    /// step and then once a frame.
    static engine::Routine WaitRoutine(double seconds);
    /// Ends as soon as `condition` holds or `maximumSeconds` of real time have passed; the
    /// condition is looked at first, at the first step and then once a frame.
    static engine::Routine WaitUntilRoutine(std::function<bool()> condition, double maximumSeconds);
};

/// A service that starts at once with success and allows itself a long start.
class LongTestService : public pellwick::services::Service,
                        public pellwick::services::IServiceTimeoutOverride {
public:
    int32_t InitTimeoutDelay() override { return 30; }
    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

private:
    REFLECT(LongTestService);
};

}  // namespace game
