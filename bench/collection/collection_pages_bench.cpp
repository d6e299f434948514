// What the collection's pages cost in the running game at 540 x 960 (Mesa's software GL through
// SDL's offscreen driver), with a catalogue of 100 skins and 40 hall-of-fame frames (the shipped
// rows and copies of them): the skin collection, the gallery page and the diorama page of the
// first gallery each made and opened to their first drawn frame; equipping the next skin to the
// frame after; and a frame of the diorama page while it stands still and while its first diorama
// turns, beside an empty frame of the same window. Wall times, and the game thread's own time,
// which the machine's load touches less.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../support/home_game.h"
#include "../support/run_apart.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/pages/diorama_scene.h"
#include "collection/skins/skin_service.h"
#include "engine/render/frame_presenter.h"
#include "engine/scene/scene_object.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"

namespace {

using benchsupport::Ms;
using benchsupport::P99;
using benchsupport::ThreadCpuMs;
using game::uiflow::UIFlowManager;
using game::uiflow::UIIds;
using Clock = std::chrono::steady_clock;

constexpr int kSkins = 100;
constexpr int kFrames = 40;

/// The shipped skins' looks, which the copies wear in turn.
struct Look {
    const char* graphics;
    const char* sprite;
    const char* rarity;
};
constexpr Look kLooks[] = {{"collection/skins/skin_sunny", "skin_sunny", "rare"},
                           {"collection/skins/skin_royal", "skin_royal", "epic"},
                           {"collection/skins/skin_lagoon", "skin_lagoon", "rare"},
                           {"collection/skins/skin_base_white", "skin_base_white", "common"}};

std::string SkinRow(const std::string& id, const Look& look) {
    return fmt::format(
        R"({{"SKIN_ID":"{}","SKIN_GRAPHICS":"{}","SKIN_SPRITE":"{}","SKIN_SQUARE_SPRITE":"{}",)"
        R"("RARITY":"{}","COLLECTION_CATEGORY":"category_skins","AVAILABLE_FOR_PLAYERS":true,)"
        R"("WEIGHT":10,"REQUIREMENT":"","SHOW_REQUIREMENTS":"","OVERRIDE_SORT_ORDER":0}})",
        id, look.graphics, look.sprite, look.graphics, look.rarity);
}

std::string CopiedSkinId(int i) { return fmt::format("skin_bench_{}", i); }

/// The shipped four skins, then copies up to 100.
std::string HundredSkins() {
    std::string rows = "[";
    const char* shipped[] = {"skin_base_white", "skin_sunny", "skin_royal", "skin_lagoon"};
    const int looks[] = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i) rows += (i ? "," : "") + SkinRow(shipped[i], kLooks[looks[i]]);
    for (int i = 4; i < kSkins; ++i) rows += "," + SkinRow(CopiedSkinId(i), kLooks[i % 4]);
    return rows + "]";
}

