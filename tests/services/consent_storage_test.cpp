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

}  // namespace
}  // namespace pellwick::gdpr::consent
