// Compensation gifts: the list the back end writes into the player's data, which of them are
// still to claim, the order they are shown in, the claim that grants each once with its marker,
// the faulty entries that must neither repeat nor block the others, and the gifts written while
// the game runs, read again once a support session has ended.

#include <functional>
#include <thread>

#include "data/cloud/data_cache.h"
#include "engine/assets/asset_database.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "live_events_fixture.h"
#include "liveevents/compensation/compensation_manager.h"
#include "liveevents/compensation/compensation_popup.h"
#include "liveevents/compensation/compensation_refresher.h"
#include "services/app_id/application_id.h"
#include "services/threading/main_thread_executor.h"
#include "ui/flow/localization/localize.h"

namespace game::liveevents::testing {
namespace {

using pellwick::compensation::CompensationList;
using pellwick::compensation::CompensationService;

// Two objects share the work under test: the service reads the gift list out of the player's data,
// and the manager picks the gift to offer and grants it. Tests put JSON in with Store, act through
// the manager, and judge the result by the inventory counts from Held, so a claim is checked by
// what the player really owns.
class CompensationTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        StartCompensations();
    }
    // Kept apart from SetUp so that a test can build the pair again after a restart. Both pointers
    // are overwritten here, so an earlier manager has to be destroyed before this is called a
    // second time.
    void StartCompensations() {
        service = &InventoryTest::Start(engine::New<CompensationService>());
        compensations = &engine::New<CompensationManager>();
        gameManager->AddCustomManager(*compensations);
        compensations->DoStart();
    }
    void TearDown() override {
        // Null after a test has destroyed the manager itself; if that test then stops before
        // making a new one, the manager is not destroyed twice.
        if (compensations) compensations->DoDestroy();
        LiveEventsTest::TearDown();
    }

    /// Writes the list into the player's data, then has the service read it again. A text that
    /// does not parse is written as it stands.
    void Store(const std::string& text) {
        // A list that parses is stored as a typed object. Anything else goes in raw under the same
        // key, which is how broken text reaches the service's own reading.
        if (auto list = engine::TryFromJson<CompensationList>(text)) {
            dataCache->SetObject<CompensationList>(CompensationService::CompensationKey,
                                                   std::make_shared<CompensationList>(*list), true,
                                                   false);
        } else {
            dataCache->SetStringInFile(CompensationService::CompensationKey, text, true);
        }
        service->RefreshCompensation();
    }
    // Builds a gift of one resource. The arguments are pasted in unescaped, so they must hold no
    // quotes. Every entry carries the same date, so tests that expect one gift before another rely
    // on the place in the list, not on the date.
    static std::string Entry(const std::string& id, const std::string& resource, int quantity) {
        return R"({"compensationId":")" + id + R"(","messageKey":"","fallbackMessage":"Sorry!",)" +
               R"("titleKey":"","customTitle":"A gift","compensationDate":"2026-12-30",)" +
               R"("compensation":[{"resourceId":")" + resource + R"(","quantity":)" +
               std::to_string(quantity) + "}]}";
    }
    // Keeps the given order, in which a later entry counts as the newer gift. A comma goes before
    // each entry but the first, and no entries at all give a valid empty list.
    static std::string List(const std::vector<std::string>& entries) {
        std::string text = R"({"compensations":[)";
        for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
        return text + "]}";
    }
    // Folds "nothing to claim" into the word "none", so one comparison checks both whether there
    // is a gift and which one.
    std::string LatestId() {
        Compensation latest;
        return compensations->TryGetLatestCompensation(latest) ? latest.compensationId : "none";
    }

    CompensationService* service = nullptr;
    CompensationManager* compensations = nullptr;
};

