// What the widgets cost: sorting 2,000 cards by rarity then level beside a plain stable sort of
// records; a frame of a 2,000-row pooled list while it scrolls at 540 x 960 (Mesa's software
// GL through SDL's offscreen driver) beside an empty frame, with its allocations; and the work
// of one frame of a reel of 50 cards while it spins.
// The standard library's stable sort asks for a temporary buffer that its own headers have
// deprecated; it is the plain alternative measured here.
#pragma clang diagnostic ignored "-Wdeprecated-declarations"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "../../support/offscreen_gl.h"
#include "engine/app/loop.h"
#include "engine/assets/asset_database.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets/scroll_view.h"
#include "inventory/rarity/rarity.h"
#include "ui/widgets/item_sorters.h"
#include "ui/widgets/random_item_selector.h"
#include "ui/widgets/widget_gallery.h"

namespace {
// Counts calls, not bytes, and never goes down, so a benchmark reads it before and after its loop
// and takes the difference. It is atomic because any thread of the program may allocate.
std::atomic<size_t> allocations{0};
}

// Replaces the allocator of the whole program, so allocations made by the engine and the standard
// library through plain new are counted too. Array new forwards here by default; over-aligned new
// and direct malloc calls do not and stay uncounted. Relaxed order is enough, since the counter
// guards no other data.
void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken here for a lack of memory and throw. Asking
    // for one byte gives a zero-sized new the non-null pointer it must return.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete have to hand it to
// free. Replacing only one side of the pair could mix two allocators.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace game::ui {

/// A card of the sort benchmark: its rarity, then its level inside the rarity.
struct BenchCard : IRarityItem {
    // The card only points at its rarity, so the rarity has to outlive it.
    BenchCard(const Rarity* rarity, int level) : rarity(rarity), level(level) {}
    const Rarity* RarityLink() const override { return rarity; }
    int32_t RaritySortOrder() const override { return level; }
    const Rarity* rarity;
    int level;
};

// An explicit specialisation has to be declared before anything instantiates the general template
// for BenchCard, so it stands ahead of the sorter. All cards share one name, which leaves only
// rarity and level to tell them apart.
template <>
std::string SorterItemName<BenchCard>(const std::shared_ptr<BenchCard>&) {
    return "card";
}

