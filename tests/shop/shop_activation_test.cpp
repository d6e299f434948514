/*
 * These tests drive the shop manager over the shipped tables at the moments when its state must
 * not double up or be lost: a late opening, a store purchase left pending, and gold bought with
 * gems. The base fixture builds the manager and fills its fields through the engine's type
 * information, but leaves it unstarted, so a test decides when DoStart runs. The derived fixture
 * writes a purchase record, starts the store's service over it and only then hands the shop its
 * wrapper. Inventory amounts, callbacks and retry counts are what the tests read back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/scene/scene_object.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/inventory_fixture.h"
#include "shop/iap/iap_purchase_data.h"
#include "shop/iap/iap_service.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/pending_iap_handler.h"
#include "shop/shop_flow_fixture.h"
#include "shop/shop_manager.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

/// The shop manager over the shipped shop tables, locked behind an inventory item until the
/// player holds it, as a new player meets it before the shop opens.
class ShopActivation : public testing::ShopFlowTest {
protected:
    // The shop is built but not started, so a test can look at it both before and after its
    // condition is met.
    void SetUp() override {
        ShopFlowTest::SetUp();
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument());
        unlock = &engine::New<gamedata::UnlockCondition>();
        // The condition asks for one vip_pass in the inventory, so granting a single one is enough
        // to open the shop.
        unlock->conditionType = gamedata::ConditionType::UserInventory;
        unlock->resourceId = "vip_pass";
        unlock->value = 1;
        holder = &engine::SceneObject::Create("ShopManager");
        shop = &holder->AddComponent<ShopManager>();
        const engine::FieldInfo* field = engine::TypeOf<ShopManager>().FindField("_shopUnlock");
        // The field is found by its name, so a renamed field stops the set-up here instead of
        // writing through a null pointer.
        ASSERT_NE(field, nullptr);
        *static_cast<engine::Ref<gamedata::UnlockCondition>*>(field->In(shop)) = unlock;
    }
    void TearDown() override {
        // The shop goes first because its field still refers to the condition; the tables go after
        // both, and the base fixture last.
        if (holder) engine::Object::DestroyImmediate(holder);
        engine::Object::DestroyImmediate(unlock);
        data.reset();
        ShopFlowTest::TearDown();
    }

    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    gamedata::UnlockCondition* unlock = nullptr;
    engine::SceneObject* holder = nullptr;
    ShopManager* shop = nullptr;
};

TEST_F(ShopActivation, OpeningTheShopLaterListsEachItemAndCategoryOnce) {
    shop->DoStart();
    ASSERT_TRUE(shop->IsStarted());
    ASSERT_FALSE(shop->IsActivated());
    // A copy, so the comparison after the activation is made against the list as it stood before
    // it.
    const std::vector<std::string> categories = shop->ShopCategories();
    ASSERT_FALSE(categories.empty());
    size_t items = 0;
    for (const auto& [category, rows] : shop->ShopItemsByCategory()) items += rows.size();
    ASSERT_GT(items, 0u);

    // The player reaches the shop's condition and comes back to the main page: the shop
    // starts again, activated, over the same tables.
    Grant({{"vip_pass", 1}});
    int activations = 0;
    // Added after DoStart, the counter sees just the activations that the calls below cause.
    shop->onActivation.Add(engine::Forever, "count", [&] { ++activations; });
    shop->CheckForActivation(uiflow::Payload());
    ASSERT_TRUE(shop->IsActivated());
    EXPECT_EQ(activations, 1);

    EXPECT_EQ(shop->ShopCategories(), categories);
    // A set drops repeats, so equal sizes prove that no category is listed twice.
    EXPECT_EQ(std::set<std::string>(categories.begin(), categories.end()).size(),
              categories.size());
    size_t itemsAfter = 0;
    for (const auto& [category, rows] : shop->ShopItemsByCategory()) {
        std::set<std::string> ids;
        // The insertion reports false for an id already in the set, which catches an item listed
        // twice within its category.
        for (const auto& row : rows) EXPECT_TRUE(ids.insert(row.ITEM_ID).second) << row.ITEM_ID;
        itemsAfter += rows.size();
    }
    EXPECT_EQ(itemsAfter, items);
    EXPECT_EQ(shop->ShopItemsByCategory().size(), categories.size());

    // An activated shop is not started a third time.
    shop->CheckForActivation(uiflow::Payload());
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(shop->ShopCategories(), categories);
}

/// A purchase left pending in the player's data by an earlier game; the store's service starts
/// over that data, as at launch.
class PendingOffersAtHome : public ShopActivation {
protected:
    void Pend(pellwick::iap::IAPStatus status) {
        pellwick::iap::IAPPurchaseData record;
        record.status = status;
        record.funnelId = "funnel-gems";
        record.productId = "com.quorvane.game.gems_small";
        record.Context[IAPWrapperManager::OFFER_NAME_KEY] = "shop_gems_small";
        // The record has to be in the data cache before the service starts, since the service is
        // meant to meet it there.
        pellwick::iap::IAPPersistantData(dataCache).SetInProgress(record);
        pellwick::data::testing::InventoryTest::Start(engine::New<pellwick::iap::IAPService>());
        wrapper = &engine::New<IAPWrapperManager>();
        const engine::FieldInfo* field =
            engine::TypeOf<ShopManager>().FindField("_iapWrapperManager");
        ASSERT_NE(field, nullptr);
        *static_cast<engine::Ref<IAPWrapperManager>*>(field->In(shop)) = wrapper;
    }
    void TearDown() override {
        // The wrapper exists only once Pend has made it, and it goes before the condition and the
        // tables that the base teardown destroys.
        if (wrapper) engine::Object::DestroyImmediate(wrapper);
        ShopActivation::TearDown();
    }
    IAPWrapperManager* wrapper = nullptr;
};

TEST_F(PendingOffersAtHome, ARecordLeftStartedNeverHoldsTheHomePopups) {
    Pend(pellwick::iap::IAPStatus::Started);
    // Proves that the wrapper sees the record, so the refusals below come from its status and not
    // from an empty list.
    ASSERT_EQ(wrapper->GetInProgressIAPPurchases().size(), 1u);
    // Asked at each visit of the home page: it never answers that a run started.
    for (int visit = 0; visit < 4; ++visit) EXPECT_FALSE(shop->TryProcessPendingOffers()) << visit;
    EXPECT_EQ(shop->GetPendingIAPHandler().CurrentSessionRetries(), 0);
}

TEST_F(PendingOffersAtHome, APaidRecordStartsARunAndSaysSo) {
    Pend(pellwick::iap::IAPStatus::Processed);
    ASSERT_EQ(wrapper->GetInProgressIAPPurchases().size(), 1u);
    EXPECT_TRUE(shop->TryProcessPendingOffers());
    EXPECT_EQ(shop->GetPendingIAPHandler().CurrentSessionRetries(), 1);
    // Gives the run that was just started some frames to move on before the teardown takes its
    // objects away.
    RunFrames(10);
}

TEST_F(PendingOffersAtHome, BuyingAgainACollectedPurchaseIsNoSuccess) {
    Pend(pellwick::iap::IAPStatus::Collected);
    const engine::FieldInfo* field =
        engine::TypeOf<IAPWrapperManager>().FindField("_eventBusScriptable");
    ASSERT_NE(field, nullptr);
    *static_cast<engine::Ref<events::EventBusScriptable>*>(field->In(wrapper)) = bus;
    // The bus is set first, so that the wrapper already has it when it starts.
    wrapper->DoStart();
    const auto pending = wrapper->GetInProgressIAPPurchases();
    ASSERT_EQ(pending.size(), 1u);

    // A card still holding the collected record: the purchase fails rather than grant again.
    int granted = 0;
    int failed = 0;
    wrapper->MakeIAPTransaction(
        pending.front(), [&](const IAPSuccessEvent&) { ++granted; },
        [&](const IAPFailedEvent&) { ++failed; });
    // Stops at the first answer of either kind, or after 600 frames if none comes, in which case
    // the checks below fail.
    for (int frame = 0; frame < 600 && granted + failed == 0; ++frame) RunFrames(1);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(failed, 1);
}

TEST_F(ShopActivation, MissingGoldIsBoughtWithGemsAndANegativeAmountChangesNothing) {
    inventory->SetQuantity("currency_hardcurrency", 10);
    inventory->SetQuantity("currency_softcurrency", 150);
    int32_t confirmed = 0;
    shop->BuyMissingGold(-120, [&] { ++confirmed; });
    EXPECT_EQ(Held("currency_hardcurrency"), 10);
    EXPECT_EQ(Held("currency_softcurrency"), 150);
    EXPECT_EQ(confirmed, 0) << "the purchase waiting for the gold is not retried";
    // 24 gold costs 2 gems: the gems go from 10 to 8, the gold from 150 to 174, and the waiting
    // purchase is confirmed once.
    shop->BuyMissingGold(24, [&] { ++confirmed; });
    EXPECT_EQ(Held("currency_hardcurrency"), 8);
    EXPECT_EQ(Held("currency_softcurrency"), 174);
    EXPECT_EQ(confirmed, 1);
}

}  // namespace
}  // namespace game
