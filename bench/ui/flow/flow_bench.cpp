// What the screen flow costs, with the game's own screen configs, layers and pool at 540 x 960
// (Mesa's software GL through SDL's offscreen driver): opening a pooled popup to its first drawn
// frame beside instantiating the same prefab alone; translating 1,000 terms with two named
// parameters each beside plain map look-ups of the same keys; and a frame with three screens
// open on three layers beside an empty frame in the same run. The drawing benches count wall
// time, since the rasteriser works on threads of its own; LP_NUM_THREADS=0 makes it draw on the
// calling thread, so that the CPU column then holds the whole frame's work.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "../../support/frame_figures.h"
#include "../../support/offscreen_gl.h"
#include "engine/app/loop.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"
#include "platform/localization.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/popups/small_popups.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace {

using namespace engine;
using namespace game::uiflow;

constexpr glm::ivec2 kSize{540, 960};
constexpr int kTerms = 1000;

/// The flow as the main scene sets it up: the game's configs, layers and pool, with the screens
/// made under a root canvas scaled from the 1080 x 1920 reference.
struct Flow {
    Flow() {
        Terms::SetLanguage("en");
        UIFlowManager::ResetStatics();
        auto* configs = Resources::Load<UIConfigsSet>("UIFlow/UIConfigsSet");
        auto* layers = Resources::Load<UILayersSet>("UIFlow/UILayersSet");
        pool = Resources::Load<UIFlowPool>("UIFlow/UIFlowPool");
        configs->Init();
        configs->ResetAllConfigs();
        layers->Init();
        pool->Init();
        root = &SceneObject::Create("UI", TypeOf<ui::RectTransform>(), nullptr);
        SceneObject::DontDestroyOnLoad(*root);
        root->AddComponent<ui::Canvas>();
        root->AddComponent<ui::CanvasScaler>();
        pool->SetUiFlowParent(&root->GetTransform());
        ui::Screen::SetSize(glm::vec2(kSize));
    }
    UIFlowPool* pool = nullptr;
    SceneObject* root = nullptr;
};

Flow& SharedFlow() {
    static Flow& flow = *new Flow;
    return flow;
}

/// A frame of the game: the loop's step, then layout and drawing.
void GameFrame(render::Renderer& renderer) {
    Loop::Step(1.0 / 60.0);
    if (render::FramePresenter::Present(renderer, kSize)) renderer.Finish();
}

/// A frame drawn whole even when nothing changed, as when something on screen animates.
void RedrawnFrame(render::Renderer& renderer) {
    Loop::Step(1.0 / 60.0);
    renderer.BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
    render::FramePresenter::Draw(renderer, kSize);
    renderer.Finish();
}

ConfirmationPopupOpenParam Question() {
    ConfirmationPopupOpenParam param;
    param.question = "Leave the race?";
    param.confirmationAction = [] {};
    return param;
}

void CloseAndSettle(UIIds id) {
    UIFlowManager::CloseElement(id);
    // Long enough for any closing animation to end and the popup to go back to the pool; the
    // next drawn frame shows the change.
    for (int i = 0; i < 60; ++i) Loop::Step(1.0 / 60.0);
}

