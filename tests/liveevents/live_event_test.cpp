// Live events and community events: the rewards of the shared gauge left to claim, the
// compensation of an ended event and its popup, the page look-ups by name, and the countdown
// label.

#include "liveevents/core/live_event.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "gamedata/game_curves.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/tables/requirement_tables.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "live_events_fixture.h"
#include "liveevents/compensation/compensation_popup.h"
#include "liveevents/compensation/live_event_compensation_popup.h"
#include "liveevents/core/timer_displayer.h"
#include "liveevents/footprint_inventory_resource.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"
#include "rewards/displayer/resource_displayer.h"
#include "ui/flow/localization/localize.h"

namespace game::liveevents::testing {
namespace {

/// Counts the ends of a countdown.
class Ends : public engine::Object {
public:
    void OnEnd() { ++count; }
    int count = 0;
};

// Holds one community event over a generated reward road and a shared value that each test sets.
// Tests that want another road change `gauges` or `row` before they call MakeEvent, because the
// event is created from `row`.
class CommunityEventTest : public LiveEventsTest {
protected:
    void SetUp() override {
        LiveEventsTest::SetUp();
        gauges = std::make_shared<GaugeRewardDataGenerator>();
        // The road has milestones at 10, 11 and 12, with indices 0, 1 and 2. Claimed in full it
        // pays 5 + 5 soft currency and 1 hard. The neighbouring values 10 and 11 are needed by the
        // test of the milestone one above the last claim.
        gauges->SetRows({{"gauge_snow", "currency_softcurrency"}},
                        {{"gauge_snow", 10, "currency_softcurrency", 5, std::nullopt},
                         {"gauge_snow", 11, "currency_softcurrency", 5, std::nullopt},
                         {"gauge_snow", 12, "currency_hardcurrency", 1, std::nullopt}});
        gauges->Initialize();
        // The manager shares this generator with the fixture. Tests that replace the rows
        // therefore only call SetRows and Initialize again on the same object and need no second
        // Install.
        GaugeRewardManager::Install(gauges);
        row.EVENT_ID = "community_snow";
        row.REWARDS = "gauge_snow";
        row.PROGRESSION_CURVE = "snow_curve";
        row.UI_ELEMENT_ID = "communityeventpage";
    }
    // Order matters here. The popup goes while the event it was opened with still exists, and the
    // curves getter is reset before the fixture's own curve members are destroyed, since it was
    // handed a raw pointer to one of them. `popupRoot` stays null in tests that never call
    // MakePopup.
    void TearDown() override {
        if (popupRoot) engine::Object::DestroyImmediate(popupRoot);
        event.reset();
        gamedata::GameCurvesGetter::Reset();
        LiveEventsTest::TearDown();
    }
    /// The shared gauge stands at `value` whatever the time.
    void SetCommunityValue(int64_t value) {
        // Both points of the curve carry the same value, so reading it at any moment between them
        // gives `value`, and no test depends on the clock.
        const auto config = gamedata::LongGameCurveConfig::FromRows(
            {{"snow_curve", 0, 0, value}, {"snow_curve", 1, 4000000000LL, value}});
        // The fixture owns the config and the getter receives only a raw pointer. Each replacement
        // is therefore followed at once by a new Initialize, which lets a test call this method
        // repeatedly to move the shared value.
        longCurves = std::make_unique<gamedata::LongGameCurveConfig>(config);
        gamedata::GameCurvesGetter::Initialize(curves, longCurves.get());
    }
    // A second call replaces the fixture's event, so a reference taken from an earlier call must
    // not be used afterwards. Tests use this to put a fresh object over the same saves.
    TraveledDistanceCommunityEvent& MakeEvent() {
        event = ALiveEvent::Create<TraveledDistanceCommunityEvent>(row);
        return *event;
    }
    /// The farewell popup, under a canvas of its own that goes with the test.
    LiveEventCompensationPopUp& MakePopup() {
        popupRoot = &engine::SceneObject::Create("Root");
        popupRoot->AddComponent<engine::ui::Canvas>();
        auto& made = engine::AssetDatabase::Instantiate("liveevents/community_compensation_popup",
                                                        &popupRoot->GetTransform());
        return *made.GetComponent<LiveEventCompensationPopUp>();
    }

