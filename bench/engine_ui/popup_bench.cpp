// What a long list costs on Mesa's software GL through SDL's offscreen driver: a popup with a
// scroll list of 200 rows (an icon, a label, a progress bar and a button each), beside an empty
// frame in the same run. A still frame, a frame that redraws the kept quads, a scrolling frame,
// opening the popup and closing it, and the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "../support/offscreen_gl.h"
#include "engine/app/loop.h"
#include "engine/assets/asset_database.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/gauge.h"
#include "engine/ui/widgets/scroll_view.h"

namespace {

std::atomic<size_t> allocations{0};

}  // namespace

// Every allocation of the process is counted, so that a frame's can be read off.
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr glm::ivec2 kSize{540, 960};

using Gl = benchsupport::OffscreenGl;

Gl& SharedGl() { return Gl::Shared(); }

struct Popup {
    SceneObject* root = nullptr;
    ui::ScrollView* view = nullptr;
};

// The page the popups open over: the root canvas, scaled from the 1080 x 1920 reference.
SceneObject& Page() {
    static SceneObject& page = []() -> SceneObject& {
        SceneObject& made = AssetDatabase::Instantiate("kit/page");
        SceneObject::DontDestroyOnLoad(made);
        return made;
    }();
    return page;
}

Popup OpenPopup(int rows = 200) {
    Popup popup;
    popup.root = &AssetDatabase::Instantiate("kit/popup", &Page().GetTransform());
    SceneObject& list = AssetDatabase::Instantiate("kit/scroll_list",
                                                   &popup.root->Find("Frame/Body")->GetTransform());
    Transform& content = list.Find("Viewport/Content")->GetTransform();
    for (int i = 0; i < rows; ++i) {
        SceneObject& row = AssetDatabase::Instantiate("kit/list_row", &content);
        row.Find("Name")->GetComponent<ui::Text>()->SetText(fmt::format("Gadget {}", i));
        row.Find("Progress")->GetComponent<ui::Gauge>()->SetValue(static_cast<float>(i % 10) / 10);
    }
    // The list takes the body's height, as a screen's list does.
    auto& element = list.AddComponent<ui::LayoutElement>();
    element.SetFlexibleWidth(1);
    element.SetFlexibleHeight(1);
    popup.view = list.GetComponent<ui::ScrollView>();
    return popup;
}

// The game's frame: the loop's step, then layout and drawing when anything changed.
bool GameFrame(render::Renderer& renderer) {
    Loop::Step(1.0 / 60.0);
    const bool drawn = render::FramePresenter::Present(renderer, kSize);
    if (drawn) renderer.Finish();
    return drawn;
}

void Warm(Gl& gl, Popup& popup) {
    for (float position = 1; position >= 0; position -= 0.02f) {
        popup.view->SetVerticalNormalizedPosition(position);
        GameFrame(*gl.renderer);
    }
    popup.view->SetVerticalNormalizedPosition(1);
    GameFrame(*gl.renderer);
}

void BM_EmptyFrame(benchmark::State& state) {
    if (const char* picture = std::getenv("QUORVANE_BENCH_PICTURE")) {
        Popup popup = OpenPopup();
        Warm(SharedGl(), popup);
        render::WritePngFile(render::FramePresenter::Capture(*SharedGl().renderer, kSize), picture);
        Object::DestroyImmediate(popup.root);
        Loop::Step(1.0 / 60.0);
    }
    auto& gl = SharedGl();
    for (auto _ : state) {
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_PopupStillFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    Popup popup = OpenPopup();
    Warm(gl, popup);
    size_t drawn = 0, frames = 0;
    const size_t before = allocations.load();
    for (auto _ : state) {
        drawn += GameFrame(*gl.renderer) ? 1 : 0;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
    state.counters["frames_drawn"] = static_cast<double>(drawn);
    Object::DestroyImmediate(popup.root);
    Loop::Step(1.0 / 60.0);
}
BENCHMARK(BM_PopupStillFrame)->Unit(benchmark::kMillisecond);

void BM_PopupRedrawOfKeptQuads(benchmark::State& state) {
    auto& gl = SharedGl();
    Popup popup = OpenPopup();
    Warm(gl, popup);
    for (auto _ : state) {
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        render::FramePresenter::Draw(*gl.renderer, kSize);
        gl.renderer->Finish();
    }
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    state.counters["quads"] = static_cast<double>(gl.renderer->Stats().triangles) / 2;
    Object::DestroyImmediate(popup.root);
    Loop::Step(1.0 / 60.0);
}
BENCHMARK(BM_PopupRedrawOfKeptQuads)->Unit(benchmark::kMillisecond);

void BM_PopupScrollFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    Popup popup = OpenPopup();
    Warm(gl, popup);
    std::vector<double> times;
    times.reserve(1 << 16);
    float position = 1;
    const size_t before = allocations.load();
    size_t frames = 0;
    for (auto _ : state) {
        position = position <= 0 ? 1 : position - 0.005f;
        popup.view->SetVerticalNormalizedPosition(position);
        const auto start = std::chrono::steady_clock::now();
        GameFrame(*gl.renderer);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
    std::sort(times.begin(), times.end());
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    Object::DestroyImmediate(popup.root);
    Loop::Step(1.0 / 60.0);
}
BENCHMARK(BM_PopupScrollFrame)->Unit(benchmark::kMillisecond);

void BM_OpenPopupToItsFirstFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    Object::DestroyImmediate(OpenPopup().root);  // parses the prefabs and shapes the labels once
    Loop::Step(1.0 / 60.0);
    for (auto _ : state) {
        Popup popup = OpenPopup();
        GameFrame(*gl.renderer);
        state.PauseTiming();
        Object::DestroyImmediate(popup.root);
        Loop::Step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPopupToItsFirstFrame)->Unit(benchmark::kMillisecond);

// Closing it: the rows and their behaviours destroyed, and the next frame, which frees them and
// draws the page alone. Timed with 100, 200 and 400 rows, so that its growth with the rows shows.
void BM_ClosePopupToTheNextFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    const int rows = static_cast<int>(state.range(0));
    Object::DestroyImmediate(OpenPopup(rows).root);
    Loop::Step(1.0 / 60.0);
    for (auto _ : state) {
        state.PauseTiming();
        Popup popup = OpenPopup(rows);
        GameFrame(*gl.renderer);
        state.ResumeTiming();
        Object::DestroyImmediate(popup.root);
        GameFrame(*gl.renderer);
    }
}
BENCHMARK(BM_ClosePopupToTheNextFrame)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
