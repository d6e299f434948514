#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "data/data_cache_local.h"
#include "engine/async/task.h"
#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"
#include "support/engine_test.h"

namespace pellwick::ui::testing {

/// Runs frames on a fresh data folder with an empty locator; `Start` registers and starts a
/// service as the initializer would. Errors written to the log are counted.
class ServiceTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _folder = std::filesystem::temp_directory_path() /
                  ("ui_service_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        engine::DataFolder::Open(_folder);
        services::ServicesManager::Instance().ResetServicesRegistry();
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind >= engine::LogKind::Error) errors.emplace_back(entry.text);
            lines.emplace_back(entry.text);
        });
    }

    void TearDown() override {
        engine::Log::RemoveSink(_sink);
        services::ServicesManager::Instance().ResetServicesRegistry();
        EngineTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    template <class T>
    T& Start() {
        T& service = engine::New<T>();
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
        Finish(wrapper.InitializeService(10));
        return service;
    }

    data::DataCacheLocal& StartStore() { return Start<data::DataCacheLocal>(); }

    /// Runs frames until the task ends (at most ten seconds of real time: a load waits for a
    /// disk worker) and answers it.
    template <class T>
    static engine::Task<T> Finish(engine::Task<T> task) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < end) {
            RunFrames(1);
            if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return task;
    }

    bool Logged(const std::string& part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> errors;
    std::vector<std::string> lines;

private:
    std::filesystem::path _folder;
    int _sink = 0;
};

}  // namespace pellwick::ui::testing