    std::shared_ptr<GaugeRewardDataGenerator> gauges;
    gamedata::GameCurvesData curves;
    std::unique_ptr<gamedata::LongGameCurveConfig> longCurves;
    gamedata::SerializedCommunityEvent row;
    std::shared_ptr<TraveledDistanceCommunityEvent> event;
    engine::SceneObject* popupRoot = nullptr;
};

TEST_F(CommunityEventTest, MilestonesAboveTheLastClaimAndWithinTheSharedValueAreUnclaimed) {
    TraveledDistanceCommunityEvent& community = MakeEvent();
    // An index of -1 stands for no claim yet, since 0 already means that the first milestone was
    // claimed.
    EXPECT_EQ(community.LastClaimedRewardIndex(), -1);
    SetCommunityValue(9);
    EXPECT_FALSE(community.HasUnclaimedReward());
    // The bound is inclusive: a shared value of 9 leaves the milestone at 10 out of reach, and
    // exactly 10 makes it claimable.
    SetCommunityValue(10);
    EXPECT_TRUE(community.HasUnclaimedReward());
    // The maximum comes from the last milestone of the road and not from the shared value, which
    // is 10 at this point. That is why the maximum is not yet reached.
    EXPECT_EQ(community.GetMaxProgressionValue(), 12);
    EXPECT_FALSE(community.ReachedMaxProgression());

    // Claimed up to 10: the milestone at 11 (one above) does not count, 12 does.
    community.SetLastClaimedRewardIndex(0);
    SetCommunityValue(11);
    EXPECT_FALSE(community.HasUnclaimedReward());
    SetCommunityValue(12);
    EXPECT_TRUE(community.HasUnclaimedReward());
    EXPECT_TRUE(community.ReachedMaxProgression());

    // A claim saved when the road was longer reads as its last milestone.
    community.SetLastClaimedRewardIndex(7);
    // Index 7 lies past the last index, 2, so the claim counts as the milestone at 12. With the
    // shared value also at 12, nothing is left above it.
    EXPECT_FALSE(community.HasUnclaimedReward());

    // The record survives another event object over the same saves.
    community.SetPlayerContribution(80);
    TraveledDistanceCommunityEvent& again = MakeEvent();
    // The stored index comes back as 7 and not as 2: the limit to the road's length applies when
    // rewards are worked out, and the saved record is left as it was.
    EXPECT_EQ(again.LastClaimedRewardIndex(), 7);
    EXPECT_EQ(again.PlayerContribution(), 80);
}

TEST_F(CommunityEventTest, ACompensationNeedsAShownValueAndRewardsLeftAndIsGivenOnce) {
    TraveledDistanceCommunityEvent& community = MakeEvent();
    SetCommunityValue(12);
    // All three milestones are within the shared value and unclaimed, yet no progression value has
    // been recorded as shown to the player, so there is nothing to compensate.
    EXPECT_FALSE(community.CanClaimCompensation());
    community.SetLastRecordedProgressionValue(4);
    // A recorded value of 4 with the shared value at 12 leaves the milestones at 10, 11 and 12
    // unseen. The claimed flag then overrides both conditions.
    EXPECT_TRUE(community.CanClaimCompensation());
    community.SetHasClaimedCompensation(true);
    EXPECT_FALSE(community.CanClaimCompensation());

    community.SetLastClaimedRewardIndex(2);
    community.ResetCommunityRewards();
    // The reset puts both records back to their starting values: -1 for no claim, 0 for no value
    // shown.
    EXPECT_EQ(community.LastClaimedRewardIndex(), -1);
    EXPECT_EQ(community.LastRecordedProgressionValue(), 0);
}

// A milestone that draws its reward from a loot pool shows and pays what it drew, whether or
// not another feature sharing the road (the squad, the gauge event) has drawn it before.
TEST_F(CommunityEventTest, AMilestoneOfALootPoolHoldsWhatThePoolDrewOnceTheEventStarts) {
    // The shipped road, whose second milestone, at 150, names the pool of 250 coins.
    gamedata::testing::LoadedGameData data(gamedata::testing::ShippedDocument());
    // The generator is initialised again now that the shipped document is loaded, because
    // `gauge_glide` is not among the rows given in SetUp.
    gauges->Initialize();
    row.REWARDS = "gauge_glide";
    auto& manager = engine::New<LiveEventManager>();
    TraveledDistanceCommunityEvent& community = MakeEvent();
    // Init comes before the road is read, since the test is about what the milestone holds once
    // the event has started.
    community.Init(manager);
    const auto road = community.GaugeRewardRoad();
    ASSERT_TRUE(road);
    ASSERT_GE(road->RewardElements().size(), 2u);
    // This is a reference into the road's own list, so `road` has to stay alive for as long as
    // `drawn` is used.
    const RoadElementPtr& drawn = road->RewardElements()[1];
    // Pins the second milestone down first. If the shipped road changes, the test stops here
    // instead of comparing the reward of some other milestone.
    ASSERT_EQ(drawn->value, 150);
    EXPECT_EQ(drawn->resourceId, "currency_softcurrency");
    EXPECT_EQ(drawn->resourceQuantity, 250);
    // The element's own id and quantity are what is shown and GetReward is what is paid, so both
    // are checked against the 250 that the pool gives.
    const ResourcePtr reward = drawn->GetReward();
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->Quantity(), 250);
    engine::Object::DestroyImmediate(&manager);
}

TEST_F(CommunityEventTest, TheEndedEventsPopupGrantsTheMilestonesLeftOnceWhenItCloses) {
    // With 150 recorded as seen and the shared value at 300, the milestones at 200, 250 and 300
    // remain. The one at 250 is a multiplier and is dropped, which leaves 7 soft and 1 hard
    // currency to grant.
    gauges->SetRows({{"gauge_snow", "currency_softcurrency"}},
                    {{"gauge_snow", 100, "currency_softcurrency", 5, std::nullopt},
                     {"gauge_snow", 200, "currency_softcurrency", 7, std::nullopt},
                     {"gauge_snow", 250, "multiplier_softcurrency", 1, std::nullopt},
                     {"gauge_snow", 300, "currency_hardcurrency", 1, std::nullopt}});
    gauges->Initialize();
    TraveledDistanceCommunityEvent& community = MakeEvent();
    SetCommunityValue(300);
    community.SetLastRecordedProgressionValue(150);
    community.SetPlayerContribution(1500);
    auto& popup = MakePopup();
    // The balances are read beforehand and later checks compare against them, so the test does not
    // depend on what the player starts with.
    const int32_t soft = Held("currency_softcurrency");
    const int32_t hard = Held("currency_hardcurrency");
    // Another payload lists and grants nothing.
    popup.OnOpen(uiflow::Payload::Of(std::string("not an event")));
    popup.OnClose({});
    EXPECT_EQ(Held("currency_softcurrency"), soft);

    // The payload is made from a pointer to the base type ALiveEvent, hence the cast from the
    // concrete event held by the fixture.
    popup.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    std::vector<std::string> listed;
    for (const ResourcePtr& reward : popup.Rewards()) listed.push_back(reward->ResourceId());
    EXPECT_EQ(listed, (std::vector<std::string>{"currency_softcurrency", "currency_hardcurrency"}))
        << "the milestone at 100 was seen, the multiplier at 250 is left out";
    std::vector<std::string> shown;
    // Each displayed item is named after the resource id it shows, so comparing the names with
    // `listed` checks both the content and the order on screen.
    for (auto* item :
         popup.resourcesParent->GetSceneObject().GetComponentsInChildren<CompensationReward>())
        shown.push_back(item->GetSceneObject().Name());
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(popup.participationText->GetText(), "1.5K");
    EXPECT_EQ(popup.compensationTitle->GetText(),
              uiflow::Localize::Translate("community_snow_COMPENSATION_NAME"));
    RunFrames(3);

    popup.OnClose({});
    // Only the 7 of the milestone at 200 is added. The 5 of the milestone at 100 lies below the
    // recorded 150 and is not paid.
    EXPECT_EQ(Held("currency_softcurrency"), soft + 7);
    EXPECT_EQ(Held("currency_hardcurrency"), hard + 1);
    EXPECT_TRUE(popup.Rewards().empty());
    // A second closing without a refill grants nothing more.
    popup.OnClose({});
    EXPECT_EQ(Held("currency_softcurrency"), soft + 7);
    EXPECT_EQ(Held("currency_hardcurrency"), hard + 1);
}

TEST_F(CommunityEventTest, AGameThatEndsWithTheFarewellOpenStillOwesItsRewardsAndPaysThemOnce) {
    // A pointer and not a reference, because the event is created anew after each restart and the
    // variable must then follow the new object.
    TraveledDistanceCommunityEvent* community = &MakeEvent();
    SetCommunityValue(300);
    community->SetLastRecordedProgressionValue(4);
    auto& popup = MakePopup();
    const int32_t soft = Held("currency_softcurrency");
    const int32_t hard = Held("currency_hardcurrency");
    // The home page's chain offers it once a run, and the popup opens.
    ASSERT_TRUE(community->CanClaimCompensation());
    community->SetCompensationOffered(true);
    // The offered flag blocks a second offer within this run only. The claimed flag is the one
    // that has to outlast a restart, and it is still unset here.
    EXPECT_FALSE(community->CanClaimCompensation()) << "not offered twice in one run";
    popup.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    // A shared value of 300 is past the end of the road, so all three milestones above 4 are
    // listed. The two soft currency rewards stay separate entries.
    ASSERT_EQ(popup.Rewards().size(), 3u);

    // The game ends before the popup closes: at the next start the rewards are still owed.
    RestartEverything();
    community = &MakeEvent();
    SetCommunityValue(300);
    EXPECT_FALSE(community->HasClaimedCompensation());
    // The new event object starts without the offered flag, and the recorded value 4 was read back
    // from the saves, so the compensation is available again.
    ASSERT_TRUE(community->CanClaimCompensation());
    EXPECT_EQ(Held("currency_softcurrency"), soft);
    community->SetCompensationOffered(true);
    // The popup is opened again without having been closed after the first opening. The list must
    // be rebuilt and not extended, or closing would pay 20 soft currency instead of 5 + 5.
    popup.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    popup.OnClose({});
    EXPECT_EQ(Held("currency_softcurrency"), soft + 10);
    EXPECT_EQ(Held("currency_hardcurrency"), hard + 1);
    // The test never sets this flag itself: closing the popup marks the compensation as claimed
    // along with the grant.
    EXPECT_TRUE(community->HasClaimedCompensation());

    // Claimed with the grant: the next start offers nothing more.
    RestartEverything();
    community = &MakeEvent();
    SetCommunityValue(300);
    EXPECT_FALSE(community->CanClaimCompensation());
    EXPECT_EQ(Held("currency_softcurrency"), soft + 10);
}

TEST_F(CommunityEventTest, TheFarewellShowsAtMostAHundredRewardsAndGrantsThemAll) {
    std::vector<GaugeRewardContentEntry> milestones;
    // Milestones run from 1 to 130 at 1 soft currency each, so the number of rewards and the total
    // amount are the same and easy to compare.
    for (int i = 1; i <= 130; ++i)
        milestones.push_back({"gauge_long", i, "currency_softcurrency", 1, std::nullopt});
    gauges->SetRows({{"gauge_long", "currency_softcurrency"}}, milestones);
    gauges->Initialize();
    row.REWARDS = "gauge_long";
    TraveledDistanceCommunityEvent& community = MakeEvent();
    SetCommunityValue(130);
    community.SetLastRecordedProgressionValue(0);
    auto& popup = MakePopup();
    const int32_t soft = Held("currency_softcurrency");
    popup.OnOpen(uiflow::Payload::Share(std::static_pointer_cast<ALiveEvent>(event)));
    EXPECT_EQ(popup.Rewards().size(), 130u);
    size_t shown = 0;
    // Only active items are counted, so an item that exists but is switched off does not pass as a
    // shown reward.
    for (auto* item :
         popup.resourcesParent->GetSceneObject().GetComponentsInChildren<CompensationReward>())
        shown += item->GetSceneObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, CompensationRewardPool::kMaxItems);
    popup.OnClose({});
    // The limit applies to the display alone: all 130 units are paid although fewer items were
    // visible.
    EXPECT_EQ(Held("currency_softcurrency"), soft + 130);
}

