// What the view service's widgets cost on Mesa's software GL through SDL's offscreen driver at
// 540 x 960: a recycling list of 1,000 cards (an icon, a label, a progress bar and a button
// each) scrolling at full speed, beside an empty frame in the same run, with its draw calls and
// heap allocations; and the work of a frame while a magnetic launch of 30 items flies, beside a
// frame with nothing to do.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "../support/frame_figures.h"
#include "../support/offscreen_gl.h"
#include "engine/app/loop.h"
#include "engine/assets/asset_database.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "ui/service/lists/recycling_scroll_list.h"
#include "ui/service/magnetic/magnetic_launcher.h"

namespace {

using benchsupport::P99;

// Constant-initialised, so it is ready even for allocations made by static constructors before
// main. Relaxed order is enough: only the total matters, and no other data is published through
// it.
std::atomic<size_t> allocations{0};

}  // namespace

// Every allocation of the process is counted, so that a frame's can be read off.
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which here would be taken for exhausted memory and throw, so a
    // request for no bytes asks for one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Must release with free because the replaced operator new takes its memory from malloc. The
// default array forms forward to these operators, so vectors and strings are covered as well.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace engine;
using pellwick::ui::RecyclingScrollList;

constexpr glm::ivec2 kSize{540, 960};

benchsupport::OffscreenGl& SharedGl() { return benchsupport::OffscreenGl::Shared(); }

// Made at the first call and kept for the rest of the process. The benchmarks hang their objects
// under this one page, so each has to remove its own when it ends.
SceneObject& Page() {
    static SceneObject& page = []() -> SceneObject& {
        SceneObject& made = AssetDatabase::Instantiate("kit/page");
        SceneObject::DontDestroyOnLoad(made);
        return made;
    }();
    return page;
}

/// A thousand cards whose labels are made once, so that a cell shown again sets a kept text.
class Cards : public Object, public pellwick::ui::IScrollListDataSource {
public:
    Cards() {
        for (int i = 0; i < 1000; ++i) names.push_back(fmt::format("Card {}", i));
    }
    int GetItemCount() override { return 1000; }
    // Called for a cell that is to show `index`; the cell needs a "Name" child with a Text and a
    // "Progress" child with a Gauge, as neither lookup is checked. The gauge runs from 0 to 0.9:
    // index 137 gives 7 / 10 = 0.7. The cast comes before the division, which in integers would
    // always give 0.
    void SetCell(ui::RectTransform& cell, int index) override {
        SceneObject& row = cell.GetSceneObject();
        row.Find("Name")->GetComponent<ui::Text>()->SetText(names[static_cast<size_t>(index)]);
        row.Find("Progress")
            ->GetComponent<ui::Gauge>()
            ->SetValue(static_cast<float>(index % 10) / 10);
    }
    std::vector<std::string> names;
};

// One whole frame: a fixed step of 1/60 s, whatever the real time taken, then the drawing. Finish
// runs only when Present reports that it drew, so a frame without drawing costs little more than
// its step.
bool GameFrame(render::Renderer& renderer) {
    Loop::Step(1.0 / 60.0);
    const bool drawn = render::FramePresenter::Present(renderer, kSize);
    if (drawn) renderer.Finish();
    return drawn;
}

// The floor for the list's figures: it begins and finishes a texture frame without stepping the
// loop or presenting a scene.
void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
        // The elapsed time is computed before push_back runs, so a regrowth of the vector stays
        // out of the p99 samples, though the library's own mean includes it.
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["p99_ms"] = P99(times);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// The library may call this several times while it settles the iteration count, so each call
// builds its own list, warms it up outside the timed loop and destroys it at the end.
void BM_RecyclingListOf1000ScrollFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    SceneObject& list = AssetDatabase::Instantiate("ui/service/recycling_list",
                                                   &Page().Find("Body")->GetTransform());
    auto& scroll = *list.GetComponent<RecyclingScrollList>();
    auto& cards = New<Cards>();
    GameFrame(*gl.renderer);
    scroll.Initialize(cards);
    // Full speed down, and back up at either end; a first pass shapes every label once.
    float speed = 6000;
    // Sets the velocity afresh before each frame. The tests on the sign of `speed` keep it from
    // flipping again on every frame spent near an end: with 12 pooled cells, upward travel turns
    // at 13 items or fewer, and the next call, now with a positive speed, leaves it alone.
    auto Step = [&] {
        const int shown = scroll.System()->CurrentItemCount();
        if (shown >= 1000 && speed > 0) speed = -speed;
        if (shown <= static_cast<int>(scroll.System()->CellPool().size()) + 1 && speed < 0)
            speed = -speed;
        scroll.SetVelocity({0, speed});
    };
    for (int i = 0; i < 400; ++i) {
        Step();
        GameFrame(*gl.renderer);
    }
    std::vector<double> times;
    // Room for 65,536 samples is taken before the counter is read, so up to that many frames the
    // bookkeeping adds nothing to allocs_per_frame.
    times.reserve(1 << 16);
    const size_t before = allocations.load();
    size_t frames = 0;
    for (auto _ : state) {
        Step();
        const auto start = std::chrono::steady_clock::now();
        GameFrame(*gl.renderer);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        ++frames;
    }
    // A mean over all measured frames, taken before P99 and the later counters can add allocations
    // of their own.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
    state.counters["p99_ms"] = P99(times);
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    state.counters["cells"] = static_cast<double>(scroll.System()->CellPool().size());
    // The page outlives this benchmark, so a list left under it would still be stepped in the
    // frames of those that follow.
    Object::DestroyImmediate(&list);
    Loop::Step(1.0 / 60.0);
}
BENCHMARK(BM_RecyclingListOf1000ScrollFrame)->Unit(benchmark::kMillisecond);

