// The diorama page's frames as the loader makes them from the shipped assets, over the real
// hall of fame, inventory and skin service: what is listed and in which order, what survives an
// unload, the silhouettes bound to each diorama, a reveal and its reward, the page opened on a
// frame, and the drag that turns a scene.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "collection/emoji/emoji_data_generator.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/emoji_animation/emoji_animator.h"
#include "collection/halloffame/hof_analytics.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/pages/diorama_page.h"
#include "collection/pages/diorama_scene.h"
#include "collection/pages/diorama_ui.h"
#include "collection/pages/frame_loader.h"
#include "collection/pages/frame_plate.h"
#include "collection/pages/silhouette_hand.h"
#include "collection/pages/silhouette_ui.h"
#include "collection/skins_fixture.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/render_target_format.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/game/game_events.h"
#include "events/level_events.h"
#include "events/levels/game_event_level.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/displayer/resource_views.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/widgets/red_dot_shortcuts.h"

namespace game::testing {
namespace {

using gamedata::testing::LoggedErrors;

// Runs the hall of fame's galleries from edited balancing rows to views on a page, then checks
// reveals, analytics, the pointing hand, dragging, the item menu and the page itself. In the
// fixture, Load starts the data, the managers and the frame loader, Spawn begins a gallery, and
// RunUntilLoaded runs frames until the workers are done; a test keeps to that order. Listed and
// View then read the result from the holder's children. This listener records what the bus
// announces meanwhile, which is how a test knows that a load has ended and how often something was
// told.
class FrameEvents : public engine::Object {
public:
    void OnFrame(OnFrameInstantiatedEvent event) {
        // An announcement without a view is recorded under a name of its own, so it shows up as a
        // wrong entry in a comparison instead of crashing the listener.
        frames.push_back(event.dioramaUI ? event.dioramaUI->FrameData()->ParsedData.Id : "(none)");
    }
    void OnAll(OnAllFramesInstantiatedEvent) { ++all; }
    void OnRevealed(OnAfterSilhouetteRevealed event) { revealed.push_back(event); }
    std::vector<std::string> frames;
    int all = 0;
    std::vector<OnAfterSilhouetteRevealed> revealed;
};

// A renderer that draws nothing but counts the pictures cameras draw into their textures.
class PictureCounter final : public engine::render::Renderer {
public:
    void BeginFrame(int, int, engine::render::Color) override {}
    // A camera that draws into a texture begins a target frame for it, so this count rises by one
    // for each picture redrawn and is untouched by the drawing of the screen itself.
    void BeginTargetFrame(engine::render::Texture&, engine::render::Color) override { ++pictures; }
    void DrawWorld(const engine::render::WorldFrame&) override {}
    void DrawUi(const engine::render::DrawList&) override {}
    engine::render::Image ReadPixels() override { return {}; }
    engine::render::Image ReadTexture(const engine::render::Texture&) override { return {}; }
    bool Draws() const override { return true; }
    int pictures = 0;
};

// Loading is left out of SetUp so that a test can choose its rows, and a test that needs other
// rows passes them to Load. Load is meant to be called once a test: it overwrites the pointers
// that TearDown destroys.
class DioramaTest : public SkinServiceTest {
protected:
    void SetUp() override {
        SkinServiceTest::SetUp();
        ASSERT_EQ(StartSkins(), pellwick::services::ServiceStatus::SUCCESS);
    }
    void TearDown() override {
        // The page goes first because the loader and the views on it use the managers. The
        // managers follow in the reverse order of their making, and the skin service underneath
        // goes last. The null checks cover a test that ended before Load, or that destroyed its
        // page itself.
        if (page) engine::Object::DestroyImmediate(page);
        if (hof) {
            hof->DoDestroy();
            engine::Object::DestroyImmediate(hof);
        }
        if (emojis) {
            emojis->DoDestroy();
            engine::Object::DestroyImmediate(emojis);
        }
        if (events) engine::Object::DestroyImmediate(events);
        balancing.reset();
        SkinServiceTest::TearDown();
    }
    // Each edit names a table of the shipped document and gives the rows that replace it; without
    // edits the shipped rows are used as they are. The data is started before the managers, and
    // the emoji manager before the hall of fame, whose frames can hold emoji items.
    void Load(std::vector<std::pair<std::string, std::string>> edits = {}) {
        balancing = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>(),
                std::make_shared<emoji::EmojiDataGenerator>()});
        balancing->Start(gamedata::testing::ShippedDocument(edits));
        emojis = &engine::New<emoji::EmojiInventoryManager>();
        gameManager->RegisterManager(*emojis);
        emojis->DoStart();
        hof = &engine::New<HofManager>();
        gameManager->RegisterManager(*hof);
        hof->DoStart();
        events = &engine::New<FrameEvents>();
        // The listeners are added before a test can spawn anything, so no announcement of a load
        // is missed.
        Bus().AddListener(events, &FrameEvents::OnFrame);
        Bus().AddListener(events, &FrameEvents::OnAll);
        Bus().AddListener(events, &FrameEvents::OnRevealed);
        page = &engine::SceneObject::Create("Page");
        loader = &page->AddComponent<FrameLoader>();
        loader->dioramaTrophiesLockedUIPrefab = "collection/halloffame/diorama_trophies_locked";
        loader->dioramaComingSoonUIPrefab = "collection/halloffame/diorama_coming_soon";
        banner = &engine::SceneObject::Create("Banner", &page->GetTransform());
        holder = &engine::SceneObject::Create("Frames", &page->GetTransform());
    }
    // An unknown id marks the test as failed but does not stop it, so the null that comes back
    // still reaches the caller.
    HofManager::GalleryPtr Gallery(const std::string& id) {
        for (const auto& gallery : hof->Galleries()) {
            if (gallery->ParsedData.Id == id) return gallery;
        }
        ADD_FAILURE() << "no gallery " << id;
        return nullptr;
    }
    // This merely begins the load: it returns while frames are still being set, and nothing is
    // listed until frames have run.
    void Spawn(const std::string& gallery) {
        loader->SpawnGalleryFrames(Gallery(gallery), &banner->GetTransform(),
                                   &holder->GetTransform());
    }
    /// Frames are made on the workers: frames run until the spawn ends, for at most ten seconds
    /// of real time.
    void RunUntilLoaded() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Both conditions matter: the loader must have stopped setting frames and the end must
        // have been announced. The count is kept from earlier loads, so a test that loads twice
        // with success has to set it back to zero in between. When the time runs out the loop
        // simply ends, and the checks after it report what is missing.
        while ((loader->IsSettingFrames() || events->all == 0) &&
               std::chrono::steady_clock::now() < end) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Serves where there is no event to wait for, as when a test shows that nothing more arrives.
    // The hundred pauses give the workers at least half a second of real time to deliver something
    // late.
    void RunAWhile() {
        for (int i = 0; i < 100; ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Children are read in sibling order, which is the order on the page. Frames give their id and
    // the two kinds of placeholder a fixed word, so a single comparison covers contents and order;
    // other children are passed over.
    std::vector<std::string> Listed() {
        std::vector<std::string> shown;
        for (engine::Transform* child : holder->GetTransform().Children()) {
            engine::SceneObject& object = child->GetSceneObject();
            if (auto* view = object.GetComponent<DioramaUI>())
                shown.push_back(view->FrameData()->ParsedData.Id);
            else if (object.GetComponent<DioramaTrophiesLockedUI>())
                shown.push_back("locked");
            else if (object.GetComponent<DioramaComingSoonUI>())
                shown.push_back("soon");
        }
        return shown;
    }
    // Looks among the holder's direct children, so a view that a test has moved elsewhere is not
    // found. A miss is recorded as a failure and gives null, which callers check before going on.
    DioramaUI* View(const std::string& frame) {
        for (engine::Transform* child : holder->GetTransform().Children()) {
            auto* view = child->GetSceneObject().GetComponent<DioramaUI>();
            if (view && view->FrameData()->ParsedData.Id == frame) return view;
        }
        ADD_FAILURE() << "no view of " << frame;
        return nullptr;
    }

    /// The side at which an entry of a frame's plate draws its item: an emoji's model, once it
    /// has come, else the still picture of its view.
    static float DrawnSide(FrameItemResourceDisplayer& entry) {
        rewards::ResourceDisplayer* displayer = entry.ResourceDisplayer();
        rewards::AResourceDisplayed* shown =
            displayer ? displayer->CurrentResourceDisplayed() : nullptr;
        // An item that shows nothing has side 0, which the caller's checks turn into a failure.
        if (!shown) return 0;
        const engine::ui::RectTransform* rect = nullptr;
        if (auto* emoji = dynamic_cast<rewards::EmojiResourceDisplayed*>(shown)) {
            // The model is null until the workers have delivered it, and the side is then 0; that
            // is why the caller runs frames for a while before measuring.
            if (EmojiAnimator* model = emoji->CurrentEmojiAnimator())
                rect = model->EmojiImage() ? &model->EmojiImage()->GetRectTransform() : nullptr;
        } else if (engine::SceneObject* picture = shown->GetSceneObject().Find("Picture")) {
            rect = dynamic_cast<engine::ui::RectTransform*>(&picture->GetTransform());
        }
        if (!rect) return 0;
        const glm::vec2 size = rect->Size();
        // The smaller side stands for the drawn size: a rectangle of 90 x 60 counts as 60.
        return std::min(size.x, size.y);
    }
    /// Every item of a frame's plate is drawn as large as the others, whatever its kind.
    void ExpectPlateItemsDrawnAlike(FramePlateUI& plate, const FrameInventory& frame) {
        RunAWhile();  // the emojis' models come from the workers
        std::map<std::string, float> sides;
        for (const auto& silhouette : frame.Silhouettes()) {
            FrameItemResourceDisplayer* entry = nullptr;
            // An assertion in a helper leaves the helper and not the test, so a missing entry ends
            // the measuring of this plate while the calling test goes on.
            ASSERT_TRUE(plate.TryGetFrameItemFromId(silhouette->Key(), entry)) << silhouette->Key();
            sides[silhouette->Key()] = DrawnSide(*entry);
        }
        // The first key of the sorted map is the measure for the rest. It must be above zero, or a
        // plate on which nothing was drawn would pass as having items all of the same size.
        const float first = sides.begin()->second;
        EXPECT_GT(first, 0) << sides.begin()->first;
        for (const auto& [item, side] : sides)
            EXPECT_NEAR(side, first, 1.0f) << item << " beside " << sides.begin()->first;
    }

    // The balancing loader is owned here. The engine objects below are plain pointers that
    // TearDown destroys; the loader, banner and holder among them live on the page or under it and
    // go with it.
    std::unique_ptr<gamedata::BalancingLoader> balancing;
    emoji::EmojiInventoryManager* emojis = nullptr;
    HofManager* hof = nullptr;
    FrameEvents* events = nullptr;
    engine::SceneObject* page = nullptr;
    engine::SceneObject* banner = nullptr;
    engine::SceneObject* holder = nullptr;
    FrameLoader* loader = nullptr;
};

TEST_F(DioramaTest,
       AGalleryListsItsFramesInViewOrderThenItsPlaceholdersAndAFailedViewStillEndsTheLoad) {
    // Stands before Load so that errors logged during the whole load are caught.
    LoggedErrors errors;
    // The rows are out of order on purpose and fail in different ways. By view order they are
    // absent 0, picnic 1, broken 2, reef 3 and podium 4. The absent one has no asset, the broken
    // one names an asset that is no diorama, and the podium is held back by its requirement, so
    // picnic, reef and a locked placeholder remain.
    Load({{"hall_of_fame.FRAMES",
           R"([{"FRAME_ID":"diorama_reef","GALLERY_ID":"gallery_meadow","VIEW_ORDER":3,
                "ADDRESSABLE":"collection/halloffame/diorama_reef"},
               {"FRAME_ID":"diorama_picnic","GALLERY_ID":"gallery_meadow","VIEW_ORDER":1,
                "ADDRESSABLE":"collection/halloffame/diorama_picnic"},
               {"FRAME_ID":"diorama_broken","GALLERY_ID":"gallery_meadow","VIEW_ORDER":2,
                "ADDRESSABLE":"collection/halloffame/gallery_meadow_view"},
               {"FRAME_ID":"diorama_absent","GALLERY_ID":"gallery_meadow","VIEW_ORDER":0,
                "ADDRESSABLE":"collection/halloffame/no_such_diorama"},
               {"FRAME_ID":"diorama_podium","GALLERY_ID":"gallery_meadow","VIEW_ORDER":4,
                "REQUIREMENT_ID":"req_trophies_300","ADDRESSABLE":"collection/halloffame/diorama_podium"}])"},
          {"hall_of_fame.FRAME_ITEMS",
           R"([{"FRAME_ID":"diorama_reef","ITEM_ID":"skin_lagoon"},
               {"FRAME_ID":"diorama_picnic","ITEM_ID":"emoji_smile"},
               {"FRAME_ID":"diorama_broken","ITEM_ID":"emoji_grr"},
               {"FRAME_ID":"diorama_absent","ITEM_ID":"emoji_grr"},
               {"FRAME_ID":"diorama_podium","ITEM_ID":"skin_royal"}])"}});
    Spawn("gallery_meadow");
    RunUntilLoaded();
    EXPECT_EQ(events->all, 1) << "the end is told once, the failed view counted as done";
    EXPECT_EQ(Listed(), (std::vector<std::string>{"diorama_picnic", "diorama_reef", "locked"}))
        << "views in view order, the frame absent from the catalogue left out, placeholders last";
    std::ranges::sort(events->frames);
    EXPECT_EQ(events->frames, (std::vector<std::string>{"diorama_picnic", "diorama_reef"}))
        << "each view announced once, in whatever order they arrived";
    // Five rows, two views: neither the failed frames nor the locked one count as loaded.
    EXPECT_EQ(loader->LoadedFrames(), 2);
    EXPECT_TRUE(errors.Contains("diorama_broken"));
    ASSERT_EQ(loader->DioramaLockedUIs().size(), 1u);
    // The placeholder shows the trophies that the podium's requirement asks for.
    EXPECT_EQ(loader->DioramaLockedUIs().front()->lockedText->GetText(), "300");

    loader->UnloadGallery();
    RunAWhile();
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(loader->DioramaHandles().empty());
    EXPECT_TRUE(loader->LockedFrameInventories().empty());
}

TEST_F(DioramaTest, LeavingDuringASpawnStopsItAndTheNextOpeningLoadsAgain) {
    Load();
    Spawn("gallery_meadow");
    // No frame has run since the spawn began, so the load is certain to be under way when it is
    // stopped.
    EXPECT_TRUE(loader->IsSettingFrames());
    loader->UnloadGallery();
    // Both flags fall at once, before another frame runs, so a new opening does not have to wait
    // for the old load to die out.
    EXPECT_FALSE(loader->IsSettingFrames());
    EXPECT_FALSE(loader->IsSettingGalleryBanner());
    RunAWhile();
    EXPECT_TRUE(Listed().empty()) << "what the stopped spawn still brings is dropped";
    EXPECT_TRUE(banner->GetTransform().Children().empty());
    EXPECT_TRUE(events->frames.empty());
    EXPECT_EQ(events->all, 0);

    // The stopped load never announced its end, so the count is still zero and RunUntilLoaded
    // waits for this spawn without a reset.
    Spawn("gallery_meadow");
    RunUntilLoaded();
    EXPECT_EQ(events->all, 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"diorama_picnic", "locked"}))
        << "the podium waits for 300 trophies";
    // A single banner shows that the stopped spawn added none of its own beside the new one.
    EXPECT_EQ(banner->GetTransform().Children().size(), 1u);
}