TEST_F(CommunityEventTest, PagesAreFoundByNameWithoutRegardToCaseAndKeysFollowTheEventId) {
    TraveledDistanceCommunityEvent& community = MakeEvent();
    // The look-up takes a lower-case name and still finds the mixed-case id. An unknown name gives
    // an empty optional and no default page.
    EXPECT_EQ(ALiveEvent::ParseUIIds("squadeventpage"), uiflow::UIIds::SquadEventPage);
    EXPECT_EQ(ALiveEvent::ParseUIIds("popupliveeventrules"), uiflow::UIIds::PopupLiveEventRules);
    EXPECT_FALSE(ALiveEvent::ParseUIIds("no_such_page").has_value());
    EXPECT_EQ(community.EventSaveKey(), "liveevent.save.community_snow");
    EXPECT_EQ(community.CompensationTitleKey(), "community_snow_COMPENSATION_NAME");
    EXPECT_EQ(community.CompensationDescKey(), "community_snow_COMPENSATION_DESC");
    // Without dates the event counts as running for its new-event popup.
    EXPECT_TRUE(community.ShouldDisplayPopup());
}

TEST_F(CommunityEventTest, AWindowOnTheServersClockGivesTheEventItsTimeLeft) {
    const struct {
        const char* type;
        int64_t start, end;
    } cases[] = {{"Between Online Dates", 1767225600, 1798761600},
                 {"Between Online UTC Dates", 1767225600, 1798761600},
                 // Local wall-clock seconds are no server date: such a window gives no timer.
                 {"Between Online Local Dates", 0, 0}};
    for (const auto& c : cases) {
        gamedata::SerializedRequirementItem window;
        window.REQUIREMENT_ID = "community_window";
        window.REQUIREMENT_TYPE = c.type;
        window.OPERATION = "=";
        window.REQUIREMENT_VALUE = "1767225600";
        window.ADDITIONAL_VALUE = "1798761600";
        gamedata::RequirementConfig config({window});
        auto factory = std::make_shared<gamedata::RequirementsFactory>();
        factory->Initialize({&config});
        // The requirement is registered before the event is created, because the event finds its
        // window through the id in REQUIREMENT_START.
        factory->Register();
        row.REQUIREMENT_START = "community_window";
        TraveledDistanceCommunityEvent& community = MakeEvent();
        // The timer object exists for all three requirement types. For the local one its start and
        // end both read 0, while the other two carry the window's bounds, 31536000 seconds apart.
        ASSERT_TRUE(community.Timer) << c.type;
        EXPECT_EQ(community.Timer->StartDate(), c.start) << c.type;
        EXPECT_EQ(community.Timer->EndDate(), c.end) << c.type;
        // The event is released before this pass's requirement config goes out of scope, and the
        // next pass builds its own pair.
        event.reset();
    }
}

