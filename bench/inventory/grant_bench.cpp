#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "../support/player_data_run.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/app/loop.h"
#include "engine/storage/files.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"

namespace {

namespace fs = std::filesystem;

/// The player data as the game runs it, with a typed inventory that caps the trophies.
struct GameRun : benchsupport::PlayerDataRun {
    GameRun() {
        auto& inventory = engine::New<game::InventoryManager>();
        inventory.resourcesWithMaxQuantity = {"currency_trophies"};
        StartInventory(inventory);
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