// Two gifts are claimed one click at a time, then the list is fetched again and the game restarted
// to show that neither comes back.
TEST_F(CompensationTest, StoredGiftsAreShownNewestFirstAndEachIsGrantedOnceWithItsMarker) {
    // Starting balances are read rather than assumed to be zero, so the checks hold whatever a new
    // player is given.
    const int32_t gold = Held("currency_softcurrency");
    Store(List({Entry("first", "currency_softcurrency", 100),
                Entry("second", "currency_hardcurrency", 5)}));
    ASSERT_TRUE(compensations->HasCompensation());
    EXPECT_EQ(LatestId(), "second");

    const int32_t gems = Held("currency_hardcurrency");
    compensations->OnClickGetCompensation();
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 5);
    // The marker is itself an inventory item, named "compensation_" plus the gift's id, and one
    // claim adds exactly one of it.
    EXPECT_EQ(Held("compensation_second"), 1);
    EXPECT_EQ(LatestId(), "first");

    compensations->OnClickGetCompensation();
    EXPECT_EQ(Held("currency_softcurrency"), gold + 100);
    EXPECT_FALSE(compensations->HasCompensation());

    // Fetched again, or after a restart, the claimed ones stay claimed.
    service->RefreshCompensation();
    EXPECT_FALSE(compensations->HasCompensation());
    // Destroyed by hand because the restart comes before TearDown; the pointer is cleared so that
    // TearDown cannot reach the old manager.
    compensations->DoDestroy();
    compensations = nullptr;
    RestartEverything();
    StartCompensations();
    EXPECT_FALSE(compensations->HasCompensation());
    // Compared with the balance from before the first claim: still 5 more, so the restart granted
    // nothing a second time.
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 5);
}

// Gifts added by the game's own code wait in a queue apart from the stored list. One click empties
// the whole queue, while stored gifts go one per click.
TEST_F(CompensationTest, GiftsOfTheGameComeFirstAndAreGrantedTogetherEachOnce) {
    Store(List({Entry("stored", "currency_hardcurrency", 5)}));
    const int32_t gold = Held("currency_softcurrency");
    // The two gifts give different amounts, 10 and 1, so a total of 11 can only mean that both
    // were granted, once each.
    compensations->AddCustomCompensation(Compensation(
        "COMPENSATION_MISSING_ITEMS_GENERAL_2", "COMPENSATION_TITLE_MISSING_ITEMS_GENERAL",
        {CompensationResource("currency_softcurrency", 10)}));
    compensations->AddCustomCompensation(
        Compensation("", "", {CompensationResource("currency_softcurrency", 1, true)}));
    Compensation latest;
    ASSERT_TRUE(compensations->TryGetLatestCompensation(latest));
    // Only the gift added last has the hidden reward, so this shows that it is offered ahead of
    // both the earlier one and the stored one.
    EXPECT_TRUE(latest.compensation[0].HideReward());

    const int32_t gems = Held("currency_hardcurrency");
    compensations->OnClickGetCompensation();
    EXPECT_EQ(Held("currency_softcurrency"), gold + 11);
    // The stored gift is untouched by the click that granted the queue; it becomes the offered one
    // only once the queue is empty.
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
    Store(
        List({Entry("older", "currency_hardcurrency", 2), Entry("", "currency_hardcurrency", 50)}));
    // The entry without an id stands last, where the newest gift is looked for. Getting "older"
    // therefore means that it was skipped, not just outranked.
    EXPECT_EQ(LatestId(), "older");

    // An unknown offer is left out; the rest is granted and the marker written, once.
    const int32_t gems = Held("currency_hardcurrency");
    // Written out by hand because Entry takes a single resource. The unknown offer comes first, so
    // the gems after it arrive only if granting carries on past the failure.
    const std::string withOffer =
        R"({"compensationId":"offered","messageKey":"","fallbackMessage":"","titleKey":"",)"
        R"("customTitle":"","compensationDate":"","compensation":[)"
        R"({"resourceId":"offer.no_such_offer","quantity":2},)"
        R"({"resourceId":"currency_hardcurrency","quantity":3}]})";
    Store(List({withOffer}));
    compensations->OnClickGetCompensation();
    EXPECT_EQ(Held("currency_hardcurrency"), gems + 3);
    // The marker is written although part of the gift could not be granted. Without it the gems
    // could be claimed again and again.
    EXPECT_EQ(Held("compensation_offered"), 1);
    EXPECT_FALSE(compensations->HasCompensation());
}

