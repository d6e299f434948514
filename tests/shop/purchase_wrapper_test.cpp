#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "backend/connectivity/online_checker_service.h"
#include "backend/connectivity/ping_proxy_service.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/base/project_root.h"
#include "inventory/inventory_fixture.h"
#include "inventory/resources/resource_kinds.h"
#include "platform/store.h"
#include "shop/iap/iap_components.h"
#include "shop/iap/iap_purchase_data.h"
#include "shop/iap/iap_service.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/prices/purchase_price.h"

namespace game {
namespace {

using pellwick::iap::IAPErrorCodes;
using pellwick::iap::IAPPurchaseDataPtr;

constexpr const char* kSmall = "com.quorvane.game.gems_small";
constexpr const char* kBig = "com.quorvane.game.gems_big";

/// What one tap on a gem pack saw of its own purchase.
struct Tap {
    IAPPurchaseDataPtr record;
    int succeeded = 0;
    int failed = 0;
    int32_t errorCode = 0;
};

/// The purchase wrapper over the purchase service, the store stand-in of the local server and
/// the real inventory, as the gem popup buys through it.
class LivePurchases : public testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        std::filesystem::create_directories(options.contentDir / "store");
        std::filesystem::copy_file(
            engine::ProjectRoot() / "assets/remote/content/store/products.json",
            options.contentDir / "store" / "products.json");
        platform::Store::Reset();
        using pellwick::data::testing::InventoryTest;
        InventoryTest::Start(engine::New<pellwick::backend::connectivity::PingProxyService>());
        InventoryTest::Start(engine::New<pellwick::backend::connectivity::OnlineCheckerService>());
        service = &InventoryTest::Start(engine::New<pellwick::iap::IAPService>());
        ASSERT_TRUE(RunUntil([this] {
            return service->IsProductAvailable(kSmall) && service->IsProductAvailable(kBig);
        })) << "the store never offered the gem packs";
        wrapper = &engine::New<IAPWrapperManager>();
        const engine::FieldInfo* field =
            engine::TypeOf<IAPWrapperManager>().FindField("_eventBusScriptable");
        ASSERT_NE(field, nullptr);
        *static_cast<engine::Ref<events::EventBusScriptable>*>(field->In(wrapper)) = bus;
        wrapper->DoStart();
    }
    void TearDown() override {
        if (wrapper) {
            wrapper->DoDestroy();
            engine::Object::DestroyImmediate(wrapper);
        }
        platform::Store::Reset();
        TypedInventoryTest::TearDown();
    }

    bool RunUntil(const std::function<bool()>& condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1);
        }
        return condition();
    }

    /// A tap on a pack: its funnel opens, then the purchase starts; a success grants the gems
    /// with the store-purchase marker, as the gem popup does.
    void Buy(Tap& tap, const char* offerId, const char* bundleId) {
        const IapPurchasePrice price(bundleId);
        tap.record = wrapper->SendIAPImpression(offerId, &price, "not_enough_gems");
        ASSERT_NE(tap.record, nullptr) << offerId;
        wrapper->MakeIAPTransaction(
            tap.record,
            [this, &tap](const IAPSuccessEvent& event) {
                ++tap.succeeded;
                InventoryAnalyticsParams params;
                params.funnelId = event.funnelId;
                std::vector<ResourcePtr> gems{
                    InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", 80),
                    std::make_shared<StorePurchaseMarkerResource>(1)};
                manager->AddResourcesToInventory(gems, {}, params);
            },
            [&tap](const IAPFailedEvent& event) {
                ++tap.failed;
                tap.errorCode = event.errorCode;
            });
    }

    pellwick::iap::IAPService* service = nullptr;
    IAPWrapperManager* wrapper = nullptr;
};

/// The second tap: on the same pack, whose purchase the store still waits for, or on another.
struct SecondTap {
    const char* offerId;
    const char* bundleId;
};
void PrintTo(const SecondTap& tap, std::ostream* out) { *out << tap.offerId; }

class SecondTapWhileAPurchaseRuns : public LivePurchases,
                                    public ::testing::WithParamInterface<SecondTap> {};