TEST_F(CommunityEventTest, TheCountdownWritesTheTimeLeftAndTellsOnceItIsOver) {
    engine::SceneObject& label = engine::SceneObject::Create("Timer");
    auto& text = label.AddComponent<engine::ui::Text>();
    auto& displayer = label.AddComponent<TimerDisplayer>();
    displayer.timerLabel = engine::Ref<engine::ui::Text>(&text);
    Ends ends;
    displayer.onTimeUp.Add(&ends, &Ends::OnEnd);
    // A reference to the counter, so every later check reads the current count.
    const int& ended = ends.count;

    // This window closed ten seconds ago. Three frames follow so that a countdown reporting its
    // end on every frame would show a count above 1.
    auto& over = engine::New<events::LiveTimer>(ServerNow() - 100, ServerNow() - 10);
    displayer.StartTimer(&over);
    RunFrames(3);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(text.GetText(), "");

    auto& running = engine::New<events::LiveTimer>(ServerNow() - 10, ServerNow() + 59 * 60);
    displayer.StartTimer(&running);
    RunFrames(2);
    // The count stays at 1 from the first timer: starting a timer that still has 59 minutes to run
    // reports no end.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(text.GetText().empty());
    displayer.StopTimer();
    // The label goes first, as its displayer was given pointers to both timers. They are destroyed
    // only once nothing displays them.
    engine::Object::DestroyImmediate(&label);
    engine::Object::DestroyImmediate(&over);
    engine::Object::DestroyImmediate(&running);
}

