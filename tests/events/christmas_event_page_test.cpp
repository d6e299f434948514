// The page of a perk-choice event on a gauge road: what the event currency gained while the
// page was closed flies into the gauge at its next opening, and the milestones passed are paid.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/game/game_events.h"
#include "events/levels/game_event_level.h"
#include "events_fixture.h"
#include "events_screens/christmas_event_page.h"
#include "events_screens/perk_choice_event_page.h"
#include "events_screens/ui/gauge_reward_container_ui.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "rewards/magnet/magnet_icons.h"

namespace game::events {
namespace {

// A road over the trophies paying gold at 100 and gems at 200, and one climbed by footprints.
constexpr const char* kGauges = R"([{"GAUGE_ID":"gauge_snow","RESOURCE_ID":"trophies"},)"
                                R"({"GAUGE_ID":"gauge_climb","RESOURCE_ID":"currency_footprint"}])";
// Milestone 3 sits on the other road, so its 10 gold can't mix into the sums checked on
// gauge_snow: 50 gold at 100 trophies and 2 gems at 200.
constexpr const char* kMilestones =
    R"([{"NB":"1","GAUGE_ID":"gauge_snow","MILESTONE":100,"QUANTITY":50,)"
    R"("RESOURCE_ID":"currency_softcurrency","SPLIT_GAUGE_ID":""},)"
    R"({"NB":"2","GAUGE_ID":"gauge_snow","MILESTONE":200,"QUANTITY":2,)"
    R"("RESOURCE_ID":"currency_hardcurrency","SPLIT_GAUGE_ID":""},)"
    R"({"NB":"3","GAUGE_ID":"gauge_climb","MILESTONE":50,"QUANTITY":10,)"
    R"("RESOURCE_ID":"currency_softcurrency","SPLIT_GAUGE_ID":""}])";

// Each test starts with the road tables loaded, the trophies event current in an event center, and
// a page wired to a magnet and a gauge. The test then plays the screen flow itself by calling
// OnOpen and OnClose, and lets icons fly by running simulated seconds.
class ChristmasEventPageTest : public testing::EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        roads = std::make_shared<GaugeRewardDataGenerator>();
        loader = std::make_unique<gamedata::BalancingLoader>(
            std::vector<std::shared_ptr<gamedata::DataClassGenerator>>{roads});
        loader->Start(
            gamedata::testing::ShippedDocument({{"game_data.GAUGE_REWARD", kGauges},
                                                {"game_data.GAUGE_REWARD_CONTENT", kMilestones}}));
        GaugeRewardManager::Install(roads);

        gamedata::SerializeGameEventItem row;
        row.EVENT_ID = "snow_trip";
        // This id has to match a GAUGE_ID in kGauges: it ties the event to the road over the
        // trophies, whose milestones the tests see paid.
        row.EVENTREWARD_ITEM = "gauge_snow";
        event = AGameEventFactory::GenerateEvent(row, GameEventProgressType::PerkChoice, false, {},
                                                 std::make_shared<gamedata::RequirementsFactory>(),
                                                 {}, {}, engine::Ref<InventoryManager>(manager));
        host = &engine::SceneObject::Create("EventCenter");
        auto& center = host->AddComponent<EventCenterManager>();
        center.DoStart();
        center.SetCurrentGameEvent(event);

        MakePage();
    }
    // The page as a fresh start of the game makes it.
    void MakePage() {
        // A second call destroys the earlier page with its road and magnet, and the pointers
        // magnet and page are set anew below. The inventory, the event center and the event stay
        // as they are, so what the new page knows of the old one must come from outside the page.
        if (root) engine::Object::DestroyImmediate(root.Get());
        root = &engine::SceneObject::Create("Page");
        engine::SceneObject& road =
            engine::Addressables::Instantiate("events/ui/gauge_reward_road", &root->GetTransform());
        engine::SceneObject& magnetObject =
            engine::SceneObject::Create("Magnet", &root->GetTransform());
        magnet = &magnetObject.AddComponent<rewards::MagnetIconManager>();
        engine::SceneObject& icon =
            engine::SceneObject::Create("Template", &magnetObject.GetTransform());
        // The template stays hidden under the magnet and doesn't count as an icon in use: the
        // first test expects a count of 0 before a flight.
        icon.SetActive(false);
        magnet->iconTemplate =
            engine::Ref<rewards::MagnetIconItem>(&icon.AddComponent<rewards::MagnetIconItem>());
        page = &root->AddComponent<ChristmasEventPage>();
        page->gaugeRewardContainerUI = road.GetComponent<GaugeRewardContainerUI>();
        page->magnetIconManager = magnet;
        page->startMagnet = &magnetObject.GetTransform();
        page->targetMagnet = &road.GetTransform();
    }
    void TearDown() override {
        // The page and the center go while the event and the installed roads are still there. The
        // roads are uninstalled after that, so they don't carry over into the next test.
        if (root) engine::Object::DestroyImmediate(root.Get());
        if (host) engine::Object::DestroyImmediate(host.Get());
        event.reset();
        GaugeRewardManager::Install(nullptr);
        loader.reset();
        EventsTest::TearDown();
    }
    // The two helpers reach the page differently. A quantity set directly leaves QueuedCount at 0,
    // while a Grant is heard and queued, so two gains give 2. Choose by whether the page is meant
    // to hear of the change.
    void SetTrophies(int32_t value) { manager->SetQuantity("currency_trophies", value); }
    void GainTrophies(int32_t value) { Grant({{"currency_trophies", value}}); }

