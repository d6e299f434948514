// The gadget badges over the real gadgets and their collection screen: new gadgets in red over
// upgradable ones in green, cleared as the player looks at them.
#include <gtest/gtest.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/test_game_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/ui/text.h"
#include "gadgets/gadgets_fixture.h"
#include "gadgets/screens/equipment_collection_menu.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "shell/badges/red_dot_manager.h"
#include "ui/flow/badges/red_dot_manager_setup.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "shell_fixture.h"

namespace game {
namespace {

using Layer = RedDotManagerSetup::RedDotLayer;

// Runs the badge manager and the gadget menu on one event bus, so a tap on a slot can be followed
// through to the text and colour of an open badge. The gadget fixture is the base that googletest
// drives; the screen fixture is mixed in, so its SetUp and TearDown have to be called by hand.
class GadgetBadgesTest : public testing::GadgetsTest, protected testing::FlowScreens {
protected:
    void SetUp() override {
        GadgetsTest::SetUp();
        FlowScreens::SetUp();
        bus = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
        auto& object = engine::SceneObject::Create("Game", &root->GetTransform());
        auto& gameManager = object.AddComponent<TestGameManager>();
        manager = &object.AddComponent<RedDotManager>();
        // The bus is assigned before the manager starts, and the manager is started before any
        // badge opens.
        manager->eventBusScriptable = bus;
        gameManager.RegisterManager(*manager);
        manager->DoStart();
        page = &engine::AssetDatabase::Instantiate("gadgets/equipment_page", &root->GetTransform());
        RunFrames(1);
    }
    void TearDown() override {
        // Screens go down first, then the listeners are dropped from the bus, and the gadget
        // fixture goes last, in reverse of SetUp.
        FlowScreens::TearDown();
        bus->GetEventBus().Clear();
        GadgetsTest::TearDown();
    }

    RedDotUI& Badge(RedDotRegisterType type) {
        engine::SceneObject& made =
            engine::AssetDatabase::Instantiate("shell/red_dot", &root->GetTransform());
        auto* badge = made.GetComponent<RedDotUI>();
        // The channel must be set before OnOpen, because a badge fixes the one it follows at its
        // first opening.
        badge->register_ = type;
        badge->OnOpen();
        return *badge;
    }
    EquipmentSlotUI* Slot(const char* id) {
        for (EquipmentSlotUI* slot : page->GetComponentsInChildren<EquipmentSlotUI>(true))
            if (slot->CurrentEquipment() == Gadget(id)) return slot;
        return nullptr;
    }
    static std::string Text(const RedDotUI& badge) { return badge.textTM->GetText(); }

    events::EventBusScriptable* bus = nullptr;
    RedDotManager* manager = nullptr;
    engine::SceneObject* page = nullptr;
};

TEST_F(GadgetBadgesTest, NewGadgetsShowInRedOverUpgradesAndClearOnceLookedAt) {
    auto* menu = page->GetComponent<EquipmentCollectionMenu>();
    ASSERT_TRUE(menu);
    // Shoes with tokens for their next level, and gills without.
    Grant({{"gadget_shoes", 5}, {"gadget_gills", 1}});
    manager->RefreshNavbar();
    RedDotUI& home = Badge(RedDotRegisterType::Collection);
    RedDotUI& tab = Badge(RedDotRegisterType::Gadget);
    // Both granted gadgets are new, which makes 2 on the home badge and on the tab.
    EXPECT_EQ(Text(home), "2");
    EXPECT_EQ(home.Shown().Layer, static_cast<int32_t>(Layer::Collection));
    EXPECT_EQ(Text(tab), "2");
    // The shoes' upgrade is already held at this point, hidden under the red count.
    EXPECT_TRUE(tab.Holds(static_cast<int32_t>(Layer::UpgradeAvailable)));

    menu->OnOpen({});
    EquipmentSlotUI* shoes = Slot("gadget_shoes");
    ASSERT_TRUE(shoes);
    EXPECT_TRUE(shoes->IsNotificationShown());
    EXPECT_TRUE(Slot("gadget_gills")->IsNotificationShown());
    EXPECT_FALSE(Slot("gadget_wings")->IsNotificationShown());

    // Looking at the shoes takes them off the new count at once, on every badge.
    menu->OnClickSlot(shoes);
    EXPECT_FALSE(shoes->IsNotificationShown());
    // Only the gills are still new.
    EXPECT_EQ(Text(home), "1");
    menu->OnClickSlot(Slot("gadget_gills"));
    // The text stays "1" but its meaning changes: no gadget is new any more, and the 1 is now the
    // upgradable shoes. The layer and the colour are checked because the text alone could not tell
    // the two apart.
    EXPECT_EQ(Text(home), "1");
    EXPECT_EQ(home.Shown().Layer, static_cast<int32_t>(Layer::UpgradeAvailable));
    EXPECT_EQ(home.bgImage->GetColor(), RedDotManagerSetup::ToColor(manager->Green()));
}

}  // namespace
}  // namespace game
