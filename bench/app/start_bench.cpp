// The start of the game in a window, as a player meets it: the time to "Main" on a first start
// (fresh saves and fresh shared secrets) and on a second, the longest frame of the loading
// screen, and the memory the process holds once "Main" is up. Each repetition makes both starts
// in a process of its own.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/frame_figures.h"
#include "../support/run_apart.h"
#include "analytics/partners/consent/gdpr_popup.h"
#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "platform/audio_device.h"
#include "platform/window.h"

namespace {

using benchsupport::MeasureResidentParts;
using benchsupport::ResidentMb;
using benchsupport::ResidentParts;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Start {
    double toMainSeconds = 0;
    double longestFrameMs = 0;
    double residentMb = 0;
    // Ten seconds later on the title screen: a renderer that queues frames shows here.
    double residentLaterMb = 0;
    ResidentParts residentParts;
    // The loading frames over 33 ms: when each began after the boot call, how long it took, and
    // how much of it the game's thread spent on the processor (the rest it waited: for the disk,
    // a lock, or a processor on a loaded machine).
    struct LongFrame {
        double atMs;
        double frameMs;
        double cpuMs;
    };
    std::vector<LongFrame> longFrames;
    // The wall clock at the boot call, in seconds, to match a system-call trace to the frames.
    double bootedAtWall = 0;
};

/// Lists the loading frames over 33 ms on the error stream, so that a profile or a system-call
/// trace of the same run can be matched to them by the wall clock.
void ReportLongFrames(const char* which, const Start& start) {
    std::fprintf(stderr, "%s start: boot call at %.6f s of the wall clock\n", which,
                 start.bootedAtWall);
    for (const auto& frame : start.longFrames)
        std::fprintf(stderr,
                     "%s start: loading frame at %.1f ms took %.1f ms, %.1f ms on the processor\n",
                     which, frame.atMs, frame.frameMs, frame.cpuMs);
}

/// Lists the mapped files that hold the most resident memory at the title, largest first.
void ReportResidentParts(const ResidentParts& parts) {
    std::vector<std::pair<double, std::string>> files;
    for (const auto& [name, mb] : parts.byFile) files.emplace_back(mb, name);
    std::sort(files.rbegin(), files.rend());
    if (files.size() > 8) files.resize(8);
    for (const auto& [mb, name] : files)
        std::fprintf(stderr, "title: %.1f MB resident in %s\n", mb, name.c_str());
}

/// The processor time of the calling thread, in milliseconds.
double ThreadCpuMs() {
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

/// Answers the consent popup as a player who accepts at once would: on a first start it holds
/// the loading screen until it is answered. True once answered.
bool AcceptConsentIfAsked() {
    using pellwick::gdpr::pellwick_popup::FirstPage;
    std::vector<engine::Scene*> scenes = engine::SceneManager::LoadedScenes();
    scenes.push_back(&engine::SceneManager::PersistentScene());
    for (engine::Scene* scene : scenes) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (auto* page = root->GetComponentInChildren<FirstPage>()) {
                page->AcceptAll();
                return true;
            }
        }
    }
    return false;
}

