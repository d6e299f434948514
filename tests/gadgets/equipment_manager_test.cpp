/*
 * Drives the gadget manager through the inventory: granted tokens unlock gadgets, the first
 * unlocked one goes in use, and the choice outlives a restart through the saved data. Around that
 * path it checks the lookups by id, rarity and pool, the unlock conditions that ask about the
 * gadget in use, and the upgrade button. The tests share the fixture's inventory, catalogue and
 * managers, and a journal records the events raised after Listen() is called, so the place of that
 * call decides what a test sees. RestartGame() can replace objects, so gadgets are mostly looked
 * up again by id after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gadgets/gadget_pool_manager.h"
#include "gadgets/gadgets_fixture.h"
#include "gadgets/screens/equipment_upgrade_button_ui.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/tables/misc_tables.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;
using testing::EventJournal;

class EquipmentManagerTest : public testing::GadgetsTest {};

TEST_F(EquipmentManagerTest, TheFirstTokensOfANewSaveUnlockThatGadgetAndPutItInUse) {
    EventJournal& journal = Listen();
    EXPECT_EQ(gadgets->CurrentInUseItemId(), -1);
    EXPECT_EQ(gadgets->CurrentEquipment(), nullptr);
    // One reward with the tokens of two locked gadgets: both unlock, in reward order.
    Grant({{"gadget_gills", 3}, {"gadget_wings", 2}});
    // The wings get no pick line: a gadget goes in use by itself only while none is, and the gills
    // took that place a step earlier.
    EXPECT_EQ(journal.lines,
              (Lines{"unlock gadget_gills", "available gadget_gills", "pick gadget_gills",
                     "unlock gadget_wings", "available gadget_wings"}));
    const auto gills = Gadget("gadget_gills");
    EXPECT_EQ(gadgets->CurrentEquipment(), gills);
    EXPECT_EQ(Held("gadget_gills"), 3);
    EXPECT_EQ(Held("equipment_level_gadget_gills"), gills->StartingLevel());
    EXPECT_EQ(Held("equipment_level_gadget_wings"), 3);  // a rare gadget starts at level 3
    EXPECT_EQ(gadgets->TotalOwnedEquipment(), 2);

    RestartGame();
    EXPECT_EQ(gadgets->CurrentEquipment(), Gadget("gadget_gills"));
    // The saved value is the gadget's number, not its string id.
    EXPECT_EQ(dataCache->GetInt("CURRENT_IN_USE_ITEM_ID", -1), gills->UniqueId());
}

TEST_F(EquipmentManagerTest, PickingRaisesThePickOnlyForAnotherGadget) {
    Grant({{"gadget_gills", 1}, {"gadget_rocket", 1}});
    // Listening starts after the grant, so its unlock and pick lines stay out of the journal.
    EventJournal& journal = Listen();
    // The gills are already in use and the second id names no gadget; both calls answer false and
    // leave no line in the journal.
    EXPECT_FALSE(gadgets->PickEquipment("gadget_gills"));
    EXPECT_FALSE(gadgets->PickEquipment("gadget_nowhere"));
    EXPECT_TRUE(gadgets->PickEquipment("gadget_rocket"));
    gadgets->UnEquip();
    EXPECT_EQ(journal.lines, (Lines{"pick gadget_rocket", "pick none"}));
    EXPECT_EQ(gadgets->CurrentInUseItemId(), -1);
    // A start with no gadget in use takes the first owned one, quietly.
    RestartGame();
    // The gills were granted first, yet the rocket is taken, so the order of granting does not
    // decide which owned gadget comes first.
    EXPECT_EQ(gadgets->CurrentEquipment(), Gadget("gadget_rocket"));
}

TEST_F(EquipmentManagerTest, TokensForAnOwnedGadgetRaiseNothingNew) {
    // The first grant does the unlocking before the journal listens, so what is checked below
    // comes from the second grant alone.
    Grant({{"gadget_battery", 50}});
    EventJournal& journal = Listen();
    Grant({{"gadget_battery", 5}});
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(Held("gadget_battery"), 55);
}

TEST_F(EquipmentManagerTest, ASavedIdBeyondTheCountIsKeptWhenAGadgetHasIt) {
    // Builds a gadget in which only the number and the name vary; the other arguments are fillers
    // for this test.
    auto make = [&](int32_t id, const char* name) {
        return std::make_shared<Equipment>(id, name, &RarityAsset("Common"), "ground", "", "", "",
                                           "gadgets", false, "", "");
    };
    GadgetCatalogue gapped;
    gapped.SetEquipments({make(1, "gadget_a"), make(20, "gadget_b")});
    gadgets->SetCatalogue(gapped);
    // The catalogue has two gadgets, so 20 lies beyond the count, but a gadget carries that number
    // and it is kept. No gadget carries 30, and the number in use then becomes 0, not the -1 that
    // stands for nothing picked.
    gadgets->SetCurrentInUse(20);
    EXPECT_EQ(gadgets->CurrentEquipment()->UniqueStringId(), "gadget_b");
    gadgets->SetCurrentInUse(30);
    EXPECT_EQ(gadgets->CurrentInUseItemId(), 0);
    EXPECT_EQ(gadgets->CurrentEquipment(), nullptr);
}

TEST_F(EquipmentManagerTest, TheFavouriteFallsBackToTheGadgetNumberedOne) {
    EXPECT_EQ(gadgets->FavoriteItemId(), "gadget_wings");
    gadgets->SetFavoriteItemId("gadget_rocket");
    RestartGame();
    EXPECT_EQ(gadgets->FavoriteItemId(), "gadget_rocket");
    // The default is an id, and it must resolve to a gadget of the catalogue.
    EXPECT_TRUE(Gadget(gadgets->GetDefaultProfileEquipment()));
}

TEST_F(EquipmentManagerTest, RaritiesAreFoundByNameAndByComparison) {
    // The lookup ignores case. An unknown name throws, so callers get no null to test for.
    EXPECT_EQ(gadgets->GetEquipmentRaritiesFromString("RaRe"), &RarityAsset("Rare"));
    EXPECT_THROW(gadgets->GetEquipmentRaritiesFromString("mythic"),
                 gamedata::UnknownImportedValueException);
    const auto atLeastRare = gadgets->GetEquipmentRaritiesFromOperation(
        gamedata::ComparisonOperation::SuperiorOrEqual, "rare");
    // The result includes the rarity compared with and runs upwards from it.
    EXPECT_EQ(atLeastRare,
              (std::vector<EquipmentRaritySpecs*>{&RarityAsset("Rare"), &RarityAsset("Epic"),
                                                  &RarityAsset("Legendary")}));
    const auto epics = gadgets->GetEquipmentsWithRarity(gamedata::ComparisonOperation::Equal,
                                                        &RarityAsset("Epic"));
    ASSERT_EQ(epics.size(), 2u);
    EXPECT_EQ(epics[0]->UniqueStringId(), "gadget_rocket");
}

TEST_F(EquipmentManagerTest, GadgetsWithoutALeagueSortAsEqualsAndKeepTheirOrder) {
    auto all = gadgets->GetAll();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(EquipmentManager::CompareByRarityAndLeague(*all[0], *all[1]), 0);
    EXPECT_EQ(EquipmentManager::CompareByRarityAndLeague(*all[1], *all[0]), 0);
    const auto before = all;
    EquipmentManager::SortByRarityAndLeague(all);
    // As the gadgets compare equal, this holds only while the sort is stable; an unstable sort
    // could shuffle them.
    EXPECT_EQ(all, before);
    EquipmentManager::SortByRarity(all);
    // The starting level rises with the rarity, so it serves here as a measure of the rarity
    // order.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1]->StartingLevel(), all[i]->StartingLevel());
}

TEST_F(EquipmentManagerTest, UpgradeablesAndBuyablesWeighTokensAndGold) {
    // Two tokens are exactly what a common gadget needs to go from level 1 to 2.
    Grant({{"gadget_battery", 2}});
    const auto battery = Gadget("gadget_battery");
    EXPECT_TRUE(gadgets->IsUpgradable(*battery));
    const int32_t gold = CurrencyAsset("Gold").CurrentValue();
    // One coin short must fail and the exact cost must pass, which pins the comparison as "at
    // least".
    inventory->SetQuantity("currency_softcurrency", battery->GetCost() - 1);
    EXPECT_FALSE(gadgets->IsBuyableAndUpgradable(*battery));
    inventory->SetQuantity("currency_softcurrency", battery->GetCost());
    EXPECT_TRUE(gadgets->IsBuyableAndUpgradable(*battery));
    inventory->SetQuantity("currency_softcurrency", gold);
}

TEST_F(EquipmentManagerTest, APoolIdIsANamedPoolOrOneGadget) {
    const auto& named = balancing->pools->GadgetPools();
    ASSERT_FALSE(named.empty());
    EXPECT_TRUE(GadgetPoolManager::IsGadgetPool(named.begin()->first));
    EXPECT_EQ(GadgetPoolManager::GetGadgetPool(named.begin()->first), named.begin()->second);
    EXPECT_FALSE(GadgetPoolManager::IsGadgetPool("gadget_gills"));
    EXPECT_EQ(GadgetPoolManager::GetGadgetPool("gadget_gills")->Gadgets(),
              (std::vector<std::shared_ptr<Equipment>>{Gadget("gadget_gills")}));
    // An id that is neither a pool nor a gadget gives an empty pool, not null, so the result can
    // be used directly.
    EXPECT_TRUE(GadgetPoolManager::GetGadgetPool("nothing")->Gadgets().empty());
}

TEST_F(EquipmentManagerTest, ANumberedTokenIdNamesItsGadgetAndATokenYieldsItsGadgetAsRarityItem) {
    // The wings are gadget number 1 and the shoes number 8 in the authored definitions.
    const auto wings = InventoryResourceFactory::ResourceFromResourceId("Gadget_1", 2);
    ASSERT_NE(wings, nullptr);
    EXPECT_EQ(wings->ResourceId(), "gadget_wings");
    EXPECT_EQ(InventoryResourceFactory::ResourceFromResourceId("gadget_8", 1)->ResourceId(),
              "gadget_shoes");
    try {
        InventoryResourceFactory::ResourceFromResourceId("gadget_99", 1);
        ADD_FAILURE() << "a number without a gadget is refused";
    } catch (const std::invalid_argument& error) {
        // An unknown number throws, while an unknown name such as "gadget_nothing" below still
        // gives a resource.
        EXPECT_STREQ(error.what(), "Missing equipment for item id 99");
    }

    const IRarityItem* item = nullptr;
    EXPECT_TRUE(InventoryResourceFactory::TryGetRarityItemFromInventoryResource(wings, item));
    EXPECT_EQ(item, Gadget("gadget_wings").get());
    const auto unknown = InventoryResourceFactory::ResourceFromResourceId("gadget_nothing", 1);
    EXPECT_TRUE(InventoryResourceFactory::TryGetRarityItemFromInventoryResource(unknown, item));
    // The pointer held the wings from the call before, so null shows that it was overwritten. A
    // true answer alone does not promise an item.
    EXPECT_EQ(item, nullptr) << "found, with no gadget behind it";
}

TEST_F(EquipmentManagerTest, UnlockConditionsAskTheGadgetInUseTheLobbysPickAndItsTokens) {
    using gamedata::ConditionType;
    auto& condition = engine::New<gamedata::UnlockCondition>();
    condition.equipmentId = "gadget_wings";
    // Reuses one condition for the wings and changes its type before asking again.
    const auto holds = [&condition](ConditionType type) {
        condition.conditionType = type;
        return condition.GetIsUnlocked();
    };
    EXPECT_FALSE(holds(ConditionType::GadgetEquipped));
    EXPECT_FALSE(holds(ConditionType::GadgetUpgradable));
    // The gills come first and go in use; the wings are owned beside them.
    Grant({{"gadget_gills", 1}, {"gadget_wings", 1}});
    EXPECT_FALSE(holds(ConditionType::GadgetEquipped));
    gadgets->PickEquipment(Gadget("gadget_wings"));
    EXPECT_TRUE(holds(ConditionType::GadgetEquipped));
    // Being in use and being selected are separate: the pick above sets the first, and the second
    // reads selectedEquipment.
    EXPECT_FALSE(holds(ConditionType::GadgetSelected));
    gadgets->selectedEquipment = Gadget("gadget_wings");
    EXPECT_TRUE(holds(ConditionType::GadgetSelected));
    gadgets->selectedEquipment = Gadget("gadget_gills");
    EXPECT_FALSE(holds(ConditionType::GadgetSelected));

    // If the step needed one token, the grant above would already satisfy it and the next check
    // would mean nothing.
    ASSERT_GT(Gadget("gadget_wings")->NextTokenMilestone(), 1);
    EXPECT_FALSE(holds(ConditionType::GadgetUpgradable)) << "one token is not enough";
    // The wings now hold one token more than the step asks for.
    Grant({{"gadget_wings", Gadget("gadget_wings")->NextTokenMilestone()}});
    EXPECT_TRUE(holds(ConditionType::GadgetUpgradable));
    engine::Object::DestroyImmediate(&condition);
}

// The upgrade button over the game's screens, as the gadget's detail popup holds it.
class UpgradeButtonTest : public EquipmentManagerTest {
protected:
    // The flow statics are cleared before the base setup so that nothing from an earlier test is
    // left in them. A failed assertion returns early and leaves _uiRoot null, which TearDown()
    // allows for.
    void SetUp() override {
        uiflow::UIFlowManager::ResetStatics();
        EquipmentManagerTest::SetUp();
        const auto flow = uiflow::testing::StartGameFlowAssets();
        ASSERT_TRUE(flow);
        uiflow::UIFlowPool* pool = flow.pool;
        _uiRoot = &engine::SceneObject::Create("UI");
        pool->SetUiFlowParent(&_uiRoot->GetTransform());
    }
    void TearDown() override {
        // The screens' root goes first, while the flow manager and the game managers still exist.
        if (_uiRoot) engine::Object::DestroyImmediate(_uiRoot.Get());
        uiflow::UIFlowManager::ResetStatics();
        EquipmentManagerTest::TearDown();
    }

private:
    engine::Ref<engine::SceneObject> _uiRoot;
};

// A cost curve below 0 would pay the player for an upgrade. The game's start refuses such a
// document; should one reach the button all the same (this fixture loads it unchecked), the
// upgrade is refused with its error, and the gold, the cards and the level stay.
TEST_F(UpgradeButtonTest, AnUpgradePricedBelowZeroIsRefusedAndChangesNothing) {
    // The common rarity's first step, from level 1 to 2.
    LoadBalancing(
        deterministic::testing::RemoteSettingsDocument("game_curves.GAME_CURVES.58",
                                                       R"({"CURVE_ID":"gadget_level_cost_common",
                                                                     "POINT_INDEX":0,"X_AXIS":2,
                                                                     "Y_AXIS":-20})"));
    Grant({{"gadget_shoes", 5}});
    const auto shoes = Gadget("gadget_shoes");
    ASSERT_TRUE(shoes);
    ASSERT_EQ(shoes->ItemLevel(), 1);
    // Confirms that the edited curve reached the gadget; with an ordinary price the refusal below
    // would not be tested.
    ASSERT_EQ(shoes->GetCost(), -20);
    // Both amounts are read after the grant and before the purchase, so a change can only come
    // from the purchase.
    const int32_t gold = Held("currency_softcurrency");
    const int32_t cards = shoes->CurrentTokenCount();
    // The capture must exist before the purchase, or the logged error is missed.
    gamedata::testing::LoggedErrors errors;
    EquipmentUpgradeButtonUI::ConfirmPurchase(shoes);
    // Spending -20 would have raised the gold by 20.
    EXPECT_EQ(Held("currency_softcurrency"), gold);
    EXPECT_EQ(shoes->CurrentTokenCount(), cards);
    EXPECT_EQ(shoes->ItemLevel(), 1);
    EXPECT_TRUE(errors.Contains("Refused to spend -20 for an upgrade of gadget_shoes"));
}

}  // namespace
}  // namespace game
