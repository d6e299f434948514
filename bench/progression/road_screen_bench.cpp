// What the trophy road screen costs with a road of 300 levels at 540 x 960 (Mesa's software GL
// through SDL's offscreen driver): making and opening the screen up to its first drawn frame,
// and a frame while the road scrolls, beside an empty frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../support/offscreen_gl.h"
#include "core/managers/test_game_manager.h"
#include "engine/app/loop.h"
#include "engine/assets/asset_database.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "progression/road/trophy_road_menu.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/payload.h"
#include "ui/flow/themes/graphic_ui_theme_manager.h"

namespace game {
namespace {

using namespace engine;
using Gl = benchsupport::OffscreenGl;
// Times the trophy road screen on an offscreen renderer: opening it up to a first frame, and
// frames while its content is moved, beside a bare cleared frame. Road builds the level data and
// starts the game manager with the managers the screen looks up, so it has to run before OpenRoad.
// Page and Road build their objects once and share them between benchmarks, while the screens are
// made and destroyed by each benchmark. GameFrame is the common unit of work: one step of the
// loop, then a present.
constexpr glm::ivec2 kSize{540, 960};
constexpr int kLevels = 300;

// Built at the first call and kept across scene changes, as later benchmarks hang their screens
// under the same page.
SceneObject& Page() {
    static SceneObject& page = []() -> SceneObject& {
        SceneObject& made = AssetDatabase::Instantiate("kit/page");
        SceneObject::DontDestroyOnLoad(made);
        return made;
    }();
    return page;
}

/// A road of 300 levels, 25 trophies each, a league every 60 levels and a reward on most.
TrophyRoadManager& Road() {
    // The static initialiser runs once per process. The benchmark library may call a function
    // several times to settle its iteration count, and those calls get the same started manager.
    static TrophyRoadManager& road = []() -> TrophyRoadManager& {
        gamedata::TrophyRoadConfig config;
        const char* leagues[] = {"league_bronze", "league_silver", "league_gold", "league_master",
                                 "league_champion"};
        for (int i = 0; i < 5; ++i) {
            gamedata::SerializedLeagueItem row;
            row.ID = leagues[i];
            row.LEAGUE_NAME_KEY = "LEAGUE_NAME";
            // Matches the levels' trophies below: league 1 begins at 1,500, which is what level
            // index 59 asks, (59 + 1) * 25.
            row.TROPHIES_MILESTONE = i * 60 * 25;
            row.PERCENT_PLAYER_MIN = 10;
            row.PERCENT_PLAYER_MAX = 20;
            config.LeagueItems->push_back(row);
        }
        // Taken in turn, so one level in four (index 3, 7, 11 and so on) has an empty reward and a
        // quantity of 0.
        const char* rewards[] = {"currency_softcurrency", "chest_basic", "currency_hardcurrency",
                                 ""};
        for (int i = 0; i < kLevels; ++i) {
            gamedata::SerializedTrophyRoadLevelItem row;
            row.LEAGUE_ID = leagues[std::min(i / 60, 3)];
            row.TROPHIES = (i + 1) * 25;
            row.RACE_ID = "race_" + std::to_string(i);
            row.REWARD_ID = rewards[i % 4];
            row.REWARD_QUANTITY = row.REWARD_ID.empty() ? 0 : 10;
            // Index 0, 8, 16 and so on; being multiples of 4 as well, these levels all carry the
            // first reward.
            row.REWARD_DISPLAY_TYPE = i % 8 == 0 ? "BIG" : "SMALL";
            config.TrophyRoadLevels->push_back(row);
        }
        auto generator = std::make_shared<TrophyRoadDataGenerator>();
        generator->Initialize(config, false);
        // The screens find their managers through the game manager, as in the game.
        SceneObject& main = SceneObject::Create("GameManager");
        SceneObject::DontDestroyOnLoad(main);
        auto& gameManager = main.AddComponent<TestGameManager>();
        SceneObject& holder = SceneObject::Create("TrophyRoadManager", &main.GetTransform());
        TrophyRoadManager& made = holder.AddComponent<TrophyRoadManager>();
        made.SetTrophyRoadDataGenerator(generator);
        gameManager.AddCustomManager(made);
        // The levels take their league's look from the registered themes, as in the game.
        SceneObject& themes =
            AssetDatabase::Instantiate("ui/flow/graphic_ui_theme_manager", &main.GetTransform());
        gameManager.AddCustomManager(*themes.GetComponent<uiflow::GraphicUIThemeManager>());
        // Comes after both managers have been added, so that they are registered when the game
        // manager starts.
        gameManager.OnStart();
        // Steps the loop until the start is complete, for at most 600 steps, which is ten seconds
        // of game time.
        for (int i = 0; i < 600 && !gameManager.IsStarted(); ++i) Loop::Step(1.0 / 60.0);
        return made;
    }();
    return road;
}

// The step comes first so that the frame shows what it changed. Finish is called only when Present
// reports that it drew.
bool GameFrame(render::Renderer& renderer) {
    Loop::Step(1.0 / 60.0);
    const bool drawn = render::FramePresenter::Present(renderer, kSize);
    if (drawn) renderer.Finish();
    return drawn;
}

// Clears and finishes a frame without stepping the loop, so the game's own work per step is not in
// this baseline.
void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = Gl::Shared();
    for (auto _ : state) {
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// Needs Road() to have run. The caller owns the screen and has to destroy it, or it would stay
// under the shared page and be drawn in later benchmarks.
SceneObject& OpenRoad() {
    SceneObject& screen =
        AssetDatabase::Instantiate("progression/road/trophy_road_page", &Page().GetTransform());
    screen.GetComponent<TrophyRoadMenu>()->OnOpen(uiflow::Payload{});
    return screen;
}

void BM_RoadOf300OpensToItsFirstFrame(benchmark::State& state) {
    auto& gl = Gl::Shared();
    Road();
    // A first screen made outside the timing loads the templates and rasterises the sprites.
    Object::DestroyImmediate(&OpenRoad());
    GameFrame(*gl.renderer);
    for (auto _ : state) {
        SceneObject& screen = OpenRoad();
        GameFrame(*gl.renderer);
        // Destroying the screen, and the loop step that follows, stay out of the opening time.
        state.PauseTiming();
        Object::DestroyImmediate(&screen);
        Loop::Step(1.0 / 60.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RoadOf300OpensToItsFirstFrame)->Unit(benchmark::kMillisecond);

void BM_RoadOf300ScrollFrame(benchmark::State& state) {
    auto& gl = Gl::Shared();
    Road();
    SceneObject& screen = OpenRoad();
    auto* menu = screen.GetComponent<TrophyRoadMenu>();
    auto& content = *menu->Scroller()->ScrollRect()->content;
    const float top = menu->Scroller()->ContentHeight() + menu->Scroller()->ViewportHeight();
    float y = -menu->Scroller()->ViewportHeight();
    float step = -97;
    // One pass up the road and back grows the pools to their size.
    for (int i = 0; i < 240; ++i) GameFrame(*gl.renderer);
    std::vector<double> times;
    // Room for 65,536 samples, so that the vector does not grow during the first that many frames.
    times.reserve(1 << 16);
    for (auto _ : state) {
        y += step;
        if (y <= top || y >= -menu->Scroller()->ViewportHeight()) step = -step;
        // Set before the clock starts: p99_ms covers the step and the drawing, while the
        // benchmark's own time includes this call too.
        content.SetAnchoredPosition({0, y});
        const auto start = std::chrono::steady_clock::now();
        GameFrame(*gl.renderer);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    // The loop has run at least once, so there is a sample to read; 200 samples give index 198.
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    // Read while the screen still exists, because the menu belongs to it and goes with it below.
    state.counters["entries"] = static_cast<double>(menu->Scroller()->ItemCount());
    state.counters["instances"] = static_cast<double>(menu->Scroller()->InstanceCount());
    Object::DestroyImmediate(&screen);
}
// The library chooses the iteration count, so the number of samples behind p99_ms varies between
// runs.
BENCHMARK(BM_RoadOf300ScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
