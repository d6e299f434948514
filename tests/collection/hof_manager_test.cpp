// The hall of fame built from its balancing section over the real inventory, skin service and
// emoji catalogue: its galleries and frames, the states read from the player's inventory, the
// grants it follows and the counts the screens ask for.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "collection/emoji/emoji_data_generator.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/pages/gallery_loader.h"
#include "collection/pages/gallery_page.h"
#include "collection/skins_fixture.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/loot/availability_data_generator.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/resources/inventory_resource.h"

namespace game::testing {
namespace {

using gamedata::testing::LoggedErrors;

/// Receives what the hall of fame announces.
class FrameListener : public engine::Object {
public:
    void OnFrame(FrameResourceReceive event) { frames.push_back(event.linkedFrame->ParsedData.Id); }
    // An event without a view is recorded as "(none)", so it shows up as a wrong entry in the
    // compared list instead of crashing the handler.
    void OnView(OnGalleryInstantiatedEvent event) {
        views.push_back(event.galleryUI ? event.galleryUI->GalleryData()->Key() : "(none)");
    }
    // Counted and not just flagged, because some tests need to know that the end was announced
    // again, or exactly once.
    void OnAllViews(OnAllGalleriesInstantiatedEvent) { ++allViews; }
    std::vector<std::string> frames;
    std::vector<std::string> views;
    int allViews = 0;
};

// The parts are built in a fixed order: skins in SetUp, then the balancing data and the emojis,
// then the hall of fame with its listener. The gallery loader is added only by tests that spawn
// views.
class HofManagerTest : public SkinServiceTest {
protected:
    void SetUp() override {
        SkinServiceTest::SetUp();
        ASSERT_EQ(StartSkins(), pellwick::services::ServiceStatus::SUCCESS);
    }
    // Goes backwards through what the test built: the hall of fame first, then the emojis, and the
    // balancing data only after both. The checks are needed because a test may end before some of
    // these exist. The gallery loader is a component of the holder and goes with it.
    void TearDown() override {
        if (hof) {
            hof->DoDestroy();
            engine::Object::DestroyImmediate(hof);
        }
        if (emojis) {
            emojis->DoDestroy();
            engine::Object::DestroyImmediate(emojis);
        }
        if (listener) engine::Object::DestroyImmediate(listener);
        if (holder) engine::Object::DestroyImmediate(holder);
        loader.reset();
        SkinServiceTest::TearDown();
    }
    // Most tests want both steps at once. They are separate so that a test can act between them,
    // as the one on random draws does.
    void Load(std::vector<std::pair<std::string, std::string>> edits = {}) {
        LoadData(std::move(edits));
        StartHof();
    }
    // Meant to be called once per test: it creates a new emoji manager without ending an earlier
    // one.
    void LoadData(std::vector<std::pair<std::string, std::string>> edits = {}) {
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{
                std::make_shared<gamedata::RequirementsFactory>(),
                std::make_shared<emoji::EmojiDataGenerator>()});
        // The tables are in place before the emoji manager starts, because its start reads them.
        loader->Start(gamedata::testing::ShippedDocument(edits));
        emojis = &engine::New<emoji::EmojiInventoryManager>();
        gameManager->RegisterManager(*emojis);
        emojis->DoStart();
    }
    // Needs LoadData first. The listener is attached after DoStart, so its lists hold only what is
    // announced once the hall of fame is running.
    void StartHof() {
        hof = &engine::New<HofManager>();
        gameManager->RegisterManager(*hof);
        hof->DoStart();
        listener = &engine::New<FrameListener>();
        // The three handlers differ in the event they take, and that parameter selects what each
        // one receives.
        Bus().AddListener(listener, &FrameListener::OnFrame);
        Bus().AddListener(listener, &FrameListener::OnView);
        Bus().AddListener(listener, &FrameListener::OnAllViews);
    }
    // Searches by frame id and not by key, which also contains the gallery. A frame that was left
    // out for want of items is not found either; that is reported as a failure and gives null.
    HofManager::FramePtr Frame(const std::string& id) {
        for (const auto& frame : hof->Frames()) {
            if (frame->ParsedData.Id == id) return frame;
        }
        ADD_FAILURE() << "no frame " << id;
        return nullptr;
    }