/// The shipped three frames, then copies up to 40 shared between the two galleries, each with
/// two of the copied skins as its items.
struct Frames {
    std::string frames;
    std::string items;
};
Frames FortyFrames() {
    const char* dioramas[] = {"collection/halloffame/diorama_picnic",
                              "collection/halloffame/diorama_podium",
                              "collection/halloffame/diorama_reef"};
    const auto frame = [](const std::string& id, const char* gallery, int order,
                          const char* diorama) {
        return fmt::format(
            R"({{"FRAME_ID":"{}","GALLERY_ID":"{}","REWARD_ID":"currency_softcurrency",)"
            R"("REWARD_QUANTITY":100,"VIEW_ORDER":{},"REQUIREMENT_ID":"","HIDE_REQUIREMENT_ID":"",)"
            R"("DOWNLOAD_REQUIREMENT_ID":"","TITLE_LOCA_KEY":"HOF_FRAME_PICNIC",)"
            R"("DESC_LOCA_KEY":"HOF_FRAME_PICNIC_DESC","ADDRESSABLE":"{}"}})",
            id, gallery, order, diorama);
    };
    const auto item = [](const std::string& frameId, const std::string& itemId) {
        return fmt::format(
            R"({{"FRAME_ID":"{}","ITEM_ID":"{}","REVEAL_REWARD_ID":"currency_softcurrency",)"
            R"("REVEAL_REWARD_QUANTITY":50}})",
            frameId, itemId);
    };
    Frames rows;
    rows.frames = "[" + frame("diorama_picnic", "gallery_meadow", 1, dioramas[0]) + "," +
                  frame("diorama_podium", "gallery_meadow", 2, dioramas[1]) + "," +
                  frame("diorama_reef", "gallery_lagoon", 1, dioramas[2]);
    rows.items = "[" + item("diorama_picnic", "emoji_smile") + "," +
                 item("diorama_picnic", "skin_sunny") + "," + item("diorama_podium", "skin_royal") +
                 "," + item("diorama_podium", "emoji_grr") + "," +
                 item("diorama_reef", "skin_lagoon") + "," + item("diorama_reef", "emoji_tears");
    for (int i = 3; i < kFrames; ++i) {
        const std::string id = fmt::format("diorama_bench_{}", i);
        rows.frames +=
            "," + frame(id, i % 2 ? "gallery_lagoon" : "gallery_meadow", i + 1, dioramas[i % 3]);
        rows.items += "," + item(id, CopiedSkinId(2 * i)) + "," + item(id, CopiedSkinId(2 * i + 1));
    }
    rows.frames += "]";
    rows.items += "]";
    return rows;
}

void StockTheCollection(localserver::Server& server) {
    server.SetRemoteValue("skins.SKIN", HundredSkins());
    const Frames frames = FortyFrames();
    server.SetRemoteValue("hall_of_fame.FRAMES", frames.frames);
    server.SetRemoteValue("hall_of_fame.FRAME_ITEMS", frames.items);
    benchsupport::SkipTutorialSteps(server);
}

/// Frames presented and pictures drawn by cameras into their textures, as counted so far.
struct Drawn {
    uint64_t frames = 0;
    uint64_t pictures = 0;
    Drawn operator-(const Drawn& before) const {
        return {frames - before.frames, pictures - before.pictures};
    }
};

engine::SceneObject* Screen(UIIds id) {
    game::uiflow::UIConfig* config = nullptr;
    if (!UIFlowManager::TryGetConfig(id, config)) return nullptr;
    game::uiflow::UIFlowElement* element = config->InstantiatedElement();
    return element ? &element->GetSceneObject() : nullptr;
}

