// The race lobby as a player meets it, in the game at 540 x 960 (Mesa's software GL through
// SDL's offscreen driver): the 99th percentile of the frames of the home page and of the lobby
// with four gadgets, and the time from pressing start in the lobby to the race's first frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/frame_figures.h"
#include "app/game_app.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "services/core/services_manager.h"
#include "shell/lobby/lobby_menu.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using benchsupport::Ms;
using benchsupport::Percentile;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;

struct Figures {
    double homeP99 = 0;
    double lobbyP99 = 0;
    double startToRaceMs = 0;
};

/// Steps the game `count` frames on the real clock and answers each frame's length.
std::vector<double> Frames(app::GameApp& game, int count, Clock::time_point& last) {
    std::vector<double> lengths;
    for (int i = 0; i < count; ++i) {
        const auto now = Clock::now();
        game.Step(std::chrono::duration<double>(now - last).count());
        lengths.push_back(Ms(Clock::now() - now));
        last = now;
    }
    return lengths;
}

Figures RunOnce(const fs::path& saves) {
    bool mainUp = false;
    bool raceStarted = false;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.text.find("loading step end at 100%") != std::string_view::npos) mainUp = true;
        if (entry.text.find("race started:") != std::string_view::npos) raceStarted = true;
    });
    app::GameOptions options;
    options.dataDir = saves.string();
    Figures figures;
    {
        app::GameApp game(options);
        if (!game.Boot()) {
            engine::Log::RemoveSink(sink);
            return figures;
        }
        auto last = Clock::now();
        const auto begun = Clock::now();
        while (!mainUp && Clock::now() - begun < std::chrono::seconds(60)) Frames(game, 1, last);
        // The home page settles, then draws frames in which nothing moves.
        Frames(game, 180, last);
        figures.homeP99 = Percentile(Frames(game, 300, last), 0.99);
        using pellwick::data::inventory::PlayerInventoryService;
        if (auto* inventory =
                pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(
                    true)) {
            for (const char* gadget :
                 {"gadget_shoes", "gadget_gills", "gadget_wings", "gadget_rocket"})
                inventory->SetQuantity(gadget, 1);
            inventory->SetQuantity("currency_trophies", 40);
        }
        Frames(game, 30, last);
        UIFlowManager::OpenElement(UIIds::LobbyPage);
        Frames(game, 120, last);
        figures.lobbyP99 = Percentile(Frames(game, 300, last), 0.99);
        game::uiflow::UIConfig* config = nullptr;
        auto* lobby =
            UIFlowManager::TryGetConfig(UIIds::LobbyPage, config) && config->InstantiatedElement()
                ? config->InstantiatedElement()->GetComponent<game::LobbyMenu>()
                : nullptr;
        if (lobby) {
            const auto pressed = Clock::now();
            lobby->OnClickStartRace(true);
            while (!raceStarted && Clock::now() - pressed < std::chrono::seconds(30))
                Frames(game, 1, last);
            figures.startToRaceMs = Ms(Clock::now() - pressed);
        }
        game.Quit();
    }
    engine::Log::RemoveSink(sink);
    return figures;
}

void HomeAndLobbyFrames(benchmark::State& state) {
    const fs::path root =
        fs::temp_directory_path() / ("quorvane-lobby-" + std::to_string(::getpid()));
    Figures figures;
    for (auto _ : state) {
        fs::remove_all(root);
        fs::create_directories(root / "config");
        fs::create_directories(root / "data");
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        figures = RunOnce(root / "saves");
    }
    state.counters["home_frame_p99_ms"] = figures.homeP99;
    state.counters["lobby_frame_p99_ms"] = figures.lobbyP99;
    state.counters["start_to_race_ms"] = figures.startToRaceMs;
    fs::remove_all(root);
}
BENCHMARK(HomeAndLobbyFrames)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
