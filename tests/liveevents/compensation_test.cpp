// Compensation gifts: the list the back end writes into the player's data, which of them are
// still to claim, the order they are shown in, the claim that grants each once with its marker,
// and the faulty entries that must neither repeat nor block the others.

#include "data/cloud/data_cache.h"
#include "live_events_fixture.h"
#include "liveevents/compensation/compensation_manager.h"

namespace game::liveevents::testing {
namespace {

using pellwick::compensation::CompensationList;
using pellwick::compensation::CompensationService;

class CompensationTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        StartCompensations();
    }
    void StartCompensations() {
        service = &InventoryTest::Start(engine::New<CompensationService>());
        compensations = &engine::New<CompensationManager>();
        gameManager->AddCustomManager(*compensations);
        compensations->DoStart();
    }
    void TearDown() override {
        if (compensations) compensations->DoDestroy();
        LiveEventsTest::TearDown();
    }

    /// Writes the list into the player's data, then has the service read it again. A text that
    /// does not parse is written as it stands.
    void Store(const std::string& text) {
        if (auto list = engine::TryFromJson<CompensationList>(text)) {
            dataCache->SetObject<CompensationList>(CompensationService::CompensationKey,
                                                   std::make_shared<CompensationList>(*list),
                                                   true, false);
        } else {
            dataCache->SetStringInFile(CompensationService::CompensationKey, text, true);
        }
        service->RefreshCompensation();
    }
    static std::string Entry(const std::string& id, const std::string& resource, int quantity) {
        return R"({"compensationId":")" + id + R"(","messageKey":"","fallbackMessage":"Sorry!",)" +
               R"("titleKey":"","customTitle":"A gift","compensationDate":"2026-12-30",)" +
               R"("compensation":[{"resourceId":")" + resource +
               R"(","quantity":)" + std::to_string(quantity) + "}]}";
    }
    static std::string List(const std::vector<std::string>& entries) {
        std::string text = R"({"compensations":[)";
        for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
        return text + "]}";
    }
    std::string LatestId() {
        Compensation latest;
        return compensations->TryGetLatestCompensation(latest) ? latest.compensationId : "none";
    }

    CompensationService* service = nullptr;
    CompensationManager* compensations = nullptr;
};

TEST_F(CompensationTest, StoredGiftsAreShownNewestFirstAndEachIsGrantedOnceWithItsMarker) {
    const int32_t gold = Held("currency_softcurrency");
    Store(List({Entry("first", "currency_softcurrency", 100),
                Entry("second", "currency_hardcurrency", 5)}));
    ASSERT_TRUE(compensations->HasCompensation());
    EXPECT_EQ(LatestId(), "second");

    const int32_t gems = Held("currency_hardcurrency");
    compensations->OnClickGetCompensation();
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 5);
    EXPECT_EQ(Held("compensation_second"), 1);
    EXPECT_EQ(LatestId(), "first");

    compensations->OnClickGetCompensation();
    EXPECT_EQ(Held("currency_softcurrency"), gold + 100);
    EXPECT_FALSE(compensations->HasCompensation());

    // Fetched again, or after a restart, the claimed ones stay claimed.
    service->RefreshCompensation();
    EXPECT_FALSE(compensations->HasCompensation());
    compensations->DoDestroy();
    compensations = nullptr;
    RestartEverything();
    StartCompensations();
    EXPECT_FALSE(compensations->HasCompensation());
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 5);
}

TEST_F(CompensationTest, GiftsOfTheGameComeFirstAndAreGrantedTogetherEachOnce) {
    Store(List({Entry("stored", "currency_hardcurrency", 5)}));
    const int32_t gold = Held("currency_softcurrency");
    compensations->AddCustomCompensation(
        Compensation("COMPENSATION_MISSING_ITEMS_GENERAL_2",
                     "COMPENSATION_TITLE_MISSING_ITEMS_GENERAL",
                     {CompensationResource("currency_softcurrency", 10)}));
    compensations->AddCustomCompensation(Compensation(
        "", "", {CompensationResource("currency_softcurrency", 1, true)}));
    Compensation latest;
    ASSERT_TRUE(compensations->TryGetLatestCompensation(latest));
    EXPECT_TRUE(latest.compensation[0].HideReward());

    const int32_t gems = Held("currency_hardcurrency");
    compensations->OnClickGetCompensation();
    EXPECT_EQ(Held("currency_softcurrency"), gold + 11);
    EXPECT_EQ(Held("currency_hardcurrency"), gems);
    EXPECT_TRUE(compensations->CustomCompensations().empty());
    EXPECT_EQ(LatestId(), "stored");
}

TEST_F(CompensationTest, FaultyEntriesNeitherRepeatNorHideTheOthers) {
    // Unreadable text offers nothing.
    Store("{\"compensations\": [");
    EXPECT_FALSE(compensations->HasCompensation());
    Store("");
    EXPECT_FALSE(compensations->HasCompensation());

    // An entry without an id could be claimed for ever: it is never offered.
    Store(List({Entry("older", "currency_hardcurrency", 2), Entry("", "currency_hardcurrency", 50)}));
    EXPECT_EQ(LatestId(), "older");

    // An unknown offer is left out; the rest is granted and the marker written, once.
    const int32_t gems = Held("currency_hardcurrency");
    const std::string withOffer =
        R"({"compensationId":"offered","messageKey":"","fallbackMessage":"","titleKey":"",)"
        R"("customTitle":"","compensationDate":"","compensation":[)"
        R"({"resourceId":"offer.no_such_offer","quantity":2},)"
        R"({"resourceId":"currency_hardcurrency","quantity":3}]})";
    Store(List({withOffer}));
    compensations->OnClickGetCompensation();
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 3);
    EXPECT_EQ(Held("compensation_offered"), 1);
    EXPECT_FALSE(compensations->HasCompensation());
}

TEST_F(CompensationTest, OfferReferencesAreToldApart) {
    EXPECT_TRUE(CompensationManager::IsOffer("offer.starter"));
    EXPECT_FALSE(CompensationManager::IsOffer("currency_offer.x"));
    std::vector<ResourcePtr> resources;
    EXPECT_FALSE(CompensationManager::AddItemsFromOfferId("offer.unknown", resources, 0));
    EXPECT_TRUE(resources.empty());
}

}  // namespace
}  // namespace game::liveevents::testing
