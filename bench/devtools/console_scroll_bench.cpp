// The log console holding 1,000 and 100,000 lines, scrolled at full speed up and down its
// list at 540 x 960 on Mesa's software GL through SDL's offscreen driver: a frame's time with
// its p99, beside an empty frame of the same size in the same run. The overlay is built into dev
// builds only, so a release build measures the empty frame alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../support/frame_figures.h"
#include "../support/offscreen_gl.h"
#include "devtools/console/log_system.h"
#include "devtools/console/recyclable_scroller.h"
#include "devtools/editor/in_game_editor.h"
#include "devtools/editor/notification_settings.h"
#include "engine/app/loop.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "ui/service/lists/recycling_scroll_list.h"

namespace {

using benchsupport::P99;

using namespace engine;
using pellwick::ingame::editor::InGameEditor;
using pellwick::ingame::editor::LogSystem;
using pellwick::ingame::editor::LogType;

constexpr glm::ivec2 kSize{540, 960};

benchsupport::OffscreenGl& SharedGl() { return benchsupport::OffscreenGl::Shared(); }

bool GameFrame(render::Renderer& renderer) {
    Loop::Step(1.0 / 60.0);
    const bool drawn = render::FramePresenter::Present(renderer, kSize);
    if (drawn) renderer.Finish();
    return drawn;
}

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
        times.push_back(Milliseconds(start));
    }
    state.counters["p99_ms"] = P99(times);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// The overlay is made as a run with --devtools makes it, shown on its console, and given the
// lines through the log's listener path; then its list is flung down and back up.
void BM_ConsoleScrollFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    InGameEditor::SetEnabledForRun(true);
    InGameEditor::OnGameStartStatic();
    GameFrame(*gl.renderer);
    InGameEditor& editor = InGameEditor::Instance();
    editor.Show();
    if (!editor.displayConsoleByDefault) editor.Switch();
    LogSystem* console = LogSystem::GetInstance();
    if (!console || !console->consoleRefs.recyclableScroller ||
        !console->consoleRefs.recyclableScroller->recyclableScrollRect) {
        state.SkipWithError("the overlay's console did not come up");
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    for (int i = 0; i < lines; ++i)
        console->HandleLog("RaceManager: [SetupRace] racer " + std::to_string(i % 6) +
                               " takes lane " + std::to_string(i % 4) + " at " + std::to_string(i),
                           {}, int(LogType::Log));
    // The console moves what it captured on its own timed pass; a few seconds of frames let it
    // take everything in and lay the list out.
    for (int i = 0; i < 240; ++i) GameFrame(*gl.renderer);
    auto& list = *console->consoleRefs.recyclableScroller->recyclableScrollRect;
    const int rows = console->consoleRefs.recyclableScroller->GetItemCount();
    float speed = 6000;
    auto Step = [&] {
        pellwick::ui::ScrollListRecyclingSystem* system = list.System();
        const int shown = system ? system->CurrentItemCount() : 0;
        const int pool = system ? static_cast<int>(system->CellPool().size()) : 0;
        if (shown >= rows && speed > 0) speed = -speed;
        if (shown <= pool + 1 && speed < 0) speed = -speed;
        list.SetVelocity({0, speed});
    };
    for (int i = 0; i < 120; ++i) {
        Step();
        GameFrame(*gl.renderer);
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        Step();
        const auto start = std::chrono::steady_clock::now();
        GameFrame(*gl.renderer);
        times.push_back(Milliseconds(start));
    }
    state.counters["p99_ms"] = P99(times);
    state.counters["rows"] = rows;
    state.counters["cells"] =
        list.System() ? static_cast<double>(list.System()->CellPool().size()) : 0;
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    console->ClearLogs();
    editor.Hide();
}

[[maybe_unused]] const bool kConsoleMeasured = [] {
    if (!InGameEditor::IsCompiledIn()) return false;
    benchmark::RegisterBenchmark("BM_ConsoleScrollFrame", BM_ConsoleScrollFrame)
        ->Arg(1'000)
        ->Arg(100'000)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