    // Creates the holder and its loader on first use and returns the same ones afterwards, so
    // views kept from one spawn are there for the next. The delay is set to 0 only at creation; a
    // test that changes it has to set it back.
    GalleryLoader& Galleries() {
        if (!holder) {
            holder = &engine::SceneObject::Create("Holder");
            galleries = &holder->AddComponent<GalleryLoader>();
            galleries->instantiationDelay = 0;
        }
        return *galleries;
    }
    // The holder also becomes the parent of the views. Using it in the arguments works on the
    // first call too, because the call to Galleries, which creates it, is evaluated before them.
    void Spawn() { Galleries().SpawnGalleries(hof->Galleries(), &holder->GetTransform()); }
    /// Views are read on a disk worker: frames run until the load ends, for at most ten
    /// seconds of real time.
    void RunUntilLoaded() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits both for the loader to be idle and for the end to have been announced. Call Spawn
        // first, as the loader pointer is null until then. Reaching the time limit is not reported
        // here; the caller's expectations then fail.
        while ((galleries->IsSettingGalleries() || listener->allViews == 0) &&
               std::chrono::steady_clock::now() < end) {
            RunFrames(1);
            // Gives the disk worker real time to finish, which running frames alone would not.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    /// Frames for a short real time, so that views on their way arrive.
    void RunAWhile() {
        // Always runs all 100 rounds of 5 milliseconds, at least half a second. It has no early
        // exit because its callers check that nothing arrives.
        for (int i = 0; i < 100; ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::unique_ptr<gamedata::BalancingLoader> loader;
    // This and the pointers below are engine objects that TearDown destroys through
    // DestroyImmediate; null means that the test has not created them.
    emoji::EmojiInventoryManager* emojis = nullptr;
    HofManager* hof = nullptr;
    engine::SceneObject* holder = nullptr;
    GalleryLoader* galleries = nullptr;
    FrameListener* listener = nullptr;
};

TEST_F(HofManagerTest, GalleriesHoldTheirFramesAndAFrameWithoutItemsIsLeftOut) {
    LoggedErrors errors;
    // gallery_empty has no frame, and diorama_bare has no item although its gallery has another
    // frame. The rest is the smallest valid hall: three galleries with one frame each.
    Load({{"hall_of_fame.GALLERIES",
           R"([{"GALLERY_ID":"gallery_a"},{"GALLERY_ID":"gallery_empty"},
               {"GALLERY_ID":"gallery_b"},{"GALLERY_ID":"gallery_c"}])"},
          {"hall_of_fame.FRAMES",
           R"([{"FRAME_ID":"diorama_one","GALLERY_ID":"gallery_a"},
               {"FRAME_ID":"diorama_bare","GALLERY_ID":"gallery_a"},
               {"FRAME_ID":"diorama_two","GALLERY_ID":"gallery_b"},
               {"FRAME_ID":"diorama_three","GALLERY_ID":"gallery_c"}])"},
          {"hall_of_fame.FRAME_ITEMS",
           R"([{"FRAME_ID":"diorama_one","ITEM_ID":"skin_sunny"},
               {"FRAME_ID":"diorama_two","ITEM_ID":"emoji_grr"},
               {"FRAME_ID":"diorama_three","ITEM_ID":"emoji_hmm"}])"}});
    ASSERT_EQ(hof->Galleries().size(), 3u) << "a gallery without frames makes none";
    EXPECT_EQ(hof->Frames().size(), 3u);
    EXPECT_TRUE(errors.Contains("diorama_bare has no FRAME_ITEMS row"));
    // Keys are built from parent and child: gallery and frame here, frame and item on the next
    // line.
    EXPECT_EQ(hof->Frames()[0]->Key(), "gallery_a.diorama_one");
    EXPECT_EQ(hof->Frames()[0]->Silhouettes()[0]->Key(), "diorama_one.skin_sunny");

    // This local name hides the fixture's loader pointer of the same name, which is not used in
    // this test.
    const auto& galleries = hof->Galleries();
    // Each case is start, offset and expected index. One step past an end leads to the other end:
    // 0 - 1 gives 2, and both 2 + 1 and 1 + 2 give 0. Two steps past, as in 2 + 2, is refused and
    // not wrapped to 1.
    const std::tuple<int, int, std::optional<int>> cases[] = {
        {0, -1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 2, std::nullopt}};
    for (const auto& [from, offset, to] : cases) {
        HofManager::GalleryPtr found;
        const bool ok = hof->TryGetOffsetGallery(galleries[size_t(from)].get(), offset, found);
        EXPECT_EQ(ok, to.has_value()) << from << " " << offset;
        if (to) EXPECT_EQ(found, galleries[size_t(*to)]) << from << " " << offset;
    }
}

TEST_F(HofManagerTest, StartingLeavesTheGamesRandomDrawsWhereTheyWere) {
    // Its skins, emojis and gem rewards draw instance ids when parsed; a seeded player must
    // meet the same races and rewards whether the hall of fame was built or not.
    LoadData();
    engine::Random::Seed(7);
    const int expected = engine::Random::Range(0, 1 << 30);
    // Seeding again with the same value puts the generator back to where the expected number was
    // drawn. If StartHof used up even one draw, the last line would see a later number.
    engine::Random::Seed(7);
    StartHof();
    // Makes sure that frames were really built, since an empty hall would pass the last check
    // without having parsed anything.
    ASSERT_FALSE(hof->Frames().empty());
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), expected);
}

TEST_F(HofManagerTest, ASilhouetteIsRevealableOnceOwnedAndStaysRevealedAfterItsReveal) {
    Load();
    const auto picnic = Frame("diorama_picnic");
    const auto& skin = picnic->Silhouettes()[1];
    ASSERT_EQ(skin->Resource()->ResourceId(), "skin_sunny");
    EXPECT_EQ(skin->State(), SilhouetteState::Hidden);
    // The marker is for items of the hall that the player still lacks. It goes away once the skin
    // is granted, and an id that no frame uses has none.
    EXPECT_TRUE(hof->ShouldDisplayHofMarker("skin_sunny"));
    EXPECT_FALSE(hof->ShouldDisplayHofMarker("skin_unknown"));

    Grant({{"skin_sunny", 1}});
    EXPECT_EQ(skin->State(), SilhouetteState::Revealable);
    EXPECT_FALSE(hof->ShouldDisplayHofMarker("skin_sunny"));
    EXPECT_TRUE(hof->HasItemToReveal(false));
    skin->SetState(SilhouetteState::Reveal);
    // Taking the skin away again shows that a reveal is stored by itself and no longer depends on
    // owning the item.
    inventory->SetQuantity("skin_sunny", 0, true);
    EXPECT_EQ(skin->State(), SilhouetteState::Reveal) << "kept under its key";
    EXPECT_EQ(hof->GetTotalRevealedItemCount(false), 1);
    EXPECT_FALSE(picnic->Revealed()) << "two silhouettes still hidden";
    EXPECT_EQ(hof->GetCompletedFrames(), "");

    // Two silhouettes are still hidden at this point, so the frame counts as revealed through the
    // quantity held under its own key.
    inventory->SetQuantity(picnic->Key(), 1, true);
    EXPECT_TRUE(picnic->Revealed()) << "its key alone reveals it";
    EXPECT_EQ(picnic->State(), FrameState::Reveal);
    // The text lists frame ids, not keys, and each is closed by a semicolon, the last one
    // included.
    EXPECT_EQ(hof->GetCompletedFrames(), "diorama_picnic;");
    EXPECT_EQ(hof->GetQuantityForResourceId("currency_hardcurrency"), 30);
}

TEST_F(HofManagerTest, ATrophyFrameIsLockedBelowItsThreshold) {
    Load();
    const auto podium = Frame("diorama_podium");
    EXPECT_EQ(podium->GetFrameRequirementType(), FrameRequirementType::Trophies);
    EXPECT_EQ(podium->GetFrameTrophiesRequirement(), 300);
    EXPECT_EQ(Frame("diorama_picnic")->GetFrameRequirementType(), FrameRequirementType::Default);
    // Without a trophy road the player counts no trophies.
    EXPECT_TRUE(podium->IsFrameLocked());
    EXPECT_EQ(podium->State(), FrameState::Locked);
    ASSERT_EQ(hof->LockedFrames().size(), 1u);
    EXPECT_EQ(hof->LockedFrames()[0], podium);
    EXPECT_EQ(hof->GetTotalFrames(false), 3);
}

TEST_F(HofManagerTest, GrantsOfAFramesItemsAnnounceTheFrameOnceAtTheEndOfTheList) {
    Load();
    // Each Grant is one list. The second also holds a currency that belongs to no frame, and it
    // still announces only the reef. The third repeats an item already owned and announces the
    // podium again.
    Grant({{"emoji_grr", 1}});
    Grant({{"skin_lagoon", 1}, {"currency_softcurrency", 10}});
    Grant({{"emoji_grr", 1}});
    EXPECT_EQ(listener->frames,
              (std::vector<std::string>{"diorama_podium", "diorama_reef", "diorama_podium"}));
    // Each frame is kept once, at the place of its latest announcement: podium, reef, podium
    // becomes reef, podium.
    EXPECT_EQ(hof->FramesToNotify(), (std::vector<std::string>{"diorama_reef", "diorama_podium"}));
    const auto saved =
        dataCache->GetObject<std::vector<std::string>>(HofManager::FRAMES_TO_NOTIFY_KEY);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(*saved, hof->FramesToNotify());
    hof->ResetFramesToNotify();
    EXPECT_TRUE(hof->FramesToNotify().empty());
}

TEST_F(HofManagerTest, ARevealedFrameWithoutItsDioramaQueuesItsRewardAndDiorama) {
    Load();
    // All silhouettes are revealed by hand while the diorama itself is not granted. That is the
    // state in which the player is still owed something.
    for (const auto& silhouette : Frame("diorama_reef")->Silhouettes())
        silhouette->SetState(SilhouetteState::Reveal);
    // The queue is filled by this refresh: first the frame's reward of 50, then the diorama.
    hof->RefreshGalleriesAndFramesLists();
    const auto& queued = hof->ToGiveBackRewards();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0]->ResourceId(), "currency_hardcurrency");
    EXPECT_EQ(queued[0]->Quantity(), 50);
    EXPECT_EQ(queued[1]->ResourceId(), "diorama_reef");
    // Owning the diorama is what settles the debt. The silhouettes are still revealed, yet the
    // refresh that queued two entries before now leaves none.
    Grant({{"diorama_reef", 1}});
    hof->OnGameManagerStartFinished();
    hof->RefreshGalleriesAndFramesLists();
    EXPECT_TRUE(hof->ToGiveBackRewards().empty()) << "the diorama is owned now";
}

