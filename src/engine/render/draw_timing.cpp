/*
 * Keeps three running totals per stage, in milliseconds: wall time, processor time of the process
 * and processor time of the calling thread. A StageTimer reads the three clocks when made and
 * again when destroyed, and adds the differences through DrawTiming::Add. The totals are plain
 * shared arrays without a lock.
 */
#include "engine/render/draw_timing.h"

#include <time.h>

#include <array>

#include "engine/render/renderer.h"

namespace engine::render {

namespace {

constexpr size_t kStages = static_cast<size_t>(DrawTiming::Stage::Count);
std::array<double, kStages> totals{};
std::array<double, kStages> processorTotals{};
std::array<double, kStages> threadTotals{};

double Ms(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000,000 ns give 2500.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

}  // namespace

void DrawTiming::SetOn(bool on) {
    // Only the change from off to on clears the totals. They can still be read after timing is
    // switched off, and a repeated SetOn(true) loses nothing.
    if (on && !_on) {
        totals.fill(0);
        processorTotals.fill(0);
        threadTotals.fill(0);
    }
    _on = on;
}

void DrawTiming::Add(Stage stage, double wallMs, double processorMs, double threadMs) {
    totals[static_cast<size_t>(stage)] += wallMs;
    processorTotals[static_cast<size_t>(stage)] += processorMs;
    threadTotals[static_cast<size_t>(stage)] += threadMs;
}

double DrawTiming::Total(Stage stage) { return totals[static_cast<size_t>(stage)]; }

double DrawTiming::ProcessorTotal(Stage stage) {
    return processorTotals[static_cast<size_t>(stage)];
}

double DrawTiming::ThreadTotal(Stage stage) { return threadTotals[static_cast<size_t>(stage)]; }

double DrawTiming::ProcessorMs() { return Ms(CLOCK_PROCESS_CPUTIME_ID); }

double DrawTiming::ThreadMs() { return Ms(CLOCK_THREAD_CPUTIME_ID); }

StageTimer::StageTimer(DrawTiming::Stage stage, Renderer* renderer)
    : _stage(stage), _renderer(renderer), _on(DrawTiming::On()) {
    if (!_on) return;
    // Drawing asked for earlier is finished before the clocks are read, so it does not count
    // towards this stage.
    if (_renderer) _renderer->Finish();
    _began = std::chrono::steady_clock::now();
    _processorBegan = DrawTiming::ProcessorMs();
    _threadBegan = DrawTiming::ThreadMs();
}

StageTimer::~StageTimer() {
    // Uses the state copied at construction: a timer made while timing was off has no start times
    // to subtract.
    if (!_on) return;
    if (_renderer) _renderer->Finish();
    const std::chrono::duration<double, std::milli> wall =
        std::chrono::steady_clock::now() - _began;
    DrawTiming::Add(_stage, wall.count(), DrawTiming::ProcessorMs() - _processorBegan,
                    DrawTiming::ThreadMs() - _threadBegan);
}

std::string_view DrawTiming::Name(Stage stage) {
    // Indexed by the enum's value, so the names must stay in the order of Stage. `Count` is not a
    // valid argument.
    static constexpr std::array<std::string_view, kStages> names = {
        "gather",  "compare",   "targets", "clear",    "opaque", "sky", "blended",
        "shadows", "particles", "trails",  "outlines", "ui",     "show"};
    return names[static_cast<size_t>(stage)];
}

}  // namespace engine::render