TEST_F(DioramaTest, EveryShippedFrameBindsEachOfItsSilhouettesToAViewAndAPlateEntry) {
    // The shipped frames, the podium open to all.
    Load({{"hall_of_fame.FRAMES",
           R"([{"FRAME_ID":"diorama_picnic","GALLERY_ID":"gallery_meadow","VIEW_ORDER":1,
                "ADDRESSABLE":"collection/halloffame/diorama_picnic"},
               {"FRAME_ID":"diorama_podium","GALLERY_ID":"gallery_meadow","VIEW_ORDER":2,
                "ADDRESSABLE":"collection/halloffame/diorama_podium"},
               {"FRAME_ID":"diorama_reef","GALLERY_ID":"gallery_lagoon","VIEW_ORDER":1,
                "ADDRESSABLE":"collection/halloffame/diorama_reef"}])"}});
    for (const std::string gallery : {"gallery_meadow", "gallery_lagoon"}) {
        // Without this the end of the first gallery would count for the second, and the wait could
        // finish on the wrong announcement.
        events->all = 0;
        Spawn(gallery);
        RunUntilLoaded();
        ASSERT_FALSE(loader->FrameInventoriesToLoad().empty());
        for (const auto& frame : loader->FrameInventoriesToLoad()) {
            DioramaUI* view = View(frame->ParsedData.Id);
            ASSERT_NE(view, nullptr);
            // Equal sizes together with the key check below mean that the view holds exactly the
            // frame's silhouettes, with none missing and none left over.
            EXPECT_EQ(view->SilhouetteUIById().size(), frame->Silhouettes().size())
                << frame->ParsedData.Id;
            for (const auto& silhouette : frame->Silhouettes())
                EXPECT_TRUE(view->SilhouetteUIById().contains(silhouette->Key()))
                    << silhouette->Key();
            ASSERT_NE(view->State()->Plate(), nullptr);
            EXPECT_EQ(view->State()->Plate()->ItemCount(), frame->Silhouettes().size());
            ExpectPlateItemsDrawnAlike(*view->State()->Plate(), *frame);
            // The scene is filmed in packed floats, the frame in 8-bit RGBA, both on 16-bit
            // depth, at the sizes the frame asks for.
            CollectionSetDiorama* diorama = view->State()->collectionSetDiorama.Get();
            ASSERT_NE(diorama, nullptr);
            CollectionSetCameraSetup* cameras = diorama->cameraSetup.Get();
            ASSERT_NE(cameras, nullptr);
            const auto& scene = cameras->WorldRenderTexture();
            const auto& plaque = cameras->UiRenderTexture();
            ASSERT_TRUE(scene && plaque) << frame->ParsedData.Id;
            using engine::render::FormatOf;
            EXPECT_EQ(FormatOf(*scene).color, engine::render::TargetColor::PackedFloat);
            EXPECT_EQ(FormatOf(*plaque).color, engine::render::TargetColor::Rgba8);
            EXPECT_EQ(FormatOf(*scene).depth, engine::render::TargetDepth::Bits16);
            EXPECT_EQ(FormatOf(*plaque).depth, engine::render::TargetDepth::Bits16);
            // The page stands under no canvas here, so the pictures keep the sizes set on the
            // cameras; the next test covers a page whose canvas decides them.
            EXPECT_EQ(scene->Width(), cameras->_worldCamera.width);
            EXPECT_EQ(plaque->Height(), cameras->_uiCamera.height);
            EXPECT_EQ(cameras->WorldCamera()->TargetTexture(), scene);
        }
        // The loader and the holder serve both galleries, so the first is cleared away before the
        // second is spawned.
        loader->UnloadGallery();
        RunAWhile();
    }
}

