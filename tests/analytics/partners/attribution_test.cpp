/*
 * Checks what reaches the attribution SDK, when conversion milestones fire, how revenue becomes a
 * conversion value, and how the scene listener of the milestones subscribes and looks up its keys.
 * Recorders take the place of the SDK and of the platform's attribution, so a test sends events to
 * the hub or calls a service and then reads what the recorder collected. The SDK hook, the
 * attribution factory and the config assets are shared by the whole process, so the fixtures set
 * them in SetUp or a start helper and put them back in TearDown. Tests fill the config first and
 * start the service afterwards.
 */
#include <gtest/gtest.h>

#include "../analytics_hub_fixture.h"
#include "analytics/partners/attribution/adjust_provider.h"
#include "analytics/partners/attribution/attribution_manager.h"
#include "analytics/partners/attribution/conversion_events_service.h"
#include "analytics/partners/game/adjust_conversion_events_listener.h"
#include "analytics/tracking/session_tracker_service.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "inventory/currencies/currency.h"
#include "shop/ads/service/ads_service.h"
#include "support/allocation_counter.h"

namespace pellwick::analytics::adjust {
namespace {

using testing::AnalyticsHubTest;

/// The partner's SDK as a recorder: it starts when told to and answers its ids at once, or
/// never for the advertising id.
class RecordingSdk : public AttributionSdk {
public:
    // Turns enabled on within the same call, so IsEnabled answers true from the first start
    // onward, and starts counts how often the SDK was told to start.
    void Start(const AdjustConfig& given) override {
        config = given;
        ++starts;
        enabled = true;
    }
    void IsEnabled(std::function<void(bool)> callback) override { callback(enabled); }
    void TrackEvent(const AdjustEvent& event) override { events.push_back(event); }
    void TrackAdRevenue(const AdjustAdRevenue& revenue) override { adRevenues.push_back(revenue); }
    void AddGlobalCallbackParameter(const std::string& key, const std::string& value) override {
        globals.emplace_back(key, value);
    }
    void RemoveGlobalCallbackParameter(const std::string&) override {}
    void GetAdid(std::function<void(const std::string&)> callback) override { callback("adid-1"); }
    void GetGoogleAdId(std::function<void(const std::string&)> callback) override {
        // When switched off, the callback is dropped instead of being called with an empty id,
        // which is what lets a test run into the provider's timeout.
        if (answersAdvertisingId) callback("gps-1");
    }

    AdjustConfig config;
    int starts = 0;
    bool enabled = false;
    bool answersAdvertisingId = true;
    std::vector<AdjustEvent> events;
    std::vector<AdjustAdRevenue> adRevenues;
    std::vector<std::pair<std::string, std::string>> globals;
};

// Owns the recorder as a plain member and lends its address to the SDK hook, so the hook must be
// cleared before the fixture is destroyed.
class AttributionTest : public AnalyticsHubTest {
protected:
    void SetUp() override {
        AnalyticsHubTest::SetUp();
        AttributionSdk::Use(&sdk);
        // The flag is static and would carry over from an earlier test, so each test begins with
        // it cleared.
        AdjustWrapper::WasInitializedOnce() = false;
        config = AdjustAnalyticsConfig::Instance();
        ASSERT_NE(config, nullptr);
        // The tests overwrite both tokens in the shared config instance; the copies let TearDown
        // restore them for whoever runs next.
        savedApp = config->AdjustAppTokenAndroid;
        savedIap = config->AdjustIAPEventTokenAndroid;
        hub = &StartHub();
    }
    void TearDown() override {
        config->AdjustAppTokenAndroid = savedApp;
        config->AdjustIAPEventTokenAndroid = savedIap;
        // The recorder dies with this fixture, so the static hook must stop pointing at it first.
        AttributionSdk::Use(nullptr);
        AnalyticsHubTest::TearDown();
    }
    // Registers the provider and calls AsyncInit itself, which gives it the task whose response
    // some tests read. The response is written only if that task is complete after two frames;
    // otherwise the caller's value is left as it was.
    AdjustProvider& StartProvider(services::ServiceInitializationResponse* response = nullptr) {
        AdjustProvider& provider = engine::New<AdjustProvider>();
        auto& wrapper =
            services::ServiceWrapper::Create(&engine::TypeOf<AdjustProvider>(), provider);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<AdjustProvider>(),
                                                              wrapper);
        const auto started = provider.AsyncInit();
        EndServicesStart();
        RunFrames(2);
        if (response && started.IsCompleted()) *response = started.Result();
        return provider;
    }