namespace {

using namespace engine;
using Gl = benchsupport::OffscreenGl;
constexpr glm::ivec2 kSize{540, 960};

/// The rarity sort with its ordering step in reach of the benchmark.
class BenchSorter : public RarityItemSorter<BenchCard> {
public:
    using RarityItemSorter<BenchCard>::RarityItemSorter;
    // Starts again from the initial list, so each call sorts the same unsorted cards; without the
    // copy, every call after the first would get a list already in order. The copy is part of the
    // measured time, as it is in the plain benchmark.
    void Order() {
        _currentList = _initialList;
        SortList();
    }
};

void BM_SortCardsByRarityThenLevel(benchmark::State& state) {
    std::vector<Rarity*> rarities;
    for (int i = 0; i < 4; ++i) {
        auto& rarity = New<Rarity>();
        rarity.sortOrder = i;
        rarity.rarity = "r" + std::to_string(i);
        rarities.push_back(&rarity);
    }
    // A fixed seed makes the cards the same from run to run. Range(0, 4) is used as an index into
    // the four rarities, so its results have to stay within 0 to 3.
    Random::Seed(3);
    std::vector<std::shared_ptr<BenchCard>> cards;
    for (int i = 0; i < 2000; ++i)
        cards.push_back(
            std::make_shared<BenchCard>(rarities[Random::Range(0, 4)], Random::Range(1, 13)));
    auto& container = SceneObject::Create("Grid", TypeOf<engine::ui::RectTransform>(), nullptr);
    auto sorter = std::make_shared<BenchSorter>(container.GetTransform(), SortOrder::DESC);
    sorter->Init(cards, std::make_shared<BenchSorter::CardMap>());
    for (auto _ : state) {
        sorter->Order();
        benchmark::DoNotOptimize(sorter->CurrentList().data());
    }
    Object::DestroyImmediate(&container);
}
BENCHMARK(BM_SortCardsByRarityThenLevel)->Unit(benchmark::kMicrosecond);

void BM_StableSortOfPlainRecords(benchmark::State& state) {
    struct Record {
        int rarity, level;
    };
    Random::Seed(3);
    std::vector<Record> records;
    for (int i = 0; i < 2000; ++i) records.push_back({Random::Range(0, 4), Random::Range(1, 13)});
    for (auto _ : state) {
        // Copied inside the timed loop so that each sort starts from unsorted records, matching
        // what Order() does for the cards.
        std::vector<Record> copy = records;
        // Higher rarity comes first and, within a rarity, the lower level: (1, 2), (3, 9), (3, 5)
        // become (3, 5), (3, 9), (1, 2). Records equal in both keep their order.
        std::stable_sort(copy.begin(), copy.end(), [](const Record& a, const Record& b) {
            return a.rarity != b.rarity ? a.rarity > b.rarity : a.level < b.level;
        });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StableSortOfPlainRecords)->Unit(benchmark::kMicrosecond);

// Made on the first call and shared by the list and reel benchmarks as their parent. Those
// benchmarks destroy only what they put on it, so the page must survive between them.
SceneObject& Page() {
    static SceneObject& page = []() -> SceneObject& {
        SceneObject& made = AssetDatabase::Instantiate("kit/page");
        SceneObject::DontDestroyOnLoad(made);
        return made;
    }();
    return page;
}

// Finish() is called only when Present() reports a drawn frame, so a step that leaves nothing to
// draw costs no finish.
bool GameFrame(render::Renderer& renderer) {
    Loop::Step(1.0 / 60.0);
    const bool drawn = render::FramePresenter::Present(renderer, kSize);
    if (drawn) renderer.Finish();
    return drawn;
}

// No loop step and no scene: only starting and finishing a frame of the same size, as the floor
// for the scrolling figures.
void BM_EmptyFrame(benchmark::State& state) {
    auto& gl = Gl::Shared();
    for (auto _ : state) {
        gl.renderer->BeginTextureFrame(kSize.x, kSize.y, render::Color::Rgb(0x3FA9F5));
        gl.renderer->Finish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

/// The gallery's list of 2,000 racers alone on a page.
struct PooledList {
    // Builds root, Viewport and Content by hand, each the parent of the next, then joins the
    // scroll view and the pooled list on the root.
    PooledList() {
        root = &SceneObject::Create("List", TypeOf<engine::ui::RectTransform>(),
                                    &Page().GetTransform());
        static_cast<engine::ui::RectTransform&>(root->GetTransform()).SetSizeDelta({960, 1500});
        auto& viewport = SceneObject::Create("Viewport", TypeOf<engine::ui::RectTransform>(),
                                             &root->GetTransform());
        auto& viewRect = static_cast<engine::ui::RectTransform&>(viewport.GetTransform());
        // Anchors at opposite corners with no size delta stretch the viewport over the whole 960 x
        // 1500 root.
        viewRect.SetAnchorMin({0, 0});
        viewRect.SetAnchorMax({1, 1});
        viewRect.SetSizeDelta({0, 0});
        viewport.AddComponent<engine::ui::Mask>();
        auto& content = SceneObject::Create("Content", TypeOf<engine::ui::RectTransform>(),
                                            &viewport.GetTransform());
        contentRect = &static_cast<engine::ui::RectTransform&>(content.GetTransform());
        // Content spans the viewport's width and hangs from its top edge by its pivot. A y of 0
        // therefore shows the first row, and a growing y moves the content up to reveal later
        // ones.
        contentRect->SetAnchorMin({0, 1});
        contentRect->SetAnchorMax({1, 1});
        contentRect->SetPivot({0.5f, 1});
        view = &root->AddComponent<engine::ui::ScrollView>();
        view->content = contentRect;
        view->viewport = &viewRect;
        list = &root->AddComponent<GalleryPooledList>();
        list->_scrollRect = view;
        list->sizeMargin = 200;
        // RegisterScroll() takes no argument, so the list must already have its _scrollRect by
        // now.
        list->RegisterScroll();
        auto& templates = SceneObject::Create("Templates", &root->GetTransform());
        // Switched off before the row is made beneath it, so the template itself is not shown on
        // the page. All 2,000 elements refer to this one row.
        templates.SetActive(false);
        auto& row = AssetDatabase::Instantiate("ui/widgets/pooled_row", &templates.GetTransform());
        for (int i = 1; i <= 2000; ++i)
            list->AddItem(std::make_shared<GalleryRowElement>(
                static_cast<engine::ui::RectTransform&>(row.GetTransform()), i));
        list->UpdateAllItemsVisibility();
    }
    // Destroying the root takes the viewport, rows and templates with it. The extra step lets the
    // loop run once without them before another benchmark starts.
    ~PooledList() {
        Object::DestroyImmediate(root);
        Loop::Step(1.0 / 60.0);
    }
    SceneObject* root = nullptr;
    engine::ui::RectTransform* contentRect = nullptr;
    engine::ui::ScrollView* view = nullptr;
    GalleryPooledList* list = nullptr;
};

void BM_PooledListScrollFrame(benchmark::State& state) {
    auto& gl = Gl::Shared();
    PooledList pooled;
    // The content's height less the viewport's 1500: 336,000 - 1,500 = 334,500, the furthest
    // scroll that still fills the view.
    const float end = 2000 * 168 - 1500;
    float y = 0;
    // One pass down and back to grow the pools to their size.
    for (; y < 20000; y += 700) {
        pooled.contentRect->SetAnchoredPosition({0, y});
        GameFrame(*gl.renderer);
    }
    std::vector<double> times;
    // Reserved before the allocation count is read, so that recording times adds nothing to
    // allocs_per_frame for the first 65,536 frames.
    times.reserve(1 << 16);
    const size_t before = allocations.load();
    size_t frames = 0;
    for (auto _ : state) {
        // The warm-up leaves y at 20,300, so the first timed frame is at 20,397. Steps of 97 reach
        // 334,580, just past the end, and the next frame jumps back to 0.
        y = y >= end ? 0 : y + 97;
        pooled.contentRect->SetAnchoredPosition({0, y});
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
    // Needs the sorted times and at least one of them. With 200 frames the index is 198, the
    // second slowest.
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["instances"] = static_cast<double>(pooled.list->InstanceCount());
}
BENCHMARK(BM_PooledListScrollFrame)->Unit(benchmark::kMillisecond);

// The list's own work while it scrolls: the loop's step without layout and drawing.
void BM_PooledListScrollStep(benchmark::State& state) {
    // Needs no renderer. The warm-up and the scroll path are those of the frame benchmark, so the
    // gap between the two results is layout and drawing.
    PooledList pooled;
    const float end = 2000 * 168 - 1500;
    float y = 0;
    for (; y < 20000; y += 700) {
        pooled.contentRect->SetAnchoredPosition({0, y});
        Loop::Step(1.0 / 60.0);
    }
    const size_t before = allocations.load();
    size_t frames = 0;
    for (auto _ : state) {
        y = y >= end ? 0 : y + 97;
        pooled.contentRect->SetAnchoredPosition({0, y});
        Loop::Step(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_PooledListScrollStep)->Unit(benchmark::kMillisecond);

void BM_ReelOf50SpinFrame(benchmark::State& state) {
    auto& reelObject = AssetDatabase::Instantiate("ui/widgets/reel", &Page().GetTransform());
    auto* reel = reelObject.GetComponent<randomitemselector::ui::UIRandomItemSelector>();
    auto& templates = SceneObject::Create("Templates", &reelObject.GetTransform());
    templates.SetActive(false);
    auto& tile = static_cast<engine::ui::RectTransform&>(
        AssetDatabase::Instantiate("ui/widgets/reel_tile", &templates.GetTransform())
            .GetTransform());
    std::vector<std::shared_ptr<randomitemselector::ui::AInitItem>> themes;
    for (int i = 0; i < 6; ++i)
        themes.push_back(std::make_shared<GalleryTileItem>(tile, "theme" + std::to_string(i),
                                                           "Theme", render::Color::Rgb(0xFFC933)));
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        state.PauseTiming();
        // A new spin is set up only once the last has ended, with the timer paused, so launching
        // is left out of the per-frame cost. Init() gets a copy of the vector, which keeps the
        // order of themes, and so themes[2], the same for each spin.
        if (!reel->IsSpinning()) {
            auto list = themes;
            reel->Init(list, 50);
            reel->TryLaunchAnim(themes[2]);
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Only the loop's step is timed, with no layout or drawing call after it.
        Loop::Step(1.0 / 60.0);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    Object::DestroyImmediate(&reelObject);
    Loop::Step(1.0 / 60.0);
}
BENCHMARK(BM_ReelOf50SpinFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game::ui
