// How missions count what the game reports: the shared rule (online, in time, up to the target,
// VIP-only missions with the season's perk) and the types' own rules, through the game-wide bus
// and the mission event handler.
#include <gtest/gtest.h>

#include "engine/async/block_pool.h"
#include "inventory/inventory_events.h"
#include "inventory/rewards/reward_model.h"
#include "missions/mission_event_handler.h"
#include "missions/mission_types.h"
#include "missions_fixture.h"
#include "support/allocation_counter.h"

namespace game::missions::testing {
namespace {

// Feeds game events to freshly made missions and checks what each type counts. Make builds a
// mission through the same factory the game uses, and events then reach it over the bus, straight
// away or after waiting in the mission event handler until DispatchQueuedEvents. The shared rule
// of clamping, time and connection is tested first by direct calls, then the filters of the single
// types, then notices, ordering and VIP conditions. Load has to run before Make, which needs the
// generator's layouts. The clock and the online state belong to the fixture, so a change to them
// affects all the steps that follow in a test.
class MissionCountingTest : public MissionsTest {
protected:
    /// A mission of the first layout of the section, made from a row of the pool.
    MissionPtr Make(MissionType type, const std::string& subType, int32_t count,
                    const std::string& layoutId = "layout_daily", int64_t duration = DAY) {
        // The description is the same for all types, so only for win_races does the text fit the
        // mission. Tests that read descriptions should use that type.
        MissionPoolItemData row;
        row.Type = type;
        row.Row.MISSION_SUB_TYPE = subType;
        row.Row.COUNT = count;
        row.Row.DESCRIPTION = "MISSION_DESC_WIN_RACES";
        // The result is dereferenced below, so layoutId must name a layout of the loaded data.
        const MissionLayoutItemPtr* layout = generator->FindLayout(layoutId);
        // The timer began a minute ago, which puts the mission in progress from the start. With
        // the default duration it ends just under a day from now.
        auto mission = MissionFactory::CreateMission(MissionInitParameters(
            *layout, row, "", false, MissionTimer(NowSeconds() - 60, int32_t(duration)),
            MissionReward()));
        // Holds a reference until the fixture goes, so a mission stays alive even if the caller
        // drops the returned pointer.
        made.push_back(mission);
        return mission;
    }
    // Goes through the bus, not to a mission directly, so all the missions made so far see the
    // same race and their filters can be compared.
    void Race(MissionRaceType type, bool won) {
        RaceEndMissionEvent event;
        event.raceType = type;
        event.hasWon = won;
        Bus().DispatchEvent(event);
    }
    std::vector<MissionPtr> made;
};

TEST_F(MissionCountingTest, TheSharedRuleDropsOfflineLateAndExcessProgress) {
    Load();
    auto mission = Make(MissionType::play_races, "any", 3);
    // Far above the target of 3, to show that the excess is cut off and the mission still
    // completes.
    mission->SetCurrent(99);
    EXPECT_EQ(mission->CurrentCount(), 3) << "clamped to the target";
    EXPECT_TRUE(mission->IsCompleted());
    EXPECT_GT(mission->CompletionTime(), 0);
    mission->ResetCurrent();
    EXPECT_EQ(mission->CurrentCount(), 3) << "a completed mission keeps its count";

    auto other = Make(MissionType::play_races, "any", 3);
    // Negative input is raised to 0. The completion time of -1 marks a mission that is not
    // completed.
    other->SetCurrent(-4);
    EXPECT_EQ(other->CurrentCount(), 0);
    EXPECT_EQ(other->CompletionTime(), -1);
    other->AddCurrent(2);
    SetOnline(false);
    other->AddCurrent(5);
    EXPECT_EQ(other->CurrentCount(), 2) << "offline progress is dropped";
    SetOnline(true);
    // Two days on, past the end of a timer that lasts one day and started a minute before the
    // mission was made.
    SetNow(NowSeconds() + 2 * DAY);
    other->AddCurrent(1);
    EXPECT_EQ(other->CurrentCount(), 2) << "after its end a mission counts nothing";
    // The second argument lifts the time limit, so 2 becomes 3 although the mission has ended.
    other->AddCurrent(1, true);
    EXPECT_EQ(other->CurrentCount(), 3) << "unless the in-progress test is overridden";
}

TEST_F(MissionCountingTest, RaceMissionsFilterRaceKindsAndRowsResetOnALoss) {
    Load();
    // Odd capitals on purpose: the sub type is matched without regard to case.
    auto event = Make(MissionType::win_races, "EvEnT", 5);
    auto any = Make(MissionType::win_races, "any", 5);
    auto row = Make(MissionType::win_races_row, "any", 3);
    auto played = Make(MissionType::play_races, "trophy_road", 5);
    Race(MissionRaceType::GaugeEvent, true);
    Race(MissionRaceType::TrophyRoad, true);
    // A race of no kind counts for none of the four, not even for "any". Of three wins the event
    // mission therefore counts 1 and the "any" missions 2.
    Race(MissionRaceType::None, true);
    EXPECT_EQ(event->CurrentCount(), 1);
    EXPECT_EQ(any->CurrentCount(), 2);
    EXPECT_EQ(row->CurrentCount(), 2);
    EXPECT_EQ(played->CurrentCount(), 1);
    Race(MissionRaceType::TrophyRoad, false);
    EXPECT_EQ(row->CurrentCount(), 0) << "a loss breaks the row";
    // Played races count whether won or lost, so this trophy road loss takes the count from 1 to 2
    // while it sets the row back to 0.
    EXPECT_EQ(played->CurrentCount(), 2);
    // The row starts again from 0 and needs three wins in succession to reach its target. The loss
    // after them comes too late to reset it.
    for (int i = 0; i < 3; ++i) Race(MissionRaceType::DailyEvent, true);
    EXPECT_TRUE(row->IsCompleted());
    Race(MissionRaceType::DailyEvent, false);
    EXPECT_EQ(row->CurrentCount(), 3) << "a completed row keeps its count";
}

TEST_F(MissionCountingTest, CurrencyMissionsCountTheirCurrencyAsTheTablesExpect) {
    Load();
    auto spendGold = Make(MissionType::spend_currency, "gold", 500);
    auto spendTickets = Make(MissionType::spend_currency, "tickets", 50);
    auto collectGold = Make(MissionType::collect_currency, "gold", 500);
    auto collectTickets = Make(MissionType::collect_currency, "tickets", 50);
    Grant({{"currency_softcurrency", 300}});
    // A negative grant is how spending reaches the missions. The count grows by its size, 120, and
    // the 300 received before add nothing to it.
    Grant({{"currency_softcurrency", -120}});
    EXPECT_EQ(spendGold->CurrentCount(), 120);
    EXPECT_EQ(collectGold->CurrentCount(), 0) << "collecting gold counts trophies instead";
    Grant({{"currency_tickets", 7}});
    // Collecting and spending are counted apart: 7 in and 4 out give 7 and 4, not a balance of 3.
    Grant({{"currency_tickets", -4}});
    EXPECT_EQ(spendTickets->CurrentCount(), 4);
    EXPECT_EQ(collectTickets->CurrentCount(), 7);

    // Trophies count when the trophy road popup shows them, crowns on the home page; a shown
    // grant moves the missions as the reward page closes.
    Grant({{"currency_trophies", 30}});
    EXPECT_EQ(collectGold->CurrentCount(), 0);
    // A grant that is shown to the player is queued, so the count stays at 7 until the queue is
    // dispatched and then becomes 7 + 5 = 12.
    GrantShown("currency_tickets", 5, true);
    EXPECT_EQ(collectTickets->CurrentCount(), 7);
    missions->GetMissionEventHandler()->DispatchQueuedEvents();
    EXPECT_EQ(collectTickets->CurrentCount(), 12);
}

// The mission events of a grant, and of a race's end, are made in room kept before them (made
// again once the events before have gone out): a race's finish makes them without an
// allocation, and they count as ever.
TEST_F(MissionCountingTest, AGrantsMissionEventsAreMadeInRoomKeptBeforeThem) {
    Load();
    auto collectTickets = Make(MissionType::collect_currency, "tickets", 50);
    auto spendGems = Make(MissionType::spend_currency, "gems", 50);
    auto model = std::make_shared<RewardModel>();
    // A mixed grant, of which the two missions take their own part: the 5 tickets collected and
    // the 3 gems spent.
    for (const auto& [id, quantity] :
         std::vector<std::pair<std::string, int32_t>>{{"currency_softcurrency", 25},
                                                      {"currency_trophies", 12},
                                                      {"currency_tickets", 5},
                                                      {"currency_hardcurrency", -3}})
        model->ServerResources.push_back(
            InventoryResourceFactory::ResourceFromResourceId(id, quantity));
    RewardsVisibilityParams shown;
    shown.addRewards = true;
    shown.showRewards = true;
    MissionEventHandler& handler = *missions->GetMissionEventHandler();
    // The first race warms the mission manager's list of the session's models, which is not the
    // handler's (emptied before each race after it, keeping its room).
    for (int race = 0; race < 3; ++race) {
        RaceEndMissionEvent end;
        end.raceType = MissionRaceType::TrophyRoad;
        end.hasWon = true;
        missions->ClearSessionRewardModels();
        RunUntilLanded();
        // The engine's pool holds free blocks of the events' sizes, as a running game's does.
        for (const size_t size : {32u, 64u, 96u, 128u}) {
            // Four blocks are taken before the first is given back. Freeing each at once could
            // hand out the same block four times and leave just one in the pool.
            void* blocks[4];
            for (void*& block : blocks) block = engine::detail::PoolAllocate(size);
            for (void* block : blocks) engine::detail::PoolFree(block, size);
        }
        size_t allocations = 0;
        {
            // The counter lives in a scope of its own around the two measured calls. The event is
            // built before it and the expectations come after it, so their allocations are not
            // counted.
            engine::testing::AllocationCounter counter;
            Bus().DispatchEvent(BeforeInventoryAddEvent{{}, model, shown});
            handler.EnqueueEndRaceMissionEvent(std::move(end));
            allocations = counter.Count();
        }
        if (engine::testing::AllocationCounter::Available() && race > 0)
            EXPECT_EQ(allocations, 0u) << race;
        // Each round adds 5 once dispatched. In the round with race equal to 1 the count is 5 here
        // and 10 after the dispatch.
        EXPECT_EQ(collectTickets->CurrentCount(), 5 * race) << "held until the page closes";
        // As the reward page closes after the race.
        handler.DispatchQueuedEvents();
        EXPECT_EQ(collectTickets->CurrentCount(), 5 * (race + 1));
        EXPECT_EQ(spendGems->CurrentCount(), 3 * (race + 1));
    }
}

TEST_F(MissionCountingTest, StatefulTypesCountOncePerDayAndAfterTheirStart) {
    Load();
    // Ten days long, so that moving the clock by a day does not end the mission. The cast is
    // needed because the factory returns the base type, while the daily rule belongs to this one.
    auto days = std::dynamic_pointer_cast<PlayForDaysMission>(
        Make(MissionType::play_for_days, "", 3, "layout_season", 10 * DAY));
    ASSERT_TRUE(days);
    days->OnMainPageOpened();
    days->OnMainPageOpened();
    EXPECT_EQ(days->CurrentCount(), 1);
    SetNow(NowSeconds() + DAY);
    // The offline opening comes before the online one on the same day. Had it marked the day as
    // played, the second opening would find the day used up and the count would stay at 1.
    SetOnline(false);
    days->OnMainPageOpened();
    EXPECT_EQ(days->CurrentCount(), 1);
    EXPECT_EQ(days->DaysPlayed().size(), 1u) << "a day that did not count is not spent";
    SetOnline(true);
    days->OnMainPageOpened();
    EXPECT_EQ(days->CurrentCount(), 2);
    // The payload keeps the days: a mission rebuilt from it does not count today again.
    const std::string payload = days->GeneratePayload();
    // Built the way a saved mission is, from single values and a payload instead of a pool row.
    // The payload must carry today's entry, or the opening below would count today a second time.
    auto again = MissionFactory::CreateMission(MissionInitParameters(
        days->MissionLayoutItemData(), MissionType::play_for_days, "", 3, "", payload,
        days->MissionTimer(), MissionReward(), false, -1, ""));
    auto rebuilt = std::dynamic_pointer_cast<PlayForDaysMission>(again);
    rebuilt->OnMainPageOpened();
    EXPECT_EQ(rebuilt->CurrentCount(), 2);
    EXPECT_EQ(rebuilt->DaysPlayed(), days->DaysPlayed());
}

TEST_F(MissionCountingTest, ProgressNoticesFollowTheNotificationMode) {
    // The override replaces the whole table, which is why the season's start and length are given
    // again beside the mode.
    Load({{"game_data.GENERAL_PARAMETERS",
           R"([{"PARAM_NAME":"_missionNotificationMode","VALUE":"OnComplete"},
               {"PARAM_NAME":"_seasonStartTime","VALUE":"1767225600"},
               {"PARAM_NAME":"_seasonLength","VALUE":"2419200"}])"}});
    int32_t badges = 0;
    Bus().AddListener<MissionBadgesChangedEvent>(events::EventListener<MissionBadgesChangedEvent>(
        gameManager, "test", [&badges](MissionBadgesChangedEvent) { ++badges; }));
    auto mission = Make(MissionType::watch_ad, "", 3);
    // Read after the mission is made, so badge changes caused by loading or by making it are not
    // taken for progress.
    const int32_t before = badges;
    Bus().DispatchEvent(AdWatchedEvent{});
    EXPECT_EQ(mission->PreviousCount(), 0);
    EXPECT_EQ(badges, before) << "no badge change below the target";
    // The first ad brought the count to 1 of 3 without a notice. These two reach the target, and
    // in the OnComplete mode that is when the badges change.
    Bus().DispatchEvent(AdWatchedEvent{});
    Bus().DispatchEvent(AdWatchedEvent{});
    EXPECT_TRUE(mission->IsCompleted());
    EXPECT_GT(badges, before) << "the completion changes the badges";
    // The previous count catches up with the current one when the notice ends, which takes some
    // frames, so the test polls for it instead of checking at once.
    EXPECT_TRUE(RunUntil([&] { return mission->PreviousCount() == 3; }, 0.1))
        << "the banner plays the notice and ends it, seen at " << mission->PreviousCount();
}

TEST_F(MissionCountingTest, DescriptionsShowTheTargetAndTheListOrderPutsClaimableFirst) {
    Load();
    auto mission = Make(MissionType::win_races, "any", 5);
    EXPECT_EQ(mission->MissionDescription(), "Win 5 races");
    EXPECT_EQ(mission->AnalyticsMissionDescription(), "Win 5 races");
    auto claimed = Make(MissionType::play_races, "any", 1);
    auto claimable = Make(MissionType::watch_ad, "", 1);
    // Left at 0 of 4 to stand for a mission in progress. The other two have a target of 1, so a
    // single step completes them.
    auto running = Make(MissionType::daily_deal, "", 4);
    claimed->SetCurrent(1);
    claimed->SetIsClaimed(true);
    claimable->SetCurrent(1);
    // Starts in an order that differs from the expected one, so the sort has to move the claimable
    // mission from last to first.
    std::vector<MissionPtr> list{claimed, running, claimable};
    std::sort(list.begin(), list.end(),
              [](const MissionPtr& a, const MissionPtr& b) { return a->CompareTo(*b) < 0; });
    EXPECT_EQ(list, (std::vector<MissionPtr>{claimable, running, claimed}));
}

TEST_F(MissionCountingTest, VipOnlyMissionsCountWithThePerkAndAreClaimedByVipsOnly) {
    // The perk is listed but disabled for the season, so the VIP layout's missions neither count
    // nor appear among those in progress.
    Load({{"game_data.PERKS_POOL", R"([{"PERK_POOL_ID":"perks_s1","PERK_ID":"vip_missions","ENABLED":false}])"}});
    auto mission = Make(MissionType::watch_ad, "", 1, "layout_vip");
    Bus().DispatchEvent(AdWatchedEvent{});
    EXPECT_EQ(mission->CurrentCount(), 0) << "the season does not offer VIP missions";
    EXPECT_TRUE(Layout("layout_vip")->GetInProgressMissions().empty()) << "nor lists them";
}

TEST_F(MissionCountingTest, VipOnlyMissionsAreClaimableByVipsAlone) {
    Load();
    // Here the default data offers the perk, and that is enough for a player without a pass to
    // make progress and complete the mission.
    auto mission = Make(MissionType::watch_ad, "", 1, "layout_vip");
    Bus().DispatchEvent(AdWatchedEvent{});
    EXPECT_TRUE(mission->IsCompleted());
    EXPECT_FALSE(mission->IsClaimable());
    // The pass is checked when the mission is asked, not when it was completed, so getting it
    // later makes finished VIP missions claimable without further progress.
    Grant({{"vip_pass", 1}});
    EXPECT_TRUE(mission->IsClaimable());
}

}  // namespace
}  // namespace game::missions::testing
