// What the racers' emojis cost the game thread in a six-racer race of the running game at
// 540 x 960 (Mesa's software GL through SDL's offscreen driver), with the shipped emoji tables:
// each frame, every opponent is told that it overtook and every racer that it nears the finish
// (far more than a race says: positions change a few times a race), beside the same frame's
// racers told nothing. Reactions that pass their chances are sent on the bus and shown, so the
// displayers' and the cooldowns' work of those frames is in the frame figures too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "../support/home_game.h"
#include "../support/run_apart.h"
#include "../support/whole_game.h"
#include "core/managers/game_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_emoji_reactions.h"
#include "race/runtime/race_manager.h"
#include "services/core/services_manager.h"

namespace {

using benchsupport::Percentile;
using benchsupport::ThreadCpuMs;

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

Figures RunOnce() {
    benchsupport::LogWatch log;
    const bool& raceStarted = log.Seen("race started:");
    const int& shown = log.Count("an opponent shows");
    benchsupport::HomeGame home("emojis");
    Figures figures;
    if (!benchsupport::HomeGame::AtHome()) return figures;
    // A player past the first two road levels: the third races six on the meadow.
    using pellwick::data::inventory::PlayerInventoryService;
    if (auto* inventory =
            pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(
                true)) {
        inventory->SetQuantity("gadget_shoes", 1);
        inventory->SetQuantity("currency_trophies", 70);
    }
    home.RunFor(3);
    game::RaceManager* races = Races();
    if (!races) return figures;
    races->SetRaceInstant();
    if (!home.RunUntil([&raceStarted] { return raceStarted; }, 60)) return figures;
    std::vector<game::Character*> racers;
    for (const auto& racer : races->charactersOnRace) {
        if (racer) racers.push_back(racer.Get());
    }
    figures.racers = double(racers.size());
    std::vector<double> calls;
    std::vector<double> withCalls;
    std::vector<double> withoutCalls;
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < 400; ++i) {
        withoutCalls.push_back(benchsupport::Frame(home.Game(), last));
        const double before = ThreadCpuMs();
        for (game::Character* racer : racers) {
            game::RaceEmojiReactions::OnPositionChanged(*racer, true);
            game::RaceEmojiReactions::OnNearFinish(*racer, i % 2 == 0);
        }
        calls.push_back(ThreadCpuMs() - before);
        withCalls.push_back(benchsupport::Frame(home.Game(), last));
    }
    figures.emojiCallsP50 = Percentile(calls, 0.5);
    figures.emojiCallsP99 = Percentile(calls, 0.99);
    figures.framesWithCallsP99 = Percentile(withCalls, 0.99);
    figures.framesWithoutCallsP99 = Percentile(withoutCalls, 0.99);
    figures.shown = shown;
    return figures;
}

// Each repetition is a new player's race in a process of its own, as a player's is: the other
// benchmark of the program starts a game too, and a second game in one process finds the first
// one's content and login.
void EmojiReactionsOfSixRacers(benchmark::State& state) {
    benchsupport::ApartResult result;
    for (auto _ : state) {
        result = benchsupport::RunApart([] {
            const Figures figures = RunOnce();
            benchsupport::ApartResult run;
            if (figures.racers == 0) run.failure = "the race did not start";
            run.counters = {{"racers", figures.racers},
                            {"emoji_calls_cpu_p50_ms", figures.emojiCallsP50},
                            {"emoji_calls_cpu_p99_ms", figures.emojiCallsP99},
                            {"frame_after_calls_p99_ms", figures.framesWithCallsP99},
                            {"frame_without_calls_p99_ms", figures.framesWithoutCallsP99},
                            {"opponent_emojis_shown", figures.shown}};
            return run;
        });
    }
    if (!result.failure.empty()) state.SkipWithError(result.failure.c_str());
    for (const auto& [name, value] : result.counters) state.counters[name] = value;
}
BENCHMARK(EmojiReactionsOfSixRacers)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
