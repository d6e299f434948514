// The analytics catalogue inside the whole game, on the game's thread, with every manager of the
// main scene started and a race of the trophy road set up by the lobby's start:
// - the end of a race: the end set filled with its whole context (gadget, training, league,
//   endless keys, perma-boosts, hall of fame, tournament, level keys, emojis, cameras, race
//   distance, collections, theme, social) and sent as "end game" through the arcade service;
//   beside it the plain alternative, a parameter set made afresh for each race with the same
//   keys, and the bare send of a finished set, which is what the hub alone costs;
// - a grant's economy event: the inventory's item record with the resource context added and
//   sent as "resource_receive", beside the record sent to the hub as it stands.
// Each figure is one call on the game thread. The building alone is told apart from the send: in
// the running game the hub's send of any event, context or not, carries the delivery to every
// provider, which the figures of the bare send show.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/whole_game.h"
#include "analytics/analytics_service.h"
#include "app/game_app.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "gadgets/gadget_pool_manager.h"
#include "ui/flow/localization/language_settings_manager.h"
#include "collection/player_name_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "inventory/perma_boost_inventory.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/race_id_utilities.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "progression/training/power_training_container.h"
#include "engine/base/log.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "services/core/services_manager.h"
#include "shell/lobby/lobby_menu.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using game::CustomAnalyticsManager;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;
using pellwick::analytics::AnalyticsParameters;
using pellwick::analytics::AnalyticsService;

/// The game booted to its home page with a race of the trophy road set up, kept for every bench
/// of this program.
struct GameWithARace {
    GameWithARace() {
        sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            const std::string_view text = entry.text;
            if (text.find("loading step end at 100%") != std::string_view::npos) mainUp = true;
        });
        root = fs::temp_directory_path() / ("quorvane-catalogue-bench-" + std::to_string(::getpid()));
        benchsupport::UseFreshUserFolders(root / "user");
        server = benchsupport::StartOwnServer(root / "server");
        app::GameOptions options;
        options.dataDir = (root / "game").string();
        options.serverUrl = server->Address();
        game = std::make_unique<app::GameApp>(options);
        if (!game->Boot()) return;
        auto last = Clock::now();
        const auto booted = Clock::now();
        while (!mainUp && Clock::now() - booted < std::chrono::seconds(90))
            benchsupport::Frame(*game, last);
        benchsupport::Frames(*game, 120, last);
        UIFlowManager::OpenElement(UIIds::LobbyPage);
        benchsupport::Frames(*game, 120, last);
        game::uiflow::UIConfig* config = nullptr;
        game::LobbyMenu* lobby = nullptr;
        if (UIFlowManager::TryGetConfig(UIIds::LobbyPage, config) && config->InstantiatedElement())
            lobby = config->InstantiatedElement()->GetComponent<game::LobbyMenu>();
        races = Manager<game::RaceManager>();
        if (!lobby || !races) return;
        lobby->OnClickStartRace(true);
        const auto pressed = Clock::now();
        while (!(races->lastRace && races->lastRace->Result()) &&
               Clock::now() - pressed < std::chrono::seconds(60))
            benchsupport::Frame(*game, last);
        catalogue = Manager<CustomAnalyticsManager>();
        hub = pellwick::services::ServicesManager::Instance().GetService<AnalyticsService>(true);
        rewards = {game::InventoryResourceFactory::ResourceFromResourceId("currency_trophies", 20),
                   game::InventoryResourceFactory::ResourceFromResourceId("trainingpack_starter",
                                                                          1)};
        ready = catalogue && hub && races->lastRace && races->lastRace->Result();
        this->last = last;
    }
    ~GameWithARace() {
        game.reset();
        server.reset();
        engine::Log::RemoveSink(sink);
        fs::remove_all(root);
    }
    template <class T>
    static T* Manager() {
        game::GameManager* manager = game::GameManager::Instance();
        return manager ? manager->GetManager<T>() : nullptr;
    }
    /// One frame, now and then, so that the hub delivers what the benches sent and its stored
    /// list stays as short as in play.
    void Settle() { benchsupport::Frame(*game, last); }

    int sink = 0;
    bool mainUp = false;
    bool ready = false;
    fs::path root;
    std::unique_ptr<localserver::Server> server;
    std::unique_ptr<app::GameApp> game;
    game::RaceManager* races = nullptr;
    CustomAnalyticsManager* catalogue = nullptr;
    AnalyticsService* hub = nullptr;
    CustomAnalyticsManager::ResourceList rewards;
    Clock::time_point last;
};

