// The race lobby as a player meets it, in the game at 540 x 960 (Mesa's software GL through
// SDL's offscreen driver): the 99th percentile of the frames of the home page and of the lobby
// with four gadgets (wall time, and the game thread's own time) beside frames that the same
// renderer only clears; the time from pressing start in the lobby until the race is set up, and
// until its first frame, which waits for the finding-players screen to present the racers; and
// the time from the player's finish to the first frame of the race leaderboard.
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
#include "engine/scene/scene_object.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "services/core/services_manager.h"
#include "shell/lobby/lobby_menu.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using benchsupport::Frame;
using benchsupport::Frames;
using benchsupport::FrameSamples;
using benchsupport::Ms;
using benchsupport::Percentile;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;

// Zero stands for "not reached". RunOnce fills in what it gets to, and HomeLobbyAndRace turns a
// zero race or leaderboard time into an error.
struct Figures {
    double homeP99 = 0;
    double homeThreadP99 = 0;
    double lobbyP99 = 0;
    double lobbyThreadP99 = 0;
    double emptyP99 = 0;
    double startToSetUpMs = 0;
    double startToRaceFrameMs = 0;
    double finishToLeaderboardMs = 0;
    double finishToLeaderboardFrames = 0;
};

// Null while there is no game manager, so callers check before use.
game::RaceManager* Races() {
    game::GameManager* manager = game::GameManager::Instance();
    return manager ? manager->GetManager<game::RaceManager>() : nullptr;
}

// The order of the tests matters: lastRace is tested before its Result is asked for, and a true
// answer means that Result is not null either.
bool RaceSetUp(const game::RaceManager& races) {
    return !races.IsSettingRace() && races.lastRace && races.lastRace->Result();
}

// Stricter than RaceSetUp: the race can be ready while its scene object is still inactive behind
// another screen. RaceSetUp goes first because it vouches for the pointers followed here.
bool RaceShown(const game::RaceManager& races) {
    return RaceSetUp(races) && races.lastRace->Result()->GetSceneObject().ActiveInHierarchy();
}

// Opens nothing itself; it finds the menu on the page that RunOnce has opened, and gives null when
// the page has no config or no element yet.
game::LobbyMenu* OpenLobby() {
    game::uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(UIIds::LobbyPage, config) || !config->InstantiatedElement())
        return nullptr;
    return config->InstantiatedElement()->GetComponent<game::LobbyMenu>();
}