TEST_P(SecondTapWhileAPurchaseRuns, FailsAloneAndTheFirstIsGrantedAndCollectedOnce) {
    const int32_t gemsBefore = Held("currency_hardcurrency");
    Tap first;
    Buy(first, "shop_gems_small", kSmall);
    ASSERT_EQ(first.succeeded + first.failed, 0) << "the store answered at once";

    Tap second;
    Buy(second, GetParam().offerId, GetParam().bundleId);
    ASSERT_TRUE(RunUntil([&] { return second.failed + first.succeeded > 0; }));
    EXPECT_EQ(first.succeeded, 0) << "the second tap failed only after the first ended";
    EXPECT_EQ(second.failed, 1);
    EXPECT_EQ(second.errorCode, IAPErrorCodes::ALREADY_IN_PROGRESS);

    ASSERT_TRUE(RunUntil([&] { return first.succeeded + first.failed > 0; }))
        << "the first purchase was never answered";
    RunFrames(5);
    EXPECT_EQ(first.succeeded, 1);
    EXPECT_EQ(first.failed, 0);
    EXPECT_EQ(second.succeeded, 0);
    EXPECT_EQ(second.failed, 1);
    EXPECT_EQ(Held("currency_hardcurrency"), gemsBefore + 80);
    // Collected once, after its own grant: nothing is left for the next start to grant.
    EXPECT_EQ(wrapper->TotalIapPurchasedCount(), 1);
    EXPECT_EQ(Held(IAPWrapperManager::GrantedPurchaseId(first.record->funnelId)), 1);
    EXPECT_TRUE(wrapper->GetInProgressIAPPurchases().empty());
}

// A restart of the game resets the services and starts them again: the store connection stays,
// and a purchase made after it still reaches the store and is granted.
TEST_F(LivePurchases, APurchaseAfterTheServicesStartAgainIsGrantedOnce) {
    service->ResetService();
    auto again = service->AsyncInit();
    Await(again, 30);
    ASSERT_TRUE(again.IsCompleted());
    ASSERT_TRUE(service->IsProductAvailable(kSmall));

    const int32_t gemsBefore = Held("currency_hardcurrency");
    Tap tap;
    Buy(tap, "shop_gems_small", kSmall);
    ASSERT_TRUE(RunUntil([&] { return tap.succeeded + tap.failed > 0; }))
        << "the purchase was never answered";
    RunFrames(5);
    EXPECT_EQ(tap.succeeded, 1);
    EXPECT_EQ(tap.failed, 0) << "error " << tap.errorCode;
    EXPECT_EQ(Held("currency_hardcurrency"), gemsBefore + 80);
    EXPECT_TRUE(wrapper->GetInProgressIAPPurchases().empty());
}

std::vector<pellwick::iap::IAPManagerDebug*> LivePurchaseTools() {
    std::vector<pellwick::iap::IAPManagerDebug*> found;
    for (engine::Object* object : engine::ObjectTable::All()) {
        auto* tools = dynamic_cast<pellwick::iap::IAPManagerDebug*>(object);
        if (tools && object->IsAlive()) found.push_back(tools);
    }
    return found;
}

// With the in-game editor on, the service brings the purchase tools, which work on its own
// lifetime amount; a reset takes them away, and without the editor there are none.
TEST_F(LivePurchases, ThePurchaseToolsComeWithTheEditorAndGoWithAReset) {
    using pellwick::ingame::editor::InGameEditor;
    if (!InGameEditor::IsCompiledIn()) GTEST_SKIP() << "a build without the developer tools";
    EXPECT_TRUE(LivePurchaseTools().empty()) << "tools without the editor";

    InGameEditor::SetEnabledForRun(true);
    struct EditorOff {
        ~EditorOff() { InGameEditor::SetEnabledForRun(false); }
    } editorOff;
    service->ResetService();
    auto again = service->AsyncInit();
    Await(again, 30);
    ASSERT_TRUE(again.IsCompleted());
    RunFrames(3);
    const auto tools = LivePurchaseTools();
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools.front()->GetSceneObject().Name(), "IAPManagerDebug");
    tools.front()->SetTotalIapAmount(12);
    EXPECT_FLOAT_EQ(service->GetIapLtv(), 12);
    tools.front()->amountToAdd = 3;
    tools.front()->AddTotalIAPAmount();
    EXPECT_FLOAT_EQ(service->GetIapLtv(), 15);

    service->ResetService();
    RunFrames(2);
    EXPECT_TRUE(LivePurchaseTools().empty()) << "the tools outlived the reset";
}

INSTANTIATE_TEST_SUITE_P(Taps, SecondTapWhileAPurchaseRuns,
                         ::testing::Values(SecondTap{"shop_gems_small", kSmall},
                                           SecondTap{"shop_gems_big", kBig}),
                         [](const auto& info) { return std::string(info.param.offerId); });

}  // namespace
}  // namespace game