    RecordingSdk sdk;
    AdjustAnalyticsConfig* config = nullptr;
    std::string savedApp, savedIap;
    AnalyticsService* hub = nullptr;
};

// The two tokens weigh differently: without the app token the start fails and nothing is
// forwarded, while without the purchase token the start succeeds and only adds a remark to its
// details.
TEST_F(AttributionTest, StartIssuesAreReportedAndAMissingAppTokenForwardsNothing) {
    config->AdjustAppTokenAndroid = "";
    // Begins as NotStarted, so a start that never completes cannot be mistaken for the expected
    // failure.
    services::ServiceInitializationResponse response =
        services::ServiceInitializationResponse::NotStarted();
    StartProvider(&response);
    EXPECT_EQ(response.Status(), services::ServiceStatus::FAILURE);
    EXPECT_EQ(response.Details().value_or(""), "AppToken is missing!");
    EXPECT_EQ(Events("starting_adjust_provider_initialization").size(), 1u);
    hub->SendAdEvent("ad", "med", 0.1, "USD", "net", "unit", "place");
    // The wrapper polls every quarter second, so a full second shows that the ad event is really
    // held back and not merely late.
    RunSeconds(1);
    EXPECT_TRUE(sdk.adRevenues.empty());
    EXPECT_EQ(sdk.starts, 0);

    // The second half runs on a hub of its own, so the fixture's pointer has to follow it.
    hub = &StartHub();
    config->AdjustAppTokenAndroid = "app";
    config->AdjustIAPEventTokenAndroid = "";
    StartProvider(&response);
    EXPECT_EQ(response.Status(), services::ServiceStatus::SUCCESS);
    // Two remarks joined by a comma without a space, the token's first and the device id's second.
    EXPECT_EQ(response.Details().value_or(""),
              "Adjust IAPEventToken is missing! Adjust will not be able to track your IAP "
              "events!,Pellwick device Id not found.");
}

TEST_F(AttributionTest, PurchasesCarryTheirParametersAndRevenueUnlessTheServerReportsIt) {
    config->AdjustAppTokenAndroid = "app";
    config->AdjustIAPEventTokenAndroid = "iap";
    AdjustProvider& provider = StartProvider();
    // Three units at 1.99 make 5.97. The unit price travels as a callback parameter and the total
    // as the revenue.
    hub->SendIapEvent("tx-1", "order-1", "funnel", "gems_pack", "shop", 3, "EUR", 1.99, 5.97f,
                      5.97f, false);
    // The last argument says that the server reports this purchase: the event is still sent with
    // its token, but without a revenue, so the sale is not counted twice.
    hub->SendIapEvent("", "", "funnel", "gems_pack", "shop", 1, "EUR", 2.5, 2.5f, 2.5f, true);
    RunSeconds(1);
    ASSERT_EQ(sdk.events.size(), 2u);
    const AdjustEvent& paid = sdk.events[0];
    EXPECT_EQ(paid.eventToken, "iap");
    EXPECT_EQ(paid.transactionId, "tx-1");
    ASSERT_TRUE(paid.revenue);
    // The float 5.97f lies about 2e-7 below 5.97, far outside the 1e-9 allowed here, so widening
    // the float total would fail this check. The unit price times the quantity, worked out in
    // double, passes it.
    EXPECT_NEAR(paid.revenue->first, 5.97, 1e-9);
    EXPECT_EQ(paid.revenue->second, "EUR");
    EXPECT_EQ(paid.callbackParameters,
              (std::vector<std::pair<std::string, std::string>>{{"iap_transaction_id", "tx-1"},
                                                                {"order_id", "order-1"},
                                                                {"funnel_id", "funnel"},
                                                                {"product_id", "gems_pack"},
                                                                {"quantity", "3"},
                                                                {"unit_price", "1.99"}}));
    const AdjustEvent& serverSide = sdk.events[1];
    EXPECT_FALSE(serverSide.revenue);
    EXPECT_TRUE(serverSide.transactionId.empty());
    // Empty ids are left out instead of being sent as empty text, so the list begins with its
    // third usual entry.
    EXPECT_EQ(serverSide.callbackParameters.front().first, "funnel_id");
    EXPECT_EQ(provider.Adid().value_or(""), "adid-1");
    // The id answered by the SDK goes two ways: the provider keeps it, and the hub gets it as a
    // user property.
    EXPECT_EQ(UserProperty("adid"), "adid-1");
}

TEST_F(AttributionTest, EventsBeforeTheSdkStartsWaitForItAndTheIdConcatIsSentOnce) {
    config->AdjustAppTokenAndroid = "app";
    sdk.enabled = false;
    AdjustProvider& provider = StartProvider();
    // Both calls come before the provider has learned that the SDK is running. After the poll each
    // must arrive exactly once, neither lost nor repeated.
    hub->SendAdEvent("ad", "med", 0.25, "USD", "net", "unit", "place");
    hub->SendConversionEvent("tok7", "Days retention_7");
    RunFrames(1);
    // The recorder starts on its first start call, which the wrapper queues at once here; its
    // answer is only polled every quarter second.
    EXPECT_TRUE(sdk.adRevenues.empty());
    RunSeconds(1);
    ASSERT_EQ(sdk.adRevenues.size(), 1u);
    EXPECT_EQ(sdk.adRevenues[0].source, "applovin_max_sdk");
    EXPECT_EQ(sdk.adRevenues[0].adRevenuePlacement, "place");
    ASSERT_EQ(sdk.events.size(), 1u);
    EXPECT_EQ(sdk.events[0].eventToken, "tok7");
    EXPECT_TRUE(sdk.events[0].callbackParameters.empty());

    // The start may have added global parameters of its own, so only the growth from here is
    // compared.
    const size_t before = sdk.globals.size();
    provider.SetupUserId("user", "device", "auth", "native");
    RunFrames(1);
    // The same four values a second time must not add the parameter again; the size below grows by
    // one, not by two.
    provider.SetupUserId("user", "device", "auth", "native");
    RunFrames(1);
    ASSERT_EQ(sdk.globals.size(), before + 1);
    EXPECT_EQ(sdk.globals.back().first, "user_id_concat");
    // Both ends checked here are 12 characters long: "user|device|" at the front and
    // "|auth|native" at the back. What stands between them is left open.
    EXPECT_EQ(sdk.globals.back().second.substr(0, 12), "user|device|");
    EXPECT_EQ(sdk.globals.back().second.substr(sdk.globals.back().second.size() - 12),
              "|auth|native");
}

TEST_F(AttributionTest, ADeferredLinkReachesEverySubscriberAndTheAdvertisingIdTimesOut) {
    config->AdjustAppTokenAndroid = "app";
    AdjustProvider& provider = StartProvider();
    // Gives the wrapper time to start the SDK, because the recorder holds the config with its
    // delegate only after Start was called.
    RunSeconds(1);
    // Calling an empty std::function throws, so a missing delegate ends the test here with a clear
    // message.
    ASSERT_TRUE(sdk.config.deferredDeeplinkDelegate);
    // The link arrives before anybody has subscribed. The provider keeps it and hands it over
    // inside each AddOnDeferredDeeplink call, with no frame in between, and the first subscriber
    // does not use it up for the second.
    sdk.config.deferredDeeplinkDelegate("quorvane://link?socialId=7");
    std::vector<std::string> seen;
    auto& owner = engine::SceneObject::Create("DeeplinkOwner");
    provider.AddOnDeferredDeeplink(
        {&owner, "a", [&](const std::string& link) { seen.push_back("a:" + link); }});
    provider.AddOnDeferredDeeplink(
        {&owner, "b", [&](const std::string& link) { seen.push_back("b:" + link); }});
    EXPECT_EQ(seen, (std::vector<std::string>{"a:quorvane://link?socialId=7",
                                              "b:quorvane://link?socialId=7"}));
    EXPECT_EQ(provider.CurrentDeferredDeeplink().value_or(""), "quorvane://link?socialId=7");

    sdk.answersAdvertisingId = false;
    bool logged = false;
    // The sink writes to a local variable through a reference, so it has to be removed before the
    // test returns.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.text.find("Fetching the GPS Adid timed out") != std::string::npos) logged = true;
    });
    const engine::Task<std::string> id = provider.GetGpsAdidWithTimeout(500);
    // Two frames stay below the limit of 500 ms, so the task must still be open; the full second
    // that follows goes past it.
    RunFrames(2);
    EXPECT_FALSE(id.IsCompleted());
    RunSeconds(1);
    ASSERT_TRUE(id.IsCompleted());
    // A timeout completes the task normally with an empty id, so callers have to test for the
    // empty string instead of catching an error.
    EXPECT_EQ(id.Result(), "");
    EXPECT_TRUE(logged);
    engine::Log::RemoveSink(sink);
    engine::Object::Destroy(&owner);
}

}  // namespace
}  // namespace pellwick::analytics::adjust

