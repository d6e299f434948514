// The profile customisation popup of the shipped prefab over the real gadget manager and game-wide
// bus: the gadget grid's order and which entries can be chosen, a choice raising the favourite's
// event once, a locked entry raising none, and a favourite that names no gadget.

#include <gtest/gtest.h>

#include "collection/screens/custom_profile_popup.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/test_game_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/layout.h"
#include "gadgets/gadgets_fixture.h"
#include "race/screens/perma_boost_screens.h"
#include "support/engine_test.h"
#include "shell/shell_fixture.h"
#include "inventory/rarity/rarity.h"
#include "rewards/displayer/resource_displayer.h"
#include "social/game/social_events.h"

namespace game::testing {
namespace {

// Opens the shipped profile popup on its gadget tab and checks the order of the grid, which
// entries can be chosen and what reaches the game's event bus; a second, separate part checks how
// the boost grid shifts its lines. This listener sits on the bus and records the id of each
// favourite announced, so a test can tell one event from none or two. The fixture starts the game
// manager and bus first, then the screens, then the popup, and Open shows a tab and lets it settle
// before anything is read.
class Favourites : public engine::Object {
public:
    void OnGadget(social::OnSelectFavoriteEquipmentEvent event) {
        gadgets.push_back(event.favoriteEquipmentId);
    }
    std::vector<std::string> gadgets;
};

class CustomProfilePopupTest : public GadgetsTest, protected FlowScreens {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        scene = &engine::SceneObject::Create("GameManager");
        gameManager = &scene->AddComponent<TestGameManager>();
        bus = &engine::New<events::EventBusScriptable>();
        // The bus is added before the manager starts and is listened to after two frames, so the
        // listener goes onto a running bus.
        gameManager->AddCustomManager(*bus);
        gameManager->OnStart();
        RunFrames(2);
        bus->GetEventBus().AddListener(&favourites, &Favourites::OnGadget);
        FlowScreens::SetUp();
        object = &engine::AssetDatabase::Instantiate("collection/custom_profile_popup",
                                                     &root->GetTransform());
        RunFrames(1);
        popup = object->GetComponent<CustomProfilePopup>();
        ASSERT_TRUE(popup);
        profile = std::make_shared<social::QuorvaneSocialProfile>();
        profile->userId = "me";
    }
    void TearDown() override {
        // The listener is a member of the fixture and goes with it, so it leaves the bus while
        // both still exist. The popup and screens are then taken down before the bus and the game
        // manager they ran over.
        bus->GetEventBus().RemoveListener(&favourites, &Favourites::OnGadget);
        if (object) engine::Object::DestroyImmediate(object);
        FlowScreens::TearDown();
        bus->DoDestroy();
        engine::Object::DestroyImmediate(scene);
        RunFrames(1);
        GadgetsTest::TearDown();
    }

    // The profile is handed over as the test has set it up, so the favourite must be written to it
    // before this call. Opening again shows the tab anew with the gadgets' current locks.
    void Open(CustomProfileTab tab) {
        popup->OnOpen(uiflow::Payload::Of(CustomProfilePopupOpenParam{profile, tab}));
        RunFrames(2);
    }
    // Finds the entry that shows the given id, passing over entries without a resource. The result
    // is null when no entry shows it, so a caller that dereferences it relies on the gadget being
    // in the grid.
    rewards::ResourceDisplayer* Entry(const std::string& id) const {
        for (const auto& entry : popup->DisplayedResources())
            if (entry && entry->InventoryResource() && entry->InventoryResource()->ResourceId() == id)
                return entry.Get();
        return nullptr;
    }

