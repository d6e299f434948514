/*
 * Checks the bridges that carry hub events to partner SDKs: how names, parameters and purchases
 * are converted, when events wait or are dropped, and what a delivery costs the game's thread.
 * Recorders are installed through each SDK's static hook before the hub starts and removed in
 * TearDown. An event goes from the hub to a provider, then over a worker or the main thread's
 * queue to the SDK, so tests run frames or wait with RunUntilLanded before they read a recorder.
 * The last test follows the crash panel through start, second start and reset.
 */
#include <gtest/gtest.h>

#include "../analytics_hub_fixture.h"
#include "analytics/partners/bridges/firebase_provider.h"
#include "analytics/partners/bridges/partner_sdks.h"
#include "analytics/partners/bridges/social_bridges.h"
#include "analytics/partners/crash/crashlytics_bridge_debug.h"
#include "analytics/partners/crash/crashlytics_service.h"
#include "devtools/editor/in_game_editor.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "services/consent/consent_storage.h"
#include "services/threading/main_thread_executor.h"
#include "support/allocation_counter.h"
#include "support/component_service.h"

namespace pellwick::analytics {
namespace {

using partner_sdks::DependencyStatus;
using partner_sdks::Parameter;
using testing::AnalyticsHubTest;

/// The product-analytics SDK as a recorder, whose dependency check answers when told.
class ProductAnalyticsRecorder : public partner_sdks::ProductAnalyticsSdk {
public:
    // Holds the callback back, so a test decides when and how the check ends by calling pending.
    // It is empty until the initializer service has started, and calling it before that would
    // throw.
    void CheckDependencies(std::function<void(DependencyStatus)> callback) override {
        pending = std::move(callback);
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override { collection = enabled; }
    void SetConsent(
        const std::map<partner_sdks::ConsentType, partner_sdks::ConsentStatus>& given) override {
        consent = given;
    }
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
        logged.emplace_back(name, parameters);
    }
    std::function<void(DependencyStatus)> pending;
    bool collection = false;
    std::map<partner_sdks::ConsentType, partner_sdks::ConsentStatus> consent;
    std::vector<std::pair<std::string, std::vector<Parameter>>> logged;
};

class FirebaseTest : public AnalyticsHubTest {
protected:
    void SetUp() override {
        AnalyticsHubTest::SetUp();
        partner_sdks::ProductAnalyticsSdk::Use(&sdk);
        hub = &StartHub();
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so the static hook must let go of it before it
        // is destroyed.
        partner_sdks::ProductAnalyticsSdk::Use(nullptr);
        AnalyticsHubTest::TearDown();
    }
    ProductAnalyticsRecorder sdk;
    AnalyticsService* hub = nullptr;
};

TEST(FirebaseNames, NonWordCharactersBecomeUnderscoresAndADigitFirstGetsAPrefix) {
    // A digit matters only at the front: "3d_race" gets the prefix "event_", while an empty name
    // stays empty and gains none.
    const std::pair<std::string_view, std::string_view> cases[] = {{"race-end", "race_end"},
                                                                   {"3d_race", "event_3d_race"},
                                                                   {"open menu", "open_menu"},
                                                                   {"ok_name", "ok_name"},
                                                                   {"", ""}};
    for (const auto& [name, cleaned] : cases)
        EXPECT_EQ(firebase::FirebaseProvider::CleanEventName(name), cleaned) << name;
}

TEST(FirebaseNames, AnEventCarriesItsValueAndAtMostTwentyFourOfItsParameters) {
    AttributeList thirty;
    // Of p0 to p29 only p0 to p23 survive. The event's value takes the first place, which makes 1
    // + 24 = 25 entries, and it is sent even when there are no parameters.
    for (int i = 0; i < 30; ++i) thirty.push_back({"p" + std::to_string(i), std::to_string(i)});
    const auto converted = firebase::FirebaseProvider::ConvertIntoFirebaseParameters(thirty, 2);
    ASSERT_EQ(converted.size(), 25u);
    EXPECT_EQ(converted[0].name, "value");
    EXPECT_EQ(std::get<double>(converted[0].value), 2.0);
    EXPECT_EQ(converted[24].name, "p23");
    EXPECT_EQ(firebase::FirebaseProvider::ConvertIntoFirebaseParameters({}, 1).size(), 1u);
}

TEST_F(FirebaseTest, EventsWaitForALateCheckAndPurchasesAndAdsHaveTheirOwnForms) {
    auto& initializer = StartService<pellwick::firebase::FirebaseInitializerService>();
    // Even after a second and a half the status must stay open: the initializer may not settle on
    // a result before the check answers.
    RunSeconds(1.5);
    ASSERT_TRUE(initializer.StatusTask());
    EXPECT_FALSE(initializer.StatusTask()->IsCompleted()) << "the check has not answered";
    StartService<firebase::FirebaseProvider>();
    EndServicesStart();
    hub->SendEvent("race-end", 1);
    hub->SendIapEvent("", "", "f", "gems", "shop", 2, "EUR", 1.5, 3, 3, false);
    hub->SendAdEvent("ad", "med", 0.5, "USD", "net", "unit", "place");
    RunFrames(2);
    // Made on a worker, they wait for the check.
    RunUntilLanded();
    EXPECT_TRUE(sdk.logged.empty());
    // Answers only now, after the events were sent and converted, so everything logged from here
    // on must have been kept in the meantime.
    sdk.pending(DependencyStatus::Available);
    RunFrames(3);
    EXPECT_TRUE(sdk.collection);
    EXPECT_EQ(sdk.consent.size(), 2u);
    std::vector<std::string> names;
    for (const auto& [name, parameters] : sdk.logged) names.push_back(name);
    ASSERT_NE(std::find(names.begin(), names.end(), "race_end"), names.end());
    for (const auto& [name, parameters] : sdk.logged) {
        if (name == "purchase") {
            // The purchase was sent with an empty transaction id, and that parameter is left out
            // instead of being sent empty.
            ASSERT_EQ(parameters.size(), 5u) << "no transaction id";
            EXPECT_EQ(parameters[0].name, "quantity");
            // std::get throws if the variant holds another type, so this also pins the quantity as
            // a 64-bit integer and not a double.
            EXPECT_EQ(std::get<int64_t>(parameters[0].value), 2);
        }
        if (name == "custom_ad_impression") {
            ASSERT_EQ(parameters.size(), 7u);
            EXPECT_EQ(parameters[5].name, "value");
            EXPECT_EQ(parameters[6].name, "value");
        }
    }
    // The loop above checks the forms only of events it finds. These two lines make sure that both
    // were there to be checked.
    EXPECT_NE(std::find(names.begin(), names.end(), "purchase"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "custom_ad_impression"), names.end());
}

TEST_F(FirebaseTest, WithMissingDependenciesEachEventIsDroppedWithAnError) {
    auto& initializer = StartService<pellwick::firebase::FirebaseInitializerService>();
    // The check fails before the provider starts, so the provider meets a status that is already
    // final.
    sdk.pending(DependencyStatus::UnavailableMissing);
    RunFrames(1);
    EXPECT_EQ(initializer.StatusTask()->Result(),
              services::ServiceInitializationResponse::Failure());
    StartService<firebase::FirebaseProvider>();
    int errors = 0;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.text.find("Failed to initialize Firebase because the status is") !=
            std::string::npos)
            ++errors;
    });
    const size_t before = sdk.logged.size();
    hub->SendEvent("a", 1);
    hub->SendEvent("b", 1);
    EndServicesStart();
    RunFrames(3);
    RunUntilLanded();
    engine::Log::RemoveSink(sink);
    // A lower bound, because events the hub sends on its own at the start may be dropped with the
    // same error.
    EXPECT_GE(errors, 2);
    EXPECT_EQ(sdk.logged.size(), before);
}

