/*
 * Starts the shared data service on top of the analytics hub and compares its answers with what
 * lands in the data cache. By default a start stamps the version and build, and values read back
 * until a reset. With the phone controller nothing is kept. The slug rule is checked without a
 * service.
 */
#include <gtest/gtest.h>

#include "analytics/shared_data/shared_data_service.h"
#include "analytics_hub_fixture.h"
#include "data/data_cache_local.h"
#include "services/app_id/application_id.h"

namespace pellwick::shared_data {

namespace {

class SharedDataServiceTest : public analytics::testing::AnalyticsHubTest {
protected:
    void TearDown() override {
        // The controller choice is static and outlasts a test, so it is cleared before another
        // test starts the service.
        SharedDataService::UseController(nullptr);
        AnalyticsHubTest::TearDown();
    }
    template <class T>
    T& Start() {
        T& service = engine::New<T>();
        auto& wrapper = services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(), wrapper);
        wrapper.InitializeService(10);
        return service;
    }
    SharedDataService& StartShared() {
        StartHub();
        // The identity service starts before the shared one, whose start writes a stamp of slug,
        // version and build number.
        Start<app_id::ApplicationIdService>();
        return Start<SharedDataService>();
    }
};

TEST_F(SharedDataServiceTest, EveryStartStampsTheVersionUnderTheSlug) {
    SharedDataService& shared = StartShared();
    const auto* identity = app_id::ApplicationIdSettings::Instance();
    ASSERT_NE(identity, nullptr);
    const std::string slug = identity->AppSlug();
    EXPECT_EQ(dataCache->GetString("SharedData_" + slug + "_version"), identity->Version());
    EXPECT_EQ(dataCache->GetString("SharedData_" + slug + "_build"),
              std::to_string(identity->BuildNumber()));
    EXPECT_TRUE(shared.CanShareData());
    EXPECT_EQ(shared.GetString(slug + "_version"), identity->Version());
    // A number never set reads 0, never an empty answer.
    EXPECT_EQ(shared.GetInt("never"), 0);
    shared.SetFloat("ratio", 0.5f);
    EXPECT_EQ(shared.GetFloat("ratio"), 0.5f);
    shared.ResetService();
    EXPECT_EQ(shared.GetString(slug + "_version"), std::nullopt);
    EXPECT_EQ(shared.GetInt("never"), std::nullopt);
    EXPECT_FALSE(shared.CanShareData());
}

TEST(SharedDataService, AnOverTheAirPackageKeepsItsOwnStamp) {
    EXPECT_EQ(SharedDataService::VersionSlug("game", "com.maker.game"), "game");
    EXPECT_EQ(SharedDataService::VersionSlug("game", "com.maker.game.ota"), "game.ota");
}

TEST_F(SharedDataServiceTest, ThePhoneControllerKeepsNothing) {
    // Chosen before the start, so that the start's own stamp is covered too: the key scan below
    // would find it.
    SharedDataService::UseController([] { return std::make_unique<AndroidController>(); });
    SharedDataService& shared = StartShared();
    shared.SetInt("count", 4);
    EXPECT_EQ(shared.GetString("anything"), "");
    EXPECT_EQ(shared.GetInt("count"), std::nullopt);
    EXPECT_FALSE(shared.CanShareData());
    for (const std::string& key : dataCache->GetSavedKeys()) {
        // A search limited to position 0 matches only at the start of the key, so this is a prefix
        // test.
        EXPECT_EQ(key.rfind("SharedData_", 0), std::string::npos) << key;
    }
}

}  // namespace

}  // namespace pellwick::shared_data
