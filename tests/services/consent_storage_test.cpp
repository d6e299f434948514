#include <filesystem>

#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "services/consent/consent_storage.h"
#include "test_services.h"

namespace pellwick::gdpr::consent {

namespace {

class ConsentStorageTest : public services::testing::ServicesTest {
protected:
    ConsentStorage& Start() {
        ConsentStorage& storage = Register<ConsentStorage>();
        WrapperOf(&engine::TypeOf<ConsentStorage>()).InitializeService(10);
        return storage;
    }
};

TEST_F(ConsentStorageTest, AnOldMixedMapIsSplitIntoPurposesAndPartnerServices) {
    ConsentStorage& storage = Start();
    storage.Restore(ConsentMap{{"first_party_analytics", 1}, {"vendor.ads", 2}},
                    ConsentMap{{"old", 1}}, "CP123", 0);
    EXPECT_EQ(storage.GetConsentMap(), (ConsentMap{{"first_party_analytics", 1}}));
    storage.SetConsentMode(ConsentModeType::TcfV2);
    EXPECT_EQ(storage.GetConsentMap(), (ConsentMap{{"vendor.ads", 2}}));
    EXPECT_EQ(storage.TcfV2Consent(), "CP123");
    EXPECT_FALSE(ConsentStorage::SplitOldMap(ConsentMap{{"install_attribution", 0}}));
}

// An unreadable store counts as no consent, and keeps the consent string it did read.
TEST_F(ConsentStorageTest, AnUnreadableStoreCountsAsNoConsent) {
    ConsentStorage& storage = Start();
    storage.Restore(ConsentMap{{"first_party_analytics", 1}}, std::nullopt, "CP", 7);
    EXPECT_FALSE(storage.HasAnyConsent());
    EXPECT_EQ(storage.ConsentMode(), ConsentModeType::Boolean);
    EXPECT_EQ(storage.TcfV2Consent(), "CP");
}

TEST_F(ConsentStorageTest, EachModeAnswersFromItsOwnMap) {
    ConsentStorage& storage = Start();
    EXPECT_TRUE(storage.NeedsStartPopup());
    int changes = 0;
    storage.AddOnUserConsentChanged([&] { ++changes; });
    storage.SetConsentMode(ConsentModeType::TcfV2);
    storage.FromDictionary({{"vendor.a", 2}, {"vendor.b", 0}});
    EXPECT_TRUE(storage.GetConsent(std::string("vendor.a")));
    EXPECT_FALSE(storage.GetConsent(std::string("vendor.b")));
    EXPECT_FALSE(storage.GetConsent(std::string("vendor.c")));
    storage.SetConsentMode(ConsentModeType::Boolean);
    EXPECT_TRUE(storage.HasAnyConsent());
    EXPECT_FALSE(storage.GetConsent(ConsentKeys::FirstPartyAnalytics));
    storage.FromDictionary({{"first_party_analytics", 1}});
    storage.FromDictionary({});
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(storage.GetConsent(ConsentKeys::FirstPartyAnalytics));
    EXPECT_EQ(storage.GetJson(), R"({"keys":["first_party_analytics"],"values":[1]})");
    EXPECT_THROW(storage.GetConsent(std::optional<std::string>()), std::invalid_argument);
    EXPECT_THROW(storage.GetConsent(ConsentKeys(9)), std::invalid_argument);
    storage.SetFirstDisplay();
    EXPECT_FALSE(storage.NeedsStartPopup());
}

/// The real device-local store in a data folder of the test's own.
class StoredConsentTest : public services::testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        _folder =
            std::filesystem::temp_directory_path() / ("consent_" + std::to_string(::getpid()));
        engine::DataFolder::Open(_folder);
    }
    void TearDown() override {
        ServicesTest::TearDown();
        engine::DataFolder::Close();
        std::filesystem::remove_all(_folder);
    }
    /// A fresh store and consent storage, as a new run of the game makes them.
    ConsentStorage& Boot() {
        services::ServicesManager::Instance().ResetServicesRegistry();
        Register<data::DataCacheLocal>();
        ConsentStorage& storage = Register<ConsentStorage>();
        RunFrames(1);
        for (const auto& wrapper : services::ServicesManager::Instance().Services()) {
            const auto started = wrapper->InitializeService(10);
            RunFrames(2);
            EXPECT_TRUE(started.IsCompleted());
        }
        return storage;
    }
    std::filesystem::path _folder;
};

// Consent given once is still there after a restart.
TEST_F(StoredConsentTest, ConsentAndTheFirstPopupAreRememberedAcrossRuns) {
    ConsentStorage& first = Boot();
    EXPECT_TRUE(first.NeedsStartPopup());
    first.FromDictionary({{"first_party_analytics", 1}, {"third_party_analytics", 0}});
    first.SetFirstDisplay();
    first.SetConsentMode(ConsentModeType::TcfV2);
    first.SetTcfV2Consent("CPXYZ");
    first.FromDictionary({{"vendor.ads", 2}});
    engine::Preferences::Save();
    // Leaving the game writes the store's files, as a quit does.
    engine::Loop::SetFocus(false);
    engine::Loop::SetFocus(true);

    ConsentStorage& second = Boot();
    EXPECT_EQ(second.ConsentMode(), ConsentModeType::TcfV2);
    EXPECT_TRUE(second.GetConsent(std::string("vendor.ads")));
    EXPECT_EQ(second.TcfV2Consent(), "CPXYZ");
    EXPECT_FALSE(second.NeedsStartPopup());
    second.SetConsentMode(ConsentModeType::Boolean);
    EXPECT_TRUE(second.GetConsent(ConsentKeys::FirstPartyAnalytics));
    EXPECT_FALSE(second.GetConsent(ConsentKeys::ThirdPartyAnalytics));
}

}  // namespace
}  // namespace pellwick::gdpr::consent