/// Boots the game and runs frames at the real clock's pace until "Main" has started its
/// managers, then twelve more seconds of the title screen. The longest frame is taken among those
/// that the loading screen draws.
Start RunOnce(const fs::path& saves) {
    bool mainUp = false;
    bool loadingShown = false;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.text.find("loading step end at 100%") != std::string_view::npos) mainUp = true;
        if (entry.text.find("Loaded scene LoadingScene") != std::string_view::npos)
            loadingShown = true;
    });
    app::GameOptions options;
    options.dataDir = saves.string();
    Start start;
    const auto begun = Clock::now();
    start.bootedAtWall =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    {
        app::GameApp game(options);
        if (!game.Boot()) {
            engine::Log::RemoveSink(sink);
            return start;
        }
        auto last = Clock::now();
        int frames = 0;
        bool consentAnswered = false;
        auto lastConsentSearch = Clock::now();
        while (!mainUp && Clock::now() - begun < std::chrono::seconds(60)) {
            const auto now = Clock::now();
            const double cpuBefore = ThreadCpuMs();
            game.Step(std::chrono::duration<double>(now - last).count());
            const auto after = Clock::now();
            const double cpuMs = ThreadCpuMs() - cpuBefore;
            const double frameMs = std::chrono::duration<double, std::milli>(after - now).count();
            // Outside the frame's time: the search is the bench's, not the game's. It walks
            // every object, so it runs every 20 ms rather than every frame, where it slowed the
            // frames it sat between.
            if (!consentAnswered && after - lastConsentSearch >= std::chrono::milliseconds(20)) {
                consentAnswered = AcceptConsentIfAsked();
                lastConsentSearch = Clock::now();
            }
            // Frames of the loading screen: from the first drawn after it loaded.
            if (loadingShown && frames++ > 0) {
                start.longestFrameMs = std::max(start.longestFrameMs, frameMs);
                if (frameMs > 33)
                    start.longFrames.push_back({benchsupport::Ms(now - begun), frameMs, cpuMs});
            }
            if (!loadingShown) frames = 0;
            last = now;
        }
        start.toMainSeconds = std::chrono::duration<double>(Clock::now() - begun).count();
        const auto title = Clock::now();
        while (Clock::now() - title < std::chrono::seconds(2)) {
            const auto now = Clock::now();
            game.Step(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        start.residentMb = ResidentMb();
        start.residentParts = MeasureResidentParts();
        while (Clock::now() - title < std::chrono::seconds(12)) {
            const auto now = Clock::now();
            game.Step(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        start.residentLaterMb = ResidentMb();
        game.Quit();
    }
    engine::Log::RemoveSink(sink);
    return start;
}

// Both starts in a process of their own for each repetition: a first start in a process where a
// game ran before finds that game's state, which a player's first start never does.
benchsupport::ApartResult MeasureStarts(const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root / "config");
    fs::create_directories(root / "data");
    // A first start makes the shared secrets and the server's database afresh.
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    const Start first = RunOnce(root / "saves");
    const Start second = RunOnce(root / "saves");
    ReportLongFrames("first", first);
    ReportLongFrames("second", second);
    ReportResidentParts(second.residentParts);
    benchsupport::ApartResult result;
    if (first.toMainSeconds <= 0) result.failure = "the first start did not boot";
    result.counters = {{"first_start_s", first.toMainSeconds},
                       {"second_start_s", second.toMainSeconds},
                       {"first_longest_frame_ms", first.longestFrameMs},
                       {"second_longest_frame_ms", second.longestFrameMs},
                       {"title_resident_mb", second.residentMb},
                       {"title_resident_10s_later_mb", second.residentLaterMb},
                       {"title_heap_in_use_mb", second.residentParts.heapInUseMb},
                       {"title_anonymous_mb", second.residentParts.anonymousMb},
                       {"title_files_mb", second.residentParts.filesMb}};
    return result;
}

void FirstAndSecondStartToMain(benchmark::State& state) {
    const fs::path root =
        fs::temp_directory_path() / ("quorvane-start-" + std::to_string(::getpid()));
    benchsupport::ApartResult result;
    for (auto _ : state) result = benchsupport::RunApart([&] { return MeasureStarts(root); });
    fs::remove_all(root);
    if (!result.failure.empty()) state.SkipWithError(result.failure.c_str());
    for (const auto& [name, value] : result.counters) state.counters[name] = value;
}
BENCHMARK(FirstAndSecondStartToMain)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

/// Puts the resident figures of this process under `prefix` in the counters.
void CountResident(benchmark::State& state, const std::string& prefix) {
    const ResidentParts parts = MeasureResidentParts();
    const auto file = [&](const std::string& start) {
        double mb = 0;
        for (const auto& [name, size] : parts.byFile) {
            if (name.rfind(start, 0) == 0) mb += size;
        }
        return mb;
    };
    state.counters[prefix + "_resident_mb"] = ResidentMb();
    state.counters[prefix + "_heap_in_use_mb"] = parts.heapInUseMb;
    state.counters[prefix + "_anonymous_mb"] = parts.anonymousMb;
    state.counters[prefix + "_files_mb"] = parts.filesMb;
    state.counters[prefix + "_llvm_mb"] = file("libLLVM");
    state.counters[prefix + "_program_mb"] = file("bench_app");
}

// The floor under the title screen's figure, measured the same way: the same window as the game
// opens, with the game's renderer (its shaders linked), clearing and presenting a few frames, and
// then with the sound device opened too. The program is this one, with the whole game linked in
// and its static registrations run, so its own code counts as it does at the title. Run it alone
// (--benchmark_filter=EmptyWindow): a process that started the game holds more.
void EmptyWindowFloor(benchmark::State& state) {
    for (auto _ : state) {
        auto window = platform::Window::Open({"Quorvane", 540, 960, false});
        auto renderer = engine::render::MakeGlRenderer(/*holdTexturePixels=*/true);
        const glm::ivec2 size = window->DrawableSize();
        for (int frame = 0; frame < 10; ++frame) {
            renderer->BeginFrame(size.x, size.y, {0.2f, 0.3f, 0.4f, 1});
            renderer->Finish();
            window->Present();
        }
        CountResident(state, "window");
        auto sound = platform::AudioDevice::Open();
        CountResident(state, "window_and_sound");
    }
}
BENCHMARK(EmptyWindowFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