TEST_F(DioramaTest, ADioramasPicturesHaveThePixelsOfTheCanvasThatShowsThemAndFollowAResize) {
    // The page on a screen laid out for 1080 x 1920, shown at half that.
    engine::SceneObject& screen =
        engine::SceneObject::Create("Screen", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    screen.AddComponent<engine::ui::Canvas>();
    screen.AddComponent<engine::ui::CanvasScaler>();
    Load();
    page->GetTransform().SetParent(&screen.GetTransform(), false);
    // The screen is sized and laid out before the spawn, so the canvas already has its scale of
    // one half when the diorama makes its pictures.
    engine::ui::Screen::SetSize({540, 960});
    engine::ui::CanvasSystem::UpdateLayout();
    Spawn("gallery_meadow");
    RunUntilLoaded();
    DioramaUI* view = View("diorama_picnic");
    ASSERT_NE(view, nullptr);
    CollectionSetDiorama* diorama = view->State()->collectionSetDiorama.Get();
    ASSERT_NE(diorama, nullptr);
    CollectionSetCameraSetup* cameras = diorama->cameraSetup.Get();
    ASSERT_NE(cameras, nullptr);
    // The textures are fetched anew at each call, since a resize can replace them. The last checks
    // make sure that the cameras and the images on the page have moved to the same textures, and
    // that none is left on an old one.
    const auto shows = [&](glm::ivec2 pixels) {
        const auto& scene = cameras->WorldRenderTexture();
        const auto& plaque = cameras->UiRenderTexture();
        ASSERT_TRUE(scene && plaque);
        EXPECT_EQ(glm::ivec2(scene->Width(), scene->Height()), pixels);
        EXPECT_EQ(glm::ivec2(plaque->Width(), plaque->Height()), pixels);
        EXPECT_EQ(engine::render::FormatOf(*scene).color, engine::render::TargetColor::PackedFloat);
        EXPECT_EQ(cameras->WorldCamera()->TargetTexture(), scene);
        EXPECT_EQ(cameras->UiCamera()->TargetTexture(), plaque);
        EXPECT_EQ(cameras->FrameImage()->GetTexture(), scene.get());
        EXPECT_EQ(diorama->frame->GetTexture(), plaque.get());
    };
    shows({450, 350});

    // At rest the scene is drawn once, whatever its figures' animators would play; turned, again.
    // Shown on the screen's canvas (the test's holders are no rectangles).
    view->GetTransform().SetParent(&screen.GetTransform(), false);
    PictureCounter renderer;
    engine::render::FramePresenter::Present(renderer, {540, 960});
    const int drawn = renderer.pictures;
    EXPECT_GE(drawn, 2) << "the scene and its frame";
    RunFrames(30);
    engine::render::FramePresenter::Present(renderer, {540, 960});
    // Thirty frames passed with nothing turned, so neither the scene nor its frame was drawn
    // again.
    EXPECT_EQ(renderer.pictures, drawn);
    RunFrames(30);
    EXPECT_FALSE(engine::render::FramePresenter::Present(renderer, {540, 960}))
        << "a page at rest draws no frame";
    DioramaRotation* rotation = view->GetComponent<DioramaRotationSetup>()->dioramaRotation.Get();
    ASSERT_NE(rotation, nullptr);
    // Ten is within the limit that applies without the last flag, so the scene really turns and
    // its picture is out of date.
    rotation->SetRotation({10, 0}, false);
    RunFrames(2);
    EXPECT_TRUE(engine::render::FramePresenter::Present(renderer, {540, 960}));
    EXPECT_EQ(renderer.pictures, drawn + 1) << "the scene alone";

    // A resized window: the next frame's pictures have the new size, before any layout.
    engine::ui::Screen::SetSize({1080, 1920});
    RunFrames(1);
    // Twice the screen in both directions gives twice the pixels, 450 x 350 to 900 x 700, and the
    // way back is checked as well.
    shows({900, 700});
    engine::ui::Screen::SetSize({540, 960});
    RunFrames(1);
    shows({450, 350});
    // The view returns to the loader's holder before the unload, and the page leaves the screen
    // before the screen is destroyed; otherwise the page would go with the screen and TearDown
    // would destroy it a second time.
    view->GetTransform().SetParent(&holder->GetTransform(), false);
    loader->UnloadGallery();
    RunAWhile();
    page->GetTransform().SetParent(nullptr, false);
    engine::Object::DestroyImmediate(&screen);
}

TEST_F(DioramaTest, AnOwnedItemsSilhouetteRevealsOnceAndPaysItsRewardWithoutACounterOnScreen) {
    Load();
    // The emoji is granted before the spawn, so its silhouette is already revealable when the view
    // binds it.
    Grant({{"emoji_smile", 1}});
    Spawn("gallery_meadow");
    RunUntilLoaded();
    DioramaUI* view = View("diorama_picnic");
    ASSERT_NE(view, nullptr);
    const auto& views = view->SilhouetteUIById();
    // Silhouettes are keyed by frame id, a dot and the item id, as the same item could stand in
    // several frames.
    SilhouetteUI* smile = views.at("diorama_picnic.emoji_smile").Get();
    SilhouetteUI* spring = views.at("diorama_picnic.gadget_spring").Get();
    ASSERT_TRUE(smile && spring);
    EXPECT_EQ(smile->SilhouetteData()->State(), SilhouetteState::Revealable);
    // The balance is taken before the reveal, so the check on the 50 coins does not depend on what
    // the player starts with.
    const int32_t coins = Held("currency_softcurrency");

    smile->OnClicked();
    smile->OnClicked();  // within its pause: ignored
    EXPECT_EQ(smile->SilhouetteData()->State(), SilhouetteState::Reveal);
    EXPECT_EQ(Held("currency_softcurrency"), coins + 50) << "paid once, with no magnet to fly to";
    ASSERT_EQ(events->revealed.size(), 1u);
    // The counts are those of the frame after this reveal: one of the picnic's three.
    EXPECT_EQ(events->revealed[0].silhouetteRevealedCount, 1);
    EXPECT_EQ(events->revealed[0].totalSilhouetteCount, 3);
    FrameItemResourceDisplayer* entry = nullptr;
    ASSERT_TRUE(view->State()->Plate()->TryGetFrameItemFromId("diorama_picnic.emoji_smile", entry));
    EXPECT_TRUE(entry->IsChecked());
    EXPECT_FALSE(view->Revealing()) << "two silhouettes are still to come";

    // A hidden one only tells where its item is found: nothing is written or paid.
    spring->OnClicked();
    EXPECT_EQ(spring->SilhouetteData()->State(), SilhouetteState::Hidden);
    EXPECT_EQ(events->revealed.size(), 1u);
    EXPECT_EQ(Held("currency_softcurrency"), coins + 50);
}

TEST_F(DioramaTest, TheAnalyticsNameAChestOrBoostRewardAndKeepAFramesFirstStartDate) {
    LoggedErrors errors;
    Load(
        {{"hall_of_fame.FRAMES",
          R"([{"FRAME_ID":"diorama_picnic","GALLERY_ID":"gallery_meadow","REWARD_ID":"chest_silver",
                "REWARD_QUANTITY":1,"ADDRESSABLE":"collection/halloffame/diorama_picnic"},
               {"FRAME_ID":"diorama_reef","GALLERY_ID":"gallery_lagoon","REWARD_ID":"currency_hardcurrency",
                "REWARD_QUANTITY":5,"ADDRESSABLE":"collection/halloffame/diorama_reef"}])"}});
    const auto& frames = hof->Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(HofAnalytics::FillDioramaRewardType(*frames[0]), "Chest");
    // A reward that is neither chest nor boost, here hard currency, gives an empty type.
    EXPECT_EQ(HofAnalytics::FillDioramaRewardType(*frames[1]), "");

    auto& analytics = HofAnalytics::Instance();
    std::string first;
    // The analytics are one shared instance, so the test uses a frame id of its own, which must
    // have no date yet.
    EXPECT_FALSE(analytics.TryGetStartDateByFrame("diorama_test_start", first));
    analytics.SaveStartDateByFrame("diorama_test_start");
    ASSERT_TRUE(analytics.TryGetStartDateByFrame("diorama_test_start", first));
    // The date comes from the clock, so its form is checked and not its value: sixteen characters
    // down to the minute, with the dash and the T in their places.
    EXPECT_EQ(first.size(), std::string("2026-12-31T06:51").size()) << first;
    EXPECT_EQ(first[4], '-');
    EXPECT_EQ(first[10], 'T');
    analytics.SaveStartDateByFrame("diorama_test_start");
    EXPECT_TRUE(errors.Contains("already started diorama_test_start"));
    std::string again;
    ASSERT_TRUE(analytics.TryGetStartDateByFrame("diorama_test_start", again));
    EXPECT_EQ(again, first) << "the first date stays";
}

// OpenEvent is a plain function and can capture nothing, so the event it gives out is kept here.
// Changing this pointer changes the current event without replacing the source again.
std::shared_ptr<events::AGameEvent> gOpenEvent;
std::shared_ptr<events::IGameEvent> OpenEvent() { return gOpenEvent; }

TEST_F(DioramaTest, OpeningADioramaDuringAGameEventNamesTheEventsBestReward) {
    Load();
    const auto previous = events::CurrentGameEvent::Replace(&OpenEvent);
    // Puts the former source back and drops the event on every way out of the test, also when an
    // assertion returns early; otherwise later tests would run with this event open.
    struct PutBack {
        events::CurrentGameEvent::Source source;
        ~PutBack() {
            events::CurrentGameEvent::Replace(source);
            gOpenEvent.reset();
        }
    } putBack{previous};

    HofAnalytics::Params none;
    HofAnalytics::Instance().AddOpenParameters(none, "gallery_meadow");
    EXPECT_EQ(none.find("event_best_reward"), none.end()) << "no event, no key";

    gOpenEvent = game::events::testing::ThreeLevelEvent(
        "cup_spring", events::GameEventProgressType::Levels, "currency_hardcurrency", manager);
    // Each case fills parameters of its own, so a key left by the case before cannot make a check
    // pass.
    HofAnalytics::Params cup;
    HofAnalytics::Instance().AddOpenParameters(cup, "gallery_meadow");
    ASSERT_NE(cup.find("event_best_reward"), cup.end());
    const auto* best = std::get_if<std::string>(&cup.find("event_best_reward")->second);
    ASSERT_NE(best, nullptr) << "the cup's best reward is named";
    EXPECT_EQ(*best, "currency_hardcurrency");
    EXPECT_EQ(std::get<std::string>(cup.find("game_event_id")->second), "cup_spring");

    gOpenEvent = game::events::testing::ThreeLevelEvent(
        "wheel_spring", events::GameEventProgressType::Random, "", manager);
    HofAnalytics::Params wheel;
    HofAnalytics::Instance().AddOpenParameters(wheel, "gallery_meadow");
    ASSERT_NE(wheel.find("event_best_reward"), wheel.end());
    // The key is present but holds the empty alternative of the variant, which differs from the
    // first case, where the key is missing altogether.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(wheel.find("event_best_reward")->second))
        << "a wheel without a best reward sends the key without a value";
    EXPECT_EQ(std::get<std::string>(wheel.find("game_event_id")->second), "wheel_spring");
}

TEST_F(DioramaTest, TheHandPointsAtARevealableSilhouetteAfterItsCooldownAndMovesOnAfterItsReveal) {
    Load();
    // Two of the picnic's three items are owned, so the hand has one silhouette to start with, one
    // to move on to, and then none.
    Grant({{"emoji_smile", 1}, {"skin_sunny", 1}});
    Spawn("gallery_meadow");
    RunUntilLoaded();
    DioramaUI* view = View("diorama_picnic");
    ASSERT_NE(view, nullptr);
    auto& hand = engine::SceneObject::Create("Hand", &page->GetTransform());
    auto& pointer = page->AddComponent<SilhouetteCallToActionController>();
    pointer.handObject = &hand;
    pointer.handDisplayCooldown = 1;
    RunFrames(1);

    // Left before the cooldown: no hand.
    Bus().DispatchEvent(OnObserveFrameEvent{{}, engine::Ref<DioramaUI>(view)});
    EXPECT_TRUE(pointer.IsWaiting());
    // (Told without the frame, which would otherwise wait for its own clip to take input back.)
    Bus().DispatchEvent(OnQuitObserveFrameEvent{{}, {}});
    // Ninety frames outlast the cooldown, as the second observation below shows, so a hand that
    // had survived the leaving would be seen by now.
    RunFrames(90);
    EXPECT_FALSE(pointer.HandShown());

    Bus().DispatchEvent(OnObserveFrameEvent{{}, engine::Ref<DioramaUI>(view)});
    RunFrames(90);
    ASSERT_TRUE(pointer.HandShown());
    SilhouetteUI* first = pointer.CurrentSilhouette();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SilhouetteData()->State(), SilhouetteState::Revealable);

    // The one pointed at is revealed: the hand moves to the other owned item half a second on.
    first->OnClicked();
    // The hand disappears with the click itself, before a frame runs.
    EXPECT_FALSE(pointer.HandShown());
    RunFrames(45);
    ASSERT_TRUE(pointer.HandShown());
    SilhouetteUI* second = pointer.CurrentSilhouette();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    RunFrames(60);
    second->OnClicked();
    RunFrames(120);
    EXPECT_FALSE(pointer.HandShown()) << "nothing is left to reveal";
}