TEST_F(CompensationTest, ThePopupsTextsFallBackOnTheGiftsOwnWordsWhenLongEnough) {
    engine::Terms::SetLanguage("en");
    const std::string title = uiflow::Localize::Translate("COMPENSATION_TITLE");
    const std::string description = uiflow::Localize::Translate("COMPENSATION_DESCRIPTION");
    // If the key had no translation, the default text would equal the key and the cases below
    // would prove little.
    ASSERT_NE(title, "COMPENSATION_TITLE");
    // The minimum is inclusive and counts the text without its outer spaces: "Sorry" has 5 letters
    // and passes, " Oops " has 6 characters but only 4 letters and gives way to the default. A
    // text that passes is shown with its spaces kept. The last row shows that a term with a
    // translation wins over the gift's own words.
    const struct {
        int32_t minimum;
        std::string term, fallback, shown;
    } cases[] = {
        {5, "NO_SUCH_TERM", "Sorry", "Sorry"},
        {5, "NO_SUCH_TERM", "Oops", title},
        {5, "", " Oops ", title},
        {10, "", std::string(12, ' '), description},
        {10, "", "  Sorry about Sunday  ", "  Sorry about Sunday  "},
        {5, "COMPENSATION_DESCRIPTION", "Sorry", description},
    };
    for (const auto& [minimum, term, fallback, shown] : cases) {
        // The minimum also picks the default term: 5 means a title, any other value a description.
        // A new row has to respect that pairing.
        const char* defaultTerm = minimum == 5 ? "COMPENSATION_TITLE" : "COMPENSATION_DESCRIPTION";
        EXPECT_EQ(CompensationPopUp::CompensationText(minimum, term, defaultTerm, fallback), shown)
            << "term \"" << term << "\", fallback \"" << fallback << "\"";
    }

    // Opened, the popup shows the gift claimed next with what it gives, an unknown offer left
    // out.
    const std::string gift =
        R"({"compensationId":"shown","messageKey":"",)"
        R"("fallbackMessage":"The race servers were down.",)"
        R"("titleKey":"","customTitle":"Oops","compensationDate":"","compensation":[)"
        R"({"resourceId":"offer.no_such_offer","quantity":3},)"
        R"({"resourceId":"currency_hardcurrency","quantity":25}]})";
    Store(List({gift}));
    // OnOpen is given nothing below, so the gift has to come from the registered manager.
    gameManager->RegisterManager(*compensations);
    auto& root = engine::SceneObject::Create("Root");
    root.AddComponent<engine::ui::Canvas>();
    auto& made =
        engine::AssetDatabase::Instantiate("liveevents/compensation_popup", &root.GetTransform());
    auto& popup = *made.GetComponent<CompensationPopUp>();
    popup.OnOpen({});
    // The custom title "Oops" is one letter short of 5, so the default title shows, while the
    // longer message passes its minimum and is shown as written.
    EXPECT_EQ(popup._compensationTitle->GetText(), title);
    EXPECT_EQ(popup._compensationDescription->GetText(), "The race servers were down.");
    std::vector<std::string> shown;
    // Each reward item is named after its resource, so the names tell which resources got an item;
    // the unknown offer must leave no empty one behind.
    for (auto* item :
         popup.rewardHolder->GetSceneObject().GetComponentsInChildren<CompensationReward>())
        shown.push_back(item->GetSceneObject().Name());
    EXPECT_EQ(shown, std::vector<std::string>{"currency_hardcurrency"});

    // A gift's picture is found by its design: the gadget's own id for a gadget's tokens.
    using pellwick::compensation::CompensationResource;
    // Only the token id is rewritten, from "equipmenttokens_wings" to "gadget_wings". Currencies
    // and plain gadget ids come back unchanged, even for a gadget number such as 9999.
    EXPECT_EQ(CompensationPopUp::GetResourceDesignId({"equipmenttokens_wings", 3}), "gadget_wings");
    EXPECT_EQ(CompensationPopUp::GetResourceDesignId({"currency_hardcurrency", 3}),
              "currency_hardcurrency");
    EXPECT_EQ(CompensationPopUp::GetResourceDesignId({"gadget_9999", 1}), "gadget_9999");
    EXPECT_NE(popup.GetResourceSprite({"currency_hardcurrency", 1}), nullptr);
    // The popup was made under this root and goes with it, so the reference to it must not be used
    // afterwards.
    engine::Object::DestroyImmediate(&root);
}

