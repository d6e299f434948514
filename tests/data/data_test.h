#pragma once

#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage_test_folder.h"
#include "support/engine_test.h"

namespace pellwick::data::testing {

/// Collects the log's errors, from any thread.
class ErrorCapture {
public:
    ErrorCapture() {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind != engine::LogKind::Error) return;
            std::lock_guard guard(_lock);
            _errors.emplace_back(entry.text);
        });
    }
    ~ErrorCapture() { engine::Log::RemoveSink(_sink); }
    int Count(std::string_view text) {
        std::lock_guard guard(_lock);
        int count = 0;
        for (const std::string& error : _errors) count += error.find(text) != std::string::npos;
        return count;
    }

private:
    std::mutex _lock;
    std::vector<std::string> _errors;
    int _sink;
};

/// A test with its own saves folder, run on the engine's frames.
class DataTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::DataFolder::Open(temp.Path());
    }
    void TearDown() override {
        engine::Files::SetFaultHook(nullptr);
        engine::Files::SetDiskFull(false);
        Settle();
        EngineTest::TearDown();
        Settle();
        engine::DataFolder::Close();
    }
    /// Frames until the disk work started so far has ended and its results are handed over.
    static void Settle() {
        // A synced write takes real milliseconds; the frames between do not move the clock.
        for (int i = 0; i < 5000 && (engine::Workers::InFlight() > 0 ||
                                     engine::MainThread::PendingCount() > 0);
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1, 0);
        }
    }
    /// Real time passes in frames; disk work that becomes due meanwhile ends before this does.
    static void Wait(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            RunFrames(1, 0.05);
            Settle();
        }
    }
    std::filesystem::path StoreFile(const std::string& name) const {
        return temp.Path() / "DataCacheLocal" / name;
    }
    std::optional<std::string> OnDisk(const std::string& name) const {
        return engine::Files::Read(StoreFile(name));
    }

    engine::testing::TempFolder temp;
};

}  // namespace pellwick::data::testing
