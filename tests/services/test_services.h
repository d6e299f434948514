#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "services/core/service.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "support/component_service.h"
#include "support/engine_test.h"
#include "support/log_capture.h"

namespace pellwick::services::testing {

/// A service whose start ends when the test says so.
class ManualService : public Service {
public:
    engine::Task<ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {
        ++resets;
        answer = engine::CompletionSource<ServiceInitializationResponse>();
    }
    void Answer(ServiceInitializationResponse response = ServiceInitializationResponse::Success()) {
        answer.TrySetResult(std::move(response));
    }

    /// Services that answer success as soon as they start, and the order of all starts.
    static inline bool answerAtOnce = false;
    static inline std::vector<std::string> startOrder;

    engine::CompletionSource<ServiceInitializationResponse> answer;
    int starts = 0;
    int resets = 0;
    std::optional<std::string> throwOnStart;
};

class OtherService : public ManualService {};

class NoTimeoutService : public ManualService, public IServiceTimeoutOverride {
public:
    int32_t InitTimeoutDelay() override { return -1; }
};

class PromptingService : public ManualService, public IUserInteractiveService {};
class SecondPromptingService : public PromptingService {};
class ThirdPromptingService : public PromptingService {};

/// A service that needs the listed services first.
template <class... Dependencies>
class Dependent : public ManualService, public IServiceWithDependencies {
public:
    std::vector<ServiceClass> GetDependencyClasses() override {
        return {&engine::TypeOf<Dependencies>()...};
    }
};

class ServiceA : public ManualService {};
class ServiceB : public Dependent<ServiceA> {};
class ServiceC : public Dependent<ServiceB, ServiceA> {};
class NeedsUnregistered : public Dependent<OtherService> {};
class SensitiveService : public ManualService, public IInitSensitiveService {};

/// A service whose list of dependencies cannot be read.
class BrokenDependencies : public ManualService, public IServiceWithDependencies {
public:
    std::vector<ServiceClass> GetDependencyClasses() override {
        throw std::runtime_error("broken list");
    }
};

// Nine independent services for the parallel run's slots.
class Slot1 : public ManualService {};
class Slot2 : public ManualService {};
class Slot3 : public ManualService {};
class Slot4 : public ManualService {};
class Slot5 : public ManualService {};
class Slot6 : public ManualService {};
class Slot7 : public ManualService {};
class Slot8 : public ManualService {};
class Slot9 : public ManualService {};

using LogCapture = engine::testing::LogCapture;

/// A test with an empty locator and no event handlers, run on the engine's frames.
class ServicesTest : public engine::testing::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T& Register() {
        T& service = engine::New<T>();
        ServiceWrapper& wrapper = ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
        return service;
    }
    static ServiceWrapper& WrapperOf(ServiceClass type) {
        return *ServicesManager::Instance().ServicesByType().at(type).Get();
    }
};

}  // namespace pellwick::services::testing
