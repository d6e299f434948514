#pragma once

// A real local server on loopback, a fresh data folder for the game's side, and helpers that run
// frames until a task ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "data/file_storage.h"
#include "engine/async/task.h"
#include "engine/base/project_root.h"
#include "engine/storage/data_folder.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "support/config_folder.h"
#include "support/engine_test.h"

namespace pellwick::backend::testing {

inline const std::filesystem::path& ConfigFolder() {
    return engine::testing::TestConfigFolder("backend");
}

class BackendTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ConfigFolder();
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("qv-backend-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(folder);
        options.dataDir = folder / "server";
        options.contentDir = folder / "content";
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        options.control = true;
        options.threads = 2;
        std::filesystem::create_directories(options.contentDir);
        StartServer();
        engine::DataFolder::Open(folder / "saves");
    }

    void TearDown() override {
        // The writes a test set going land before their folder is taken away. A store puts its
        // changes on disk up to two seconds after them: that time passes here, or their commit
        // would land in the frames of a later test.
        for (double passed = 0; passed <= data::FileStorage::MaxFlushDelaySeconds; passed += 0.1)
            RunFrames(1, 0.1);
        RunUntilLanded();
        engine::DataFolder::Close();
        engine::WebRouting::Reset();
        server.reset();
        std::filesystem::remove_all(folder);
        EngineTest::TearDown();
    }

    void StartServer() {
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        options.port = server->Port();
        engine::WebRouting::SetLocalServer(server->Port());
    }
    void StopServer() { server.reset(); }

    /// Runs frames until the task ends, for at most `seconds` of real time. Each frame moves the
    /// game's clock by the real time that passed, so that the game's own time limits run at the
    /// pace of the server's answers, however busy the machine.
    template <class T>
    static void Await(const engine::Task<T>& task, double seconds = 10) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        auto last = Clock::now();
        while (!task.IsCompleted() && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto now = Clock::now();
            RunFrames(1, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        ASSERT_TRUE(task.IsCompleted()) << "the task did not end in time";
    }

    std::filesystem::path folder;
    localserver::ServerOptions options;
    std::unique_ptr<localserver::Server> server;
};

}  // namespace pellwick::backend::testing