// Made at the first bench that asks for it and let go at the end of main: a game quit as the
// process exits would run its last frames after the main thread's thread-local caches are gone.
std::optional<GameWithARace>& KeptGame() {
    static std::optional<GameWithARace> game;
    return game;
}

GameWithARace& Game() {
    std::optional<GameWithARace>& game = KeptGame();
    if (!game) game.emplace();
    return *game;
}

// The end of a race as the end-of-race steps run it: the end set filled with the whole context,
// then "end game" through the arcade service.
void EndOfRaceWithItsContext(benchmark::State& state) {
    GameWithARace& game = Game();
    if (!game.ready) {
        state.SkipWithError("the game did not reach a set-up race");
        return;
    }
    int sent = 0;
    for (auto _ : state) {
        game.catalogue->FillEndRaceAnalytics(*game.races->lastRace, game.rewards);
        game.catalogue->SendEndRaceAnalytics(true);
        if (++sent % 50 == 0) {
            state.PauseTiming();
            game.Settle();
            state.ResumeTiming();
        }
    }
    state.counters["keys"] = double(game.catalogue->EndGameAnalyticsDictionary().size());
}
BENCHMARK(EndOfRaceWithItsContext)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(3);

// The building alone: the end set filled with the whole context, nothing handed to the hub.
void EndSetFilledWithItsContext(benchmark::State& state) {
    GameWithARace& game = Game();
    if (!game.ready) {
        state.SkipWithError("the game did not reach a set-up race");
        return;
    }
    for (auto _ : state) game.catalogue->FillEndRaceAnalytics(*game.races->lastRace, game.rewards);
}
BENCHMARK(EndSetFilledWithItsContext)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(3);

