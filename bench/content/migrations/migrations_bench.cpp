#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../../support/player_data_run.h"
#include "content/migrations/early_migrators.h"
#include "content/migrations/gear_power.h"
#include "content/migrations/items_model_migration.h"
#include "content/migrations/migrators_manager.h"
#include "content/migrations/reward_migrators.h"
#include "content/migrations/training_bag_migrators.h"
#include "content/migrations/user_data_migrator.h"
#include "data/cloud/data_cache.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/assets/resources.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "services/core/services_manager.h"

namespace {

namespace fs = std::filesystem;

/// The player data as the game runs it, with the shipped typed inventory.
struct GameRun : benchsupport::PlayerDataRun {
    GameRun() {
        StartInventory(*engine::Resources::Load<game::InventoryManager>("Game/InventoryManager"));
        game::AUserDataMigrator::UseAppVersion("7.2.10");
    }

    /// The dotted save of the 2.x builds, grown to 500 entries: its currencies and terrains,
    /// then bags, old gears, daily race items and counters.
    void FillOldSave() {
        const std::vector<std::pair<std::string, int32_t>> base{
            {"currencies.gold", 1200}, {"currencies.gems", 35},  {"currencies.trophies", 2600},
            {"currencies.tickets", 5}, {"currencies.crowns", 3}, {"currencies.xp", 40},
            {"trainings.run", 3},      {"trainings.swim", 2},    {"trainings.climb", 2},
            {"trainings.fly", 1}};
        int count = 0;
        for (const auto& [id, quantity] : base) {
            service->SetQuantity(id, quantity, false);
            ++count;
        }
        for (int i = 0; count < 500; ++i, ++count) {
            switch (i % 4) {
                case 0:
                    service->SetQuantity(fmt::format("training_packs.bag{}", i), 2, false);
                    break;
                case 1:
                    service->SetQuantity(fmt::format("gear_0{}-a_rare", 1 + i % 5), 1 + i % 3,
                                         false);
                    break;
                case 2:
                    service->SetQuantity(fmt::format("event_lost_dailyrace2020_{}", i), 1, false);
                    break;
                default:
                    service->SetQuantity(fmt::format("counter_{}", i), i, false);
                    break;
            }
        }
        service->UploadNow();
    }
};

GameRun& Run() {
    static GameRun run;
    return run;
}

/// The migrators of the shipped list that read and write the inventory and the device store
/// alone (the others reach the gadgets, skins, events, trainings and missions of a started main
/// scene): the currencies, terrains and bags of the items model, the daily clean-up, the
/// currency maxima and the old gears' power and gems.
struct InventoryMigrators {
    InventoryMigrators() {
        items = engine::Resources::Load<game::ItemsModelMigration>("Migrators/ItemsModelMigration");
        daily = engine::Resources::Load<game::ClearOldDailyRaceKeysMigrator>(
            "Migrators/ClearOldDailyRaceKeysMigrator");
        maxima = engine::Resources::Load<game::MaxCurrencyReachedMigration>(
            "Migrators/MaxCurrencyReachedMigration");
        gems = engine::Resources::Load<game::GearsToGemsMigration5_2_0>(
            "Migrators/GearsToGemsMigration5_2_0");
    }
    void MigrateOnce(GameRun& run, bool held) {
        std::optional<pellwick::data::inventory::PlayerInventoryService::WriteHold> hold;
        if (held) hold.emplace(run.service->HoldWrites());
        items->MigrateCurrencies();
        items->MigrateTrainings();
        items->MigrateTrainingBags();
        daily->DoMigration();
        maxima->DoMigration();
        benchmark::DoNotOptimize(gems->gearsGemsCompensator.GetGearsCompensation(*run.manager));
        benchmark::DoNotOptimize(game::GearPowerComputer::GetOldTotalPower(*run.manager));
        benchmark::DoNotOptimize(game::TrainingBagConverter::ConvertTrainingBagsPowerToStat(
            {"chest_trainingbagrare", "chest_trainingbagepic", "", "chest_trainingbagcommon"}));
    }
    game::ItemsModelMigration* items = nullptr;
    game::ClearOldDailyRaceKeysMigrator* daily = nullptr;
    game::MaxCurrencyReachedMigration* maxima = nullptr;
    game::GearsToGemsMigration5_2_0* gems = nullptr;
};

// The 500-entry old save through the inventory's migrators, their writes held into one, as the
// migrations manager runs each migrator; the store flushed to disk at the end.
void MigrateOldSaveOf500Entries(benchmark::State& state) {
    GameRun& run = Run();
    InventoryMigrators migrators;
    for (auto _ : state) {
        state.PauseTiming();
        run.FillOldSave();
        state.ResumeTiming();
        migrators.MigrateOnce(run, true);
        pellwick::services::ServicesManager::Instance()
            .GetService<pellwick::data::DataCache>()
            ->Save();
    }
}
BENCHMARK(MigrateOldSaveOf500Entries)->Unit(benchmark::kMillisecond);

// The plain alternative: the same migration with every change saving the inventory at once.
void MigrateOldSaveOf500EntriesWritingEachChange(benchmark::State& state) {
    GameRun& run = Run();
    InventoryMigrators migrators;
    for (auto _ : state) {
        state.PauseTiming();
        run.FillOldSave();
        state.ResumeTiming();
        migrators.MigrateOnce(run, false);
        pellwick::services::ServicesManager::Instance()
            .GetService<pellwick::data::DataCache>()
            ->Save();
    }
}
BENCHMARK(MigrateOldSaveOf500EntriesWritingEachChange)->Unit(benchmark::kMillisecond);

// A start with nothing to migrate: the shipped manager and its 21 migrators over a save that
// carries every flag; only the daily clean-up runs, as at every start.
void StartWithNothingToMigrate(benchmark::State& state) {
    GameRun& run = Run();
    run.FillOldSave();
    auto* manager = engine::Resources::Load<game::MigratorsManager>("Game/MigratorsManager");
    for (const auto& migrator : manager->Migrators()) {
        run.service->SetQuantity(migrator->HasMigratedKey(), 1, false);
        if (auto* sequence = dynamic_cast<game::AUserDataSequenceMigrator*>(migrator.Get()))
            for (const auto& sub : sequence->SubMigrators())
                run.service->SetQuantity(sub->HasMigratedKey(), 1, false);
    }
    for (auto _ : state) {
        manager->BeforeStart();
        manager->DoStart();
        benchmark::DoNotOptimize(manager->HasToDisplayMigrationPopup());
    }
    state.counters["migrators"] = double(manager->Migrators().size());
}
BENCHMARK(StartWithNothingToMigrate)->Unit(benchmark::kMicrosecond);

// The plain alternative: reading the 13 flags of the list from the inventory, nothing more.
void ReadingTheFlagsAlone(benchmark::State& state) {
    GameRun& run = Run();
    auto* manager = engine::Resources::Load<game::MigratorsManager>("Game/MigratorsManager");
    std::vector<std::string> keys;
    for (const auto& migrator : manager->Migrators()) keys.push_back(migrator->HasMigratedKey());
    for (auto _ : state) {
        int32_t sum = 0;
        for (const std::string& key : keys) sum += run.service->GetQuantity(key);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ReadingTheFlagsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