    engine::SceneObject* scene = nullptr;
    TestGameManager* gameManager = nullptr;
    events::EventBusScriptable* bus = nullptr;
    engine::SceneObject* object = nullptr;
    CustomProfilePopup* popup = nullptr;
    std::shared_ptr<social::QuorvaneSocialProfile> profile;
    Favourites favourites;
};

TEST_F(CustomProfilePopupTest, GadgetsListUnlockedFirstByRarityAndOnlyThoseCanBeChosen) {
    const auto all = gadgets->GetAll();
    ASSERT_GE(all.size(), 2u);
    const std::shared_ptr<Equipment> unlocked = all.front();
    unlocked->Unlock();
    profile->favoriteGadget = unlocked->UniqueStringId();
    Open(CustomProfileTab::Gadget);
    EXPECT_EQ(popup->CurrentTab(), CustomProfileTab::Gadget);
    EXPECT_EQ(popup->selectSentenceText->GetText(),
              "Choose the gadget your champ holds on your profile");

    const auto& entries = popup->DisplayedResources();
    ASSERT_EQ(entries.size(), all.size());
    // Starts far above the keys expected below, so the first entry passes the comparison.
    int32_t previous = 1 << 20;
    for (const auto& entry : entries) {
        const int32_t key = entry->InventoryResource()->Quantity();
        EXPECT_LE(key, previous) << "sorted by key, highest first";
        previous = key;
        const std::shared_ptr<Equipment> gadget =
            gadgets->GetEquipmentByStringId(entry->InventoryResource()->ResourceId());
        ASSERT_TRUE(gadget);
        const int32_t sortOrder = gadget->RarityLink() ? gadget->RarityLink()->SortOrder() : 0;
        // The displayed quantity doubles as the sort key. With a sort order of 1, an unlocked
        // gadget gets 4 - 1 = 3 and a locked one 0 - 1 = -1, so for sort orders 0 to 3 the
        // unlocked ones stay above zero and the locked ones do not.
        EXPECT_EQ(key, (gadget->IsLocked() ? 0 : 4) - sortOrder) << gadget->UniqueStringId();
    }
    EXPECT_EQ(entries.front()->InventoryResource()->ResourceId(), unlocked->UniqueStringId());
    // Showing the tab marks the favourite and raises its event once, with the same id.
    EXPECT_EQ(popup->SelectedItem(), Entry(unlocked->UniqueStringId()));
    EXPECT_EQ(favourites.gadgets, std::vector<std::string>{unlocked->UniqueStringId()});

    // A locked gadget says where it is found and changes nothing.
    favourites.gadgets.clear();
    // Just the first gadget was unlocked by this test; the assertion below makes sure that the
    // last one is still locked, without which the click would prove nothing.
    const std::shared_ptr<Equipment> locked = all.back();
    ASSERT_TRUE(locked->IsLocked());
    popup->OnEntryClicked(*Entry(locked->UniqueStringId()));
    EXPECT_TRUE(favourites.gadgets.empty());
    EXPECT_EQ(popup->SelectedItem(), Entry(unlocked->UniqueStringId()));
}

TEST_F(CustomProfilePopupTest, AnUnlockedGadgetOfARarityRankedFourOrMoreCannotBeChosen) {
    const std::shared_ptr<Equipment> gadget = gadgets->GetAll().front();
    gadget->Unlock();
    // The link is read-only to its users, so the cast is needed to move the rarity to a rank that
    // the test can choose.
    auto* rarity = const_cast<Rarity*>(gadget->RarityLink());
    ASSERT_TRUE(rarity);
    const int32_t kept = rarity->sortOrder;
    // Four is the border: the unlocked gadget's key becomes 4 - 4 = 0, no longer above zero, so it
    // is treated like a locked one when clicked.
    rarity->sortOrder = 4;
    Open(CustomProfileTab::Gadget);
    rewards::ResourceDisplayer* entry = Entry(gadget->UniqueStringId());
    ASSERT_TRUE(entry);
    EXPECT_LE(entry->InventoryResource()->Quantity(), 0);
    popup->OnEntryClicked(*entry);
    // The rarity belongs to the game's data and not to this test, so its rank is put back as soon
    // as the click is done.
    rarity->sortOrder = kept;
    EXPECT_TRUE(favourites.gadgets.empty());
}

TEST_F(CustomProfilePopupTest, AFavouriteNamingNoGadgetShowsTheChampEmptyHandedAndMarksNothing) {
    profile->favoriteGadget = "gadget_that_left_the_game";
    Open(CustomProfileTab::Gadget);
    EXPECT_EQ(popup->CurrentDisplayedEquipmentId(), "");
    EXPECT_EQ(popup->SelectedItem(), nullptr);
    EXPECT_TRUE(favourites.gadgets.empty());

    // Choosing a real one afterwards shows and announces it.
    const std::shared_ptr<Equipment> gadget = gadgets->GetAll().front();
    // The gadget is unlocked after the first opening, so the tab is opened again to give its entry
    // a key that can be chosen. The profile still names the missing gadget, so this opening
    // announces nothing and the one recorded id comes from the click.
    gadget->Unlock();
    Open(CustomProfileTab::Gadget);
    popup->OnEntryClicked(*Entry(gadget->UniqueStringId()));
    EXPECT_EQ(favourites.gadgets, std::vector<std::string>{gadget->UniqueStringId()});
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The shifter needs neither gadgets nor the popup, so it runs on the bare engine fixture.
class PermaBoostLayoutShifterTest : public engine::testing::EngineTest {};

TEST_F(PermaBoostLayoutShifterTest, FourAPerLineShiftTheFirstLineLeftAndTheSecondRightThenRepeat) {
    engine::SceneObject& grid =
        engine::SceneObject::Create("Grid", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    auto& layout = grid.AddComponent<engine::ui::GridLayoutGroup>();
    layout.SetConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    layout.SetConstraintCount(4);
    auto& shifter = grid.AddComponent<PermaBoostLayoutShifter>();
    shifter.gridLayoutGroup = engine::Ref<engine::ui::GridLayoutGroup>(&layout);
    std::vector<engine::Transform*> faces;
    for (int i = 0; i < 10; ++i) {
        engine::SceneObject& item = engine::SceneObject::Create(
            "Item" + std::to_string(i), engine::TypeOf<engine::ui::RectTransform>(),
            &grid.GetTransform());
        item.AddComponent<permaboost::PermaBoostItemUI>();
        engine::SceneObject& face = engine::SceneObject::Create(
            "Face", engine::TypeOf<engine::ui::RectTransform>(), &item.GetTransform());
        // The starting x of 5 must be replaced and not added to, while the y of 7 must survive; a
        // start at zero would hide both mistakes.
        face.GetTransform().SetLocalPosition({5, 7, 0});
        faces.push_back(&face.GetTransform());
    }
    // The children counted change from none: the next frame lays them out.
    RunFrames(1);
    for (int i = 0; i < 10; ++i) {
        // Eight items make one full pattern of two lines: items 0 to 3 go to -33, items 4 to 7 to
        // 33, and items 8 and 9 begin the pattern again at -33, since 8 % 8 is 0 and 9 % 8 is 1.
        const float expected = i % 8 > 3 ? 33.0f : -33.0f;
        EXPECT_FLOAT_EQ(faces[size_t(i)]->LocalPosition().x, expected) << "item " << i;
        EXPECT_FLOAT_EQ(faces[size_t(i)]->LocalPosition().y, 7) << "item " << i;
    }
    engine::Object::DestroyImmediate(&grid);
}

}  // namespace
}  // namespace game::testing