/// A launcher of coin images under the page, as the reward page has one.
pellwick::dozevora_razid::MagneticLauncher& MakeLauncher() {
    using namespace pellwick::dozevora_razid;
    SceneObject& root = SceneObject::Create("Launcher", &Page().GetTransform());
    // Kept inactive until every field below is set, so that nothing run on activation meets a
    // launcher without its config, template or targets.
    root.SetActive(false);
    auto& config = New<MagneticConfig>();
    config.initialPoolingItems = 30;
    config.spawn.dynamicSpawning = true;
    // Minimum and maximum are equal, which leaves no spread between launches: 0.5 s is 30 steps of
    // 1/60 s, and the 0.3 s below is 18.
    config.spawn.minSpawnDuration = config.spawn.maxSpawnDuration = 0.5f;
    config.spawn.minSpawnAnimDuration = config.spawn.maxSpawnAnimDuration = 0.3f;
    config.movementCurve.easingFunction = animation::Ease::InQuad;
    config.rotation.autoRotate = true;
    config.shake.endShake.endShake = MagneticEnums::Shake::PunchScale;
    config.shake.endShake.eachShakeDuration = 0.25f;
    config.shake.endShake.advancedParameters.maxStrength = {0.25f, 0.25f, 0};
    SceneObject& coin =
        SceneObject::Create("Coin", TypeOf<ui::RectTransform>(), &root.GetTransform());
    auto& image = coin.AddComponent<ui::Image>();
    image.SetSprite("core/coin");
    static_cast<ui::RectTransform&>(coin.GetTransform()).SetSizeDelta({88, 88});
    coin.AddComponent<MagneticItem>().graphic = &image;
    // The coin serves as the launcher's template, so it stays inactive itself when the root is
    // switched on.
    coin.SetActive(false);
    SceneObject& start = SceneObject::Create("Start", &root.GetTransform());
    SceneObject& target = SceneObject::Create("Target", &root.GetTransform());
    start.GetTransform().SetPosition({540, 600, 0});
    target.GetTransform().SetPosition({900, 1800, 0});
    auto& launcher = root.AddComponent<MagneticLauncher>();
    launcher.magneticConfig = &config;
    launcher.template_ = coin.GetComponent<MagneticItem>();
    launcher.startGraphicAnimation = &start.GetTransform();
    launcher.targetGraphicAnimation = &target.GetTransform();
    launcher.shakeGraphicOnEnd = &target.GetTransform();
    root.SetActive(true);
    return launcher;
}

// Times the step alone, without presenting, as the launch benchmark does, so the two can be
// subtracted. The page is part of the scene only if an earlier benchmark has made it.
void BM_IdleFrameWork(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Loop::Step(1.0 / 60.0);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["p99_ms"] = P99(times);
}
BENCHMARK(BM_IdleFrameWork)->Unit(benchmark::kMillisecond);

void BM_MagneticLaunchOf30FrameWork(benchmark::State& state) {
    auto& launcher = MakeLauncher();
    std::vector<double> times;
    for (auto _ : state) {
        // A new launch waits until no item is in flight, so launches never overlap. The call comes
        // before the clock starts: its cost is missing from p99_ms but counts in the library's
        // mean.
        if (launcher.InFlightCount() == 0) launcher.AnimateItems(30);
        const auto start = std::chrono::steady_clock::now();
        Loop::Step(1.0 / 60.0);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["p99_ms"] = P99(times);
    // A snapshot from wherever the iterations happened to stop, not a mean.
    state.counters["in_flight_last"] = static_cast<double>(launcher.InFlightCount());
    Object::DestroyImmediate(&launcher.GetSceneObject());
    Loop::Step(1.0 / 60.0);
}
BENCHMARK(BM_MagneticLaunchOf30FrameWork)->Unit(benchmark::kMillisecond);

}  // namespace