TEST_F(HofManagerTest, TheGalleryViewsComeInViewOrderAndAreReusedUntilUnloaded) {
    // The rows are out of order on purpose, with view orders 3, 1, 0 and 2. gallery_hidden would
    // come first but requires 300 trophies, which the player does not have. Two visible galleries
    // share one view address.
    Load({{"hall_of_fame.GALLERIES",
           R"([{"GALLERY_ID":"gallery_c","VIEW_ORDER":3,
                "ADDRESSABLE_ICON":"collection/halloffame/gallery_meadow_view"},
               {"GALLERY_ID":"gallery_a","VIEW_ORDER":1,
                "ADDRESSABLE_ICON":"collection/halloffame/gallery_meadow_view"},
               {"GALLERY_ID":"gallery_hidden","VIEW_ORDER":0,"REQUIREMENT_ID":"req_trophies_300",
                "ADDRESSABLE_ICON":"collection/halloffame/gallery_meadow_view"},
               {"GALLERY_ID":"gallery_b","VIEW_ORDER":2,
                "ADDRESSABLE_ICON":"collection/halloffame/gallery_lagoon_view"}])"},
          {"hall_of_fame.FRAMES",
           R"([{"FRAME_ID":"diorama_a","GALLERY_ID":"gallery_a"},
               {"FRAME_ID":"diorama_b","GALLERY_ID":"gallery_b"},
               {"FRAME_ID":"diorama_c","GALLERY_ID":"gallery_c"},
               {"FRAME_ID":"diorama_h","GALLERY_ID":"gallery_hidden"}])"},
          {"hall_of_fame.FRAME_ITEMS",
           R"([{"FRAME_ID":"diorama_a","ITEM_ID":"skin_sunny"},
               {"FRAME_ID":"diorama_b","ITEM_ID":"emoji_grr"},
               {"FRAME_ID":"diorama_c","ITEM_ID":"emoji_hmm"},
               {"FRAME_ID":"diorama_h","ITEM_ID":"skin_royal"}])"}});
    Spawn();
    RunUntilLoaded();
    std::vector<std::string> shown;
    // Reads the children in their order under the holder, which is the order on screen. The
    // listener's list has the order of arrival, so only its size is checked here.
    for (engine::Transform* child : holder->GetTransform().Children())
        shown.push_back(child->GetSceneObject().GetComponent<GalleryUI>()->GalleryData()->Key());
    EXPECT_EQ(shown, (std::vector<std::string>{"gallery_a", "gallery_b", "gallery_c"}))
        << "the list is in view order, however the views arrived";
    EXPECT_EQ(listener->views.size(), 3u);
    EXPECT_GE(listener->allViews, 1);
    // One request for each visible gallery: the shared address is requested twice, and the locked
    // gallery not at all.
    EXPECT_EQ(galleries->InstantiationRequests(), 3);

    // Opened again without an unload: the same views, shown and announced again at once.
    listener->views.clear();
    Spawn();
    // Checked without running a frame, so the views must have been announced during the Spawn call
    // itself. The request count stays at 3 because nothing was loaded again.
    EXPECT_EQ(listener->views, (std::vector<std::string>{"gallery_a", "gallery_b", "gallery_c"}));
    EXPECT_EQ(galleries->InstantiationRequests(), 3);
    EXPECT_GE(listener->allViews, 2);

    galleries->UnloadGalleries();
    // Frames have to run after the unload before the holder is checked, and the wait also gives
    // any late view the chance to appear.
    RunAWhile();
    EXPECT_TRUE(holder->GetTransform().Children().empty());
    EXPECT_TRUE(galleries->GalleryHandles().empty());
}

