// What the missions cost in the running game at 540 x 960 (Mesa's software GL through SDL's
// offscreen driver), with 40 missions delivered (26 daily, 12 of the season, 2 VIP-only): the end
// of a race as the mission handler takes it (its queue, which the end-of-race view's opening
// releases) and as the 40 missions then count it from the game's bus; the mission center opened to
// its first drawn frame (wall time and the main thread's own time, which the machine's load touches
// less); and its frames once open, beside an empty frame of the same window: all of them, those
// that drew (the opening clip) apart from those that found nothing new, and the open page drawn
// whole again.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "../support/home_game.h"
#include "core/managers/game_manager.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_system.h"
#include "inventory/inventory_manager.h"
#include "missions/mission_context.h"
#include "missions/mission_event_handler.h"
#include "missions/mission_events.h"
#include "missions/mission_layout.h"
#include "missions/mission_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

using benchsupport::Ms;
using benchsupport::P99;
using benchsupport::ThreadCpuMs;

double Median(const std::vector<double>& values) { return benchsupport::Percentile(values, 0.5); }

/// The shipped layouts with more missions at the start: 26 daily, 12 of the season, 2 VIP-only.
constexpr const char* kLayouts =
    R"([{"LAYOUT_ID":"layout_daily","LAYOUT_POOL_ID":"layouts_s1","UI_CATEGORY":"daily","MAX_ITEMS":84,"VIP_ONLY":"FALSE","MISSION_POOL_ID":"missions_daily","MISSION_REWARD_LIST_ID":"rewards_daily","INITIAL_ITEMS":26,"START_HOUR":0,"DELIVERY_INTERVAL":24,"DELIVERY_AMOUNT":3,"MISSION_TIMER":24,"DAYS_DELAY":0},)"
    R"({"LAYOUT_ID":"layout_season","LAYOUT_POOL_ID":"layouts_s1","UI_CATEGORY":"season","MAX_ITEMS":12,"VIP_ONLY":"FALSE","MISSION_POOL_ID":"missions_season","MISSION_REWARD_LIST_ID":"rewards_season","INITIAL_ITEMS":12,"START_HOUR":0,"DELIVERY_INTERVAL":168,"DELIVERY_AMOUNT":2,"MISSION_TIMER":0,"DAYS_DELAY":0},)"
    R"({"LAYOUT_ID":"layout_vip","LAYOUT_POOL_ID":"layouts_s1","UI_CATEGORY":"season","MAX_ITEMS":6,"VIP_ONLY":"TRUE","MISSION_POOL_ID":"missions_vip","MISSION_REWARD_LIST_ID":"rewards_vip","INITIAL_ITEMS":2,"START_HOUR":0,"DELIVERY_INTERVAL":168,"DELIVERY_AMOUNT":1,"MISSION_TIMER":0,"DAYS_DELAY":0}])";

/// The layouts above, which deliver the 40 missions at the first start.
void DeliverFortyMissions(localserver::Server& server) {
    server.SetRemoteValue("game_data.MISSION_LAYOUTS_POOL", kLayouts);
}

size_t ActiveMissions() {
    auto* missions = game::missions::MissionContext::Missions();
    size_t count = 0;
    if (missions)
        for (const auto& layout : missions->CurrentLayout) count += layout->Missions.size();
    return count;
}

game::missions::RaceEndMissionEvent AWonRace() {
    game::missions::RaceEndMissionEvent event;
    event.raceType = game::missions::MissionRaceType::TrophyRoad;
    event.hasWon = true;
    return event;
}

