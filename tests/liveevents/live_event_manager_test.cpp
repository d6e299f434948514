// The live event manager: the bar button's bubble (squad wake-ups first, then the first three
// visits' hint), the squad notifications it turns into a badge, and where the button leads.

#include "liveevents/live_event_manager.h"
#include "core/liveevents/live_event_calls.h"
#include "events/rolling/rolling_timer.h"
#include "gamedata/tables/requirement_tables.h"
#include "live_events_fixture.h"
#include "liveevents/squad/squad_offer_events.h"
#include "liveevents/squad/squad_training_event.h"
#include "support/log_capture.h"
#include "ui/flow/badges/red_dot_data.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::liveevents::testing {
namespace {

/// What reaches the bus: floating texts and live-event badges.
class BusListener : public engine::Object {
public:
    void OnFlyText(FlyingTextEvent event) { texts.push_back(event.message); }
    void OnBadge(LiveEventRedDotEvent& event) { badges.push_back(event.Data.Text); }
    void OnPurchase(SquadOfferPurchasedEvent event) { purchases.push_back(event); }
    std::vector<std::string> texts;
    std::vector<SquadOfferPurchasedEvent> purchases;
    std::vector<std::string> badges;
};

/// A community event of a kind whose new-event popup the game does not ship.
class CommunityEventWithoutPopup : public ACommunityEvent {
public:
    explicit CommunityEventWithoutPopup(const gamedata::SerializedCommunityEvent& row)
        : ACommunityEvent(row) {}
    uiflow::UIIds CompensationPopup() const override {
        return uiflow::UIIds::CommunityCompensationPopUp;
    }
    int64_t GetCommunityProgressionValue() override { return 0; }
    int64_t GetMaxProgressionValue() override { return 0; }
    uiflow::UIConfig* GetPopupToReopen() override { return nullptr; }
    void Init(LiveEventManager&) override { HasBeenInit = true; }
    void Reset() override {}
    bool TryGetNewEventPopup(uiflow::UIConfig*& config) override {
        config = nullptr;
        return false;
    }
};

class LiveEventManagerTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        Bus().AddListener(&listener, &BusListener::OnFlyText);
        Bus().AddListener(&listener, &BusListener::OnBadge);
        Bus().AddListener(&listener, &BusListener::OnPurchase);
        manager = &engine::New<LiveEventManager>();
    }
    void TearDown() override {
        manager->DoDestroy();
        engine::Object::DestroyImmediate(manager);
        LiveEventsTest::TearDown();
    }
    /// A squad event running for a day from an hour ago, whose page is named `page`.
    std::shared_ptr<SquadTrainingEvent> RunningSquadEvent(const std::string& page) {
        gamedata::SerializedRequirementItem start;
        start.REQUIREMENT_ID = "squad_start";
        start.REQUIREMENT_TYPE = "Online UTC Date";
        start.OPERATION = ">=";
        start.REQUIREMENT_VALUE = std::to_string(ServerNow() - 3600);
        config = std::make_unique<gamedata::RequirementConfig>(
            std::vector<gamedata::SerializedRequirementItem>{start});
        factory = std::make_shared<gamedata::RequirementsFactory>();
        factory->Initialize({config.get()});
        factory->Register();
        gamedata::SerializedLiveEvent row;
        row.EVENT_ID = "squad_hw";
        row.REQUIREMENT_START = "squad_start";
        row.UI_ELEMENT_ID = page;
        row.DURATION_HOURS = 24;
        row.INTERVAL_DAYS = 1;
        return ALiveEvent::Create<SquadTrainingEvent>(row);
    }
    void Start(std::shared_ptr<ALiveEvent> event) {
        Start(std::vector<std::shared_ptr<ALiveEvent>>{event});
    }
    /// Starts the manager on these events, in this order.
    void Start(const std::vector<std::shared_ptr<ALiveEvent>>& list) {
        engine::OrderedMap<std::string, std::shared_ptr<ALiveEvent>> events;
        for (const auto& event : list)
            if (event) events.insert_or_assign(event->EventID, event);
        manager->SetLiveEvents(std::move(events));
        manager->DoStart();
    }
    static std::shared_ptr<pellwick::social::SocialNotification> Notification(int32_t code) {
        auto notification = std::make_shared<pellwick::social::SocialNotification>();
        notification->Code = code;
        notification->Id = "n" + std::to_string(code);
        return notification;
    }
    std::string Bubble() {
        std::string term;
        return manager->TryGetBubbleText(term) ? term : "none";
    }

    LiveEventManager* manager = nullptr;
    BusListener listener;
    std::unique_ptr<gamedata::RequirementConfig> config;
    std::shared_ptr<gamedata::RequirementsFactory> factory;
};