namespace pellwick::analytics::conversion_events {
namespace {

using testing::AnalyticsHubTest;

/// The conversion events service over a settings asset of the test's own.
class ConversionEventsTest : public AnalyticsHubTest {
protected:
    void SetUp() override {
        AnalyticsHubTest::SetUp();
        StartHub();
        hub = services::ServicesManager::Instance().GetService<AnalyticsService>(true);
        // Notes each conversion event as name@token, for example "level reached_3@l3", so one
        // comparison of vectors covers names, tokens and order.
        hub->OnConversionEvent.Add({provider, "conversions", [this](ConversionEvent& event) {
                                        fired.push_back(event.EventName + "@" +
                                                        event.AdjustEventToken);
                                    }});
        config = ConversionEventsConfig::Instance();
        ASSERT_NE(config, nullptr);
        // The settings asset is shared, so its lists are copied and then emptied; a test starts
        // without milestones and sees only those it adds. TearDown restores these four by index,
        // so their order here and there must stay the same.
        saved = {config->LevelsReached, config->DaysReached, config->RewardedVideosSeen,
                 config->InterstitialsSeen};
        savedCustom = config->CustomEvents;
        savedMinutes = config->MinutesReached;
        savedGroups = config->CustomThresholdEvents;
        for (auto* list : {&config->LevelsReached, &config->DaysReached,
                           &config->RewardedVideosSeen, &config->InterstitialsSeen})
            list->clear();
        config->CustomEvents.clear();
        config->MinutesReached.clear();
        config->CustomThresholdEvents.clear();
    }
    void TearDown() override {
        config->LevelsReached = saved[0];
        config->DaysReached = saved[1];
        config->RewardedVideosSeen = saved[2];
        config->InterstitialsSeen = saved[3];
        config->CustomEvents = savedCustom;
        config->MinutesReached = savedMinutes;
        config->CustomThresholdEvents = savedGroups;
        AnalyticsHubTest::TearDown();
    }
    // Builds one milestone. With an empty name the service makes the name from its own label and
    // the threshold, as in "invites_3"; with an empty key the milestone has no token and sends
    // nothing.
    static ThresholdConversionEvent At(int threshold, std::string name = {},
                                       std::string key = "k") {
        ThresholdConversionEvent event;
        event.Threshold = threshold;
        event.EventName = std::move(name);
        event.AndroidKey = std::move(key);
        return event;
    }
    // Called once a test has filled the config. The frame afterwards lets the start settle before
    // anything is triggered.
    ConversionEventsService& StartEvents() {
        auto& service = StartService<ConversionEventsService>();
        EndServicesStart();
        RunFrames(1);
        return service;
    }

