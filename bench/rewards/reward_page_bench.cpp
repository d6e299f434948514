// What the reward page costs in the running game at 540 x 960 (Mesa's software GL through SDL's
// offscreen driver): a grant of twelve gains shown to the player, from the grant to the page's
// first drawn frame (wall time and the main thread's own time, which the machine's load touches
// less), and the frames of its first cards' animation, beside an empty frame of the same window
// and a frame of the home page it opens over.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "../support/home_game.h"
#include "engine/base/log.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

using benchsupport::Ms;
using benchsupport::P99;
using benchsupport::ThreadCpuMs;

double Median(const std::vector<double>& values) { return benchsupport::Percentile(values, 0.5); }

void GrantTwelveShown() {
    const std::pair<const char*, int> gains[] = {{"currency_softcurrency", 100},
                                                 {"currency_hardcurrency", 10},
                                                 {"currency_xp", 50},
                                                 {"gadget_wings", 5},
                                                 {"gadget_rocket", 3},
                                                 {"gadget_battery", 4},
                                                 {"gadget_dynamo", 2},
                                                 {"gadget_gills", 6},
                                                 {"gadget_spring", 1},
                                                 {"gadget_snowball", 2},
                                                 {"training_runcommon", 2},
                                                 {"training_swimcommon", 1}};
    std::vector<game::ResourcePtr> resources;
    for (const auto& [id, quantity] : gains)
        resources.push_back(game::InventoryResourceFactory::ResourceFromResourceId(id, quantity));
    game::RewardsVisibilityParams shown;
    shown.addRewards = shown.showRewards = true;
    game::InventoryManager::Instance()->AddResourcesToInventory(resources, shown, {});
}

void BM_RewardPageOfTwelveCards(benchmark::State& state) {
    benchsupport::HomeGame home("rewards");
    if (!benchsupport::HomeGame::AtHome()) {
        state.SkipWithError("the game did not reach its home page");
        return;
    }
    std::vector<double> homeFrames;
    for (int i = 0; i < 120; ++i) {
        const auto start = Clock::now();
        home.Step();
        homeFrames.push_back(Ms(Clock::now() - start));
    }
    // The same window cleared and finished with nothing drawn.
    const double emptyFrameP99 = home.EmptyFrameP99();
    std::vector<double> opens;
    std::vector<double> openCpu;
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        GrantTwelveShown();
        for (int i = 0;
             i < 600 && !game::uiflow::UIFlowManager::IsOpened(game::uiflow::UIIds::RewardPage);
             ++i)
            home.Step();
        home.Step();
        opens.push_back(Ms(Clock::now() - start));
        openCpu.push_back(ThreadCpuMs() - cpuStart);
        // The first cards come in and count up.
        for (int i = 0; i < 180; ++i) {
            const auto frame = Clock::now();
            home.Step();
            frames.push_back(Ms(Clock::now() - frame));
        }
        state.PauseTiming();
        game::uiflow::UIFlowManager::CloseElement(game::uiflow::UIIds::RewardPage);
        for (int i = 0; i < 120; ++i) home.Step();
        state.ResumeTiming();
    }
    state.counters["open_to_first_frame_ms_median"] = Median(opens);
    state.counters["open_to_first_frame_cpu_ms_median"] = Median(openCpu);
    state.counters["frame_p99_ms"] = P99(frames);
    state.counters["empty_frame_p99_ms"] = emptyFrameP99;
    state.counters["home_frame_p99_ms"] = P99(homeFrames);
}
BENCHMARK(BM_RewardPageOfTwelveCards)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