TEST_F(LiveEventManagerTest, AWakeUpComesFirstInTheBubbleAndInvitationsOnlyBringTheBadge) {
    Start(RunningSquadEvent("no_such_page"));
    EXPECT_TRUE(manager->IsAnyLiveEventAvailable());
    EXPECT_EQ(manager->GetAvailableEventIds(), std::vector<std::string>{"squad_hw"});
    EXPECT_EQ(Bubble(), "SQUAD_TRAINING_SUBDESC_TITLE1");

    manager->OnNotificationReceived(Notification(503));
    EXPECT_TRUE(listener.badges.empty());
    manager->OnNotificationReceived(Notification(500));
    EXPECT_EQ(listener.badges, std::vector<std::string>{"!"});
    // An invitation has no word of its own: the hint shows.
    EXPECT_EQ(Bubble(), "SQUAD_TRAINING_SUBDESC_TITLE1");

    // The running event's page is missing: the player is told and the queue is left alone.
    manager->OnNavBarButtonClicked(uiflow::UIIds::SocialTeasingPage);
    EXPECT_EQ(listener.texts.back(), "Error when trying to live event");
    manager->OnNotificationReceived(Notification(502));
    EXPECT_EQ(listener.badges.size(), 2u);
    EXPECT_EQ(Bubble(), "SQUAD_TRAINING_SUBDESC_TITLE1");
}

TEST_F(LiveEventManagerTest, TheHintShowsForTheFirstThreeVisitsOnly) {
    Start(RunningSquadEvent("no_such_page"));
    for (int visit = 0; visit < 3; ++visit) {
        EXPECT_EQ(Bubble(), "SQUAD_TRAINING_SUBDESC_TITLE1") << visit;
        manager->OnNavBarButtonClicked(uiflow::UIIds::SocialTeasingPage);
    }
    EXPECT_EQ(Bubble(), "none");
    manager->OnNavBarButtonClicked(uiflow::UIIds::SocialTeasingPage);
    EXPECT_EQ(dataCache->GetInt(LiveEventManager::OPEN_COUNT_TUTO_PREF_KEY), 3);
}

TEST_F(LiveEventManagerTest, WithoutAnAvailableEventThereIsNoBubbleAndNothingToReopen) {
    Start(nullptr);
    manager->OnNotificationReceived(Notification(502));
    EXPECT_EQ(Bubble(), "none");
    EXPECT_FALSE(manager->TryReopenLiveEvent());
    EXPECT_FALSE(manager->TryOpenNewEventPopup());
    std::shared_ptr<ALiveEvent> compensated;
    EXPECT_FALSE(manager->TryGetCompensation(compensated));
}

