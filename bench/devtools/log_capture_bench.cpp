// The log console's capture of log lines, beside writing the same lines to a file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "devtools/console/log_system.h"
#include "devtools/editor/notification_settings.h"
#include "engine/scene/scene_object.h"

namespace {

constexpr int kLines = 100'000;

std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines.push_back("RaceManager: [SetupRace] racer " + std::to_string(i % 6) + " takes lane " +
                        std::to_string(i % 4) + " at " + std::to_string(i));
    return lines;
}

// Each line queued as the log's listener does (any thread, under the console's lock), then
// moved into the store with its kind list, container and index, as the timed pass does. The
// console sits on an inactive object, so that it captures only what it is given here.
void CaptureOf100000Lines(benchmark::State& state) {
    const std::vector<std::string> lines = Lines();
    engine::SceneObject& object = engine::SceneObject::Create("Console");
    object.SetActive(false);
    auto& console = object.AddComponent<pellwick::ingame::editor::LogSystem>();
    for (auto _ : state) {
        for (const std::string& line : lines)
            console.HandleLog(line, {}, int(pellwick::ingame::editor::LogType::Log));
        console.DrainPending();
        state.PauseTiming();
        console.ClearLogs();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    engine::Object::DestroyImmediate(&object);
}
BENCHMARK(CaptureOf100000Lines)->Unit(benchmark::kMillisecond);

// The plain alternative: the same lines appended to a file through the C library's buffer.
void FileWriteOf100000Lines(benchmark::State& state) {
    const std::vector<std::string> lines = Lines();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "quorvane_bench_log_lines.txt";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        for (const std::string& line : lines) {
            std::fwrite(line.data(), 1, line.size(), file);
            std::fputc('\n', file);
        }
        std::fclose(file);
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(FileWriteOf100000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
