// A new player's first start beside a later start, step by step: three new devices of the same
// machine start the game for the first time against one local server (each its own process,
// saves and device id, sharing the machine's secrets with the server, as the whole-game bench's
// first start does), then the last of them starts again. Each start is timed from its launch to a
// home page whose "PLAY" a tap reaches, and its timeline says where the time went: every service
// of the start-up list that took a millisecond or more, from its start to its end on the wall
// clock, and the loading's points (the end of the services, "Main" loaded, the end of the
// loading). The first start's steps that a later one skips or shortens are what a first start
// costs. With QUORVANE_BENCH_TIMELINE_DIR naming a folder, each start's whole timeline (every log
// line and frame) is kept there.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../support/whole_game.h"
#include "later_start.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNewDevices = 3;

/// One step of a start's timeline, in milliseconds since the launch.
struct Step {
    std::string name;
    double fromMs = 0;
    double toMs = 0;
};

/// The services' spans and the loading's points read back from a start's timeline file.
std::vector<Step> ReadSteps(const fs::path& file) {
    std::vector<Step> steps;
    std::ifstream in(file);
    static const std::regex service(
        R"(^service (\S+) from -?\d+ ms to -?\d+ ms of game time, (-?\d+) to (-?\d+) ms since)");
    static const std::regex point(R"(^(\d+) ms, after frame \d+: (.*)$)");
    const std::vector<std::pair<std::string, std::string>> points = {
        {"loading step services_manager", "the services have started"},
        {"Loaded scene Main", "\"Main\" loaded"},
        {"loading step end at 100%", "the loading's end"}};
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, service)) {
            const double from = std::stod(match[2]);
            const double to = std::stod(match[3]);
            if (to - from >= 1) steps.push_back({match[1], from, to});
            continue;
        }
        if (!std::regex_search(line, match, point)) continue;
        for (const auto& [text, name] : points) {
            if (match[2].str().find(text) == std::string::npos) continue;
            const bool seen = std::any_of(steps.begin(), steps.end(),
                                          [&](const Step& step) { return step.name == name; });
            if (!seen) steps.push_back({name, std::stod(match[1]), std::stod(match[1])});
        }
    }
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
        return a.fromMs != b.fromMs ? a.fromMs < b.fromMs : a.name < b.name;
    });
    return steps;
}

void PrintStart(const std::string& which, const benchsupport::LaterStart& start,
                const fs::path& timeline) {
    if (!start.failure.empty() || start.playMs <= 0) {
        std::printf("%s: not measured: %s%s\n", which.c_str(), start.failure.c_str(),
                    start.cover.c_str());
        return;
    }
    std::printf(
        "%s: %.0f ms to a home page that answers taps, %.0f to the end of loading, %.0f booting "
        "before the first frame, %.0f ms of processor time, %d frames\n",
        which.c_str(), start.playMs, start.mainMs, start.bootMs, start.cpuMs, start.frames);
    for (const Step& step : ReadSteps(timeline)) {
        if (step.toMs > step.fromMs) {
            std::printf("  %-34s %6.0f to %6.0f ms  (%4.0f ms)\n", step.name.c_str(), step.fromMs,
                        step.toMs, step.toMs - step.fromMs);
        } else {
            std::printf("  %-34s %6.0f ms\n", step.name.c_str(), step.fromMs);
        }
    }
}

/// The secrets file the server makes as it starts, once it is there (it is made on a thread of
/// the server's own).
std::optional<fs::path> ServerSecrets() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (!config) return std::nullopt;
    const fs::path file = fs::path(config) / "quorvane" / "secrets.json";
    for (int tries = 0; tries < 200; ++tries) {
        if (fs::exists(file)) return file;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

/// One start of the device whose folders are under `device`, its timeline in `timeline`.
benchsupport::LaterStart StartDevice(const fs::path& device, const fs::path& secrets,
                                     const std::string& serverUrl, const fs::path& timeline) {
    fs::create_directories(device / "saves");
    fs::create_directories(device / "config" / "quorvane");
    std::error_code ignored;
    fs::copy_file(secrets, device / "config" / "quorvane" / "secrets.json",
                  fs::copy_options::skip_existing, ignored);
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    ::setenv("XDG_CONFIG_HOME", (device / "config").c_str(), 1);
    fs::remove(timeline, ignored);
    ::setenv("QUORVANE_BENCH_LATER_START_LOG", timeline.c_str(), 1);
    benchsupport::LaterStart start = benchsupport::MeasureLaterStart(device / "saves", serverUrl);
    ::unsetenv("QUORVANE_BENCH_LATER_START_LOG");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    return start;
}

void FirstStartTimeline(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const fs::path root =
        fs::temp_directory_path() / ("quorvane-starts-" + std::to_string(::getpid()));
    const char* keep = std::getenv("QUORVANE_BENCH_TIMELINE_DIR");
    const fs::path timelines = keep ? fs::path(keep) : root / "timelines";
    std::vector<double> firstMs;
    double laterMs = 0;
    std::string failure;
    for (auto _ : state) {
        benchsupport::UseFreshUserFolders(root);
        fs::create_directories(timelines);
        const auto server = benchsupport::StartOwnServer(root / "server");
        const std::optional<fs::path> secrets = ServerSecrets();
        if (!secrets) {
            failure = "the server made no secrets";
            break;
        }
        const std::string url = server->Address();
        fs::path device;
        for (int at = 1; at <= kNewDevices; ++at) {
            device = root / ("device-" + std::to_string(at));
            const fs::path timeline = timelines / ("first-start-" + std::to_string(at) + ".txt");
            const benchsupport::LaterStart first = StartDevice(device, *secrets, url, timeline);
            PrintStart("first start of device " + std::to_string(at), first, timeline);
            if (first.playMs <= 0 && failure.empty())
                failure = "a first start did not reach the home page";
            firstMs.push_back(first.playMs);
        }
        const fs::path timeline = timelines / "later-start.txt";
        const benchsupport::LaterStart later = StartDevice(device, *secrets, url, timeline);
        PrintStart("later start of device " + std::to_string(kNewDevices), later, timeline);
        if (later.playMs <= 0 && failure.empty())
            failure = "the later start did not reach the home page";
        laterMs = later.playMs;
    }
    fs::remove_all(root);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    std::sort(firstMs.begin(), firstMs.end());
    if (!firstMs.empty()) {
        state.counters["first_start_min_ms"] = firstMs.front();
        state.counters["first_start_median_ms"] = firstMs[firstMs.size() / 2];
        state.counters["first_start_max_ms"] = firstMs.back();
    }
    state.counters["later_start_ms"] = laterMs;
}
BENCHMARK(FirstStartTimeline)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