    AnalyticsService* hub = nullptr;
    ConversionEventsConfig* config = nullptr;
    std::vector<std::vector<ThresholdConversionEvent>> saved;
    std::vector<CustomConversionEvent> savedCustom;
    std::vector<MinutePlayedConversionEvent> savedMinutes;
    std::vector<CustomThresholdConversionEvents> savedGroups;
    std::vector<std::string> fired;
};

TEST_F(ConversionEventsTest, EachThresholdFiresOnceInOrderWithTheFirstEntryOfItsValue) {
    // Unsorted on purpose of the check, with 3 listed twice. Reaching level 7 passes 1, 3 and 7:
    // the events come in rising order, 3 uses its first entry with token l3 and not "dup", and 7
    // has no token.
    config->LevelsReached = {At(3, "", "l3"), At(1, "", "l1"), At(3, "dup", "l3b"),
                             At(7, "seven", ""), At(9, "nine", "l9")};
    ConversionEventsService& service = StartEvents();
    service.TriggerLevelReached(7);
    EXPECT_EQ(fired, (std::vector<std::string>{"level reached_1@l1", "level reached_3@l3"}))
        << "a value without a token counts but sends nothing";
    // Dropping to 5 and coming back to 7 crosses no new threshold, so the count stays at two.
    service.TriggerLevelReached(5);
    service.TriggerLevelReached(7);
    EXPECT_EQ(fired.size(), 2u);
    // From 7 this jump crosses only the threshold 9. The value still fits a 32-bit int, whose
    // maximum is 2,147,483,647, and is stored unchanged.
    service.TriggerLevelReached(2'000'000'000);
    EXPECT_EQ(fired.back(), "nine@l9");
    EXPECT_EQ(dataCache->GetInt(ConversionEventsService::LEVEL_REACHED_KEY), 2'000'000'000);
}

TEST_F(ConversionEventsTest, CustomEventsMatchTheirNameExactlyAndCountersFireTheValuesPassed) {
    CustomConversionEvent welcome;
    welcome.Name = "WelcomeKitPurchase";
    welcome.AndroidKey = "w";
    config->CustomEvents = {welcome};
    CustomThresholdConversionEvents invites{"invites", {At(3), At(4), At(5), At(6)}};
    config->CustomThresholdEvents = {invites};
    ConversionEventsService& service = StartEvents();
    // Neither a name that differs only in case nor an empty one may match the configured event.
    service.TriggerCustomByName("welcomekitpurchase");
    service.TriggerCustomByName("");
    EXPECT_TRUE(fired.empty());
    service.TriggerCustomByName("WelcomeKitPurchase");
    EXPECT_EQ(fired, std::vector<std::string>{"WelcomeKitPurchase@w"});
    fired.clear();
    // Two lies below the first threshold and fires nothing. Going from 2 to 5 then fires 3, 4 and
    // 5, one event for each threshold passed, and leaves 6 for later.
    service.TriggerCustomThresholdEvent("invites", 2);
    service.TriggerCustomThresholdEvent("invites", 5);
    EXPECT_EQ(fired, (std::vector<std::string>{"invites_3@k", "invites_4@k", "invites_5@k"}));
    // The counter is saved under the prefix "ConversionEvents." followed by the group's name, so
    // renaming a group would start its count afresh.
    EXPECT_EQ(dataCache->GetInt("ConversionEvents.invites"), 5);
    ASSERT_EQ(Events("welcomekitpurchase").size(), 0u);
}

TEST_F(ConversionEventsTest, OnlyWatchedAdsCountTowardTheirMilestones) {
    config->RewardedVideosSeen = {At(1), At(10)};
    config->InterstitialsSeen = {At(1), At(2)};
    StartEvents();
    // Written after the service has started and still honoured, so the count is read from the
    // cache when an ad closes. The next rewarded ad is the tenth: 9 + 1 reaches the milestone 10,
    // and the milestone 1 does not fire again.
    dataCache->SetInt(ConversionEventsService::REWARDED_SEEN_KEY, 9);
    const auto closed = [](ads::AD_STATUS status) {
        ads::AdResponse response;
        response.status = status;
        return response;
    };
    // For a rewarded ad, SUCCESS alone means that it closed without the reward, and such an ad
    // does not count.
    ads::AdsService::TriggerOnRewardedClosed("shop", closed(ads::AD_STATUS::SUCCESS));
    EXPECT_TRUE(fired.empty()) << "a rewarded ad closed without its reward";
    ads::AdsService::TriggerOnRewardedClosed("shop", closed(ads::AD_STATUS::SUCCESS_REWARD));
    ads::AdsService::TriggerOnInterstitialClosed("race", closed(ads::AD_STATUS::SUCCESS_REWARD));
    // A failed ad must not count. If it did, the interstitials would reach 2 and "FS seen_2" would
    // appear below.
    ads::AdsService::TriggerOnInterstitialClosed("race", closed(ads::AD_STATUS::FAILURE_RETRYABLE));
    EXPECT_EQ(fired, (std::vector<std::string>{"RV seen_10@k", "FS seen_1@k"}));
}

}  // namespace
}  // namespace pellwick::analytics::conversion_events

namespace pellwick::attribution {
namespace {

using analytics::testing::AnalyticsHubTest;

/// A platform whose install attribution counts and takes every value asked.
class AffectedAttribution : public INativeAttribution {
public:
    // The list stays with the test fixture, because the attribution object itself is handed away
    // in a unique_ptr and the test keeps no pointer to it.
    explicit AffectedAttribution(std::vector<std::pair<int, CoarseConversionValue>>* asked)
        : _asked(asked) {}
    bool IsAffected() override { return true; }
    void Init(analytics::AnalyticsService*) override {}
    engine::Task<int32_t> SetConversionValue(int32_t value, CoarseConversionValue coarse) override {
        _asked->emplace_back(value, coarse);
        // Answers with a finished task holding the value asked for, so each request looks granted
        // in full.
        return engine::Task<int32_t>::FromResult(value);
    }

private:
    std::vector<std::pair<int, CoarseConversionValue>>* _asked;
};

// Covers both sides of the platform question: tests that call StartAffected get an attribution
// that counts, the others keep the platform's own.
class ConversionValueTest : public AnalyticsHubTest {
protected:
    void SetUp() override {
        AnalyticsHubTest::SetUp();
        hub = &StartHub();
    }
    void TearDown() override {
        // The factory is static and captures this fixture, so it must not outlive the test.
        AttributionManager::UseNativeAttribution(nullptr);
        AnalyticsHubTest::TearDown();
    }
    // Puts the factory in place before the manager starts, since a manager started without it uses
    // the platform's own attribution and stays at -1. The session tracker is also started ahead of
    // the manager.
    AttributionManager& StartAffected() {
        AttributionManager::UseNativeAttribution(
            [this] { return std::make_unique<AffectedAttribution>(&asked); });
        StartService<analytics::tracking::SessionTrackerService>();
        auto& manager = StartService<AttributionManager>();
        EndServicesStart();
        return manager;
    }