// The finish of a race delivers a dozen events in one frame: what the SDK is given is made on
// a worker from the hub's own record, so the deliveries cost the game's thread nothing, and the
// SDK gets each, in the order of delivery, as it would have at the delivery.
TEST_F(FirebaseTest, ADeliveryAllocatesNothingOnTheGameThreadAndTheSdkGetsItInOrder) {
    StartService<pellwick::firebase::FirebaseInitializerService>();
    sdk.pending(DependencyStatus::Available);
    StartService<firebase::FirebaseProvider>();
    EndServicesStart();
    RunFrames(2);
    RunUntilLanded();  // the hub's own events of the start
    // The fixture's recorder copies what it receives; the SDK's provider is the one measured.
    engine::Object::DestroyImmediate(provider);
    // The fixture's pointer now refers to a destroyed object, so it is cleared to keep later code
    // from using it.
    provider = nullptr;
    std::vector<std::shared_ptr<UserEvent>> records;
    for (int i = 0; i < 4; ++i) {
        AnalyticsParameters parameters{{"n", i}, {"screen_of_the_finish", "in_game_leaderboard"}};
        // Records are made and normalized before the measurement, so only the delivery is counted.
        // Both names need cleaning, "race-end" for its hyphen and "3d finish" for its digit and
        // space, so the SDK cannot simply be given the raw key.
        records.push_back(
            UserEvent::GetOne(i % 2 ? "race-end" : "3d finish", float(i), &parameters));
        hub->NormalizeEvent(*records.back());
    }
    const size_t before = sdk.logged.size();
    // The first delivery makes the room that the next ones reuse.
    hub->TriggerUserEvent(*records[0]);
    // The first record must have landed before counting starts, so that its room is free to be
    // used again.
    RunUntilLanded();
    ASSERT_EQ(sdk.logged.size(), before + 1);
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        for (size_t i = 1; i < records.size(); ++i) hub->TriggerUserEvent(*records[i]);
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available())
        EXPECT_EQ(allocations, 0u) << "the deliveries allocated on the game thread";
    RunUntilLanded();
    ASSERT_EQ(sdk.logged.size(), before + records.size());
    // The expected values come from the provider's own static converters, applied to the same
    // records afterwards. This compares order and completeness; the conversion rules themselves
    // are pinned by the FirebaseNames tests.
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& [name, parameters] = sdk.logged[before + i];
        EXPECT_EQ(name, firebase::FirebaseProvider::CleanEventName(records[i]->Key)) << i;
        const auto wanted = firebase::FirebaseProvider::ConvertIntoFirebaseParameters(
            records[i]->Parameters, records[i]->EventValue);
        ASSERT_EQ(parameters.size(), wanted.size()) << i;
        for (size_t p = 0; p < wanted.size(); ++p) {
            EXPECT_EQ(parameters[p].name, wanted[p].name);
            EXPECT_EQ(parameters[p].value, wanted[p].value) << parameters[p].name;
        }
    }
}

