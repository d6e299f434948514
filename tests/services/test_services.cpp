#include "test_services.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"

namespace pellwick::services::testing {

engine::Task<ServiceInitializationResponse> ManualService::AsyncInit() {
    ++starts;
    if (throwOnStart) throw std::runtime_error(*throwOnStart);
    co_return co_await answer.Task();
}

LogCapture::LogCapture() {
    _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
        std::string line = std::string(entry.text);
        lines.push_back(line);
        if (entry.kind == engine::LogKind::Error) errors.push_back(line);
    });
}

LogCapture::~LogCapture() { engine::Log::RemoveSink(_sink); }

bool LogCapture::Contains(std::string_view text) const {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

void ServicesTest::SetUp() {
    EngineTest::SetUp();
    ServicesManager::Instance().ResetServicesRegistry();
    ServicesManager::Instance().SetStatus(ServicesLocatorStatus::NOT_STARTED);
    ServicesManagerEvents::Clear();
}

void ServicesTest::TearDown() {
    ServicesManager::Instance().ResetServicesRegistry();
    ServicesManager::Instance().SetStatus(ServicesLocatorStatus::NOT_STARTED);
    ServicesManagerEvents::Clear();
    EngineTest::TearDown();
}

REGISTER_TYPE(ManualService, Service) {}
REGISTER_TYPE(OtherService, ManualService) {}
REGISTER_TYPE(NoTimeoutService, ManualService) { type.Interface<IServiceTimeoutOverride>(); }
REGISTER_TYPE(PromptingService, ManualService) { type.Interface<IUserInteractiveService>(); }

}  // namespace pellwick::services::testing