Figures RunOnce(const fs::path& saves) {
    bool mainUp = false;
    bool raceFinished = false;
    Clock::time_point finishedAt;
    // The game's progress is read from its log, so the two texts searched for must stay the same
    // as the messages the game writes. The sink holds references to locals of this function, which
    // is why each way out removes it.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        const std::string_view text = entry.text;
        if (text.find("loading step end at 100%") != std::string_view::npos) mainUp = true;
        // Only the first finish message counts; a later one must not move finishedAt, from which
        // the leaderboard time is taken.
        if (!raceFinished && text.find("race finished:") != std::string_view::npos) {
            raceFinished = true;
            finishedAt = Clock::now();
        }
    });
    // Declared outside the block that holds the game, so the server is still there while the game
    // shuts down.
    const auto server = benchsupport::StartOwnServer(saves / "server");
    app::GameOptions options;
    options.dataDir = (saves / "game").string();
    options.serverUrl = server->Address();
    Figures figures;
    {
        app::GameApp game(options);
        // A failed boot returns the figures with every value at zero, which the caller reports as
        // a race that did not start.
        if (!game.Boot()) {
            engine::Log::RemoveSink(sink);
            return figures;
        }
        auto last = Clock::now();
        const auto booted = Clock::now();
        while (!mainUp && Clock::now() - booted < std::chrono::seconds(60)) Frame(game, last);
        // The home page settles, then draws frames in which nothing moves.
        Frames(game, 180, last);
        const FrameSamples home = Frames(game, 300, last);
        figures.homeP99 = Percentile(home.wall, 0.99);
        figures.homeThreadP99 = Percentile(home.thread, 0.99);
        using pellwick::data::inventory::PlayerInventoryService;
        // One of each of four gadgets gives the lobby the contents it is to be measured with.
        // Without the service this step is skipped and the measuring goes on.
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
        // These 120 frames are thrown away, so the cost of opening the page stays out of the 300
        // that are measured.
        Frames(game, 120, last);
        const FrameSamples lobbyFrames = Frames(game, 300, last);
        figures.lobbyP99 = Percentile(lobbyFrames.wall, 0.99);
        figures.lobbyThreadP99 = Percentile(lobbyFrames.thread, 0.99);

        figures.emptyP99 = benchsupport::EmptyFrameP99(game.WindowRenderer());

        game::LobbyMenu* lobby = OpenLobby();
        game::RaceManager* races = Races();
        if (lobby && races) {
            // Taken before the click, so that work done inside the handler counts towards both
            // start times.
            const auto pressed = Clock::now();
            lobby->OnClickStartRace(true);
            while (!RaceShown(*races) && Clock::now() - pressed < std::chrono::seconds(30)) {
                Frame(game, last);
                // Zero doubles as "not taken yet", so the first frame that finds the race set up
                // fixes the time. The test comes after a frame, so the figure includes the rest of
                // that frame.
                if (figures.startToSetUpMs == 0 && RaceSetUp(*races))
                    figures.startToSetUpMs = Ms(Clock::now() - pressed);
            }
            // The loop ends once the race is active; this further frame is the one that draws it.
            // After a time-out RaceShown is still false and the figure stays zero.
            Frame(game, last);
            if (RaceShown(*races)) figures.startToRaceFrameMs = Ms(Clock::now() - pressed);

            const auto started = Clock::now();
            while (!raceFinished && Clock::now() - started < std::chrono::seconds(120))
                Frame(game, last);
            // The raceFinished test comes first because finishedAt has no meaning before the sink
            // has set it. The wait for the leaderboard lasts at most ten seconds from the finish.
            while (raceFinished && !UIFlowManager::IsOpened(UIIds::InGameLeaderboard) &&
                   Clock::now() - finishedAt < std::chrono::seconds(10)) {
                Frame(game, last);
                ++figures.finishToLeaderboardFrames;
            }
            if (UIFlowManager::IsOpened(UIIds::InGameLeaderboard)) {
                // The page is known to be open but has yet to be drawn, so one more frame is run
                // and counted: a page that opens during the third frame gives 4.
                Frame(game, last);
                ++figures.finishToLeaderboardFrames;
                figures.finishToLeaderboardMs = Ms(Clock::now() - finishedAt);
            }
        }
        game.Quit();
    }
    engine::Log::RemoveSink(sink);
    return figures;
}

void HomeLobbyAndRace(benchmark::State& state) {
    // An SDL driver already chosen in the environment is kept, so the benchmark can also be
    // watched in a window.
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The process id keeps two benchmarks running at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("quorvane-lobby-" + std::to_string(::getpid()));
    Figures figures;
    for (auto _ : state) {
        // Done before the game starts, so that it finds no earlier player's files.
        benchsupport::UseFreshUserFolders(root);
        figures = RunOnce(root / "saves");
    }
    if (figures.startToRaceFrameMs == 0) state.SkipWithError("the race did not start");
    if (figures.finishToLeaderboardMs == 0) state.SkipWithError("no leaderboard after the race");
    state.counters["home_frame_p99_ms"] = figures.homeP99;
    state.counters["home_frame_thread_p99_ms"] = figures.homeThreadP99;
    state.counters["lobby_frame_p99_ms"] = figures.lobbyP99;
    state.counters["lobby_frame_thread_p99_ms"] = figures.lobbyThreadP99;
    state.counters["empty_frame_p99_ms"] = figures.emptyP99;
    state.counters["start_to_race_set_up_ms"] = figures.startToSetUpMs;
    state.counters["start_to_race_frame_ms"] = figures.startToRaceFrameMs;
    state.counters["finish_to_leaderboard_frame_ms"] = figures.finishToLeaderboardMs;
    state.counters["finish_to_leaderboard_frames"] = figures.finishToLeaderboardFrames;
    fs::remove_all(root);
}
// A single iteration plays a whole race. Real time is reported because much of it is spent
// waiting, which processor time would not show.
BENCHMARK(HomeLobbyAndRace)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