// The prefix counts only at the start of the id, so "currency_offer.x" is no offer. An unknown
// offer answers false and leaves the caller's list as it was.
TEST_F(CompensationTest, OfferReferencesAreToldApart) {
    EXPECT_TRUE(CompensationManager::IsOffer("offer.starter"));
    EXPECT_FALSE(CompensationManager::IsOffer("currency_offer.x"));
    std::vector<ResourcePtr> resources;
    EXPECT_FALSE(CompensationManager::AddItemsFromOfferId("offer.unknown", resources, 0));
    EXPECT_TRUE(resources.empty());
}

TEST_F(CompensationTest, AnEndedSupportSessionReadsAgainTheGiftsWrittenMeanwhile) {
    auto& executor =
        engine::SceneObject::Create("Executor").AddComponent<pellwick::MainThreadExecutor>();
    InventoryTest::Start(executor);
    // Counts from the start of the server's log, so the checks compare with a number taken
    // beforehand.
    const auto fetches = [&] {
        int count = 0;
        for (const auto& request : server->Requests())
            count +=
                request.method == "GET" && request.path.find("/players-data") != std::string::npos;
        return count;
    };
    // Runs frames until the condition holds, with a short sleep in each round to give the fetch
    // time. After 1000 rounds, at least two seconds, it gives up and returns the condition's last
    // answer, so a lost reply fails the test instead of hanging it.
    const auto runUntil = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 1000 && !condition(); ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    };
    const std::string entity = pellwick::app_id::ApplicationIdStatic::EntityId();
    // Written on the server alone, not through Store, so the game cannot know of the gift until it
    // fetches.
    server->WritePlayerData(entity, "", CompensationService::CompensationKey,
                            List({Entry("desk-1", "currency_hardcurrency", 5)}));

    // Other events of the partner, the session's end in another letter case among them.
    const int before = fetches();
    for (const char* name :
         {"helpshiftSessionStarted", "HelpshiftSessionEnded", "helpshiftsessionended"})
        CompensationRefresher::OnSupportEvent(name);
    // Gives a fetch started by mistake time to reach the server before the count is compared.
    RunFrames(20);
    EXPECT_EQ(fetches(), before);
    EXPECT_FALSE(service->HasEligibleCompensation());

    CompensationRefresher::OnSupportEvent("helpshiftSessionEnded");
    ASSERT_TRUE(runUntil([&] { return service->HasEligibleCompensation(); }));
    EXPECT_EQ(LatestId(), "desk-1");
    EXPECT_EQ(fetches(), before + 1);

    // Two ends in a row fetch twice; the second finds the gift the desk added after the first.
    server->WritePlayerData(entity, "", CompensationService::CompensationKey,
                            List({Entry("desk-1", "currency_hardcurrency", 5),
                                  Entry("desk-2", "currency_softcurrency", 50)}));
    CompensationRefresher::OnSupportEvent("helpshiftSessionEnded");
    CompensationRefresher::OnSupportEvent("helpshiftSessionEnded");
    // One fetch from before plus two now makes three. The count rises when a request arrives, not
    // when its answer has been applied, so the list itself is awaited separately.
    ASSERT_TRUE(runUntil([&] { return fetches() == before + 3; }));
    ASSERT_TRUE(runUntil([&] { return LatestId() == "desk-2"; }));

    // Offline, the fetch answers false and the list stays as it was.
    server->WritePlayerData(entity, "", CompensationService::CompensationKey, List({}));
    server->SetDown(true);
    // The checker has to notice the change before the event is sent, and again once the server is
    // back.
    Await(checker->AsyncOnlineCheck());
    CompensationRefresher::OnSupportEvent("helpshiftSessionEnded");
    RunFrames(30);
    // The server now holds an empty list, so a fetch that got through would have given "none"
    // here.
    EXPECT_EQ(LatestId(), "desk-2");
    server->SetDown(false);
    Await(checker->AsyncOnlineCheck());
    engine::Object::DestroyImmediate(&executor.GetSceneObject());
}

}  // namespace
}  // namespace game::liveevents::testing
