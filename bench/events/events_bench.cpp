// The game events as a player meets them, in the game at 540 x 960 (Mesa's software GL through
// SDL's offscreen driver), with 60 event rows (the shipped ones and copies of a levels cup, twelve
// of which run at once in the main slot) and the 366 daily levels:
// - the recomputation of the shown, previewed and current events that every opening of the home
//   page and of the events page runs, over all the events the center built;
// - a won race of a levels cup through the event center (its rewards, then the result), the
//   work the end of a race asks of the events;
// - the time from asking for the events page to its first frame, with how many of the page's
//   templates the events button had ready by then, beside a later opening from the home page
//   (the page made, its templates held); and the 99th percentile of its frames and of the power
//   grind lobby's, beside frames that the same renderer only clears;
// - the heap allocations of the game thread in each frame while a banner's unwrapping coins fly,
//   for the run's first reveal and for a second, beside frames of the same page with nothing
//   flying.
//
// With QUORVANE_BENCH_ALLOCATION_STACKS set, it also prints the call stacks of the allocations
// of the reveal's tap and of its flight, most first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/allocation_stacks.h"
#include "../support/home_game.h"
#include "engine/assets/parsed_files.h"
#include "engine/base/project_root.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events_screens/event_banners.h"
#include "events_screens/event_reveal.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using benchsupport::HomeGame;
using benchsupport::Percentile;
using benchsupport::threadAllocations;
using game::events::AGameEvent;
using game::events::EventCenterManager;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;
using json = nlohmann::json;

constexpr int kEventRows = 60;
constexpr int kRunningCups = 12;
constexpr const char* kCopiedCup = "event_splash_cup";
constexpr const char* kCupPrefix = "event_bench_cup_";

json ShippedTable(const std::string& name) {
    std::ifstream file(engine::ProjectRoot() /
                       ("assets/remote/pellwick.quorvane/baseline/game_data/" + name + ".json"));
    return json::parse(file);
}

/// The shipped events with copies of a levels cup up to `kEventRows` rows, which need no
/// trophies and greet nobody, and a main slot that runs `kRunningCups` of them at once.
void AddEvents(localserver::Server& server) {
    json events = ShippedTable("EVENTS");
    json levels = ShippedTable("EVENTS_LEVELS");
    json slots = ShippedTable("EVENTS_SLOTS");
    json cup;
    std::vector<json> cupLevels;
    for (const json& row : events)
        if (row["EVENT_ID"] == kCopiedCup) cup = row;
    for (const json& row : levels)
        if (row["EVENT_ID"] == kCopiedCup) cupLevels.push_back(row);
    for (int i = int(events.size()); i < kEventRows; ++i) {
        const std::string id = kCupPrefix + std::to_string(i);
        json copy = cup;
        copy["EVENT_ID"] = id;
        copy["REQUIREMENT_START"] = "";
        copy["DISPLAY_POPUP"] = "None";
        copy["POPUP_ID"] = "";
        copy["FEE_ID"] = "";
        copy["QUANTITY"] = 0;
        copy["PROGRESSION_RESOURCE_ID"] = "eventprogress_bench_cup_" + std::to_string(i);
        events.push_back(copy);
        for (json level : cupLevels) {
            level["EVENT_ID"] = id;
            levels.push_back(level);
        }
    }
    // The side slot shows the power grind rather than the wheel.
    for (json& row : events)
        if (row["EVENT_ID"] == "event_wheel_spin") row["REQUIREMENT_START"] = "req_trophies_1000";
    for (json& slot : slots)
        if (slot["SLOT_ID"] == "slot_event_main") slot["SIMULTANEOUS_ITEMS"] = kRunningCups;
    server.SetRemoteValue("game_data.EVENTS", events.dump());
    server.SetRemoteValue("game_data.EVENTS_LEVELS", levels.dump());
    server.SetRemoteValue("game_data.EVENTS_SLOTS", slots.dump());
    server.SetRemoteValue(
        "game_data.TUTORIAL_STEPS",
        R"([{"STEP_NAME":"first_race","ENABLED":false},{"STEP_NAME":"lobby_gadget","ENABLED":false},)"
        R"({"STEP_NAME":"first_chest","ENABLED":false},{"STEP_NAME":"training","ENABLED":false},)"
        R"({"STEP_NAME":"events","ENABLED":false}])");
}

engine::SceneObject* OpenScreen(UIIds id) {
    game::uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(id, config)) return nullptr;
    auto* element = config->InstantiatedElement();
    return element ? &element->GetSceneObject() : nullptr;
}