TEST(DioramaRotation, ADragDeflectsUpToItsSensibilityAndEasesBackOnRelease) {
    auto& object = engine::SceneObject::Create("Drag");
    auto& drag = object.AddComponent<DioramaRotationInputController>();
    engine::ui::PointerEvent press;
    press.position = {500, 500};
    drag.OnPointerDown(press);
    // The event counts y downwards and Step takes it upwards, hence the minus sign: -500 is the
    // height of the press, so this drag goes sideways alone.
    drag.Step(0.016f, {500 + 600, -500});
    EXPECT_FLOAT_EQ(drag.Delta().x, -17) << "right gives a negative x, clamped at full drag";
    // A drag of 300 is the full deflection of 17, so 150 gives 17 * 150 / 300 = 8.5. To the right
    // it is negative on x, and upwards it is positive on y.
    drag.Step(0.016f, {500 + 150, -(500 - 150)});
    EXPECT_FLOAT_EQ(drag.Delta().x, -8.5f);
    EXPECT_FLOAT_EQ(drag.Delta().y, 8.5f);
    drag.OnPointerUp(press);
    drag.Step(0.1f, {0, 0});
    EXPECT_FLOAT_EQ(drag.Delta().x, 0) << "a tenth of a second takes all that is left";

    auto& turned = engine::SceneObject::Create("Pivot").AddComponent<DioramaRotation>();
    // Without the flag both axes are held within 20 either way; with it, as in the next call, 40
    // is kept as it is.
    turned.SetRotation({40, -40}, false);
    EXPECT_EQ(turned.TargetRotation(), glm::vec2(20, -20));
    turned.SetRotation({40, 0}, true);
    EXPECT_EQ(turned.TargetRotation(), glm::vec2(40, 0));
    // After the same four seconds of steps, a target of 0.07 on both axes counts as rest and one
    // of 0.1 still as rotating. The small remainder is ignored so that a scene that has nearly
    // come back is treated as still.
    turned.SetRotation({0.07f, 0.07f}, true);
    for (int i = 0; i < 200; ++i) turned.Step(0.02f);
    EXPECT_FALSE(turned.IsRotating());
    turned.SetRotation({0.1f, 0.1f}, true);
    for (int i = 0; i < 200; ++i) turned.Step(0.02f);
    EXPECT_TRUE(turned.IsRotating());
    engine::Object::DestroyImmediate(&object);
    engine::Object::DestroyImmediate(&turned.GetSceneObject());
}