TEST_F(HofManagerTest, AGalleryLoadEndsForTheLoadingPanelWhateverBefallsIt) {
    LoggedErrors errors;
    // Both galleries are valid as data, but the view address of the second leads to nothing.
    Load({{"hall_of_fame.GALLERIES",
           R"([{"GALLERY_ID":"gallery_a","ADDRESSABLE_ICON":"collection/halloffame/gallery_meadow_view"},
               {"GALLERY_ID":"gallery_b","ADDRESSABLE_ICON":"collection/halloffame/no_such_view"}])"},
          {"hall_of_fame.FRAMES",
           R"([{"FRAME_ID":"diorama_a","GALLERY_ID":"gallery_a"},
               {"FRAME_ID":"diorama_b","GALLERY_ID":"gallery_b"}])"},
          {"hall_of_fame.FRAME_ITEMS",
           R"([{"FRAME_ID":"diorama_a","ITEM_ID":"skin_sunny"},
               {"FRAME_ID":"diorama_b","ITEM_ID":"emoji_grr"}])"}});
    // The last view fails: it is logged and counted as done.
    Spawn();
    RunUntilLoaded();
    EXPECT_EQ(listener->views, (std::vector<std::string>{"gallery_a"}));
    EXPECT_GE(listener->allViews, 1);
    EXPECT_TRUE(errors.Contains("gallery_b"));

    // Leaving in the middle of a spawn stops it, and the next opening loads again.
    galleries->UnloadGalleries();
    listener->views.clear();
    listener->allViews = 0;
    // The delay keeps the spawn under way long enough for the unload below to interrupt it.
    galleries->instantiationDelay = 5;
    Spawn();
    EXPECT_TRUE(galleries->IsSettingGalleries());
    galleries->UnloadGalleries();
    EXPECT_FALSE(galleries->IsSettingGalleries());
    // Cleared once more after the unload, so that anything in the list later can only have come
    // from the interrupted spawn.
    listener->views.clear();
    RunAWhile();
    EXPECT_TRUE(listener->views.empty()) << "a late view of the unloaded spawn is dropped";
    EXPECT_TRUE(holder->GetTransform().Children().empty());
    galleries->instantiationDelay = 0;
    Spawn();
    RunUntilLoaded();
    EXPECT_EQ(listener->views, (std::vector<std::string>{"gallery_a"}));
    // One child and not two: the interrupted spawn left no view behind, and the failed gallery
    // adds none.
    EXPECT_EQ(holder->GetTransform().Children().size(), 1u);

    // No visible gallery at all: nothing to wait for, and the end is still told.
    galleries->UnloadGalleries();
    listener->allViews = 0;
    galleries->SpawnGalleries({}, &holder->GetTransform());
    RunFrames(2);
    // Exactly one announcement. The count was set to 0 after the unload, so this one belongs to
    // the empty list.
    EXPECT_EQ(listener->allViews, 1);
}

