// What the gadget collection costs with 60 gadgets: building the screen object to its first
// laid-out frame (slots, category block, sort modes), and a frame of it at 540 x 960 in Mesa's
// software GL through SDL's offscreen driver beside an empty frame.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "../support/offscreen_gl.h"
#include "engine/assets/asset_database.h"
#include "engine/reflect/json.h"
#include "engine/render/asset_paths.h"
#include "engine/render/frame_presenter.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/screens/equipment_collection_menu.h"
#include "gamedata/game_data_loader.h"
#include "localserver/http_message.h"
#include "localserver/remote_settings.h"
#include "gadgets/simulation_data_generators.h"
#include "engine/assets/resources.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace {

using namespace engine;

// Measures the gadget collection page in three benchmarks: made and drawn for the first time,
// drawn again while it stays open, and a cleared frame with no page as the floor for both. The two
// page benchmarks share one set of balancing, gadgets and screen configs, which must exist before
// a page is opened and is built outside the timed loops. Each of them destroys its page before it
// ends, so that no page is left to be drawn in the next benchmark's frames.
constexpr glm::ivec2 kSize{540, 960};

// Asks the local server's settings code for the document by a direct call, so no socket or running
// server is needed.
engine::JsonValue ShippedDocument() {
    localserver::RemoteSettings settings(render::AssetPath("remote"));
    localserver::Request request;
    request.method = "GET";
    request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
    return JsonValue::Parse(settings.Serve(request).body, "baseline.json");
}

/// The shipped balancing and a gadget manager holding 60 gadgets of the four rarities.
struct Collection {
    // Declared before the loader, which is built from its list, so that it is also destroyed after
    // the loader.
    game::deterministic::SimulationDataGenerators generators;
    std::unique_ptr<game::gamedata::BalancingLoader> loader;
    SceneObject* managerObject = nullptr;

    Collection() {
        Terms::SetLanguage("en");
        loader = std::make_unique<game::gamedata::BalancingLoader>(generators.List());
        loader->Start(ShippedDocument());
        const auto& rarities = game::EquipmentRaritySpecs::AllRarity();
        game::GadgetCatalogue catalogue;
        game::GadgetCatalogue::EquipmentList gadgets;
        const char* art[] = {"gadget_shoes", "gadget_wings", "gadget_rocket", "gadget_gills"};
        for (int i = 0; i < 60; ++i) {
            // Ids run from 1 to 60. Art and rarity both follow `i`, so with four rarities each art
            // keeps to one of them: gadget 5 is "gadget_wings_5" with the second rarity, as is
            // gadget 1.
            auto gadget = std::make_shared<game::Equipment>(
                i + 1, fmt::format("{}_{}", art[i % 4], i), rarities[i % rarities.size()].Get(),
                "ground", "", "", "", "gadgets", false, "GADGET_SHOES_NAME",
                "GADGET_SHOES_DESCRIPTION");
            // A third owned, as a player some weeks in.
            gadget->SetInventory([i](const std::string& item) -> std::optional<int64_t> {
                // Gadgets 0, 3, 6 and so on to 57, twenty in all, answer 4 for an item unless its
                // name contains "equipment_"; the rest answer that they have none. `i` is captured
                // by value, so each lookup keeps its own gadget's number after the loop.
                if (i % 3 == 0 && item.find("equipment_") == std::string::npos) return 4;
                return std::nullopt;
            });
            gadgets.push_back(std::move(gadget));
        }
        catalogue.SetEquipments(std::move(gadgets));
        managerObject = &SceneObject::Create("Gadgets");
        auto& manager = managerObject->AddComponent<game::EquipmentManager>();
        // Set before DoStart, so that the manager starts with the 60 gadgets already in place.
        manager.SetCatalogue(std::move(catalogue));
        manager.DoStart();
        // The screens' configs, as the main scene registers them, so that the page finds its own.
        using namespace game::uiflow;
        auto* configs = Resources::Load<UIConfigsSet>("UIFlow/UIConfigsSet");
        auto* layers = Resources::Load<UILayersSet>("UIFlow/UILayersSet");
        configs->Init();
        layers->Init();
    }
};

// Built on first use and never destroyed, so no teardown runs at exit, when other statics may
// already be gone.
Collection& Shared() {
    static Collection& collection = *new Collection;
    return collection;
}

/// The page made and opened as the flow does it: shown, then told of its opening.
SceneObject& OpenPage() {
    // The caller must destroy the page, as both benchmarks do with DestroyImmediate.
    SceneObject& page = AssetDatabase::Instantiate("gadgets/equipment_page");
    page.GetComponent<game::uiflow::UIFlowElement>()->Open();
    page.GetComponent<game::EquipmentCollectionMenu>()->OnOpen(game::uiflow::Payload{});
    return page;
}

void Frame(render::Renderer& renderer) {
    // Layout comes before drawing, so that a page just made is drawn with its elements already
    // placed.
    ui::CanvasSystem::UpdateLayout();
    renderer.BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
    render::FramePresenter::Draw(renderer, kSize);
    renderer.Finish();
}

void BM_OpenCollectionOf60ToItsFirstFrame(benchmark::State& state) {
    auto& gl = benchsupport::OffscreenGl::Shared();
    Shared();
    ui::Screen::SetSize(glm::vec2(kSize));
    for (auto _ : state) {
        // No warm-up frame comes first, so the first page drawn in the process also bears the cost
        // of glyphs and sprites not rasterised before.
        SceneObject& page = OpenPage();
        Frame(*gl.renderer);
        // Destroying the page is left out of the time but must happen in each iteration, or the
        // next frame would lay out and draw the old pages too.
        state.PauseTiming();
        Object::DestroyImmediate(&page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCollectionOf60ToItsFirstFrame)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = benchsupport::OffscreenGl::Shared();
    for (auto _ : state) {
        // The same size, colour and calls as in Frame, less the layout and the drawing, so the
        // difference between the two is the page's share.
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_CollectionOf60Frame(benchmark::State& state) {
    auto& gl = benchsupport::OffscreenGl::Shared();
    Shared();
    SceneObject& page = OpenPage();
    // Set before the first Frame, whose layout needs the screen's size.
    ui::Screen::SetSize(glm::vec2(kSize));
    Frame(*gl.renderer);  // rasterises the glyphs and sprites once
    for (auto _ : state) Frame(*gl.renderer);
    state.counters["draw_calls"] = gl.renderer->Stats().drawCalls;
    Object::DestroyImmediate(&page);
}
// Each of the 20 repetitions runs the whole function again, with a new page and its own untimed
// first frame.
BENCHMARK(BM_CollectionOf60Frame)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p99",
                        [](const std::vector<double>& v) {
                            std::vector<double> sorted = v;
                            std::sort(sorted.begin(), sorted.end());
                            // The values are one per repetition, each averaged over its frames,
                            // not one per frame. With 20 of them the index is 20 * 99 / 100 = 19,
                            // the last, so the figure is the slowest repetition's average.
                            return sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
                        })
    ->Repetitions(20);

}  // namespace