/// The game-analytics SDK as a recorder.
class GameAnalyticsRecorder : public partner_sdks::GameAnalyticsSdk {
public:
    void Initialize() override { ++initializations; }
    void SetEnabledEventSubmission(bool enabled) override { submissions.push_back(enabled); }
    // Keeps only the id; the event's value is not recorded.
    void NewDesignEvent(const std::string& id, float) override { designs.push_back(id); }
    // Joins the five arguments with spaces, so one purchase can be compared as a single text such
    // as "EUR 5 IAP gems shop".
    void NewBusinessEvent(const std::string& currency, int32_t amount, const std::string& type,
                          const std::string& id, const std::string& cart) override {
        businesses.push_back(currency + " " + std::to_string(amount) + " " + type + " " + id + " " +
                             cart);
    }
    int initializations = 0;
    std::vector<bool> submissions;
    std::vector<std::string> designs, businesses;
};

class GameAnalyticsTest : public AnalyticsHubTest {
protected:
    void SetUp() override {
        AnalyticsHubTest::SetUp();
        partner_sdks::GameAnalyticsSdk::Use(&sdk);
        // The wrapper's flag is static, so without this an earlier test would keep the SDK from
        // being set up in this one.
        GameAnalyticsWrapper::IsInitialized() = false;
        hub = &StartHub();
        storage = &StartService<gdpr::consent::ConsentStorage>();
    }
    void TearDown() override {
        partner_sdks::GameAnalyticsSdk::Use(nullptr);
        AnalyticsHubTest::TearDown();
    }
    GameAnalyticsRecorder sdk;
    AnalyticsService* hub = nullptr;
    gdpr::consent::ConsentStorage* storage = nullptr;
};

TEST_F(GameAnalyticsTest, SubmissionFollowsTheConsentKeyOfTheStoragesMode) {
    // The consent is stored before the provider starts, so the first entry comes from the start
    // itself. The later ones come from changes in the storage, without a restart.
    storage->FromDictionary({{"third_party_analytics", 1}});
    auto& provider = StartService<GameAnalyticsProvider>();
    EXPECT_EQ(sdk.submissions, std::vector<bool>{true});
    storage->FromDictionary({{"third_party_analytics", 0}});
    EXPECT_EQ(sdk.submissions.back(), false);

    // The framework's mode reads the game-analytics service's template id alone.
    storage->SetConsentMode(gdpr::consent::ConsentModeType::TcfV2);
    // In this mode the general key no longer counts: although it is 1, submission goes off.
    storage->FromDictionary({{"third_party_analytics", 1}, {"other", 1}});
    EXPECT_EQ(sdk.submissions.back(), false);
    storage->FromDictionary({{"bQTbuxnTb", 2}});
    EXPECT_EQ(sdk.submissions.back(), true);
    provider.ResetService();
    // The provider has just been reset, so the consent change that follows must leave this number
    // as it is.
    const size_t count = sdk.submissions.size();
    storage->FromDictionary({{"bQTbuxnTb", 0}});
    EXPECT_EQ(sdk.submissions.size(), count) << "no listener after a reset";
}