TEST_F(DioramaTest, TheSilhouetteMenuOpensOnAHoldNamesItsItemAndOnlyALaterReleaseClosesIt) {
    Load();
    Grant({{"emoji_smile", 1}, {"skin_sunny", 1}});
    Spawn("gallery_meadow");
    RunUntilLoaded();
    DioramaUI* view = View("diorama_picnic");
    ASSERT_NE(view, nullptr);
    auto& menuObject = engine::SceneObject::Create("Menu", &page->GetTransform());
    auto& group = menuObject.AddComponent<engine::ui::CanvasGroup>();
    auto& title = engine::SceneObject::Create("Title", &menuObject.GetTransform())
                      .AddComponent<engine::ui::Text>();
    auto& menu = menuObject.AddComponent<SilhouetteContextualMenu>();
    menu.canvasGroup = &group;
    menu.contentMenuTitle = &title;
    group.SetAlpha(0);
    // A frame passes before the first opening so that the menu has woken with its references in
    // place.
    RunFrames(1);

    // The view's map is keyed by frame and item together; this one is keyed by the item alone, so
    // that the steps below can name what they open.
    std::map<std::string, SilhouetteUI*> byItem;
    for (const auto& [key, ref] : view->SilhouetteUIById()) {
        SilhouetteUI* silhouette = ref.Get();
        ASSERT_NE(silhouette, nullptr);
        byItem[silhouette->SilhouetteData()->InventoryResource()->ResourceId()] = silhouette;
    }
    ASSERT_TRUE(byItem.contains("emoji_smile") && byItem.contains("skin_sunny"));

    // A tap's press and release come between frames and count for the coming one: the release
    // of the tap that opened the menu must not close it.
    const auto tap = [] {
        engine::ui::InputEvent event;
        event.kind = engine::ui::InputEvent::Kind::PointerDown;
        event.position = {5, 5};
        engine::ui::EventSystem::Dispatch(event);
        event.kind = engine::ui::InputEvent::Kind::PointerUp;
        engine::ui::EventSystem::Dispatch(event);
    };
    for (const std::string item : {"emoji_smile", "skin_sunny"}) {
        SCOPED_TRACE(item);
        // The placeholder text is set again for each item, so a title left over from the previous
        // opening cannot pass for the new one.
        title.SetText("(stale)");
        tap();
        menu.Open(*byItem[item]);
        ASSERT_TRUE(menu.IsOpen()) << "a skin and an emoji are collectibles of the menu";
        EXPECT_FLOAT_EQ(group.Alpha(), 1);
        EXPECT_NE(title.GetText(), "(stale)") << "the item's name";
        // These frames carry the release of the opening tap past the menu, which must still be
        // open afterwards.
        RunFrames(3);
        EXPECT_TRUE(menu.IsOpen());
        tap();
        RunFrames(1);
        EXPECT_FALSE(menu.IsOpen());
        EXPECT_FLOAT_EQ(group.Alpha(), 0);
    }

    // A finger held on a silhouette opens the menu there; lifting that finger leaves it open,
    // the next tap closes it. A silhouette whose input is off opens nothing.
    engine::ui::InputEvent press;
    press.kind = engine::ui::InputEvent::Kind::PointerDown;
    press.position = {5, 5};
    SilhouetteClickableArea* area = byItem["skin_sunny"]->Asset()->ClickableArea();
    ASSERT_NE(area, nullptr);
    title.SetText("(stale)");
    engine::ui::EventSystem::Dispatch(press);
    RunFrames(1);
    // The hold is told to the area directly, so the test does not depend on how long a hold must
    // last.
    area->OnLongPress({});
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_NE(title.GetText(), "(stale)");
    RunFrames(2);
    press.kind = engine::ui::InputEvent::Kind::PointerUp;
    engine::ui::EventSystem::Dispatch(press);
    RunFrames(2);
    EXPECT_TRUE(menu.IsOpen()) << "the release of the finger that held it";
    tap();
    RunFrames(1);
    EXPECT_FALSE(menu.IsOpen());
    byItem["emoji_smile"]->EnableInput(false);
    byItem["emoji_smile"]->Asset()->ClickableArea()->OnLongPress({});
    EXPECT_FALSE(menu.IsOpen());
    // The input events went through the event system's shared state, which is cleared so that the
    // next test starts without them.
    engine::ui::EventSystem::Reset();
}

