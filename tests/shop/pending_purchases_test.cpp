#include <gtest/gtest.h>

#include "inventory/inventory_fixture.h"
#include "shop/iap_wrapper_manager.h"
#include "shop/pending_iap_handler.h"

namespace game {
namespace {

using pellwick::iap::IAPPurchaseData;
using pellwick::iap::IAPStatus;

/// The grant step of pending purchases over the real inventory, one record at a time.
class PendingGrant : public testing::TypedInventoryTest {
protected:
    static IAPPurchaseData Paid(const std::string& offerName) {
        IAPPurchaseData record;
        record.status = IAPStatus::Processed;
        record.funnelId = "funnel-" + offerName;
        record.productId = "com.quorvane.game.vip_pass";
        if (!offerName.empty()) record.Context[IAPWrapperManager::OFFER_NAME_KEY] = offerName;
        return record;
    }
};

TEST_F(PendingGrant, APaidVipPassStaysPendingUntilThePlayerHoldsThePass) {
    PendingIAPHandler handler(manager, nullptr);
    const IAPPurchaseData vip = Paid("vip_pass");

    // The pass cannot be given yet: nothing is granted, not even the grant's marker, and the
    // purchase is kept rather than collected for nothing.
    EXPECT_FALSE(handler.ProcessInventoryTransactionFromOffer(vip));
    EXPECT_FALSE(handler.MayCollect(vip));
    EXPECT_EQ(Held("vip_pass"), 0);
    EXPECT_EQ(Held("store_purchase." + vip.funnelId), 0);

    // A player who holds the pass already gets nothing more, and the purchase is collected.
    Grant({{"vip_pass", 1}});
    EXPECT_FALSE(handler.ProcessInventoryTransactionFromOffer(vip));
    EXPECT_TRUE(handler.MayCollect(vip));
    EXPECT_EQ(Held("vip_pass"), 1);
}

TEST_F(PendingGrant, ARecordWithoutAnOfferOrOfAnUnknownOneGrantsNothingAndIsCollected) {
    PendingIAPHandler handler(manager, nullptr);
    for (const char* offer : {"", "no_such_offer"}) {
        SCOPED_TRACE(offer);
        const IAPPurchaseData record = Paid(offer);
        EXPECT_FALSE(handler.ProcessInventoryTransactionFromOffer(record));
        EXPECT_TRUE(handler.MayCollect(record));
        EXPECT_EQ(Held("vip_pass"), 0);
    }
}

}  // namespace
}  // namespace game
