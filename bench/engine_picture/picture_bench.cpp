// What a frame of pictures costs on Mesa's software GL through SDL's offscreen driver: the
// loading screen beside an empty frame, a scroll list of 200 cards, shaping 1,000 labels, and a
// 3D view of 10,000 triangles.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "../support/offscreen_gl.h"
#include "engine/assets/asset_database.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_shaper.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"

namespace {

using namespace engine;

// Times whole frames drawn into a 540 x 960 texture, and text shaping alone. The frame benchmarks
// share one renderer and build their scene before the timed loop. Where they draw a scene, they
// run Frame once untimed, so that first-time work stays out of the numbers, then time Frame again
// and again. Counters are read after the loop, and the scene's root is destroyed last, so that it
// adds nothing to the benchmarks that follow.
constexpr glm::ivec2 kSize{540, 960};

using Gl = benchsupport::OffscreenGl;

Gl& SharedGl() { return Gl::Shared(); }

// Layout and drawing, as the game's frame does them.
void Frame(render::Renderer& renderer) {
    // Layout comes before the draw, so that a scroll position set just before this call is laid
    // out in the same frame.
    ui::CanvasSystem::UpdateLayout();
    renderer.BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
    render::FramePresenter::Draw(renderer, kSize);
    renderer.Finish();
}

// The floor for the other frames: same size, same clear colour and same Finish, but no layout and
// no drawing.
void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    for (auto _ : state) {
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_LoadingScreenFrame(benchmark::State& state) {
    auto& gl = SharedGl();
    SceneObject& screen = AssetDatabase::Instantiate("loading/loading_screen");
    ui::Screen::SetSize(glm::vec2(kSize));
    Frame(*gl.renderer);  // rasterises the glyphs once
    for (auto _ : state) Frame(*gl.renderer);
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    Object::DestroyImmediate(&screen);
}
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMillisecond);

void BM_ScrollListOf200Cards(benchmark::State& state) {
    auto& gl = SharedGl();
    SceneObject& page = AssetDatabase::Instantiate("kit/page");
    // The list hangs under the page, so destroying the page at the end takes the list and its
    // cards with it.
    SceneObject& list =
        AssetDatabase::Instantiate("kit/scroll_list", &page.Find("Body")->GetTransform());
    // The cast is unchecked: it relies on the prefab's root carrying a RectTransform.
    static_cast<ui::RectTransform&>(list.GetTransform()).Stretch();
    Transform& content = list.Find("Viewport/Content")->GetTransform();
    for (int i = 0; i < 200; ++i) {
        SceneObject& card = AssetDatabase::Instantiate("kit/counter_pill", &content);
        card.Find("Amount")->GetComponent<ui::Text>()->SetText(fmt::format("{}", i * 25));
    }
    ui::Screen::SetSize(glm::vec2(kSize));
    Frame(*gl.renderer);
    auto* view = list.GetComponent<ui::ScrollView>();
    float position = 1;
    for (auto _ : state) {
        // Scrolls from 1 down to 0 in steps of 0.01 and then jumps back to 1, so a sweep takes
        // about 100 frames and the first timed one is at 0.99. The position changes on every
        // iteration, so no frame repeats the one before it.
        position = position <= 0 ? 1 : position - 0.01f;
        view->SetVerticalNormalizedPosition(position);
        Frame(*gl.renderer);
    }
    // A quad is two triangles, hence the half.
    state.counters["quads"] = static_cast<double>(gl.renderer->Stats().triangles) / 2;
    state.counters["uploads"] = gl.renderer->Stats().textureUploads;
    Object::DestroyImmediate(&page);
}
BENCHMARK(BM_ScrollListOf200Cards)->Unit(benchmark::kMillisecond);

void BM_Shape1000ShortLabels(benchmark::State& state) {
    text::TextShaper& shaper = text::TextShaper::Shared();
    std::vector<std::string> labels;
    // The labels are formatted before the loop, so that only the shaping is timed.
    for (int i = 0; i < 1000; ++i) labels.push_back(fmt::format("Level {}", i));
    for (auto _ : state) {
        float width = 0;
        for (const std::string& label : labels) width += shaper.Shape(label, {}, 40).width;
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_Shape1000ShortLabels)->Unit(benchmark::kMillisecond);

void BM_World10000Triangles(benchmark::State& state) {
    auto& gl = SharedGl();
    SceneObject& world = SceneObject::Create("World");
    SceneObject& eye = SceneObject::Create("Camera", &world.GetTransform());
    eye.GetTransform().SetLocalPosition({0, 48, -18});
    eye.GetTransform().SetLocalEulerAngles({58, 0, 0});
    auto& camera = eye.AddComponent<render::Camera>();
    // 834 boxes of 12 triangles each, in a field in front of the camera.
    for (int i = 0; i < 834; ++i) {
        SceneObject& box = SceneObject::Create("Box", &world.GetTransform());
        // A grid 29 boxes wide, centred on x = 0: box 30 is in column 1 of row 1, at x = (1 - 14)
        // * 1.1 = -14.3 and z = 1.1. The last of the 29 rows holds 22 boxes.
        box.GetTransform().SetLocalPosition(
            {static_cast<float>(i % 29 - 14) * 1.1f, 0, static_cast<float>(i / 29) * 1.1f});
        auto& renderer = box.AddComponent<render::MeshRenderer>();
        renderer.color = render::Color::Rgb(i % 2 ? 0x4CD964 : 0xFFC933);
    }
    Frame(*gl.renderer);
    for (auto _ : state) Frame(*gl.renderer);
    // Read before the world is destroyed, since the camera is a component under it.
    state.counters["triangles"] = static_cast<double>(camera.lastTriangles);
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    Object::DestroyImmediate(&world);
}
BENCHMARK(BM_World10000Triangles)->Unit(benchmark::kMillisecond);

}  // namespace