void BM_MissionsOfARaceEnd(benchmark::State& state) {
    benchsupport::HomeGame home("missions", &DeliverFortyMissions);
    auto* missions = game::missions::MissionContext::Missions();
    if (!benchsupport::HomeGame::AtHome() || !missions || !missions->GetMissionEventHandler()) {
        state.SkipWithError("the game did not reach its home page with its missions");
        return;
    }
    state.counters["active_missions"] = double(ActiveMissions());
    game::missions::MissionEventHandler& handler = *missions->GetMissionEventHandler();
    std::vector<double> queued;
    std::vector<double> counted;
    std::vector<double> whole;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            auto start = Clock::now();
            handler.EnqueueEndRaceMissionEvent(AWonRace());
            const double enqueue = Ms(Clock::now() - start);
            queued.push_back(enqueue);
            start = Clock::now();
            if (auto* bus = game::missions::MissionContext::Bus()) bus->DispatchEvent(AWonRace());
            counted.push_back(Ms(Clock::now() - start));
            whole.push_back(enqueue + counted.back());
        }
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) home.Step();
        state.ResumeTiming();
    }
    state.counters["race_end_queued_by_the_handler_ms_median"] = Median(queued);
    state.counters["race_end_counted_by_the_missions_ms_median"] = Median(counted);
    state.counters["race_end_whole_ms_median"] = Median(whole);
    state.counters["race_end_whole_ms_p99"] = P99(whole);
}
BENCHMARK(BM_MissionsOfARaceEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MissionCenterOfFortyRows(benchmark::State& state) {
    benchsupport::HomeGame home("missions", &DeliverFortyMissions);
    if (!benchsupport::HomeGame::AtHome()) {
        state.SkipWithError("the game did not reach its home page");
        return;
    }
    state.counters["active_missions"] = double(ActiveMissions());
    const double emptyFrameP99 = home.EmptyFrameP99();
    std::vector<double> opens;
    std::vector<double> openCpu;
    std::vector<double> frames;
    std::vector<double> drawn;          // of the 180 frames after each opening, those drawn
    std::vector<double> drawnFrames;    // the frames among them that drew, wall
    std::vector<double> drawnFrameCpu;  // and their game thread's share
    std::vector<double> stillFrames;    // the frames that drew nothing
    std::vector<double> wholeRedraws;   // the page drawn whole, every layer anew, wall
    std::vector<double> wholeRedrawCpu;
    engine::render::FrameStats wholeRedraw;
    using engine::render::FramePresenter;
    using game::uiflow::UIFlowManager;
    using game::uiflow::UIIds;
    for (auto _ : state) {
        const benchsupport::ScreenOpening opening = home.OpenToFirstFrame(UIIds::MissionCenterPage);
        opens.push_back(opening.wallMs);
        openCpu.push_back(opening.threadMs);
        // The opening clip, the rows' entrance, then the page at rest.
        const uint64_t drawnBefore = FramePresenter::PresentedCount();
        for (int i = 0; i < 180; ++i) {
            const uint64_t before = FramePresenter::PresentedCount();
            const auto frame = Clock::now();
            const double cpu = ThreadCpuMs();
            home.Step();
            frames.push_back(Ms(Clock::now() - frame));
            if (FramePresenter::PresentedCount() == before) {
                stillFrames.push_back(frames.back());
                continue;
            }
            drawnFrames.push_back(frames.back());
            drawnFrameCpu.push_back(ThreadCpuMs() - cpu);
        }
        drawn.push_back(double(FramePresenter::PresentedCount() - drawnBefore));
        // What a frame of the open page costs when all of it must be drawn again.
        for (int i = 0; i < 20; ++i) {
            engine::ui::CanvasSystem::MarkLayerDirty(nullptr);
            const auto frame = Clock::now();
            const double cpu = ThreadCpuMs();
            home.Step();
            wholeRedraws.push_back(Ms(Clock::now() - frame));
            wholeRedrawCpu.push_back(ThreadCpuMs() - cpu);
        }
        wholeRedraw = FramePresenter::LastPresentedStats();
        state.PauseTiming();
        UIFlowManager::CloseElement(UIIds::MissionCenterPage);
        for (int i = 0; i < 120; ++i) home.Step();
        state.ResumeTiming();
    }
    state.counters["open_to_first_frame_ms_median"] = Median(opens);
    state.counters["open_to_first_frame_cpu_ms_median"] = Median(openCpu);
    state.counters["frame_p99_ms"] = P99(frames);
    state.counters["empty_frame_p99_ms"] = emptyFrameP99;
    state.counters["frames_drawn_of_180_median"] = Median(drawn);
    state.counters["drawn_frame_ms_median"] = Median(drawnFrames);
    state.counters["drawn_frame_cpu_ms_median"] = Median(drawnFrameCpu);
    state.counters["still_frame_ms_p99"] = P99(stillFrames);
    state.counters["whole_redraw_ms_median"] = Median(wholeRedraws);
    state.counters["whole_redraw_ms_p99"] = P99(wholeRedraws);
    state.counters["whole_redraw_cpu_ms_median"] = Median(wholeRedrawCpu);
    state.counters["whole_redraw_draw_calls"] = wholeRedraw.drawCalls;
    state.counters["whole_redraw_triangles"] = wholeRedraw.triangles;
}
BENCHMARK(BM_MissionCenterOfFortyRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