TEST_F(DioramaTest, APageOpenedOnAFrameObservesItOnceItComesAndPointsItsShortcutsAtItsGallery) {
    // The page listens to the flow's screens: the game's configs, without screens of their own.
    uiflow::UIFlowManager::ResetStatics();
    ASSERT_TRUE(uiflow::testing::StartGameFlowAssets());
    Load();
    // The page sleeps while the component is added and its references are filled in, so when it
    // wakes below it finds the loader, the transforms and the shortcuts in place.
    page->SetActive(false);
    auto& diorama = page->AddComponent<DioramaPage>();
    diorama.frameLoader = loader;
    diorama.galleryBannerTransform = &banner->GetTransform();
    diorama.framesHolderTransform = &holder->GetTransform();
    engine::SceneObject& shortcuts =
        engine::SceneObject::Create("Shortcuts", &page->GetTransform());
    auto& navigator = shortcuts.AddComponent<uiflow::RedDotShortcutsNavigator>();
    auto& bottom = engine::SceneObject::Create("Bottom", &shortcuts.GetTransform())
                       .AddComponent<uiflow::RedDotButtonShortcut>();
    navigator.bottomButtonShortcut = &bottom;
    diorama.redDotShortcutsNavigator = &navigator;
    page->SetActive(true);

    // The page's listener of the frames' announcements was added before the reopening's, so the
    // bus calls the reopening's first: the frame it waits for is not listed yet when it comes.
    const HofManager::GalleryPtr gallery = Gallery("gallery_meadow");
    ASSERT_NE(gallery, nullptr);
    // The gallery's first frame is the picnic, which has no requirement and therefore gets a view
    // that can be observed.
    const HofManager::FramePtr frame = gallery->Frames().front();
    diorama.OnOpen(uiflow::Payload::Share(frame));
    RunUntilLoaded();
    ASSERT_NE(diorama.CurrentObservedFrame(), nullptr) << "the frame opened on is observed";
    // The payload shares the frame itself, so the observed view must hold the same object and not
    // one that is merely equal.
    EXPECT_EQ(diorama.CurrentObservedFrame()->FrameData(), frame);
    EXPECT_EQ(diorama.CurrentLoadedGallery(), gallery);
    EXPECT_EQ(bottom.Gallery(), gallery) << "the shortcuts know the frame's gallery";
    // Starts at a value that is no index, so a tap that reaches nobody is told apart from a move
    // to element 0.
    int32_t movedTo = -1;
    navigator.onMoveToElement.Add(events, engine::CallbackKey("moved"),
                                  [&movedTo](int32_t index, bool) { movedTo = index; });
    bottom.MoveToElement(1, false);
    EXPECT_EQ(movedTo, 1) << "a tap on a shortcut reaches the page";
    diorama.OnClose({});
    // The page is destroyed here because it listens to the flow's screens and has to go before the
    // flow's statics are reset. Clearing the pointer keeps TearDown from destroying it again.
    engine::Object::DestroyImmediate(page);
    page = nullptr;
    uiflow::UIFlowManager::ResetStatics();
}

}  // namespace
}  // namespace game::testing
