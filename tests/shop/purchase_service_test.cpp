/*
 * Drives real-money purchases from the first impression to the collect, against a local server and
 * real saves. An impression opens a record, the purchase controller sends it to the store, and the
 * answer comes back as a status on the resulting record. Started and processed records stay in the
 * in-progress list until they are collected, and that list is kept in the saves, so it survives a
 * rebuilt funnel. Answers arrive only while frames run, so the tests wait by running frames. A
 * request that is refused at once needs no frames.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/backend_fixture.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/base/project_root.h"
#include "platform/store.h"
#include "shop/iap/iap_analytics.h"
#include "shop/iap/iap_config.h"
#include "shop/iap/iap_purchase_controller.h"
#include "shop/iap/iap_store_controller.h"

namespace pellwick::iap {
namespace {

using Compliance = controllers::nativestore::compliance::PurchasingComplianceControllerAndroid;
constexpr const char* kGems = "com.quorvane.game.gems_small";

/// The purchase funnel over the store stand-in of a real local server, with the real pending
/// list in the player's data; `Restart` builds the funnel again over the same saves.
class PurchaseFunnel : public backend::testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The product list has to be in the server's content folder before Restart connects the
        // store, which waits there until it is initialized.
        std::filesystem::create_directories(options.contentDir / "store");
        std::filesystem::copy_file(
            engine::ProjectRoot() / "assets/remote/content/store/products.json",
            options.contentDir / "store" / "products.json");
        // The platform store is shared by the whole process, so it is reset here and again in
        // TearDown to keep one test's purchases out of the next.
        platform::Store::Reset();
        local = &engine::New<data::DataCacheLocal>();
        Await(local->AsyncInit());
        cache = &engine::New<data::DataCache>();
        // The cache works on the local saves alone, so what a restart finds again can only have
        // come from them.
        cache->UseServices(local, nullptr, nullptr);
        auto& proxy = engine::New<backend::connectivity::PingProxyService>();
        checker = &engine::New<backend::connectivity::OnlineCheckerService>();
        checker->UsePingProxy(&proxy);
        Await(checker->AsyncInit());
        config = &engine::New<IAPConfig>();
        config->products = {IAPProduct{kGems, IAPProduct::ProductType::Consumable, kGems, kGems}};
        converter = &engine::New<IAPDeviseConverter>();
        // The rates are fixed here because the dollar amounts the tests expect, such as 3.98 for a
        // product priced in EUR, depend on them.
        converter->rates = {{"USD", 1}, {"EUR", 0.5f}};
        Restart();
    }

    void TearDown() override {
        // The funnel goes first: its store was built with the checker and its data with the cache,
        // so both must still be there while it is taken down.
        Stop();
        checker->ResetService();
        platform::Store::Reset();
        local->Save();
        BackendTest::TearDown();
    }

    // Takes down the controller before the store it refers to. Clearing both pointers makes a
    // repeated call harmless, which matters because SetUp reaches this through Restart before
    // anything is built, and TearDown calls it after the last Restart.
    void Stop() {
        if (controller) {
            controller->Dispose();
            engine::Object::DestroyImmediate(controller);
            controller = nullptr;
        }
        if (store) engine::Object::DestroyImmediate(store);
        store = nullptr;
    }

    // Plays a new start of the game: saves, config, converter and checker stay, everything else is
    // built anew. The order follows the references: the store needs the events, the queries need
    // the store, and the controller needs them all. Pointers and listeners taken from the old
    // store or controller are dead afterwards.
    void Restart() {
        Stop();
        events = std::make_unique<IAPEvents>();
        data = std::make_unique<IAPPersistantData>(cache);
        store = &engine::New<IAPStoreController>(*config, *events, compliance, checker);
        queries = std::make_unique<IAPQueries>(*converter, *store);
        analytics = std::make_unique<IAPAnalytics>(*config, *data, nullptr);
        controller = &engine::New<IAPPurchaseController>(
            *analytics, compliance, compliance, *config, *events, *data, *queries, *store, nullptr);
        store->InitializePurchasing();
        // A failed ASSERT leaves only this function, not the test that called it, so a store that
        // never connects shows up here first and the test body still runs on.
        ASSERT_TRUE(RunUntilTrue([this] { return store->IsInitialized(); }));
    }

    // The condition is checked before the first frame, so one that already holds costs no frame.
    // The short sleep gives the server real time to answer, and the frame lets the engine act on
    // it. A timeout is no failure in itself: the caller has to check the result.
    bool RunUntilTrue(const std::function<bool()>& condition,
                      std::chrono::seconds within = std::chrono::seconds(20)) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (!condition() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1);
        }
        return condition();
    }

    // Opens the record of a purchase without buying anything; the tests hand it on to
    // PurchaseProduct, directly or through Buy.
    IAPPurchaseDataPtr Impression() {
        const IAPContext context{{"offer_id", "shop_gems_small"},
                                 {"offer_name", "shop_gems_small"}};
        return controller->InitiatePurchase(kGems, "not_enough_gems", "shop_gems_small", &context,
                                            "");
    }

    // Returns null when the purchase is not finished in time, so callers check for null before
    // reading the status. A null record is passed on as it is, to test how the controller answers
    // it.
    IAPPurchaseDataPtr Buy(IAPPurchaseDataPtr record) {
        const auto task = controller->PurchaseProduct(std::move(record));
        Await(task, 20);
        return task.IsCompleted() ? task.Result() : nullptr;
    }

    void ControlStore(const std::string& action) { server->ControlStore(action, kGems); }

    // The raw pointers are engine objects made with engine::New; of these the fixture itself
    // destroys only the store and the controller, in Stop.
    data::DataCacheLocal* local = nullptr;
    data::DataCache* cache = nullptr;
    backend::connectivity::OnlineCheckerService* checker = nullptr;
    IAPConfig* config = nullptr;
    IAPDeviseConverter* converter = nullptr;
    Compliance compliance;
    std::unique_ptr<IAPEvents> events;
    std::unique_ptr<IAPPersistantData> data;
    IAPStoreController* store = nullptr;
    std::unique_ptr<IAPQueries> queries;
    std::unique_ptr<IAPAnalytics> analytics;
    IAPPurchaseController* controller = nullptr;
};

TEST_F(PurchaseFunnel, APaidPurchaseIsSavedProcessedAndCountedOnceUntilItIsCollected) {
    const IAPPurchaseDataPtr record = Impression();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->currencyCode, "EUR");
    // The conversion to dollars is done at the impression, before any payment.
    EXPECT_NEAR(record->amountInUsd, 3.98f, 1e-4);
    const IAPPurchaseDataPtr bought = Buy(record);
    ASSERT_NE(bought, nullptr);
    ASSERT_EQ(bought->status, IAPStatus::Processed) << bought->errorMessage;
    EXPECT_FALSE(bought->storePayload.empty());
    // The money counts once the purchase is processed, not when it is collected; counting it again
    // after the restart would give 7.96.
    EXPECT_NEAR(data->TotalAmount(), 3.98f, 1e-4);
    // Killed before the collect: the next start finds it processed, and counts it no more.
    Restart();
    ASSERT_EQ(data->GetInProgress().size(), 1u);
    EXPECT_EQ(data->GetInProgress().front()->status, IAPStatus::Processed);
    const auto pending = controller->SafeProcessPendingPurchases();
    Await(pending);
    ASSERT_EQ(pending.Result().size(), 1u);
    // The record was loaded again from the saves, so the funnel id, not the pointer, shows that it
    // is the same purchase.
    EXPECT_EQ(pending.Result().front()->funnelId, bought->funnelId);
    EXPECT_NEAR(data->TotalAmount(), 3.98f, 1e-4);
    const IAPPurchaseDataPtr collected = pending.Result().front();
    controller->MarkPurchaseAsCollected(collected);
    EXPECT_EQ(collected->status, IAPStatus::Collected);
    // A collected record bought again is given back as it is, for the buyer to refuse.
    EXPECT_EQ(Buy(collected)->status, IAPStatus::Collected);
    // One more start proves that the removal reached the saves and not just the list in memory.
    Restart();
    EXPECT_TRUE(data->GetInProgress().empty());
}

// The store forgets a payment only once the game has collected the purchase, which it does once
// the grant is on the disk: until then each start has the store deliver it again.
TEST_F(PurchaseFunnel, TheStoreHearsAPurchaseDoneOnlyOnceItIsCollected) {
    const IAPPurchaseDataPtr bought = Buy(Impression());
    ASSERT_NE(bought, nullptr);
    ASSERT_EQ(bought->status, IAPStatus::Processed) << bought->errorMessage;
    int32_t delivered = 0;
    // Each Restart makes a new store without this listener, so it has to be added again after
    // every one.
    const auto countDeliveries = [&] {
        store->OnPurchaseSuccess.Add(engine::Forever, "count",
                                     [&](const platform::StoreProduct&) { ++delivered; });
    };
    Restart();
    countDeliveries();
    ASSERT_TRUE(RunUntilTrue([&] { return delivered == 1; })) << "paid, not yet collected";
    ASSERT_EQ(data->GetInProgress().size(), 1u);
    controller->MarkPurchaseAsCollected(data->GetInProgress().front());
    // The condition never holds, so this simply runs frames for a second, giving the store time to
    // hear of the collect before Restart takes the funnel down.
    RunUntilTrue([] { return false; }, std::chrono::seconds(1));
    Restart();
    // The counter still holds 1 from the first delivery.
    delivered = 0;
    countDeliveries();
    // That nothing arrives can only be shown by waiting, so a passing run spends the full two
    // seconds here; a delivery would end the wait early.
    RunUntilTrue([&] { return delivered > 0; }, std::chrono::seconds(2));
    EXPECT_EQ(delivered, 0) << "collected: the store was told it is done";
    EXPECT_TRUE(data->GetInProgress().empty());
}

TEST_F(PurchaseFunnel, BuyingTheWaitingPurchaseAgainFailsOnlyTheSecondRequest) {
    const IAPPurchaseDataPtr record = Impression();
    const auto first = controller->PurchaseProduct(record);
    // No frame runs between the two requests, so the first is sure to be still waiting when the
    // second comes.
    ASSERT_FALSE(first.IsCompleted());
    const auto second = controller->PurchaseProduct(record);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result()->status, IAPStatus::Failure);
    EXPECT_EQ(second.Result()->errorCode, IAPErrorCodes::ALREADY_IN_PROGRESS);
    // The refusal must not touch the saved record: the second result says Failure while the one
    // entry in the list is still Started.
    ASSERT_EQ(data->GetInProgress().size(), 1u);
    EXPECT_EQ(data->GetInProgress().front()->status, IAPStatus::Started);
    const std::string attempt = record->iapAttemptId;
    Await(first, 20);
    EXPECT_EQ(first.Result()->iapAttemptId, attempt);
    EXPECT_EQ(first.Result()->status, IAPStatus::Processed);
    EXPECT_EQ(first.Result()->funnelId, record->funnelId);
}

TEST_F(PurchaseFunnel, TheStoresRefusalsFailThePurchaseAndLeaveNothingPending) {
    const std::pair<const char*, int32_t> cases[] = {
        {"fail", IAPErrorCodes::NATIVE_PURCHASE_FAILED}, {"cancel", IAPErrorCodes::USER_CANCELLED}};
    for (const auto& [action, code] : cases) {
        ControlStore(action);
        const IAPPurchaseDataPtr failed = Buy(Impression());
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->status, IAPStatus::Failure) << action;
        EXPECT_EQ(failed->errorCode, code) << action;
        // With position 0, rfind can match only at the very start, so this checks that the message
        // begins with a bracket.
        EXPECT_EQ(failed->errorMessage.rfind("[", 0), 0u) << failed->errorMessage;
        // Checked inside the loop, so that the cancel case also starts from an empty list.
        EXPECT_TRUE(data->GetInProgress().empty()) << action;
    }
    EXPECT_FLOAT_EQ(data->TotalAmount(), 0);
    // Without a record the request is the caller's fault.
    const IAPPurchaseDataPtr none = Buy(nullptr);
    EXPECT_EQ(none->errorCode, IAPErrorCodes::IMPLEMENTATION_ERROR);
    EXPECT_EQ(none->productId, "unknown");
}

}  // namespace
}  // namespace pellwick::iap