// The walk through the pages, in a process of its own (see `RunApart`).
benchsupport::ApartResult CollectionPages() {
    benchsupport::ApartResult result;
    const auto add = [&](const char* name, double value) {
        result.counters.emplace_back(name, value);
    };
    benchsupport::HomeGame home("collection", &StockTheCollection);
    game::SkinService* skins = game::SkinService::Instance();
    if (!benchsupport::HomeGame::AtHome() || !skins ||
        skins->AllSkins().size() < static_cast<size_t>(kSkins)) {
        result.failure = "the game did not reach its home page with 100 skins";
        return result;
    }
    // Past the trophies that open the hall of fame, owning every copied skin.
    benchsupport::HomeGame::Grant("currency_trophies", 1300);
    for (int i = 4; i < kSkins; ++i) benchsupport::HomeGame::Grant(CopiedSkinId(i).c_str(), 1);
    home.RunFor(3);
    const double emptyFrameP99 = home.EmptyFrameP99();

    benchsupport::ScreenOpening skinPage, galleryPage, dioramaPage;
    std::vector<double> equipWall, equipThread, turningWall, turningThread, stillWall, stillThread;
    size_t frames = 0, rotations = 0;
    Drawn still, turning;
    do {
        skinPage = home.OpenToFirstFrame(UIIds::SkinCollection);
        // The next skin equipped, to the frame after it.
        for (int i = 4; i < 24; ++i) {
            const auto wall = Clock::now();
            const double thread = ThreadCpuMs();
            skins->SetSkin(skins->GetSkin(CopiedSkinId(i)));
            home.Step();
            equipWall.push_back(Ms(Clock::now() - wall));
            equipThread.push_back(ThreadCpuMs() - thread);
            home.RunFor(0.3);
        }
        UIFlowManager::CloseElement(UIIds::SkinCollection);
        home.RunFor(1);

        galleryPage = home.OpenToFirstFrame(UIIds::GalleryPage);
        home.RunFor(1);
        const game::HofManager* hof = game::HofManager::Instance();
        if (!hof || hof->VisibleGalleries().empty()) break;
        for (const auto& gallery : hof->VisibleGalleries())
            frames += gallery ? gallery->Frames().size() : 0;
        dioramaPage = home.OpenToFirstFrame(
            UIIds::DioramaPage, game::uiflow::Payload::Share(hof->VisibleGalleries().front()));
        home.RunFor(2);
        engine::SceneObject* page = Screen(UIIds::DioramaPage);
        // A diorama's scene stands outside the page; each frame view knows its own.
        std::vector<game::DioramaRotation*> views;
        if (page) {
            for (auto* setup : page->GetComponentsInChildren<game::DioramaRotationSetup>())
                if (game::DioramaRotation* rotation = setup->dioramaRotation.Get())
                    views.push_back(rotation);
        }
        rotations = views.size();
        const auto frame = [&](std::vector<double>& wall, std::vector<double>& thread) {
            const auto start = Clock::now();
            const double cpu = ThreadCpuMs();
            home.Step();
            wall.push_back(Ms(Clock::now() - start));
            thread.push_back(ThreadCpuMs() - cpu);
        };
        using engine::render::FramePresenter;
        const Drawn beforeStill{FramePresenter::PresentedCount(),
                                FramePresenter::TargetsDrawnCount()};
        for (int i = 0; i < 120; ++i) frame(stillWall, stillThread);
        const Drawn afterStill{FramePresenter::PresentedCount(),
                               FramePresenter::TargetsDrawnCount()};
        // The first diorama turns to and fro, as under a finger's drag.
        for (int i = 0; i < 240 && !views.empty(); ++i) {
            const float angle = 17.0f * std::sin(float(i) * 0.08f);
            views.front()->SetRotation({angle, angle * 0.3f}, false);
            frame(turningWall, turningThread);
        }
        const Drawn afterTurning{FramePresenter::PresentedCount(),
                                 FramePresenter::TargetsDrawnCount()};
        still = afterStill - beforeStill;
        turning = afterTurning - afterStill;
    } while (false);
    add("skins", double(skins->AllSkins().size()));
    add("frames", double(frames));
    add("diorama_views", double(rotations));
    add("skin_collection_open_ms", skinPage.wallMs);
    add("skin_collection_open_cpu_ms", skinPage.threadMs);
    add("gallery_page_open_ms", galleryPage.wallMs);
    add("gallery_page_open_cpu_ms", galleryPage.threadMs);
    add("diorama_page_open_ms", dioramaPage.wallMs);
    add("diorama_page_open_cpu_ms", dioramaPage.threadMs);
    add("equip_next_skin_ms_p99", P99(equipWall));
    add("equip_next_skin_cpu_ms_p99", P99(equipThread));
    add("turning_frame_p99_ms", P99(turningWall));
    add("turning_frame_cpu_p99_ms", P99(turningThread));
    add("still_frame_p99_ms", P99(stillWall));
    add("still_frame_cpu_p99_ms", P99(stillThread));
    add("empty_frame_p99_ms", emptyFrameP99);
    // Of the 120 still and 240 turning frames, how many were presented, and how many pictures
    // the cameras drew into their textures meanwhile.
    add("still_frames_presented", double(still.frames));
    add("still_pictures_drawn", double(still.pictures));
    add("turning_frames_presented", double(turning.frames));
    add("turning_pictures_drawn", double(turning.pictures));
    return result;
}

// Each repetition is a new player's game in a process of its own, as a player's is: a second game
// in one process finds the first one's content and login. The time it reports is the whole run's.
void BM_CollectionPages(benchmark::State& state) {
    benchsupport::ApartResult result;
    for (auto _ : state) result = benchsupport::RunApart(&CollectionPages);
    if (!result.failure.empty()) state.SkipWithError(result.failure.c_str());
    for (const auto& [name, value] : result.counters) state.counters[name] = value;
}
BENCHMARK(BM_CollectionPages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