// The plain alternative: the same keys written into a set made for this race alone, then sent.
void EndOfRaceInAFreshSet(benchmark::State& state) {
    GameWithARace& game = Game();
    if (!game.ready) {
        state.SkipWithError("the game did not reach a set-up race");
        return;
    }
    game.catalogue->FillEndRaceAnalytics(*game.races->lastRace, game.rewards);
    const AnalyticsParameters filled = game.catalogue->EndGameAnalyticsDictionary();
    int sent = 0;
    for (auto _ : state) {
        AnalyticsParameters fresh;
        for (const auto& [key, value] : filled) fresh[key] = value;
        game.hub->SendEvent("end game", 1, &fresh);
        if (++sent % 50 == 0) {
            state.PauseTiming();
            game.Settle();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(EndOfRaceInAFreshSet)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(3);

// The floor: a finished end set handed to the hub, without building anything.
void EndSetSentAsItStands(benchmark::State& state) {
    GameWithARace& game = Game();
    if (!game.ready) {
        state.SkipWithError("the game did not reach a set-up race");
        return;
    }
    game.catalogue->FillEndRaceAnalytics(*game.races->lastRace, game.rewards);
    const AnalyticsParameters filled = game.catalogue->EndGameAnalyticsDictionary();
    int sent = 0;
    for (auto _ : state) {
        game.hub->SendEvent("end game", 1, &filled);
        if (++sent % 50 == 0) {
            state.PauseTiming();
            game.Settle();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(EndSetSentAsItStands)->Unit(benchmark::kMicrosecond)->Iterations(500)->Repetitions(3);

/// The item record of a grant of 20 trophies after the race, as the inventory fills it.
game::InventoryItemAnalytics TrophyRecord() {
    game::InventoryItemAnalytics record;
    record.Set("source", std::string("main_league"));
    record.Set("location", std::string("endgame_mainleague"));
    record.Set("resource_pack_id", std::string("unique_resource"));
    record.Set("resource_pack_type", std::string("unique_resource"));
    record.Set("funnel_id", std::string("bench_funnel"));
    record.Set("cost_type", std::string("Free"));
    record.Set("cost_value", std::string("0.0"));
    record.Set("is_choosable", std::string("0"));
    record.SetResourceId("currency_trophies");
    record.SetResourceType("Trophies");
    record.SetResourceSubType("none");
    record.SetResourceName(std::string());
    record.SetResourceQuantity(20);
    record.SetResourceBalance(0);
    record.SetIsInHof(false);
    return record;
}

// A grant's economy event: the record with the resource context, sent as "resource_receive".
void GrantWithItsContext(benchmark::State& state) {
    GameWithARace& game = Game();
    if (!game.ready) {
        state.SkipWithError("the game did not reach a set-up race");
        return;
    }
    int sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::InventoryItemAnalytics record = TrophyRecord();
        state.ResumeTiming();
        game.catalogue->OnResourceReceive(record);
        if (++sent % 50 == 0) {
            state.PauseTiming();
            game.Settle();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(GrantWithItsContext)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(3);

// The building alone: the resource context written into the record, nothing sent.
void GrantContextAlone(benchmark::State& state) {
    GameWithARace& game = Game();
    if (!game.ready) {
        state.SkipWithError("the game did not reach a set-up race");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        game::InventoryItemAnalytics record = TrophyRecord();
        state.ResumeTiming();
        game.catalogue->PopulateResourceEventParams(&record.EditParams());
        game.catalogue->AddSocialParameters(record.EditParams());
        game.catalogue->AddLiveOpsParameters(&record.EditParams());
        benchmark::DoNotOptimize(record.GetParams().size());
    }
}
BENCHMARK(GrantContextAlone)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(3);

// The plain alternative: the record sent to the hub as it stands, without context.
void GrantRecordAsItStands(benchmark::State& state) {
    GameWithARace& game = Game();
    if (!game.ready) {
        state.SkipWithError("the game did not reach a set-up race");
        return;
    }
    int sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::InventoryItemAnalytics record = TrophyRecord();
        state.ResumeTiming();
        game.hub->SendEvent("resource_receive", 1, &record.GetParams());
        if (++sent % 50 == 0) {
            state.PauseTiming();
            game.Settle();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(GrantRecordAsItStands)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(3);

}  // namespace

namespace {

// The pieces of the end set one by one, to tell where its time goes.
void EndSetPiece(benchmark::State& state) {
    GameWithARace& game = Game();
    if (!game.ready) {
        state.SkipWithError("the game did not reach a set-up race");
        return;
    }
    CustomAnalyticsManager& c = *game.catalogue;
    const game::ARace& race = *game.races->lastRace;
    AnalyticsParameters set;
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0: benchmark::DoNotOptimize(c.GetPowerTrainingContainer()); break;
            case 1: c.AddCollectionCountParameters(set); break;
            case 2: c.AddTournamentIdAnalytics(set); break;
            case 3: c.FillModifiers(race, set); break;
            case 4: c.FillAiProfile(set); break;
            case 5: benchmark::DoNotOptimize(c.ComputeRaceDistance(race)); break;
            case 6: c.AddWeeklyThemeIfNotPresent(set); break;
            case 7: c.AddHofParameters(set); break;
            case 8: c.AddSocialParameters(set); break;
            case 9: c.FillEndlessAnalytics(set); break;
            case 10: c.GenerateDictionaryEndGame(); break;
            case 11: benchmark::DoNotOptimize(c.GetChampPowerLevel()); break;
            case 12:
                benchmark::DoNotOptimize(
                    game::GadgetPoolManager::GetGadgetPool(race.RecommendedGadgetPoolId()));
                break;
            case 13: benchmark::DoNotOptimize(game::permaboost::PlayerPermaBoostInventory()); break;
            case 14:
                benchmark::DoNotOptimize(game::RaceIdUtilities::GetUniqueRaceIdFromLeague(30, "Race1"));
                break;
            case 15: benchmark::DoNotOptimize(game::AiManager::GetPowerLevelFromTrophies(0)); break;
            case 16: {
                auto* road = GameWithARace::Manager<game::TrophyRoadManager>();
                auto level = road->GetTrophyRoadLevelFromTrophies(0);
                benchmark::DoNotOptimize(road->GetLevelIndex(level, true));
                break;
            }
            case 17: {
                auto* ai = GameWithARace::Manager<game::AiManager>();
                benchmark::DoNotOptimize(ai->GetPowerLevelFromProfile(std::string("ai_tutorial")));
                break;
            }
            case 18: {
                auto* names = GameWithARace::Manager<game::characters::PlayerNameManager>();
                benchmark::DoNotOptimize(names->PlayerName());
                break;
            }
            case 19: {
                auto* vip = GameWithARace::Manager<game::missions::VipPassManager>();
                benchmark::DoNotOptimize(vip && vip->IsVip());
                break;
            }
            case 20: benchmark::DoNotOptimize(c.GetEmojisAnalytics()); break;
            case 21: c.FillEndRaceAnalytics(race, game.rewards); break;
            case 22: {
                auto* languages = GameWithARace::Manager<game::uiflow::LanguageSettingsManager>();
                benchmark::DoNotOptimize(languages->Language());
                break;
            }
        }
    }
}
BENCHMARK(EndSetPiece)->DenseRange(0, 22)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    KeptGame().reset();
    return 0;
}
