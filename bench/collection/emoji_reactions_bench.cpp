// What the racers' emojis cost the game thread in a six-racer race of the running game at
// 540 x 960 (Mesa's software GL through SDL's offscreen driver), with the shipped emoji tables:
// each frame, every opponent is told that it overtook and every racer that it nears the finish
// (far more than a race says: positions change a few times a race), beside the same frame's
// racers told nothing. Reactions that pass their chances are sent on the bus and shown, so the
// displayers' and the cooldowns' work of those frames is in the frame figures too.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/whole_game.h"
#include "app/game_app.h"
#include "core/managers/game_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_emoji_reactions.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "services/core/services_manager.h"

namespace {

using benchsupport::Frame;
using benchsupport::Ms;
using benchsupport::Percentile;
using benchsupport::ThreadCpuMs;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Figures {
    double racers = 0;
    double emojiCallsP50 = 0;
    double emojiCallsP99 = 0;
    double framesWithCallsP99 = 0;
    double framesWithoutCallsP99 = 0;
    double shown = 0;
};

game::RaceManager* Races() {
    game::GameManager* manager = game::GameManager::Instance();
    return manager ? manager->GetManager<game::RaceManager>() : nullptr;
}

Figures RunOnce(const fs::path& saves) {
    bool mainUp = false;
    bool raceStarted = false;
    int shown = 0;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        const std::string_view text = entry.text;
        if (text.find("loading step end at 100%") != std::string_view::npos) mainUp = true;
        if (text.find("race started:") != std::string_view::npos) raceStarted = true;
        if (text.find("an opponent shows") != std::string_view::npos) ++shown;
    });
    const auto server = benchsupport::StartOwnServer(saves / "server");
    app::GameOptions options;
    options.dataDir = (saves / "game").string();
    options.serverUrl = server->Address();
    Figures figures;
    {
        app::GameApp game(options);
        if (!game.Boot()) {
            engine::Log::RemoveSink(sink);
            return figures;
        }
        auto last = Clock::now();
        const auto booted = Clock::now();
        while (!mainUp && Clock::now() - booted < std::chrono::seconds(60)) Frame(game, last);
        // A player past the first two road levels: the third races six on the meadow.
        using pellwick::data::inventory::PlayerInventoryService;
        if (auto* inventory =
                pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(
                    true)) {
            inventory->SetQuantity("gadget_shoes", 1);
            inventory->SetQuantity("currency_trophies", 70);
        }
        for (int i = 0; i < 180; ++i) Frame(game, last);
        game::RaceManager* races = Races();
        if (!races) {
            engine::Log::RemoveSink(sink);
            return figures;
        }
        races->SetRaceInstant();
        const auto called = Clock::now();
        while (!raceStarted && Clock::now() - called < std::chrono::seconds(60)) Frame(game, last);
        std::vector<game::Character*> racers;
        for (const auto& racer : races->charactersOnRace) {
            if (racer) racers.push_back(racer.Get());
        }
        figures.racers = double(racers.size());
        std::vector<double> calls;
        std::vector<double> withCalls;
        std::vector<double> withoutCalls;
        for (int i = 0; i < 400; ++i) {
            double cpu = 0;
            withoutCalls.push_back(Frame(game, last, &cpu));
            const double before = ThreadCpuMs();
            for (game::Character* racer : racers) {
                game::RaceEmojiReactions::OnPositionChanged(*racer, true);
                game::RaceEmojiReactions::OnNearFinish(*racer, i % 2 == 0);
            }
            calls.push_back(ThreadCpuMs() - before);
            withCalls.push_back(Frame(game, last, &cpu));
        }
        figures.emojiCallsP50 = Percentile(calls, 0.5);
        figures.emojiCallsP99 = Percentile(calls, 0.99);
        figures.framesWithCallsP99 = Percentile(withCalls, 0.99);
        figures.framesWithoutCallsP99 = Percentile(withoutCalls, 0.99);
        figures.shown = shown;
        game.Quit();
    }
    engine::Log::RemoveSink(sink);
    return figures;
}

void EmojiReactionsOfSixRacers(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const fs::path root =
        fs::temp_directory_path() / ("quorvane-emojis-" + std::to_string(::getpid()));
    Figures figures;
    for (auto _ : state) {
        benchsupport::UseFreshUserFolders(root);
        figures = RunOnce(root / "saves");
    }
    if (figures.racers == 0) state.SkipWithError("the race did not start");
    state.counters["racers"] = figures.racers;
    state.counters["emoji_calls_cpu_p50_ms"] = figures.emojiCallsP50;
    state.counters["emoji_calls_cpu_p99_ms"] = figures.emojiCallsP99;
    state.counters["frame_after_calls_p99_ms"] = figures.framesWithCallsP99;
    state.counters["frame_without_calls_p99_ms"] = figures.framesWithoutCallsP99;
    state.counters["opponent_emojis_shown"] = figures.shown;
    fs::remove_all(root);
}
BENCHMARK(EmojiReactionsOfSixRacers)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
