// What the reward page costs in the running game at 540 x 960 (Mesa's software GL through SDL's
// offscreen driver): a grant of twelve gains shown to the player, from the grant to the page's
// first drawn frame (wall time and the main thread's own time, which the machine's load touches
// less), and the frames of its first cards' animation, beside an empty frame of the same window
// and a frame of the home page it opens over.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/whole_game.h"
#include "app/game_app.h"
#include "engine/base/log.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchsupport::Ms;
using benchsupport::P99;
using benchsupport::ThreadCpuMs;

double Median(const std::vector<double>& values) { return benchsupport::Percentile(values, 0.5); }

/// The game booted on fresh saves, on its home page.
struct Home {
    fs::path saves;
    std::unique_ptr<localserver::Server> server;
    std::unique_ptr<app::GameApp> game;
    Clock::time_point last = Clock::now();

    Home() {
        std::string pattern = (fs::temp_directory_path() / "quorvane-rewards-XXXXXX").string();
        saves = ::mkdtemp(pattern.data());
        // A real window through SDL's offscreen driver: every frame is drawn and presented.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", (saves / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (saves / "data").c_str(), 1);
        server = benchsupport::StartOwnServer(saves / "server");
        app::GameOptions options;
        options.dataDir = (saves / "game").string();
        options.serverUrl = server->Address();
        game = std::make_unique<app::GameApp>(options);
        if (!game->Boot()) return;
        // At the real clock's pace, as a player starts the game: the login and the server answer
        // in real time.
        const auto begun = Clock::now();
        while (Clock::now() - begun < std::chrono::seconds(90) && !HomeOpen()) Step();
        const auto settled = Clock::now();
        while (Clock::now() - settled < std::chrono::seconds(2)) Step();
    }
    static bool HomeOpen() {
        return game::uiflow::UIFlowManager::ConfigsSet() &&
               game::uiflow::UIFlowManager::IsOpened(game::uiflow::UIIds::MainPage) &&
               game::InventoryManager::Instance() &&
               game::InventoryManager::Instance()->IsStarted();
    }
    ~Home() {
        game.reset();
        server.reset();
        std::error_code ignored;
        fs::remove_all(saves, ignored);
    }
    void Step() {
        const auto now = Clock::now();
        game->Step(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    /// One frame of the game, drawn.
    void Frame() { Step(); }
};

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
    Home home;
    if (!Home::HomeOpen()) {
        state.SkipWithError("the game did not reach its home page");
        return;
    }
    std::vector<double> homeFrames;
    for (int i = 0; i < 120; ++i) {
        const auto start = Clock::now();
        home.Frame();
        homeFrames.push_back(Ms(Clock::now() - start));
    }
    // The same window cleared and finished with nothing drawn.
    const double emptyFrameP99 =
        benchsupport::EmptyFrameP99(home.game->WindowRenderer(), 540, 960, 120);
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
        home.Frame();
        opens.push_back(Ms(Clock::now() - start));
        openCpu.push_back(ThreadCpuMs() - cpuStart);
        // The first cards come in and count up.
        for (int i = 0; i < 180; ++i) {
            const auto frame = Clock::now();
            home.Frame();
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