void BM_OpenPooledPopupToItsFirstFrame(benchmark::State& state) {
    auto& gl = benchsupport::OffscreenGl::Shared();
    SharedFlow();
    // The first opening makes the popup; the pool keeps it from then on.
    UIFlowManager::OpenElement(UIIds::ConfirmationPopup, Payload::Of(Question()));
    GameFrame(*gl.renderer);
    CloseAndSettle(UIIds::ConfirmationPopup);
    for (auto _ : state) {
        UIFlowManager::OpenElement(UIIds::ConfirmationPopup, Payload::Of(Question()));
        GameFrame(*gl.renderer);
        state.PauseTiming();
        if (!UIFlowManager::IsOpened(UIIds::ConfirmationPopup))
            state.SkipWithError("the popup did not open");
        CloseAndSettle(UIIds::ConfirmationPopup);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPooledPopupToItsFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InstantiatePopupPrefabAlone(benchmark::State& state) {
    Flow& flow = SharedFlow();
    for (auto _ : state) {
        SceneObject& popup = AssetDatabase::Instantiate("ui/flow/popups/confirmation_popup",
                                                        &flow.root->GetTransform());
        benchmark::DoNotOptimize(&popup);
        state.PauseTiming();
        Object::DestroyImmediate(&popup);
        Loop::Step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiatePopupPrefabAlone)->Unit(benchmark::kMillisecond);

void BM_InstantiatePopupPrefabToItsFirstFrame(benchmark::State& state) {
    auto& gl = benchsupport::OffscreenGl::Shared();
    Flow& flow = SharedFlow();
    for (auto _ : state) {
        SceneObject& popup = AssetDatabase::Instantiate("ui/flow/popups/confirmation_popup",
                                                        &flow.root->GetTransform());
        GameFrame(*gl.renderer);
        state.PauseTiming();
        Object::DestroyImmediate(&popup);
        Loop::Step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiatePopupPrefabToItsFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

/// 1,000 terms of the downloaded source, each with two named parameters.
struct BenchTerms {
    BenchTerms() {
        std::string csv = "key,en\n";
        for (int i = 0; i < kTerms; ++i) {
            keys.push_back(fmt::format("BENCH_TERM_{}", i));
            csv += fmt::format("BENCH_TERM_{},{{[NAME]}} won {{[COUNT]}} races ({})\n", i, i);
            plain.emplace(keys.back(), fmt::format("{{[NAME]}} won {{[COUNT]}} races ({})", i));
        }
        const std::string error = Terms::ImportCsv(csv, "bench");
        if (!error.empty()) fmt::print(stderr, "bench terms: {}\n", error);
    }
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::string> plain;
};

BenchTerms& SharedTerms() {
    static BenchTerms& terms = *new BenchTerms;
    return terms;
}

void BM_Translate1000TermsWithTwoNamedParameters(benchmark::State& state) {
    SharedFlow();
    BenchTerms& terms = SharedTerms();
    const LocaParams params{{"NAME", "Wren"}, {"COUNT", "12"}};
    const std::string first = Localize::Translate(terms.keys.front(), params);
    if (first != "Wren won 12 races (0)") {
        fmt::print(stderr, "bench term: '{}' in {}\n", first,
                   platform::Localization::CurrentLanguageCode());
        state.SkipWithError("the bench terms do not translate");
    }
    for (auto _ : state) {
        for (const std::string& key : terms.keys) {
            std::string text = Localize::Translate(key, params);
            benchmark::DoNotOptimize(text.data());
        }
    }
}
BENCHMARK(BM_Translate1000TermsWithTwoNamedParameters)->Unit(benchmark::kMicrosecond);

// The plain alternative: the same keys looked up in a hash map and the text copied out.
void BM_PlainMapLookUpOf1000Terms(benchmark::State& state) {
    BenchTerms& terms = SharedTerms();
    for (auto _ : state) {
        for (const std::string& key : terms.keys) {
            std::string text = terms.plain.find(key)->second;
            benchmark::DoNotOptimize(text.data());
        }
    }
}
BENCHMARK(BM_PlainMapLookUpOf1000Terms)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = benchsupport::OffscreenGl::Shared();
    for (auto _ : state) {
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The navigation bar, a popup over it and the loading indicator over both: three layers.
void BM_FrameWithThreeStackedScreens(benchmark::State& state) {
    auto& gl = benchsupport::OffscreenGl::Shared();
    SharedFlow();
    const UIIds screens[] = {UIIds::NavBar, UIIds::ConfirmationPopup, UIIds::LoadingUIElement};
    UIFlowManager::OpenElement(UIIds::NavBar);
    UIFlowManager::OpenElement(UIIds::ConfirmationPopup, Payload::Of(Question()));
    UIFlowManager::OpenElement(UIIds::LoadingUIElement);
    // Past the popups' opening animations, with the glyphs and sprites rasterised.
    for (int i = 0; i < 60; ++i) GameFrame(*gl.renderer);
    for (UIIds id : screens) {
        if (!UIFlowManager::IsOpened(id)) state.SkipWithError("a screen did not open");
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RedrawnFrame(*gl.renderer);
        times.push_back(benchsupport::Ms(std::chrono::steady_clock::now() - start));
    }
    state.counters["p99_ms"] = benchsupport::P99(times);
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    for (UIIds id : screens) CloseAndSettle(id);
}
BENCHMARK(BM_FrameWithThreeStackedScreens)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
