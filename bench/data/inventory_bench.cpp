#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "../support/bench_folder.h"
#include "../support/local_server_run.h"
#include "backend/login/zem_login.h"
#include "data/cloud/data_cache.h"
#include "data/cloud/data_cache_online_config.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory_analytics.h"
#include "data/inventory/player_inventory_api_client.h"
#include "data/inventory/player_inventory_controllers.h"
#include "data/inventory/player_inventory_events.h"
#include "data/inventory/player_inventory_settings.h"
#include "data/inventory/shop_catalogue.h"
#include "engine/app/loop.h"
#include "engine/async/workers.h"
#include "engine/storage/data_folder.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"

namespace {

namespace fs = std::filesystem;
using namespace pellwick::data;

constexpr int kResources = 300;

/// An inventory of 300 resources over a started local store and an offline data cache, in a
/// saves folder of its own.
struct InventoryRun {
    InventoryRun() {
        path = benchsupport::FreshBenchFolder();
        engine::DataFolder::Open(path);
        local = &engine::New<DataCacheLocal>();
        (void)local->AsyncInit().Result();
        // Offline for this run alone: the cloud benchmarks of the program, run before or after
        // it in any order, need the data cache online.
        wasOffline = DataCacheOnlineConfig::Instance()->_offlineMode;
        DataCacheOnlineConfig::Instance()->_offlineMode = true;
        cache = &engine::New<DataCache>();
        cache->UseServices(local, nullptr, nullptr);
        (void)cache->AsyncInit().Result();
        inventory::InventoryControllerParts parts;
        parts.dataCache = cache;
        parts.apiClient = &engine::New<inventory::PlayerInventoryApiClient>(2);
        parts.shop = std::make_shared<const inventory::ShopDto>();
        parts.analytics =
            std::make_shared<inventory::PlayerInventoryAnalytics>(nullptr, parts.shop);
        parts.events = std::make_shared<inventory::PlayerInventoryEvents>();
        parts.settings = inventory::PlayerInventorySettings::Instance();
        controller = &engine::New<inventory::PlayerInventoryOptimizedController>(parts);
        for (int i = 0; i < kResources; ++i)
            controller->AddQuantity(fmt::format("gadget.token_{}", i), i + 1, false);
    }
    ~InventoryRun() {
        controller->Dispose();
        cache->ResetService();
        local->ResetService();
        DataCacheOnlineConfig::Instance()->_offlineMode = wasOffline;
        engine::DataFolder::Close();
        fs::remove_all(path);
    }
    bool wasOffline = false;
    fs::path path;
    DataCacheLocal* local = nullptr;
    DataCache* cache = nullptr;
    inventory::PlayerInventoryOptimizedController* controller = nullptr;
};

// One earning in a held inventory of 300 resources, told to listeners and analytics, kept in
// memory only.
void InventoryAddInMemory(benchmark::State& state) {
    InventoryRun run;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.controller->AddQuantity(
            fmt::format("gadget.token_{}", i++ % kResources), 1, false));
    }
}
BENCHMARK(InventoryAddInMemory);

// The same earning saved to the local store, which writes the whole inventory's text.
void InventoryAddSavedLocally(benchmark::State& state) {
    InventoryRun run;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            run.controller->AddQuantity(fmt::format("gadget.token_{}", i++ % kResources), 1, true));
    }
}
BENCHMARK(InventoryAddSavedLocally)->Unit(benchmark::kMicrosecond);

// The plain alternative: a map of 300 counts, increased by key.
void PlainMapIncrement(benchmark::State& state) {
    std::unordered_map<std::string, int> counts;
    for (int i = 0; i < kResources; ++i) counts[fmt::format("gadget.token_{}", i)] = i + 1;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(++counts[fmt::format("gadget.token_{}", i++ % kResources)]);
}
BENCHMARK(PlainMapIncrement);

/// The local server in a folder of its own, with the device's player logged in. All of it goes
/// with the run, so that each run starts as the first did, whatever ran before it: the login of
/// another benchmark of the program lets the routing and the player's session go as it ends.
struct ServerRun {
    ServerRun() {
        path = benchsupport::FreshBenchFolder();
        // The client reads the secrets it shares with the server once per process: every
        // benchmark of the program uses the one folder of secrets.
        const fs::path config =
            fs::temp_directory_path() / ("quorvane-bench-config-" + std::to_string(::getpid()));
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        server = benchsupport::StartRoutedServer(path);
        // The login keeps the player's identity in the device-local store.
        local = &engine::New<DataCacheLocal>();
        (void)local->AsyncInit().Result();
        login = &engine::New<pellwick::backend::login::ZemLogin>();
        login->UseDataCacheLocal(local);
        const auto started = login->AsyncInit();
        benchsupport::Pump(started);
        loggedIn = login->IsAuthenticated();
    }
    ~ServerRun() {
        while (engine::Workers::InFlight() > 0) engine::Loop::Step(1.0 / 60.0);
        engine::Object::DestroyImmediate(login);
        local->ResetService();
        engine::Object::DestroyImmediate(local);
        engine::Loop::Step(0);
        engine::WebRouting::Reset();
        server.reset();
        engine::DataFolder::Close();
        fs::remove_all(path);
    }
    fs::path path;
    std::unique_ptr<localserver::Server> server;
    DataCacheLocal* local = nullptr;
    pellwick::backend::login::ZemLogin* login = nullptr;
    bool loggedIn = false;
};

// 300 changed resources sent to the local server in one PATCH, which stores them durably.
void InventoryPatchOfChangedResources(benchmark::State& state) {
    ServerRun run;
    if (!run.loggedIn) {
        state.SkipWithError("the player could not log in");
        return;
    }
    auto& client = engine::New<inventory::PlayerInventoryApiClient>(10);
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::vector<inventory::ResourceItem> items;
        for (int i = 0; i < kResources; ++i)
            items.emplace_back(fmt::format("gadget.token_{}", i), round + i);
        const auto sent =
            client.PatchPlayerInventory(inventory::PatchUserInventoryParams(std::move(items), {}));
        benchsupport::Pump(sent);
        if (!sent.Result()) state.SkipWithError("the server refused the inventory");
    }
    engine::Object::DestroyImmediate(&client);
}
BENCHMARK(InventoryPatchOfChangedResources)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
