// A whole race in the game at 540 x 960 (Mesa's software GL through SDL's offscreen driver): the
// time from the race manager's start call to the first frame of the race's introduction (track,
// racers, resolution and cameras together) beside the track's generation and the resolution
// alone; the frames of a six-racer race, with their draw calls and triangles, beside empty frames
// of the same renderer in the same run; and the memory the process holds during the race.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/whole_game.h"
#include "app/game_app.h"
#include "core/managers/game_manager.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/render/frame_presenter.h"
#include "engine/scene/scene_object.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "services/core/services_manager.h"

namespace {

using benchsupport::Frame;
using benchsupport::Ms;
using benchsupport::Percentile;
using benchsupport::ResidentMb;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Boots the whole game against its own local server, starts a race as a player past the first
// levels and measures it from the start call to the finish. WholeRace prepares the folders and
// publishes the counters, while RunOnce drives the game frame by frame and fills this record.
// Progress is learnt mostly from the game's log: a sink sets flags that end the waiting loops, so
// the wording of those log lines is part of the contract. Fields not reached keep their zeros, and
// a zero start time marks a race that never began.
struct Figures {
    double startToIntroMs = 0;
    double generationMs = 0;
    double resolutionMs = 0;
    double raceFrameP50 = 0;
    double raceFrameP99 = 0;
    double raceFrameCpuP50 = 0;
    double raceFrameCpuP99 = 0;
    double emptyFrameP99 = 0;
    double drawCallsMax = 0;
    double trianglesMax = 0;
    double racers = 0;
    double residentMb = 0;
    double homeResidentMb = 0;
};

// Returns null while there is no game manager, so callers must check before using the result.
game::RaceManager* Races() {
    game::GameManager* manager = game::GameManager::Instance();
    return manager ? manager->GetManager<game::RaceManager>() : nullptr;
}

// The introduction counts as shown when the last race has a track, the track is active in the
// scene and the manager has finished setting the race up. A race that is not there yet simply
// gives false, so this can be polled every frame.
bool IntroShown(const game::RaceManager& races) {
    const game::RaceBehavior* track = races.lastRace ? races.lastRace->Result() : nullptr;
    return track && track->GetSceneObject().ActiveInHierarchy() && !races.IsSettingRace();
}

/// The resolution alone: the racers' records resolved again on the race's sequence.
double ResolutionMs(game::RaceManager& races) {
    std::vector<std::shared_ptr<game::CharacterData>> records;
    for (const auto& racer : races.charactersOnRace) {
        if (racer && racer->LinkedCharacterData()) records.push_back(racer->LinkedCharacterData());
    }
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        const auto begun = Clock::now();
        benchmark::DoNotOptimize(races.GetRaceOutput(races.lastRace->Sequence(), records));
        times.push_back(Ms(Clock::now() - begun));
    }
    return Percentile(times, 0.5);
}