/// Milliseconds of `runs` calls of `work`: the median and the slowest.
template <class Work>
std::pair<double, double> Timed(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto begun = HomeGame::Clock::now();
        work(i);
        times.push_back(benchsupport::Ms(HomeGame::Clock::now() - begun));
    }
    return {Percentile(times, 0.5), *std::max_element(times.begin(), times.end())};
}

/// The game thread's allocations in each of `count` frames.
std::vector<double> AllocationsPerFrame(HomeGame& home, int count) {
    std::vector<double> perFrame;
    for (int i = 0; i < count; ++i) {
        const size_t before = threadAllocations;
        home.Step();
        perFrame.push_back(double(threadAllocations - before));
    }
    return perFrame;
}

double Mean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    double sum = 0;
    for (double value : values) sum += value;
    return sum / double(values.size());
}

/// Taps a covered banner and steps frames until its last coin lands: the tap's allocations, and
/// those of the flight in all and frame by frame, named after `name`.
void MeasureReveal(HomeGame& home, game::events::NewEventBannerLayer& cover,
                   const game::events::GameEventRevealHandler& handler, const std::string& name,
                   benchmark::State& state) {
    const double gameTimeBefore = engine::Clock::Time();
    const bool stacks = std::getenv("QUORVANE_BENCH_ALLOCATION_STACKS") != nullptr;
    benchsupport::keepsAllocationStacks = stacks;
    const size_t beforeTap = threadAllocations;
    cover.OnClick();
    state.counters[name + "_tap_allocations"] = double(threadAllocations - beforeTap);
    if (stacks) benchsupport::PrintAllocationStacks("at the tap of the " + name, 1, 25);
    // Room made before the count begins, so that only the game's allocations are counted.
    std::vector<double> flight;
    flight.reserve(1 << 20);
    const size_t beforeFlight = threadAllocations;
    // Until the last coin lands, or ten seconds of the real clock.
    const auto flightBegun = HomeGame::Clock::now();
    while (handler.CoinsInFlight() > 0 &&
           HomeGame::Clock::now() - flightBegun < std::chrono::seconds(10)) {
        const size_t before = threadAllocations;
        home.Step();
        flight.push_back(double(threadAllocations - before));
    }
    const size_t flightAllocations = threadAllocations - beforeFlight;
    if (stacks)
        benchsupport::PrintAllocationStacks("in the flight of the " + name, double(flight.size()),
                                            200);
    benchsupport::keepsAllocationStacks = false;
    state.counters[name + "_flight_allocations"] = double(flightAllocations);
    state.counters[name + "_flight_frames"] = double(flight.size());
    state.counters[name + "_coins_left"] = double(handler.CoinsInFlight());
    state.counters[name + "_game_seconds"] = engine::Clock::Time() - gameTimeBefore;
    state.counters[name + "_allocations_per_frame_mean"] = Mean(flight);
    state.counters[name + "_allocations_per_frame_max"] =
        flight.empty() ? 0 : *std::max_element(flight.begin(), flight.end());
    state.counters[name + "_frames_allocating"] =
        double(flight.size()) - double(std::count(flight.begin(), flight.end(), 0.0));
}

