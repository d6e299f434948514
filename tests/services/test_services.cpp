/*
 * Implements a service start that the test ends by hand, clears the shared locator, events and
 * static switches around each test, and registers the test service classes for reflection.
 */
#include "test_services.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"

namespace pellwick::services::testing {

engine::Task<ServiceInitializationResponse> ManualService::AsyncInit() {
    // Counted and noted first, so that a start that throws or stays pending is recorded too.
    ++starts;
    startOrder.push_back(GetType().Name());
    // The body is a coroutine, so the exception goes to the promise of the returned task.
    if (throwOnStart) throw std::runtime_error(*throwOnStart);
    if (answerAtOnce) co_return ServiceInitializationResponse::Success();
    co_return co_await answer.Task();
}

void ServicesTest::SetUp() {
    EngineTest::SetUp();
    ServicesManager::Instance().ResetServicesRegistry();
    ServicesManager::Instance().SetStatus(ServicesLocatorStatus::NOT_STARTED);
    ServicesManagerEvents::Clear();
    // Static, so a value set by an earlier test would otherwise carry over into this one.
    ManualService::answerAtOnce = false;
    ManualService::startOrder.clear();
}

void ServicesTest::TearDown() {
    ServicesManager::Instance().ResetServicesRegistry();
    ServicesManager::Instance().SetStatus(ServicesLocatorStatus::NOT_STARTED);
    // Handlers may refer to locals of the test that has just ended, so none may stay for a later
    // invoke.
    ServicesManagerEvents::Clear();
    EngineTest::TearDown();
}

REGISTER_TYPE(ManualService, Service) {}
REGISTER_TYPE(OtherService, ManualService) {}
REGISTER_TYPE(NoTimeoutService, ManualService) { type.Interface<IServiceTimeoutOverride>(); }
REGISTER_TYPE(PromptingService, ManualService) { type.Interface<IUserInteractiveService>(); }
REGISTER_TYPE(SecondPromptingService, PromptingService) {}
REGISTER_TYPE(ThirdPromptingService, PromptingService) {}
REGISTER_TYPE(ServiceA, ManualService) {}
// The registry is given ManualService as the base and the interface separately, leaving out the
// Dependent template that stands between them in C++.
REGISTER_TYPE(ServiceB, ManualService) { type.Interface<IServiceWithDependencies>(); }
REGISTER_TYPE(ServiceC, ManualService) { type.Interface<IServiceWithDependencies>(); }
REGISTER_TYPE(NeedsUnregistered, ManualService) { type.Interface<IServiceWithDependencies>(); }
REGISTER_TYPE(SensitiveService, ManualService) { type.Interface<IInitSensitiveService>(); }
REGISTER_TYPE(BrokenDependencies, ManualService) { type.Interface<IServiceWithDependencies>(); }
REGISTER_TYPE(Slot1, ManualService) {}
REGISTER_TYPE(Slot2, ManualService) {}
REGISTER_TYPE(Slot3, ManualService) {}
REGISTER_TYPE(Slot4, ManualService) {}
REGISTER_TYPE(Slot5, ManualService) {}
REGISTER_TYPE(Slot6, ManualService) {}
REGISTER_TYPE(Slot7, ManualService) {}
REGISTER_TYPE(Slot8, ManualService) {}
REGISTER_TYPE(Slot9, ManualService) {}

}  // namespace pellwick::services::testing
