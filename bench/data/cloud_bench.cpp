#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include <fmt/format.h>

#include "../support/bench_folder.h"
#include "backend/login/zem_login.h"
#include "data/cloud/data_cache.h"
#include "data/cloud/data_cache_controller.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/async/workers.h"
#include "engine/base/project_root.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace pellwick::data;

constexpr int kKeys = 500;

/// Frames until the task ends, each moving the clock by the real time that passed, so that
/// the game's time limits (the login's among them) run at the pace of the server's answers.
template <class T>
void Pump(const engine::Task<T>& task) {
    auto last = std::chrono::steady_clock::now();
    while (!task.IsCompleted()) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        const auto now = std::chrono::steady_clock::now();
        engine::Loop::Step(std::chrono::duration<double>(now - last).count());
        last = now;
    }
}

/// A logged-in player's data cache against a local server of its own, in a folder of its own.
struct CloudRun {
    CloudRun() {
        path = benchsupport::FreshBenchFolder();
        // The client reads the secrets it shares with the server once per process: every
        // benchmark of the program uses the one folder of secrets.
        const fs::path config =
            fs::temp_directory_path() / ("quorvane-bench-config-" + std::to_string(::getpid()));
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        localserver::ServerOptions options;
        options.dataDir = path / "server";
        options.contentDir = path / "content";
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        options.threads = 2;
        fs::create_directories(options.contentDir);
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        engine::WebRouting::SetLocalServer(server->Port());
        engine::DataFolder::Open(path / "saves");
        local = &engine::New<DataCacheLocal>();
        // The login finds the local store through the service locator.
        const auto* type = &engine::TypeOf<DataCacheLocal>();
        auto& wrapper = pellwick::services::ServiceWrapper::Create(type, *local);
        pellwick::services::ServicesManager::Instance().RegisterService(type, wrapper);
        (void)local->AsyncInit().Result();
        login = &engine::New<pellwick::backend::login::ZemLogin>();
        Pump(login->AsyncInit());
        cache = &engine::New<DataCache>();
        cache->UseServices(local, login, nullptr, false);
        Pump(cache->AsyncInit());
    }
    ~CloudRun() {
        cache->ResetService();
        local->Save();
        local->ResetService();
        while (engine::Workers::InFlight() > 0) engine::Loop::Step(1.0 / 60.0);
        pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
        // Each run starts as the first did, whatever ran before it: nothing of this one stays.
        engine::Object::DestroyImmediate(cache);
        engine::Object::DestroyImmediate(login);
        engine::Object::DestroyImmediate(local);
        engine::Loop::Step(0);
        engine::DataFolder::Close();
        engine::WebRouting::Reset();
        server.reset();
        std::error_code ignored;
        fs::remove_all(path / "saves", ignored);
        fs::remove_all(path / "server", ignored);
    }
    fs::path path;
    std::unique_ptr<localserver::Server> server;
    DataCacheLocal* local = nullptr;
    pellwick::backend::login::ZemLogin* login = nullptr;
    DataCache* cache = nullptr;
};

// Reading a stored int through the data cache.
void CacheReadInt(benchmark::State& state) {
    CloudRun run;
    for (int i = 0; i < 100; ++i) run.cache->SetInt(fmt::format("progress.key_{}", i), i);
    const std::string key = "progress.key_42";
    for (auto _ : state) benchmark::DoNotOptimize(run.cache->GetInt(key));
}
BENCHMARK(CacheReadInt);

// The plain alternative: a look-up in a map of the same keys.
void PlainMapLookUp(benchmark::State& state) {
    std::unordered_map<std::string, int> values;
    for (int i = 0; i < 100; ++i) values[fmt::format("progress.key_{}", i)] = i;
    const std::string key = "progress.key_42";
    for (auto _ : state) benchmark::DoNotOptimize(values.find(key)->second);
}
BENCHMARK(PlainMapLookUp);

// 500 keys changed and saved online, then uploaded in one request to the local server and
// acknowledged there.
void UploadOfFiveHundredDirtyKeys(benchmark::State& state) {
    CloudRun run;
    if (!run.cache->Controller()) {
        state.SkipWithError("the data cache started without its online controller");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < kKeys; ++i)
            run.cache->SetStringInFile(fmt::format("progress.key_{}", i), std::to_string(round),
                                       true);
        state.ResumeTiming();
        Pump(run.cache->Controller()->SaveNow());
    }
}
BENCHMARK(UploadOfFiveHundredDirtyKeys)->Unit(benchmark::kMillisecond);

// 500 keys changed and saved online in one frame, as a large grant or a server patch changes
// them: the markings for the upload and the frame that puts their list in the store.
void MarkingFiveHundredKeysInAFrame(benchmark::State& state) {
    CloudRun run;
    if (!run.cache->Controller()) {
        state.SkipWithError("the data cache started without its online controller");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < kKeys; ++i)
            run.cache->SetStringInFile(fmt::format("progress.key_{}", i), std::to_string(round),
                                       true);
        engine::Loop::Step(0);
        state.PauseTiming();
        // Uploaded, the keys are marked afresh by the next round.
        for (int upload = 0; upload < 5 && !run.cache->Controller()->DirtyKeys().empty(); ++upload)
            Pump(run.cache->Controller()->SaveNow());
        if (!run.cache->Controller()->DirtyKeys().empty()) {
            state.SkipWithError("the upload left keys marked");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(MarkingFiveHundredKeysInAFrame)->Unit(benchmark::kMillisecond);

// The plain alternative: the same 500 values written to one file, synced and renamed.
void PlainFileOfFiveHundredValues(benchmark::State& state) {
    CloudRun run;
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::string text;
        for (int i = 0; i < kKeys; ++i) text += fmt::format("progress.key_{}={}\n", i, round);
        engine::Files::WriteAtomic(run.path / "plain.txt", text);
    }
}
BENCHMARK(PlainFileOfFiveHundredValues)->Unit(benchmark::kMillisecond);

}  // namespace
