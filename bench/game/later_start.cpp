#include "later_start.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../support/whole_game.h"
#include "app/game_app.h"
#include "driver/pointer.h"
#include "driver/screen_reader.h"
#include "driver/script.h"
#include "engine/base/log.h"
#include "engine/time/clock.h"
#include "services/core/services_initializer_stats.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_ids.h"

extern char** environ;

namespace benchsupport {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program's arguments that make it a later start instead of a run of its benchmarks:
// the flag, the saves, the server's address, the launch time and the file the figures go to.
constexpr std::string_view kLaterStartFlag = "--later-start";
constexpr int kLaterStartArguments = 6;
constexpr double kPlayLimitSeconds = 60;
constexpr size_t kLargestFramesTold = 8;

// Finding a text walks every object: it is asked only once the home page is open, so that
// looking for it does not slow the loading it measures.
bool PlayReachable() {
    using game::uiflow::UIFlowManager;
    return UIFlowManager::ConfigsSet() && UIFlowManager::IsOpened(game::uiflow::UIIds::MainPage) &&
           driver::Pointer::Find({true, "PLAY", false}, driver::PointerUse::Tap).reachable;
}

// The open screens with their visible texts, as a scenario's dump lists them.
std::string OpenScreensText() {
    std::string text;
    for (const driver::OpenScreen& screen : driver::ScreenReader::OpenScreens()) {
        text += text.empty() ? "" : "; ";
        text += screen.id + ":";
        for (const std::string& shown : screen.texts) text += " \"" + shown + "\"";
    }
    return text;
}

// The steady clock is the system's monotonic clock, the same in every process, so the time of
// the launch passes from the parent to the child as a count.
double MsSince(int64_t launchedNs) {
    return double(Clock::now().time_since_epoch().count() - launchedNs) / 1e6;
}

// The child's side: the game started on the saves, its frames paced as the game's own loop
// paces them (a frame at most every 1 / the target frame rate), until "PLAY" is reachable; the
// figures written to `resultFile`.
int RunLaterStart(const fs::path& saves, const std::string& serverUrl, int64_t launchedNs,
                  const fs::path& resultFile) {
    LaterStart start;
    // With QUORVANE_BENCH_LATER_START_LOG naming a file, every log line goes there with the time
    // since the launch and the count of frames run by then, each frame with its span, and each
    // service with its start: the start's timeline. Workers log too, so the file is written
    // under a lock.
    const char* logPath = std::getenv("QUORVANE_BENCH_LATER_START_LOG");
    std::ofstream timeline;
    std::mutex timelineLock;
    if (logPath) timeline.open(logPath, std::ios::app);
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (start.mainMs == 0 && entry.text.find("loading step end at 100%") != std::string::npos)
            start.mainMs = MsSince(launchedNs);
        if (!timeline.is_open()) return;
        std::lock_guard lock(timelineLock);
        timeline << int(MsSince(launchedNs)) << " ms, after frame " << start.frames << ": "
                 << entry.text << "\n";
    });
    // When the frame running now began, in milliseconds since the launch: the game's clock
    // counts from the first frame, so this ties its times to the launch's.
    double frameBegunMs = 0;
    if (timeline.is_open()) {
        // Each service's start and end, in milliseconds of unscaled game time and since the
        // launch, once they have all started.
        pellwick::services::ServicesInitializerStats::OnTimelineCompleted().Add(
            engine::Forever, engine::CallbackKey{"later start timeline"},
            [&](const pellwick::services::ServicesTimelineInfo& info) {
                const double launchMs = frameBegunMs - engine::Clock::UnscaledTime() * 1000;
                std::lock_guard lock(timelineLock);
                for (const pellwick::services::ServiceInitStats& service : info.entries)
                    timeline << "service " << service.name << " from "
                             << int(service.startTime * 1000) << " ms to "
                             << int(service.endTime * 1000) << " ms of game time, "
                             << int(launchMs + service.startTime * 1000) << " to "
                             << int(launchMs + service.endTime * 1000) << " ms since the launch\n";
            });
    }
    {
        app::GameOptions options;
        options.dataDir = (saves / "game").string();
        options.serverUrl = serverUrl;
        options.seed = 4;
        app::GameApp game(options);
        if (game.Boot()) {
            start.bootMs = MsSince(launchedNs);
            if (timeline.is_open()) {
                std::lock_guard lock(timelineLock);
                timeline << "boot from " << launchedNs << " ns to "
                         << Clock::now().time_since_epoch().count() << " ns\n";
            }
            auto last = Clock::now();
            const auto booted = last;
            struct Cost {
                double wall, thread;
                int frame;
            };
            std::vector<Cost> costs;
            while (!PlayReachable()) {
                if (Clock::now() - booted > std::chrono::duration<double>(kPlayLimitSeconds)) {
                    start.cover = OpenScreensText();
                    break;
                }
                const auto begun = Clock::now();
                frameBegunMs = MsSince(launchedNs);
                double thread = 0;
                const double wall = Frame(game, last, &thread);
                if (timeline.is_open()) {
                    std::lock_guard lock(timelineLock);
                    timeline << "frame " << start.frames + 1 << " from "
                             << begun.time_since_epoch().count() << " ns to "
                             << Clock::now().time_since_epoch().count() << " ns, game time "
                             << int(engine::Clock::UnscaledTime() * 1000) << " ms, "
                             << int(MsSince(launchedNs)) << " ms since the launch\n";
                }
                start.framesMs += wall;
                costs.push_back({wall, thread, ++start.frames});
                const int rate = engine::Clock::TargetFrameRate();
                if (rate > 0)
                    std::this_thread::sleep_until(begun +
                                                  std::chrono::duration<double>(1.0 / rate));
            }
            if (start.cover.empty()) start.playMs = MsSince(launchedNs);
            const size_t told = std::min(costs.size(), kLargestFramesTold);
            std::partial_sort(costs.begin(), costs.begin() + long(told), costs.end(),
                              [](const Cost& a, const Cost& b) { return a.wall > b.wall; });
            char said[64];
            for (size_t at = 0; at < told; ++at) {
                std::snprintf(said, sizeof said, "%s#%d %.0f (%.0f)", at ? ", " : "",
                              costs[at].frame, costs[at].wall, costs[at].thread);
                start.largest += said;
            }
        } else {
            start.failure = "the game did not boot";
        }
        game.Quit();
    }
    engine::Log::RemoveSink(sink);
    std::ofstream out(resultFile);
    out << start.mainMs << "\n"
        << start.playMs << "\n"
        << start.frames << "\n"
        << start.framesMs << "\n"
        << start.failure << "\n"
        << start.cover << "\n"
        << start.bootMs << "\n"
        << start.largest << "\n";
    return out ? 0 : 1;
}

