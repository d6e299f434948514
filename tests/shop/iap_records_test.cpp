/*
 * Checks the bookkeeping behind store purchases: comparing records, the list of pending ones,
 * conversion to dollars and the parameters reported to analytics. Record builds the purchases that
 * the tests compare, store and report. IAPPersistantData replaces and removes pending records by
 * funnel id but finds them by product and payload, and IAPAnalytics turns a record and the product
 * config into a parameter set. A dollar amount of -1 stands for unknown, both as the converter's
 * output on failure and in a record.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "analytics/analytics_service.h"
#include "engine/object/object.h"
#include "shop/iap/iap_analytics.h"
#include "shop/iap/iap_config.h"
#include "shop/iap/iap_purchase_data.h"
#include "support/engine_test.h"

namespace pellwick::iap {
namespace {

IAPPurchaseData Record(std::string product, std::string funnel, IAPContext context = {}) {
    IAPPurchaseData record;
    record.productId = std::move(product);
    record.funnelId = std::move(funnel);
    record.Context = std::move(context);
    return record;
}

TEST(IAPPurchaseData, TheSamePurchaseHasTheSameProductAndContextWhateverTheFunnel) {
    const IAPPurchaseData a = Record("gems", "f1", {{"offer_id", "x"}, {"language", "en"}});
    const struct {
        IAPPurchaseData other;
        bool same;
    } cases[] = {
        {Record("gems", "f2", {{"language", "en"}, {"offer_id", "x"}}), true},
        {Record("gems", "f1", {{"offer_id", "x"}}), false},
        {Record("gems", "f1", {{"offer_id", "y"}, {"language", "en"}}), false},
        {Record("gold", "f1", {{"offer_id", "x"}, {"language", "en"}}), false},
    };
    // The context compares by content, not by order: the first row lists the same pairs the other
    // way round. A missing pair or a changed value makes it another purchase.
    for (const auto& c : cases) EXPECT_EQ(a.IsSame(&c.other), c.same) << c.other.ToString();
    EXPECT_FALSE(a.IsSame(nullptr));
    IAPPurchaseData paid = a;
    EXPECT_FALSE(paid.IsPaid());
    paid.storePayload = "receipt";
    EXPECT_TRUE(paid.IsPaid());
}

TEST(IAPPersistantData, ThePendingListHoldsCopiesAndFindsTheLatestUnpaidOrSamePayload) {
    IAPPersistantData data(nullptr);
    IAPPurchaseData first = Record("gems", "f1");
    data.SetInProgress(first);
    first.status = IAPStatus::Started;  // the caller's record is not the pending one
    EXPECT_EQ(data.GetInProgress().front()->status, IAPStatus::Created);
    IAPPurchaseData paid = Record("gems", "f2");
    paid.storePayload = "r2";
    data.SetInProgress(paid);
    data.SetInProgress(Record("gold", "f3"));
    EXPECT_EQ(data.GetInProgressByPurchasedProduct("gems", "r2")->funnelId, "f2");
    // No record carries this payload, so the lookup falls back to an unpaid one of the product:
    // f1, as f2 already holds r2.
    EXPECT_EQ(data.GetInProgressByPurchasedProduct("gems", "other")->funnelId, "f1");
    EXPECT_EQ(data.GetInProgressByPurchasedProduct("coins", ""), nullptr);
    data.SetInProgress(Record("gems", "f1"));  // replaces its funnel's record, appended last
    ASSERT_EQ(data.GetInProgress().size(), 3u);
    EXPECT_EQ(data.GetInProgress().back()->funnelId, "f1");
    // The list now runs f2, f3, f1. With f2 gone nothing carries r2, so the lookup that gave f2
    // above falls back to the unpaid f1.
    data.RemoveInProgress("f2");
    EXPECT_EQ(data.GetInProgressByPurchasedProduct("gems", "r2")->funnelId, "f1");
    EXPECT_FLOAT_EQ(data.IncreaseIapLtv(5), 5);
    EXPECT_FLOAT_EQ(data.IncreaseIapLtv(10), 15);
    data.DeleteData();
    EXPECT_TRUE(data.GetInProgress().empty());
    EXPECT_FLOAT_EQ(data.TotalAmount(), 0);
}

class IAPConverter : public engine::testing::EngineTest {};

TEST_F(IAPConverter, ConvertsByTheFirstRateOfTheExactCodeAndRebasesOnTheDollar) {
    auto& converter = engine::New<IAPDeviseConverter>();
    converter.rates = {{"EUR", 0.9f}, {"USD", 1.25f}, {"GBP", 0.8f}, {"EUR", 2.0f}};
    float usd = 0;
    // 4.99 / 0.9 = 5.544 by the first EUR row; the second would give 2.495. The USD row takes no
    // part.
    EXPECT_TRUE(converter.TryGetValueInUsd(4.99f, "EUR", usd));
    EXPECT_NEAR(usd, 5.5444f, 1e-3);
    EXPECT_FALSE(converter.TryGetValueInUsd(4.99f, "eur", usd));
    // A failed lookup overwrites the output with -1, so the earlier amount doesn't survive.
    EXPECT_EQ(usd, -1);
    converter.rates.pop_back();
    // Every rate is divided by the USD rate as it was before the call: 0.9 / 1.25 = 0.72 and 0.8 /
    // 1.25 = 0.64. GBP comes after USD, so reading the divisor anew once USD had become 1 would
    // leave GBP at 0.8.
    converter.ChangeBaseCurrencyToUsd();
    EXPECT_NEAR(converter.rates[0].rate, 0.72f, 1e-6);
    EXPECT_NEAR(converter.rates[1].rate, 1.0f, 1e-6);
    EXPECT_NEAR(converter.rates[2].rate, 0.64f, 1e-6);
    engine::Object::DestroyImmediate(&converter);
}

class IAPFunnelParameters : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        config = &engine::New<IAPConfig>();
        config->products = {IAPProduct{"gems", IAPProduct::ProductType::Consumable, "", ""}};
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(config);
        EngineTest::TearDown();
    }
    analytics::AnalyticsParameters Parameters(const IAPPurchaseData& record) {
        IAPPersistantData data(nullptr);
        IAPAnalytics analytics(*config, data, nullptr);
        auto set = analytics.GetAdditionalParameters(record);
        // The set belongs to a shared pool, so it is copied before it goes back; after ReturnOne
        // it may be reused.
        analytics::AnalyticsParameters copy = *set;
        analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(set));
        return copy;
    }
    IAPConfig* config = nullptr;
};

TEST_F(IAPFunnelParameters, PricesAndErrorsAreReportedOnlyWhenKnown) {
    IAPPurchaseData bare =
        Record("unknown_product", "f1", {{"offer_id", "o"}, {"product_id", "spoof"}});
    bare.amountInUsd = -1;
    const auto none = Parameters(bare);
    EXPECT_EQ(std::get<std::string>(none.at("product_type")), "");
    EXPECT_EQ(std::get<int32_t>(none.at("quantity")), 1);
    for (const char* absent : {"currency_code", "unit_price", "iap_revenue", "iap_total",
                               "usd_total", "iap_transaction_id", "error_code"})
        EXPECT_FALSE(none.contains(absent)) << absent;
    // A context key never overwrites the record's own parameter.
    EXPECT_EQ(std::get<std::string>(none.at("product_id")), "unknown_product");
    EXPECT_EQ(std::get<std::string>(none.at("offer_id")), "o");

    IAPPurchaseData paid = Record("gems", "f2");
    paid.currencyCode = "EUR";
    paid.localizedPrice = 2.5;
    paid.amountInUsd = 5;
    paid.transactionId = "t";
    paid.errorCode = IAPErrorCodes::USER_CANCELLED;
    paid.isRecoveredPurchase = true;
    const auto all = Parameters(paid);
    EXPECT_EQ(std::get<std::string>(all.at("product_type")), "Consumable");
    // Prices are reported in hundredths: 2.5 * 100 = 250. Unit price and totals agree because a
    // single item was bought.
    for (const char* hundredths : {"unit_price", "iap_revenue", "iap_total"})
        EXPECT_DOUBLE_EQ(std::get<double>(all.at(hundredths)), 250.0) << hundredths;
    // std::get throws on the wrong alternative, so the types are fixed here too: usd_total is a
    // float while the local prices are doubles, and recovery is text, not a bool.
    EXPECT_FLOAT_EQ(std::get<float>(all.at("usd_total")), 500.0f);
    EXPECT_EQ(std::get<int32_t>(all.at("error_code")), 900);
    EXPECT_EQ(std::get<std::string>(all.at("recovery")), "true");
    EXPECT_EQ(std::get<std::string>(all.at("restore")), "false");
}

}  // namespace
}  // namespace pellwick::iap
