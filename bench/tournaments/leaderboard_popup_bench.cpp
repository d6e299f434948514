// What the running tournament's leaderboard costs in the game at 540 x 960 (Mesa's software GL
// through SDL's offscreen driver), for a player past the tournaments' trophies in a division of
// 100 players: the popup asked for as the home button asks, to its first drawn frame and to the
// frame that first draws its 100 rows (wall time and the game thread's own time), the first time,
// which makes it, and later ones; and its frames while the list scrolls, with what the renderer is
// asked to draw in one, beside an empty frame of the same window.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../support/home_game.h"
#include "core/managers/game_manager.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "tournaments/tournament_manager.h"
#include "tournaments/ui/leaderboard_ui_popup.h"
#include "ui/flow/ui_config.h"

namespace {

using benchsupport::HomeGame;
using benchsupport::Ms;
using benchsupport::P99;
using benchsupport::ThreadCpuMs;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;

constexpr int kPlayers = 100;

game::tournaments::TournamentManager* Tournaments() {
    game::GameManager* manager = game::GameManager::Instance();
    return manager ? manager->GetManager<game::tournaments::TournamentManager>() : nullptr;
}

game::tournaments::LeaderboardUIPopup* OpenedPopup() {
    game::uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(UIIds::PopupTournamentInProgress_New, config) ||
        !config->InstantiatedElement())
        return nullptr;
    return config->InstantiatedElement()->GetComponent<game::tournaments::LeaderboardUIPopup>();
}

size_t Rows(const game::tournaments::LeaderboardUIPopup* popup) {
    return popup && popup->scroller ? popup->scroller->ItemCount() : 0;
}

void BM_TournamentLeaderboardOf100Rows(benchmark::State& state) {
    HomeGame home("tournaments", [](localserver::Server& server) {
        benchsupport::SkipTutorialSteps(server);
        server.SetRemoteValue("game_data.TOURNAMENT_DIVISIONS.0.TOTAL_PLAYERS",
                              std::to_string(kPlayers));
    });
    if (!HomeGame::AtHome()) {
        state.SkipWithError("the game did not reach its home page");
        return;
    }
    // Past the tournaments' trophies, at the next start: the week's tournament greets the player.
    HomeGame::Grant("currency_trophies", 1200);
    home.Restart();
    game::tournaments::TournamentPtr tournament;
    const bool running = home.RunUntil(
        [&] { return Tournaments() && Tournaments()->TryGetCurrentTournament(tournament); }, 30);
    home.RunUntil([] { return UIFlowManager::IsOpened(UIIds::PopupTournamentStart_New); }, 10);
    UIFlowManager::CloseElement(UIIds::PopupTournamentStart_New);
    home.RunFor(2);
    if (!HomeGame::AtHome() || !running || !tournament) {
        state.SkipWithError("no tournament runs for the player");
        return;
    }
    const double emptyFrameP99 = home.EmptyFrameP99();
    std::vector<double> opens;
    std::vector<double> openThread;
    std::vector<double> toRows;
    std::vector<double> toRowsThread;
    benchsupport::FrameSamples scrolling;
    engine::render::FrameStats scrolled;
    size_t rows = 0;
    for (auto _ : state) {
        const auto start = HomeGame::Clock::now();
        const double threadStart = ThreadCpuMs();
        const benchsupport::ScreenOpening opening = home.OpenToFirstFrame(
            UIIds::PopupTournamentInProgress_New, game::uiflow::Payload::Of(tournament));
        opens.push_back(opening.wallMs);
        openThread.push_back(opening.threadMs);
        // The field sorted and its rows laid out: the frame that first draws them.
        home.RunUntil([] { return Rows(OpenedPopup()) >= size_t(kPlayers); }, 10);
        home.Step();
        toRows.push_back(Ms(HomeGame::Clock::now() - start));
        toRowsThread.push_back(ThreadCpuMs() - threadStart);
        game::tournaments::LeaderboardUIPopup* popup = OpenedPopup();
        rows = Rows(popup);
        // Once the list has come to rest on the player's row, it scrolls down and back.
        state.PauseTiming();
        home.RunFor(3);
        state.ResumeTiming();
        if (popup && popup->scroller && popup->scroller->ScrollRect()) {
            const auto frames = home.ScrollFrames(*popup->scroller->ScrollRect(), 300);
            scrolling.wall.insert(scrolling.wall.end(), frames.wall.begin(), frames.wall.end());
            scrolling.thread.insert(scrolling.thread.end(), frames.thread.begin(),
                                    frames.thread.end());
            scrolled = engine::render::FramePresenter::LastPresentedStats();
        }
        state.PauseTiming();
        UIFlowManager::CloseElement(UIIds::PopupTournamentInProgress_New);
        home.RunUntil([] { return !UIFlowManager::IsOpened(UIIds::PopupTournamentInProgress_New); },
                      10);
        home.RunFor(2);
        state.ResumeTiming();
    }
    if (rows < size_t(kPlayers)) state.SkipWithError("the leaderboard did not list the division");
    state.counters["rows"] = double(rows);
    // The first opening makes the popup; the later ones find it made.
    if (!opens.empty()) {
        state.counters["first_open_to_first_frame_ms"] = opens.front();
        state.counters["first_open_to_first_frame_thread_ms"] = openThread.front();
        state.counters["first_open_to_rows_drawn_ms"] = toRows.front();
        state.counters["first_open_to_rows_drawn_thread_ms"] = toRowsThread.front();
    }
    state.counters["open_to_first_frame_ms_median"] = benchsupport::Percentile(opens, 0.5);
    state.counters["open_to_rows_drawn_ms_median"] = benchsupport::Percentile(toRows, 0.5);
    state.counters["scroll_frame_p99_ms"] = P99(scrolling.wall);
    state.counters["scroll_frame_thread_p99_ms"] = P99(scrolling.thread);
    state.counters["empty_frame_p99_ms"] = emptyFrameP99;
    // What the renderer is asked for in a scrolled frame: the whole screen, page and popup.
    state.counters["scroll_frame_draw_calls"] = scrolled.drawCalls;
    state.counters["scroll_frame_triangles"] = scrolled.triangles;
}
BENCHMARK(BM_TournamentLeaderboardOf100Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