    analytics::AnalyticsService* hub = nullptr;
    std::vector<std::pair<int, CoarseConversionValue>> asked;
};

TEST_F(ConversionValueTest, OnThisPlatformEveryEventCarriesMinusOneAndTheValueNeverMoves) {
    auto& manager = StartService<AttributionManager>();
    EndServicesStart();
    // Ordinary events and ad revenue both pass through. The event is still tagged with
    // conversion_value, but as -1, and no controller exists that could turn the revenue into a
    // value.
    hub->SendEvent("race_end", 1);
    hub->SendAdEvent("ad", "med", 1.0, "USD", "net", "unit", "place");
    RunFrames(2);
    ASSERT_FALSE(Events("race_end").empty());
    EXPECT_EQ(ValueOf(Events("race_end").back()->Parameters, "conversion_value"), "-1");
    EXPECT_EQ(manager.GetConversionValue(), -1);
    EXPECT_EQ(manager.Controller(), nullptr);
    EXPECT_TRUE(Events("conversion_value_update").empty());
}

TEST_F(ConversionValueTest, TheDefaultBinsTurnRevenueIntoValuesThatOnlyRise) {
    auto& manager = StartAffected();
    AdIapBinsController bins(
        &manager, hub, *ConversionValueControllerRouter::GetDefaultConfig().ad_iap_bins_parameters);
    EXPECT_EQ(bins.Formula(), "ad_iap_bins");
    EXPECT_EQ(bins.Version(), "-1");
    struct Case {
        float ad, iap;
        int value;
        CoarseConversionValue coarse;
    };
    // The rows must stay in rising order of value, because a lower value makes no request and the
    // size check would fail. The parts for ads and purchases add up: 0.04 of ads gives 5, 7 of
    // purchases gives 32, and both together give 5 + 32 = 37. The last row ends at 63.
    const Case cases[] = {{0.04f, 0, 5, CoarseConversionValue::Medium},
                          {0, 7, 32, CoarseConversionValue::High},
                          {0.04f, 7, 37, CoarseConversionValue::High},
                          {100, 100, 63, CoarseConversionValue::High}};
    for (const Case& c : cases) {
        // Cleared for each row, so that exactly one new request is expected per row.
        asked.clear();
        bins.SetRevenue(c.ad, c.iap);
        RunFrames(1);
        ASSERT_EQ(asked.size(), 1u) << c.ad << " " << c.iap;
        EXPECT_EQ(asked[0].first, c.value);
        EXPECT_EQ(asked[0].second, c.coarse);
    }
    EXPECT_EQ(manager.GetConversionValue(), 63);
    EXPECT_EQ(dataCache->GetInt(AttributionManager::CONVERSION_VALUE_CACHE_KEY), 63);
    asked.clear();
    // This is the first row again, worth 5. The manager already stands at 63, so nothing is asked
    // and the last update event remains the one marked High.
    bins.SetRevenue(0.04f, 0);
    RunFrames(1);
    EXPECT_TRUE(asked.empty()) << "a lower value is not asked for";
    ASSERT_FALSE(Events("conversion_value_update").empty());
    EXPECT_EQ(ValueOf(Events("conversion_value_update").back()->Parameters, "coarse"), "High");

    // A purchase's lifetime value counts at 70 %, and the amounts are kept.
    hub->SendIapEvent("t", "", "f", "p", "shop", 1, "USD", 10, 10, 10, false);
    RunFrames(2);
    // The sale of 10 is kept as 10 × 0.7 = 7. The amounts given straight to SetRevenue above are
    // not summed into it.
    EXPECT_FLOAT_EQ(dataCache->GetFloat(AttributionManager::IAP_LTV_KEY), 7.0f);
    // Ends the controller while the manager and the hub it was given still exist.
    bins.Dispose();
}

TEST_F(ConversionValueTest, TheLifetimeBinsAndTheClampingOfRequests) {
    LtvBinsConfig bins;
    // Makes 61 upper bounds from 0.25 to 15.25 in steps of a quarter. Quarters are exact in
    // binary, so totals that fall right on a bound, such as 1 and 2, compare without rounding
    // trouble.
    for (int i = 0; i < 61; ++i) bins.bins.push_back(0.25 * (i + 1));
    auto& manager = StartAffected();
    LtvBinsController ltv(&manager, hub, bins);
    // Each value equals 2 plus the number of bounds reached, a bound that is met exactly included.
    // A total of 0 reaches none and gives 2, 1 reaches four and gives 6, 2 reaches eight and gives
    // 10, and 1000 reaches all 61 and gives 63.
    const std::tuple<float, int, CoarseConversionValue> cases[] = {
        {0, 2, CoarseConversionValue::Low},
        {1, 6, CoarseConversionValue::Medium},
        {2, 10, CoarseConversionValue::High},
        {1000, 63, CoarseConversionValue::High}};
    for (const auto& [total, value, coarse] : cases) {
        asked.clear();
        ltv.SetRevenue(total, 0);
        RunFrames(1);
        ASSERT_EQ(asked.size(), 1u) << total;
        EXPECT_EQ(asked[0].first, value) << total;
        EXPECT_EQ(asked[0].second, coarse) << total;
    }
    // A config without bins is refused by the constructor; the router, tested next, copes with the
    // same config by choosing another controller.
    EXPECT_THROW(LtvBinsController(&manager, hub, LtvBinsConfig()), std::invalid_argument);
    ltv.Dispose();
}

TEST_F(ConversionValueTest, AnUnknownMethodBuildsNoControllerAndBadBinsFallBack) {
    ConversionValueConfig unknown;
    // An unknown method name yields no controller at all, so callers have to expect null. It is
    // not treated like a known method with unusable parameters, which gets a replacement.
    unknown.method_chosen = "surprise";
    EXPECT_EQ(ConversionValueControllerRouter::GetController(nullptr, hub, unknown), nullptr);
    ConversionValueConfig broken;
    broken.method_chosen = "ltv_bins";
    // The method is known but its list of bins is empty. The ad and purchase parameters set next
    // are there for the controller that takes over.
    broken.ltv_bins_parameters = LtvBinsConfig();
    broken.ad_iap_bins_parameters =
        *ConversionValueControllerRouter::GetDefaultConfig().ad_iap_bins_parameters;
    auto fallback = ConversionValueControllerRouter::GetController(nullptr, hub, broken);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->Formula(), "ad_iap_bins");
    // No config at all also leads to a controller, unlike the unknown method above.
    EXPECT_NE(ConversionValueControllerRouter::GetController(nullptr, hub, std::nullopt), nullptr);
}

}  // namespace
}  // namespace pellwick::attribution

namespace game {
namespace {

using MilestoneListenerTest = pellwick::analytics::testing::AnalyticsHubTest;

// The currencies are data assets kept for the whole run; the listener belongs to one scene.
TEST_F(MilestoneListenerTest, TheListenerLeavesTheCurrenciesWhenItsSceneGoes) {
    Currency& gems = engine::New<Currency>();
    Currency& trophies = engine::New<Currency>();
    // Runs both orders of start. With the services ready first, the listener can subscribe as it
    // wakes; otherwise it is active before they are and has to subscribe once they finish. Either
    // way each currency must end with exactly one subscription. The currencies are reused, so a
    // subscription left over from the first round would make the count 2 in the second.
    for (const bool servicesFirst : {true, false}) {
        ClearLocator();
        if (servicesFirst) EndServicesStart();
        engine::SceneObject& holder = engine::SceneObject::Create("Listener");
        // Keeps the component from waking when it is added, so its currency fields can be bound
        // before its start code runs.
        holder.SetActive(false);
        auto& listener = holder.AddComponent<AdjustConversionEventsListener>();
        // Sets a field by name through the engine's type information: In gives the field's address
        // inside the listener, and the cast to a Ref<Currency> is unchecked, so the named field
        // must really have that type.
        const auto bind = [&listener](const char* field, Currency& currency) {
            const engine::FieldInfo* info =
                engine::TypeOf<AdjustConversionEventsListener>().FindField(field);
            // A fatal assertion leaves only this lambda, not the test, and needs a function that
            // returns void.
            ASSERT_NE(info, nullptr) << field;
            *static_cast<engine::Ref<Currency>*>(info->In(&listener)) = engine::Ref(&currency);
        };
        bind("_gemCurrency", gems);
        bind("_trophiesCurrency", trophies);
        holder.SetActive(true);
        if (!servicesFirst) EndServicesStart();
        EXPECT_EQ(gems.OnValueChanged().Count(), 1u) << servicesFirst;
        EXPECT_EQ(trophies.OnValueChanged().Count(), 1u) << servicesFirst;

        // Its memory stays until the frame ends, so its callbacks can still be named.
        engine::Object::DestroyImmediate(&holder);
        EXPECT_FALSE(gems.OnValueChanged().Contains(
            {&listener, &AdjustConversionEventsListener::OnCurrencySpent}))
            << servicesFirst;
        EXPECT_FALSE(trophies.OnValueChanged().Contains(
            {&listener, &AdjustConversionEventsListener::OnTrophiesChanged}))
            << servicesFirst;
        RunFrames(1);
    }
}

// Every change of the trophies looks each trophy milestone up: its key is written into room the
// listener made as it started, for the longest of its milestones, and reads what was saved.
TEST_F(MilestoneListenerTest, AMilestoneIsLookedUpWithoutMakingItsKey) {
    StartHub();
    EndServicesStart();
    // At 46 characters the name is longer than the inline buffer of the usual std::string
    // implementations, so joining it with the prefix into a new string would show up as an
    // allocation.
    const std::string name = "the_first_trophy_milestone_of_the_road_reached";
    engine::SceneObject& holder = engine::SceneObject::Create("Listener");
    holder.SetActive(false);
    auto& listener = holder.AddComponent<AdjustConversionEventsListener>();
    const engine::FieldInfo* field =
        engine::TypeOf<AdjustConversionEventsListener>().FindField("_adjustTriggerConditions");
    ASSERT_NE(field, nullptr);
    static_cast<std::vector<AdjustTriggerCondition>*>(field->In(&listener))
        ->push_back(AdjustTriggerCondition{name, nullptr});
    // The milestone has to be in the list before this, since the listener sizes its room for keys
    // as it starts.
    holder.SetActive(true);
    size_t allocations = 0;
    // Starts as true, so the false expected below can come only from the lookup.
    bool reached = true;
    {
        // Only the lookup runs while the counter lives. Its results go into outer variables, which
        // keeps the test macros and their own allocations out of the count.
        const engine::testing::AllocationCounter counter;
        reached = AdjustConversionEventsListener::GetMilestoneReached(name);
        allocations = counter.Count();
    }
    EXPECT_FALSE(reached);
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    AdjustConversionEventsListener::SetMilestoneReached(name);
    EXPECT_TRUE(AdjustConversionEventsListener::GetMilestoneReached(name));
    // Reads the cloud store directly, which pins the saved key to the prefix followed by the name.
    EXPECT_TRUE(_cloud->GetBool(AdjustConversionEventsListener::MILESTONE_KEY_PREFIX + name));
    // A shorter, unsaved name looked up after a longer, saved one: no remainder of the earlier key
    // may make it read as reached.
    EXPECT_FALSE(AdjustConversionEventsListener::GetMilestoneReached("30gems24hours"));
    engine::Object::DestroyImmediate(&holder);
    RunFrames(1);
}

}  // namespace
}  // namespace game