    std::shared_ptr<GaugeRewardDataGenerator> roads;
    std::unique_ptr<gamedata::BalancingLoader> loader;
    std::shared_ptr<AGameEvent> event;
    engine::Ref<engine::SceneObject> host;
    engine::Ref<engine::SceneObject> root;
    // Both live under root and dangle once it is destroyed, so copies of them must not be kept
    // across MakePage.
    rewards::MagnetIconManager* magnet = nullptr;
    ChristmasEventPage* page = nullptr;
};

TEST_F(ChristmasEventPageTest, WhatWasGainedMeanwhileFliesInOnceAndPaysTheMilestonesPassed) {
    // 90 lies just below the first milestone. The gains of 20 and 25 bring it to 135, which passes
    // 100 but not 200, so gold is due and gems are not.
    SetTrophies(90);
    page->OnOpen({});
    EXPECT_EQ(magnet->InUseIconCount(), 0u) << "nothing gained yet: shown as it stands";
    EXPECT_FALSE(page->HasReward());

    // Two gains while the page is away make one flight of at most 30 icons.
    GainTrophies(20);
    GainTrophies(25);
    EXPECT_EQ(page->QueuedCount(), 2u);
    const int32_t gold = Held("currency_softcurrency");
    const int32_t gems = Held("currency_hardcurrency");
    page->OnOpen({});
    EXPECT_EQ(page->QueuedCount(), 0u);
    EXPECT_EQ(magnet->InUseIconCount(), 30u);
    EXPECT_EQ(Held("currency_softcurrency"), gold) << "paid once the icons have landed";
    RunSeconds(6);
    EXPECT_EQ(magnet->InUseIconCount(), 0u);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 50) << "the milestone at 100 was passed";
    EXPECT_EQ(Held("currency_hardcurrency"), gems) << "200 is not reached";
    EXPECT_TRUE(page->HasReward()) << "the buttons wait for the reward page";

    // The next opening finds nothing queued: no flight and nothing paid again.
    page->OnOpen({});
    EXPECT_FALSE(page->HasReward());
    EXPECT_EQ(magnet->InUseIconCount(), 0u);
    RunSeconds(2);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 50);
}

TEST_F(ChristmasEventPageTest, APageWithoutAPerkChoiceEventOnARoadSetsNothingUp) {
    // The page was built while the event was current, and the event is taken away before the
    // opening, so OnOpen has to look at the event itself. With a road, 10 + 200 trophies would
    // have passed both milestones.
    EventCenterManager::Instance()->SetCurrentGameEvent(nullptr);
    SetTrophies(10);
    page->OnOpen({});
    GainTrophies(200);
    EXPECT_EQ(page->QueuedCount(), 0u) << "it never listened to a currency";
    EXPECT_FALSE(page->gaugeRewardContainerUI->IsInitialized());
}

TEST_F(ChristmasEventPageTest, AGainNobodyHeardStillFliesInAndIsPaidOnceAcrossARestart) {
    SetTrophies(90);
    page->OnOpen({});
    // Written as a race's grant reaches the currency: the page hears nothing of it.
    SetTrophies(150);
    EXPECT_EQ(page->QueuedCount(), 0u);
    const int32_t gold = Held("currency_softcurrency");
    // With nothing queued, the opening has to compare the 150 held with the 90 last shown. The
    // difference crosses 100 and makes one capped flight.
    page->OnOpen({});
    EXPECT_EQ(magnet->InUseIconCount(), 30u) << "60 gained since the page showed 90";
    RunSeconds(6);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 50);

    // A new start of the game remembers what the page showed.
    MakePage();
    // Shown and held are both 150 now. Had the shown value lived in the destroyed page, this
    // opening could fly the icons again and pay the 50 gold twice.
    page->OnOpen({});
    EXPECT_EQ(magnet->InUseIconCount(), 0u);
    RunSeconds(2);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 50) << "the milestone at 100 is paid once";
    EXPECT_FALSE(page->HasReward());
}

TEST_F(ChristmasEventPageTest, AFlightCutShortByACloseIsFlownAndPaidAtTheNextOpening) {
    SetTrophies(90);
    page->OnOpen({});
    GainTrophies(20);
    const int32_t gold = Held("currency_softcurrency");
    page->OnOpen({});
    // Without icons in the air here, the close below would cut nothing short and the later checks
    // would prove nothing.
    ASSERT_GT(magnet->InUseIconCount(), 0u);
    // The page leaves for another; its icons land at once as it goes.
    page->OnClose({});
    root->SetActive(false);
    RunSeconds(2);
    EXPECT_EQ(Held("currency_softcurrency"), gold) << "nothing is paid for a flight not seen";

    // Opened again, it is shown only after its open listeners ran: the flight waits for it,
    // as one started on the hidden page would never land.
    page->OnOpen({});
    RunSeconds(1);
    EXPECT_EQ(Held("currency_softcurrency"), gold);
    root->SetActive(true);
    RunSeconds(6);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 50);
    EXPECT_TRUE(page->HasReward());
}

TEST_F(ChristmasEventPageTest, APerkChoiceEventLeadsBackToThePageOfItsRoad) {
    gamedata::SerializeGameEventItem row;
    row.EVENT_ID = "climb";
    row.EVENTREWARD_ITEM = "gauge_climb";
    const auto climb =
        AGameEventFactory::GenerateEvent(row, GameEventProgressType::PerkChoice, false, {},
                                         std::make_shared<gamedata::RequirementsFactory>(), {}, {},
                                         engine::Ref<InventoryManager>(manager));
    // The page is chosen from the event passed in, not from the center's current one, which is
    // still the trophies event in both calls.
    EXPECT_EQ(PerkChoiceEventPage(*event), uiflow::UIIds::ChristmasEventPage);
    EXPECT_EQ(PerkChoiceEventPage(*climb), uiflow::UIIds::MountainQuestPage)
        << "the event climbed by footprints is the mountain quest";
}

}  // namespace
}  // namespace game::events