TEST_F(CommunityEventTest, FootprintsKeepTheirIdAndTypeAndHaveNoNameOfTheirOwn) {
    // A quantity of 0 is included because it must be kept as given, and the id and type do not
    // depend on the amount.
    for (const int32_t quantity : {0, 1, 250}) {
        const FootprintInventoryResource footprints(quantity);
        EXPECT_EQ(footprints.ResourceId(), "currency_footprint");
        EXPECT_EQ(footprints.AnalyticsType(), "Footprint");
        EXPECT_EQ(footprints.GetLocalizedName(), std::string());
        EXPECT_EQ(footprints.Quantity(), quantity);
    }
}

TEST_F(CommunityEventTest, TheSquadSizeRequirementCountsTheLastShownSquad) {
    gamedata::SerializedRequirementItem size;
    size.REQUIREMENT_ID = "squad_of_two";
    size.REQUIREMENT_TYPE = "Squad Members Count";
    size.OPERATION = ">=";
    size.REQUIREMENT_VALUE = "2";
    gamedata::RequirementConfig config({size});
    auto factory = std::make_shared<gamedata::RequirementsFactory>();
    factory->Initialize({&config});
    factory->Register();
    // Without a live-event manager there is no squad, so it does not hold.
    EXPECT_FALSE(factory->IsValid(std::optional<std::string>("squad_of_two")));

    gamedata::SerializedLiveEvent squadRow;
    squadRow.EVENT_ID = "squad_hw";
    auto squad = ALiveEvent::Create<SquadTrainingEvent>(squadRow);
    auto& manager = engine::New<LiveEventManager>();
    // The requirement is not handed the squad directly. It becomes able to count members once the
    // manager is registered and holds the event.
    gameManager->RegisterManager(manager);
    engine::OrderedMap<std::string, std::shared_ptr<ALiveEvent>> events;
    events.insert_or_assign("squad_hw", squad);
    manager.SetLiveEvents(std::move(events));
    auto status = std::make_shared<SquadStatus>();
    status->squadMembers.resize(1);
    squad->SetLastSavedStatus(status);
    // One member against the operation `>=` and the value 2 does not hold. The status with two
    // members below meets the bound exactly.
    EXPECT_FALSE(factory->IsValid(std::optional<std::string>("squad_of_two")));
    status = std::make_shared<SquadStatus>();
    status->squadMembers.resize(2);
    squad->SetLastSavedStatus(status);
    EXPECT_TRUE(factory->IsValid(std::optional<std::string>("squad_of_two")));
    manager.DoDestroy();
}

}  // namespace
}  // namespace game::liveevents::testing