TEST_F(GameAnalyticsTest, EventsBecomeDesignEventsAndPurchasesWholeBusinessEventsOnce) {
    StartService<GameAnalyticsProvider>();
    // A second provider in the same process, made by hand and not registered as a service. The
    // test therefore resets and destroys it itself at the end.
    auto& second = engine::New<GameAnalyticsProvider>();
    second.AsyncInit();
    EndServicesStart();
    hub->SendIapEvent("t", "", "f", "gems", "shop", 3, "EUR", 1.99, 5.97f, 5.97f, false);
    hub->SendEvent("race_end", 1);
    RunFrames(2);
    EXPECT_EQ(sdk.initializations, 1) << "the SDK is set up once per process";
    // The amount 5.97 arrives as 5: the fraction is cut off, since rounding would give 6.
    EXPECT_NE(std::find(sdk.businesses.begin(), sdk.businesses.end(), "EUR 5 IAP gems shop"),
              sdk.businesses.end());
    EXPECT_NE(std::find(sdk.designs.begin(), sdk.designs.end(), "race_end"), sdk.designs.end());
    second.ResetService();
    engine::Object::Destroy(&second);
}

// The finish of a race delivers a dozen events in one frame: each design event waits for the
// SDK's call on the main thread in room the provider keeps, so the deliveries cost the game's
// thread nothing, and the SDK gets them the next frame, in the order of delivery.
TEST_F(GameAnalyticsTest, AFramesDesignEventsAllocateNothingAndReachTheSdkInOrder) {
    services::testing::RegisterStartedComponent<MainThreadExecutor>();
    StartService<GameAnalyticsProvider>();
    EndServicesStart();
    RunFrames(2);
    RunUntilLanded();
    // The fixture's recorder copies what it receives; the partner's provider is the one measured.
    engine::Object::DestroyImmediate(provider);
    provider = nullptr;
    std::vector<std::shared_ptr<UserEvent>> records;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        // These names are 25 or 26 characters long, beyond the usual inline buffer of std::string,
        // so copying one into a fresh string would count as an allocation.
        records.push_back(UserEvent::GetOne("finish_of_the_race_part_" + std::to_string(i), 1));
        hub->NormalizeEvent(*records.back());
        names.push_back(records.back()->Key);
    }
    const auto deliverAll = [&] {
        for (const auto& record : records) hub->TriggerUserEvent(*record);
    };
    // Drops the events of the start, so that from here the list grows by exactly 12 per delivery:
    // 24 after the two warm-up frames and 36 after the measured one.
    sdk.designs.clear();
    // Two frames of them first: the executor's two lists of calls take their room.
    for (int frame = 0; frame < 2; ++frame) {
        deliverAll();
        RunFrames(1);
    }
    EXPECT_EQ(sdk.designs.size(), 2 * records.size());
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        deliverAll();
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available())
        EXPECT_EQ(allocations, 0u) << "the deliveries allocated on the game thread";
    EXPECT_EQ(sdk.designs.size(), 2 * records.size()) << "the SDK is called in the next frame";
    RunFrames(1);
    ASSERT_EQ(sdk.designs.size(), 3 * records.size());
    EXPECT_EQ(std::vector<std::string>(sdk.designs.end() - 12, sdk.designs.end()), names);
}

using CrashPanelTest = AnalyticsHubTest;

TEST_F(CrashPanelTest, TheCrashPanelExistsOnlyWithTheOverlayAndGoesAtAReset) {
    using crashlytics_bridge::CrashlyticsBridgeDebug;
    // Walks the table of all engine objects, so a panel is found wherever it sits in the scene,
    // and a second one could not go unnoticed.
    const auto panels = [] {
        std::vector<CrashlyticsBridgeDebug*> found;
        for (engine::Object* object : engine::ObjectTable::All()) {
            if (auto* panel = dynamic_cast<CrashlyticsBridgeDebug*>(object)) found.push_back(panel);
        }
        return found;
    };
    StartHub();
    StartService<gdpr::consent::ConsentStorage>();
    auto& crash = StartService<crashlytics_bridge::CrashlyticsService>();
    EXPECT_TRUE(panels().empty()) << "no overlay in this run";
    // Resets the service so that it can be started again below, this time with the overlay on.
    crash.ResetService();

    ingame::editor::InGameEditor::SetEnabledForRun(true);
    if (!ingame::editor::InGameEditor::IsAvailable()) GTEST_SKIP() << "a build without the overlay";
    (void)crash.AsyncInit();
    RunFrames(1);
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_EQ(panels()[0]->GetSceneObject().Name(), "CrashlyticsBridgeDebug");
    // The panel really throws, and the exception has to travel out of the call to be caught here.
    EXPECT_THROW(panels()[0]->ThrowUncaughtException(), std::runtime_error);
    (void)crash.AsyncInit();
    RunFrames(1);
    EXPECT_EQ(panels().size(), 1u) << "a second start makes no second panel";
    crash.ResetService();
    // The panel is looked for after a frame, which gives its removal time to finish.
    RunFrames(1);
    EXPECT_TRUE(panels().empty());
    // The switch is static and is turned off again for the tests that follow.
    ingame::editor::InGameEditor::SetEnabledForRun(false);
}

}  // namespace
}  // namespace pellwick::analytics