std::string ReadLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

LaterStart MeasureLaterStart(const fs::path& saves, const std::string& serverUrl) {
    LaterStart start;
    const fs::path resultFile = saves / "later-start.txt";
    fs::remove(resultFile);
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        start.failure = "this program's file is unknown: " + error.message();
        return start;
    }
    // QUORVANE_BENCH_LATER_START_LAUNCHER, words parted by spaces, launches the later start
    // through another program (a profiler), the program and its arguments following its own.
    std::vector<std::string> words;
    if (const char* launcher = std::getenv("QUORVANE_BENCH_LATER_START_LAUNCHER")) {
        std::istringstream launcherWords(launcher);
        for (std::string word; launcherWords >> word;) words.push_back(word);
    }
    const int64_t launchedNs = Clock::now().time_since_epoch().count();
    for (std::string word : {program.string(), std::string(kLaterStartFlag), saves.string(),
                             serverUrl, std::to_string(launchedNs), resultFile.string()})
        words.push_back(std::move(word));
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) {
        start.failure = "the later start could not be launched";
        return start;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        start.failure = "the later start's process failed";
        return start;
    }
    const auto ms = [](const timeval& time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    start.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    std::ifstream in(resultFile);
    std::istringstream(ReadLine(in)) >> start.mainMs;
    std::istringstream(ReadLine(in)) >> start.playMs;
    std::istringstream(ReadLine(in)) >> start.frames;
    std::istringstream(ReadLine(in)) >> start.framesMs;
    start.failure = ReadLine(in);
    start.cover = ReadLine(in);
    std::istringstream(ReadLine(in)) >> start.bootMs;
    start.largest = ReadLine(in);
    if (!in) start.failure = "the later start wrote no figures";
    return start;
}

LaterStart MeasureFirstStart(const fs::path& saves, const std::string& serverUrl) {
    const fs::path root = saves.parent_path() / "first-start";
    fs::remove_all(root);
    fs::create_directories(root / "saves");
    fs::create_directories(root / "config" / "quorvane");
    const auto value = [](const char* name) {
        const char* set = std::getenv(name);
        return set ? std::optional<std::string>(set) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& was) {
        if (was) {
            ::setenv(name, was->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    const std::optional<std::string> config = value("XDG_CONFIG_HOME");
    const std::optional<std::string> laterLog = value("QUORVANE_BENCH_LATER_START_LOG");
    if (config) {
        std::error_code ignored;
        fs::copy_file(fs::path(*config) / "quorvane" / "secrets.json",
                      root / "config" / "quorvane" / "secrets.json", ignored);
    }
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    restore("QUORVANE_BENCH_LATER_START_LOG", value("QUORVANE_BENCH_FIRST_START_LOG"));
    LaterStart start = MeasureLaterStart(root / "saves", serverUrl);
    restore("XDG_CONFIG_HOME", config);
    restore("QUORVANE_BENCH_LATER_START_LOG", laterLog);
    fs::remove_all(root);
    return start;
}

}  // namespace benchsupport

// The program's own start: a later start when launched as one, else its benchmarks.
int main(int argc, char** argv) {
    using benchsupport::kLaterStartFlag;
    if (argc == benchsupport::kLaterStartArguments && argv[1] == kLaterStartFlag) {
        return benchsupport::RunLaterStart(argv[2], argv[3], std::stoll(argv[4]), argv[5]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