TEST_F(LiveEventManagerTest, ANewRunIsAnnouncedOnceMadeAfreshPastAnEventWithoutItsPopup) {
    gamedata::SerializedCommunityEvent row;
    row.EVENT_ID = "community_lost";
    auto lost = ALiveEvent::Create<CommunityEventWithoutPopup>(row);
    auto squad = RunningSquadEvent("no_such_page");
    Start({lost, squad});
    ASSERT_TRUE(lost->ShouldDisplayPopup());
    ASSERT_TRUE(squad->ShouldDisplayPopup());

    // The run is not made yet: announcing it now would announce it again after its reset.
    ASSERT_TRUE(squad->ShouldReset());
    EXPECT_FALSE(manager->TryOpenNewEventPopup());
    EXPECT_FALSE(squad->DisplayInfo->HasPopupBeenDisplayed());

    // Made afresh, the run is announced although the event before it has no popup to show.
    Await(squad->ResetSquad(), 20);
    ASSERT_FALSE(squad->ShouldReset());
    engine::testing::LogCapture log;
    EXPECT_TRUE(manager->TryOpenNewEventPopup());
    EXPECT_TRUE(squad->DisplayInfo->HasPopupBeenDisplayed());
    EXPECT_FALSE(lost->DisplayInfo->HasPopupBeenDisplayed());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("new-event popup of live event with id community_lost"),
              std::string::npos)
        << log.errors[0];
    // Announced once.
    EXPECT_FALSE(manager->TryOpenNewEventPopup());
}

TEST_F(LiveEventManagerTest, ARunningEventNeverHandsOutItsCompensation) {
    auto squad = RunningSquadEvent("no_such_page");
    Start(squad);
    squad->SquadSave()->SetPlayerContribution(5);
    squad->SetLastSeenGroupContribution(20);
    ASSERT_TRUE(squad->CanClaimCompensation());
    std::shared_ptr<ALiveEvent> compensated;
    EXPECT_FALSE(manager->TryGetCompensation(compensated));
    // Once its run is over it does, once.
    MoveServer(30 * 3600);
    ASSERT_FALSE(squad->Timer->IsInProgress());
    EXPECT_TRUE(squad->Timer->IsFinished());
    EXPECT_TRUE(manager->TryGetCompensation(compensated));
    EXPECT_EQ(compensated, squad);
    EXPECT_FALSE(manager->TryGetCompensation(compensated));
    // Offered, not claimed: only its popup's grant saves the claim.
    EXPECT_FALSE(squad->HasClaimedCompensation());
}

TEST_F(LiveEventManagerTest, TheFeaturesBelowReadTheLiveEventsThroughTheirCalls) {
    // Without a live event manager in the game the calls answer as if there were no event.
    EXPECT_TRUE(LiveEventCalls::AvailableEventIds().empty());
    EXPECT_FALSE(LiveEventCalls::AddCustomCompensation("MSG", "TITLE", {{"currency_gems", 5}}));
    gameManager->RegisterManager(*manager);
    auto squad = RunningSquadEvent("no_such_page");
    Start(squad);
    EXPECT_EQ(LiveEventCalls::AvailableEventIds(), std::vector<std::string>{"squad_hw"});
    EXPECT_EQ(LiveEventCalls::LiveTimer("squad_hw"), squad->Timer.Get());
    EXPECT_EQ(LiveEventCalls::LiveTimer("no_such_event"), nullptr);
    // A squad run is a cyclic live timer, which a rolling offer of the same id copies.
    EXPECT_NE(dynamic_cast<const events::CyclicLiveTimer*>(LiveEventCalls::LiveTimer("squad_hw")),
              nullptr);
    const auto notices = LiveEventCalls::Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].available);
    EXPECT_EQ(notices[0].startDate, squad->Timer->StartDate());
    EXPECT_EQ(notices[0].endDate, squad->Timer->EndDate());

    EXPECT_TRUE(LiveEventCalls::SquadOfferPurchased("offer_squad", "funnel_7"));
    ASSERT_EQ(listener.purchases.size(), 1u);
    EXPECT_EQ(listener.purchases[0].offerId, "offer_squad");
    EXPECT_EQ(listener.purchases[0].funnelId, "funnel_7");
}

}  // namespace
}  // namespace game::liveevents::testing
