#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "analytics/analytics_service.h"
#include "backend/login/zem_login.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "core/events/event_bus_scriptable.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/app/loop.h"
#include "engine/base/project_root.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/web/web_routing.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "localserver/server.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace {

namespace fs = std::filesystem;

template <class T>
void Pump(const engine::Task<T>& task) {
    while (!task.IsCompleted()) {
        engine::Loop::Step(0);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

template <class T>
T& Start(T& service) {
    auto& wrapper = pellwick::services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
    pellwick::services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
    const auto started = wrapper.InitializeService(30);
    Pump(started);
    return service;
}

/// The game's player data as it runs: the local server, the stores, the login, the remote
/// settings and the player inventory service, with a started typed inventory on its bus.
struct GameRun {
    GameRun() {
        std::string pattern = (fs::temp_directory_path() / "quorvane-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
        engine::DataFolder::Open(path / "saves");
        localserver::ServerOptions options;
        options.dataDir = path / "server";
        options.contentDir = path;
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        engine::WebRouting::SetLocalServer(server->Port());
        Start(engine::New<pellwick::data::DataCacheLocal>());
        Start(engine::New<pellwick::analytics::AnalyticsService>());
        Start(engine::New<pellwick::backend::login::ZemLogin>());
        Start(engine::New<pellwick::data::DataCache>());
        Start(engine::New<pellwick::backend::remote_settings::RemoteSettingsService>());
        service = &Start(engine::New<pellwick::data::inventory::PlayerInventoryService>());
        bus = &engine::New<game::events::EventBusScriptable>();
        manager = &engine::New<game::InventoryManager>();
        manager->eventBusScriptable = bus;
        manager->resourcesWithMaxQuantity = {"currency_trophies"};
        bus->DoStart();
        manager->DoStart();
    }
    ~GameRun() {
        manager->DoDestroy();
        engine::Loop::Quitting().Invoke();
        for (const auto& wrapper : pellwick::services::ServicesManager::Instance().Services()) {
            if (wrapper && wrapper->Instance()) wrapper->Instance()->ResetService();
        }
        pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
        engine::WebRouting::Reset();
        server.reset();
        engine::DataFolder::Close();
        fs::remove_all(path);
    }

    /// A reward list of 20 resources of mixed kinds.
    static std::vector<game::ResourcePtr> RewardList() {
        std::vector<game::ResourcePtr> list;
        list.push_back(std::make_shared<game::GoldInventoryResource>(25));
        list.push_back(std::make_shared<game::GemsInventoryResource>(2));
        list.push_back(std::make_shared<game::TrophiesInventoryResource>(8));
        list.push_back(std::make_shared<game::CrownsInventoryResource>(1));
        for (int i = 0; i < 16; ++i)
            list.push_back(std::make_shared<game::EquipmentTokenInventoryResource>(
                fmt::format("gadget_bench{}", i), 3));
        return list;
    }

    fs::path path;
    std::unique_ptr<localserver::Server> server;
    pellwick::data::inventory::PlayerInventoryService* service = nullptr;
    game::events::EventBusScriptable* bus = nullptr;
    game::InventoryManager* manager = nullptr;
};

GameRun& Run() {
    static GameRun run;
    return run;
}

// One grant of a 20-resource reward list through the typed inventory: events, analytics, the
// inventory written and the local store flushed to disk.
void GrantOfTwentyResourcesSaved(benchmark::State& state) {
    GameRun& run = Run();
    for (auto _ : state) {
        std::vector<game::ResourcePtr> list = GameRun::RewardList();
        run.manager->AddResourcesToInventory(list, {}, {});
        engine::Loop::Step(0);
    }
}
BENCHMARK(GrantOfTwentyResourcesSaved)->Unit(benchmark::kMicrosecond);

// The plain alternative: one synced write of the inventory's stored bytes.
void SyncedWriteOfTheSameBytes(benchmark::State& state) {
    GameRun& run = Run();
    std::string bytes = "{\"items\":[";
    for (const auto& item : run.service->Inventory())
        bytes += fmt::format("{{\"resourceId\":\"{}\",\"quantity\":{}}},", item.resourceId,
                             item.quantity);
    bytes.back() = ']';
    bytes += "}";
    const fs::path file = run.path / "plain_inventory.json";
    for (auto _ : state) engine::Files::WriteAtomic(file, bytes);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(SyncedWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond);

// A currency's value, as every counter reads it each frame.
void CurrencyCurrentValue(benchmark::State& state) {
    Run();
    game::Currency& gold = engine::New<game::Currency>();
    gold.additionalId = "currency_softcurrency";
    for (auto _ : state) benchmark::DoNotOptimize(gold.CurrentValue());
}
BENCHMARK(CurrencyCurrentValue);

// The plain alternative: one look-up in a map of the same size by the same key.
void MapLookUp(benchmark::State& state) {
    GameRun& run = Run();
    std::unordered_map<std::string, int32_t> map;
    for (const auto& item : run.service->Inventory()) map[item.resourceId] = item.quantity;
    const std::string key = "currency_softcurrency";
    for (auto _ : state) benchmark::DoNotOptimize(map.find(key)->second);
}
BENCHMARK(MapLookUp);

}  // namespace