Figures RunOnce(const fs::path& saves) {
    bool mainUp = false;
    bool raceStarted = false;
    bool raceFinished = false;
    double generationSeconds = 0;
    // The sink writes to locals of this function by reference, so it has to be removed on every
    // way out, including the early returns.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        const std::string_view text = entry.text;
        if (text.find("loading step end at 100%") != std::string_view::npos) mainUp = true;
        if (text.find("race finished:") != std::string_view::npos) raceFinished = true;
        const size_t built = text.find("track built in ");
        if (text.find("race started:") != std::string_view::npos) {
            raceStarted = true;
            // Skips the 15 characters of "track built in " and reads the number behind them:
            // "track built in 0.42 s" gives 0.42, later stored as 420 ms. The figure is only taken
            // from the line that also reports the race start; without it, it stays 0.
            if (built != std::string_view::npos)
                generationSeconds = std::atof(std::string(text.substr(built + 15)).c_str());
        }
    });
    // Declared outside the game's block, so the server is still up while the game shuts down.
    const auto server = benchsupport::StartOwnServer(saves / "server");
    app::GameOptions options;
    options.dataDir = (saves / "game").string();
    options.serverUrl = server->Address();
    Figures figures;
    {
        app::GameApp game(options);
        // A failed boot returns the untouched record, whose zero start time makes WholeRace report
        // an error.
        if (!game.Boot()) {
            engine::Log::RemoveSink(sink);
            return figures;
        }
        auto last = Clock::now();
        const auto booted = Clock::now();
        while (!mainUp && Clock::now() - booted < std::chrono::seconds(60)) Frame(game, last);
        // A player past the first two road levels: the third races six on the meadow, and the
        // race starts by itself after its introduction.
        using pellwick::data::inventory::PlayerInventoryService;
        if (auto* inventory =
                pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(
                    true)) {
            inventory->SetQuantity("gadget_shoes", 1);
            inventory->SetQuantity("currency_trophies", 70);
        }
        // Lets the game run on after the inventory change before its memory is read, so the home
        // figure is not taken in the middle of that change.
        for (int i = 0; i < 180; ++i) Frame(game, last);
        // The memory of the home page, the plain alternative to the race's.
        figures.homeResidentMb = ResidentMb();
        game::RaceManager* races = Races();
        if (!races) {
            engine::Log::RemoveSink(sink);
            return figures;
        }
        // The clock starts right before the start call, so the call's own work is included along
        // with the frames until the introduction is up. The extra frame after the wait is counted
        // as well.
        const auto called = Clock::now();
        races->SetRaceInstant();
        while (!IntroShown(*races) && Clock::now() - called < std::chrono::seconds(30))
            Frame(game, last);
        Frame(game, last);
        figures.startToIntroMs = Ms(Clock::now() - called);
        figures.racers = double(races->charactersOnRace.size());
        // Done after the start time has been stored, so the 20 extra resolutions do not inflate
        // it.
        figures.resolutionMs = races->lastRace ? ResolutionMs(*races) : 0;

        const auto intro = Clock::now();
        while (!raceStarted && Clock::now() - intro < std::chrono::seconds(30)) Frame(game, last);
        // Read only after the wait for the start, because the log line that announces the start
        // also carries the generation time.
        figures.generationMs = generationSeconds * 1000;
        std::vector<double> frames;
        std::vector<double> cpuFrames;
        const auto started = Clock::now();
        while (!raceFinished && Clock::now() - started < std::chrono::seconds(90)) {
            double cpu = 0;
            // Frame returns the frame's time and fills in the CPU time through the pointer. The
            // two are kept in separate lists so each gets its own percentiles.
            frames.push_back(Frame(game, last, &cpu));
            cpuFrames.push_back(cpu);
            const auto& stats = engine::render::FramePresenter::LastPresentedStats();
            // Draw calls, triangles and memory keep the highest value of any race frame, not an
            // average.
            figures.drawCallsMax = std::max(figures.drawCallsMax, double(stats.drawCalls));
            figures.trianglesMax = std::max(figures.trianglesMax, double(stats.triangles));
            figures.residentMb = std::max(figures.residentMb, ResidentMb());
        }
        figures.raceFrameP50 = Percentile(frames, 0.5);
        figures.raceFrameP99 = Percentile(frames, 0.99);
        figures.raceFrameCpuP50 = Percentile(cpuFrames, 0.5);
        figures.raceFrameCpuP99 = Percentile(cpuFrames, 0.99);

        // Measured on the game's own window renderer, so it has to come before Quit.
        figures.emptyFrameP99 = benchsupport::EmptyFrameP99(game.WindowRenderer());
        game.Quit();
    }
    // The game has been destroyed by now, so lines logged during its shutdown still found a live
    // sink.
    engine::Log::RemoveSink(sink);
    return figures;
}

void WholeRace(benchmark::State& state) {
    // Set before the game boots, and only if the variable is absent, so a driver chosen by the
    // caller is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The process id in the name keeps runs going on at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("quorvane-race-" + std::to_string(::getpid()));
    Figures figures;
    for (auto _ : state) {
        // Fresh folders for every iteration, so no earlier save changes the player's state. The
        // counters show the last iteration only.
        benchsupport::UseFreshUserFolders(root);
        figures = RunOnce(root / "saves");
    }
    if (figures.startToIntroMs == 0) state.SkipWithError("the race did not start");
    state.counters["start_to_intro_ms"] = figures.startToIntroMs;
    state.counters["generation_alone_ms"] = figures.generationMs;
    state.counters["resolution_alone_ms"] = figures.resolutionMs;
    state.counters["racers"] = figures.racers;
    state.counters["race_frame_p50_ms"] = figures.raceFrameP50;
    state.counters["race_frame_p99_ms"] = figures.raceFrameP99;
    state.counters["race_frame_cpu_p50_ms"] = figures.raceFrameCpuP50;
    state.counters["race_frame_cpu_p99_ms"] = figures.raceFrameCpuP99;
    state.counters["empty_frame_p99_ms"] = figures.emptyFrameP99;
    state.counters["draw_calls_max"] = figures.drawCallsMax;
    state.counters["triangles_max"] = figures.trianglesMax;
    state.counters["race_resident_mb"] = figures.residentMb;
    state.counters["home_resident_mb"] = figures.homeResidentMb;
    fs::remove_all(root);
}
// One iteration, since it already covers a full boot and race. Real time is used because the run
// is paced by waiting as well as by computing.
BENCHMARK(WholeRace)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