TEST_F(HofManagerTest, ItsUnlockConditionsReadRevealsInFramesOnShowAndTheObservedFrame) {
    // The conditions are made before the hall of fame exists. The same objects are asked again
    // after Load, which shows that they look it up at each question; without one they answer
    // false.
    auto& revealed = engine::New<gamedata::UnlockCondition>();
    revealed.conditionType = gamedata::ConditionType::HofItemAlreadyReveal;
    auto& focused = engine::New<gamedata::UnlockCondition>();
    focused.conditionType = gamedata::ConditionType::IsFrameFocused;
    EXPECT_FALSE(revealed.GetIsUnlocked()) << "no hall of fame yet";
    EXPECT_FALSE(focused.GetIsUnlocked());

    Load();
    EXPECT_FALSE(revealed.GetIsUnlocked());
    // A reveal in a frame that is not on show (the podium waits for 300 trophies) counts not.
    Frame("diorama_podium")->Silhouettes()[0]->SetState(SilhouetteState::Reveal);
    EXPECT_FALSE(revealed.GetIsUnlocked());
    // The picnic has no trophy requirement and is on show, so the same kind of reveal counts here.
    Frame("diorama_picnic")->Silhouettes()[1]->SetState(SilhouetteState::Reveal);
    EXPECT_TRUE(revealed.GetIsUnlocked());
    revealed.reverseCondition = true;
    // The condition itself is still met; IsUnlocked applies the reversal and turns that into
    // false.
    EXPECT_FALSE(revealed.IsUnlocked());

    // Focus follows the two events on the bus alone, so no frame view has to be opened.
    Bus().DispatchEvent(OnObserveFrameEvent{});
    EXPECT_TRUE(focused.GetIsUnlocked());
    Bus().DispatchEvent(OnQuitObserveFrameEvent{});
    EXPECT_FALSE(focused.GetIsUnlocked());
    // The fixture does not know these two objects, so the test that created them has to destroy
    // them.
    engine::Object::DestroyImmediate(&revealed);
    engine::Object::DestroyImmediate(&focused);
}

TEST(GalleryPageCount, LockedFramesNeverCountAsCompleted) {
    // The arguments are completed, total and locked. The count is capped at total minus locked, 40
    // - 4 = 36, so 38 shows as 36. The total stays at 40, and a count of 3, below the cap, is
    // shown as it is.
    EXPECT_EQ(GalleryPage::GalleryCountText(38, 40, 4), "36 / 40");
    EXPECT_EQ(GalleryPage::GalleryCountText(3, 40, 4), "3 / 40");
    EXPECT_EQ(GalleryPage::GalleryCountText(0, 0, 0), "0 / 0");
}

}  // namespace
}  // namespace game::testing
