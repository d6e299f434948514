/*
 * Drives the identifier services against a test hub and checks what they leave behind as user
 * properties, event parameters and stored keys. A test starts the hub, ends the services' start,
 * then starts the service under test and reads the results, running frames first where an event or
 * answer has to come through. Stored keys and the app set getter are shared state that outlasts a
 * single service, so tests that loop over cases or start a service again depend on the order in
 * which these are set and cleared.
 */
#include <gtest/gtest.h>

#include <thread>
#include "analytics/shared_data/shared_data_service.h"
#include "analytics/tracking/analytics_user_id_service.h"
#include "analytics/tracking/device_id_service.h"
#include "analytics/tracking/idfa_manager.h"
#include "analytics_hub_fixture.h"

#include "platform/device_identity.h"

namespace pellwick::analytics::tracking {

namespace {

using testing::AnalyticsHubTest;

class IdentifiersTest : public AnalyticsHubTest {
protected:
    // The getter is set without an object, so it outlives the fixture. Clearing it here keeps one
    // test's answer from reaching the next.
    void TearDown() override {
        AndroidAppSetID::SetNativeGetter({});
        AnalyticsHubTest::TearDown();
    }
    // Starts shared data ahead of the device identifiers and hands back the latter, so that
    // callers get both in the same order.
    DeviceIdService& StartDeviceIds() {
        StartService<shared_data::SharedDataService>();
        return StartService<DeviceIdService>();
    }
};

/// Answers a fixed identifier, as a phone's bridge would.
class FixedBridge : public AbstractIdfaBridge {
public:
    explicit FixedBridge(std::string idfa) : _idfa(std::move(idfa)) {}
    std::string GetIdfa() override { return _idfa; }

private:
    std::string _idfa;
};

TEST_F(IdentifiersTest, TheDeviceIdentifierGoesOnTheUserAndOnEveryLaterEvent) {
    StartHub();
    EndServicesStart();
    DeviceIdService& devices = StartDeviceIds();
    const std::string id = platform::DeviceIdentity::DeviceId();
    ASSERT_EQ(devices.DeviceIdentifier(), id);
    EXPECT_EQ(UserProperty("system_device_id"), id);
    EXPECT_EQ(UserProperty("pellwick_device_id"), id);

    services::ServicesManager::Instance().GetService<AnalyticsService>()->SendEvent("later", 1);
    RunFrames(1);
    ASSERT_EQ(Events("later").size(), 1u);
    EXPECT_EQ(ValueOf(Events("later")[0]->Parameters, "pellwick_device_id"), id);
    EXPECT_EQ(ValueOf(Events("later")[0]->Parameters, "system_device_id"), id);

    // A reset has to drop the identifier held by the service, not only stop it from being sent.
    devices.ResetService();
    EXPECT_FALSE(devices.DeviceIdentifier());
}

// Each case starts the hub again and expects exactly one report, so events of an earlier case must
// not carry over. "NATIVE_ERROR" arrives through the same callback as a real identifier, yet has
// to be reported as an error and kept off the user.
TEST_F(IdentifiersTest, TheAppSetIdentifierIsReportedOnceWithItsOutcome) {
    struct Case {
        const char* answer;  // null: no getter on this platform; "throw": the call fails
        const char* success;
        const char* error;
    };
    const Case cases[] = {{nullptr, "False", "ENGINE_ERROR"},
                          {"throw", "False", "ENGINE_ERROR"},
                          {"", "False", "EMPTY_ID_ERROR"},
                          {"NATIVE_ERROR", "False", "NATIVE_ERROR"},
                          {"set-42", "True", "<missing>"}};
    for (const Case& c : cases) {
        // The null case has to be tested first, because building a std::string from a null pointer
        // is undefined.
        if (!c.answer) {
            AndroidAppSetID::SetNativeGetter({});
        } else if (std::string(c.answer) == "throw") {
            AndroidAppSetID::SetNativeGetter(
                [](AppSetIdCallback) { throw std::runtime_error("no such class"); });
        } else {
            // The platform answers later, from a thread of its own.
            AndroidAppSetID::SetNativeGetter(
                [answer = std::string(c.answer)](AppSetIdCallback done) {
                    // The join holds the getter until the callback has run, so the answer comes
                    // from a foreign thread but is given before the frames below begin.
                    std::thread([done, answer] { done.onFinished(answer); }).join();
                });
        }
        StartHub();
        EndServicesStart();
        StartDeviceIds();
        RunFrames(2);
        const auto reports = Events("ggl_app_set_id");
        ASSERT_EQ(reports.size(), 1u) << (c.answer ? c.answer : "none");
        EXPECT_EQ(ValueOf(reports[0]->Parameters, "success"), c.success);
        EXPECT_EQ(ValueOf(reports[0]->Parameters, "error"), c.error);
        const bool success = std::string(c.success) == "True";
        EXPECT_EQ(UserProperty("ggl_app_set_id"), success ? c.answer : "<missing>");
    }
}

// With "real-1" stored, a platform answer of "real-2" is both returned and stored, while
// "ENGINE_ERROR" is returned and leaves "real-1" in place.
TEST_F(IdentifiersTest, TheAdvertisingIdKeepsTheLastRealOneAndNeverStoresAnError) {
    struct Case {
        const char* stored;  // under IDFA_VALUE before, or null
        const char* platform;
        const char* answered;
        const char* storedAfter;
    };
    const char* zero = "00000000-0000-0000-0000-000000000000";
    const Case cases[] = {
        {"real-1", zero, "real-1", "real-1"},
        {nullptr, zero, zero, ""},
        {nullptr, "", "", ""},
        {"real-1", "real-2", "real-2", "real-2"},
        // The bridge's error texts are answered, but the real id stays stored.
        {"real-1", "ENGINE_ERROR", "ENGINE_ERROR", "real-1"},
        {"real-1", "NATIVE_ERROR", "NATIVE_ERROR", "real-1"},
        {nullptr, "NATIVE_ERROR", "NATIVE_ERROR", ""},
    };
    StartHub();
    for (const Case& c : cases) {
        // The cases share one hub and cache. Without this delete, the second case would find the
        // "real-1" left by the first and could be answered with it.
        dataCache->DeleteKey(IdfaManager::IDFA_VALUE_KEY);
        if (c.stored) dataCache->SetString(IdfaManager::IDFA_VALUE_KEY, c.stored);
        // A new manager for each case keeps an identifier held by the previous one out of the
        // result. The bridge must be in place before GetIdfa is called.
        IdfaManager& manager = engine::New<IdfaManager>();
        manager.UseBridge(std::make_unique<FixedBridge>(c.platform));
        EXPECT_EQ(manager.GetIdfa(), c.answered) << c.platform;
        EXPECT_EQ(dataCache->GetString(IdfaManager::IDFA_VALUE_KEY), c.storedAfter) << c.platform;
    }
    // The development bridge's id is stored like a real one.
    IdfaManager& manager = engine::New<IdfaManager>();
    EXPECT_EQ(manager.GetIdfa(), "EDITOR-IDFA");
    EXPECT_EQ(dataCache->GetString(IdfaManager::IDFA_VALUE_KEY), "EDITOR-IDFA");
}

TEST_F(IdentifiersTest, TheConsentQuestionIsReportedUntilItIsMarkedAnswered) {
    // The unanswered pass comes first because nothing here removes the mark that the other pass
    // stores.
    for (const bool answered : {false, true}) {
        StartHub();
        EndServicesStart();
        // The mark must be stored before the service starts, since the events are read straight
        // after the start with no frame in between.
        if (answered) dataCache->SetInt(IdfaManager::IDFA_CONSENT_ANSWERED_KEY, 1);
        StartService<IdfaManager>();
        EXPECT_EQ(Events("idfa_consent_shown").size(), answered ? 0u : 1u);
        const auto responses = Events("idfa_consent_response");
        ASSERT_EQ(responses.size(), answered ? 0u : 1u);
        // The guard is needed because the answered pass has no response to index. The properties
        // below are expected in both passes.
        if (!answered) EXPECT_EQ(ValueOf(responses[0]->Parameters, "consent"), "NotDetermined");
        EXPECT_EQ(UserProperty("idfa_consent"), "NotDetermined");
        EXPECT_EQ(UserProperty("idfa"), "EDITOR-IDFA");
        auto* hub = services::ServicesManager::Instance().GetService<AnalyticsService>();
        hub->SendEvent("later", 1);
        RunFrames(1);
        EXPECT_EQ(ValueOf(Events("later").back()->Parameters, "idfa"), "EDITOR-IDFA");
    }
}

TEST_F(IdentifiersTest, TheAnalyticsUserIdIsFixedOnceAndSurvivesLaterStarts) {
    StartHub();
    EndServicesStart();
    // The device identifiers are started before the user id service, whose last resort is the
    // device identifier.
    StartDeviceIds();
    // A legacy id is copied over and used.
    dataCache->SetStringInFile(AnalyticsUserIdService::LEGACY_USER_ID_KEY, "legacy-7");
    AnalyticsUserIdService& users = StartService<AnalyticsUserIdService>();
    // Restarts the same service object, so the reference stays valid and only the stored keys can
    // carry the id over. The frame runs before the id is read.
    auto startAgain = [&] {
        users.ResetService();
        users.AsyncInit();
        RunFrames(1);
        return users.UserId();
    };
    EXPECT_EQ(users.UserId(), "legacy-7");
    EXPECT_EQ(dataCache->GetStringFromFile(AnalyticsUserIdService::ANALYTICS_USER_ID_KEY),
              "legacy-7");
    EXPECT_EQ(UserProperty("user_id"), "legacy-7");

    // Once stored, it stays, whatever the legacy key says later.
    dataCache->SetStringInFile(AnalyticsUserIdService::LEGACY_USER_ID_KEY, "legacy-8");
    EXPECT_EQ(startAgain(), "legacy-7");

    // With nothing stored and no login, the device identifier.
    dataCache->DeleteKey(AnalyticsUserIdService::ANALYTICS_USER_ID_KEY);
    // Both keys have to go. With only the first deleted, "legacy-8" would be copied over and the
    // device identifier never reached.
    dataCache->DeleteKey(AnalyticsUserIdService::LEGACY_USER_ID_KEY);
    EXPECT_EQ(startAgain(), platform::DeviceIdentity::DeviceId());
    auto* hub = services::ServicesManager::Instance().GetService<AnalyticsService>();
    hub->SendEvent("later", 1);
    RunFrames(1);
    EXPECT_EQ(ValueOf(Events("later").back()->Parameters, "user_id"),
              platform::DeviceIdentity::DeviceId());
}

}  // namespace

}  // namespace pellwick::analytics::tracking