void BM_GameEvents(benchmark::State& state) {
    HomeGame home("events", AddEvents);
    if (!HomeGame::AtHome()) {
        state.SkipWithError("the game did not reach its home page");
        return;
    }
    EventCenterManager* center = EventCenterManager::Instance();
    if (!center) {
        state.SkipWithError("no event center");
        return;
    }
    HomeGame::Grant("currency_trophies", 600);
    home.RunFor(1);

    for (auto _ : state) {
        // The recomputation that each opening of the home page and the events page runs.
        const auto [recomputeMs, recomputeMaxMs] =
            Timed(50, [&](int) { center->ForceSetCurrentEvents(); });
        state.counters["events_built"] = double(center->AllEvents().size());
        state.counters["recompute_current_events_ms_median"] = recomputeMs;
        state.counters["recompute_current_events_ms_max"] = recomputeMaxMs;

        // A won first race of a cup, each time on a cup of its own.
        const auto [resultMs, resultMaxMs] = Timed(20, [&](int i) {
            auto cup = center->GetEventById(kCupPrefix + std::to_string(20 + i));
            if (!cup) return;
            center->SetCurrentGameEvent(cup);
            const auto rewards = center->GetRewardsOnLevelFinished(1);
            benchmark::DoNotOptimize(rewards.size());
            center->OnLevelFinished(1);
        });
        state.counters["race_result_ms_median"] = resultMs;
        state.counters["race_result_ms_max"] = resultMaxMs;
        center->SetCurrentGameEvent(nullptr);

        // Counts that the machine's load does not change: files parsed and allocations made on
        // the game's thread from the tap to the first frame.
        const uint64_t parsesBefore = engine::ParsedFiles::ParsesOnThisThread();
        const size_t allocationsBefore = threadAllocations;
        const benchsupport::ScreenOpening first = home.OpenToFirstFrame(UIIds::EventsPage);
        if (!first.opened) {
            state.SkipWithError("the events page did not open");
            return;
        }
        state.counters["events_page_open_to_first_frame_ms"] = first.wallMs;
        state.counters["events_page_open_to_first_frame_thread_ms"] = first.threadMs;
        state.counters["events_page_open_files_parsed"] =
            double(engine::ParsedFiles::ParsesOnThisThread() - parsesBefore);
        state.counters["events_page_open_allocations"] =
            double(threadAllocations - allocationsBefore);
        home.RunFor(2);
        engine::SceneObject* page = OpenScreen(UIIds::EventsPage);
        size_t banners = 0;
        if (page)
            for (auto* banner : page->GetComponentsInChildren<game::events::EventBannerUI>())
                if (banner->GetSceneObject().ActiveInHierarchy()) ++banners;
        state.counters["events_page_banners"] = double(banners);

        auto last = HomeGame::Clock::now();
        const benchsupport::FrameSamples pageFrames = benchsupport::Frames(home.Game(), 300, last);
        state.counters["events_page_frame_p99_ms"] = Percentile(pageFrames.wall, 0.99);
        state.counters["events_page_frame_thread_p99_ms"] = Percentile(pageFrames.thread, 0.99);
        state.counters["empty_frame_p99_ms"] = home.EmptyFrameP99(300);

        // Unwrapping a covered banner: the coins' frames beside the page's own.
        const std::vector<double> still = AllocationsPerFrame(home, 120);
        state.counters["events_page_allocations_per_frame_mean"] = Mean(still);
        state.counters["events_page_allocations_per_frame_max"] =
            *std::max_element(still.begin(), still.end());
        // The first reveal of the run, then a second one: what the first makes once (the coins'
        // first showing, glyphs never drawn before) is not made again.
        auto* handler = page ? page->GetComponent<game::events::GameEventRevealHandler>() : nullptr;
        for (const char* reveal : {"reveal", "second_reveal"}) {
            game::events::NewEventBannerLayer* cover = nullptr;
            if (page)
                for (auto* layer :
                     page->GetComponentsInChildren<game::events::NewEventBannerLayer>())
                    if (layer->GetSceneObject().ActiveInHierarchy()) cover = layer;
            const std::string name = reveal;
            if (!cover || !handler) {
                state.counters[name + "_flight_frames"] = -1;
                continue;
            }
            MeasureReveal(home, *cover, *handler, name, state);
            // The grant's save and reports, and the counters settling, before the next.
            home.RunFor(2);
        }

        // The power grind lobby, opened as its banner opens it.
        auto grind = center->GetEventById("powergrind");
        if (grind) center->OnEventUIButtonClicked(grind);
        if (home.RunUntil([] { return UIFlowManager::IsOpened(UIIds::PowerGrindEventLobbyPage); },
                          15)) {
            home.RunFor(2);
            last = HomeGame::Clock::now();
            const benchsupport::FrameSamples lobby = benchsupport::Frames(home.Game(), 300, last);
            state.counters["power_grind_lobby_frame_p99_ms"] = Percentile(lobby.wall, 0.99);
            state.counters["power_grind_lobby_frame_thread_p99_ms"] =
                Percentile(lobby.thread, 0.99);
        } else {
            state.counters["power_grind_lobby_frame_p99_ms"] = -1;
        }

        // A later opening from the home page: the page made, its templates held.
        UIFlowManager::OpenElement(UIIds::MainPage);
        home.RunUntil([] { return !UIFlowManager::IsOpened(UIIds::EventsPage); }, 10);
        home.RunFor(2);
        const benchsupport::ScreenOpening again = home.OpenToFirstFrame(UIIds::EventsPage);
        state.counters["events_page_reopen_to_first_frame_ms"] = again.opened ? again.wallMs : -1;
        state.counters["events_page_reopen_to_first_frame_thread_ms"] =
            again.opened ? again.threadMs : -1;
    }
}
BENCHMARK(BM_GameEvents)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
