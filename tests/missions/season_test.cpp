// Seasons, their layouts' deliveries and their save, on the shipped tables and the local server.
#include <gtest/gtest.h>

#include "analytics/tracking/is_first_session_service.h"
#include "missions/mission_types.h"
#include "missions_fixture.h"
#include "ui/flow/popups/popup_chain.h"

namespace game::missions::testing {
namespace {

class SeasonTest : public MissionsTest {
protected:
    /// The home page's offer of the season pass greeting, as the popup chain runs it.
    static bool OfferGreeting() {
        for (const auto& entry : uiflow::PopupChain::Of(uiflow::PopupChain::Stage::First))
            if (entry.name == "season pass greeting") return entry.offer();
        ADD_FAILURE() << "the greeting is not offered to the home page";
        return false;
    }
    int32_t greetings = 0;
    void CountGreetings() {
        Bus().AddListener<OpenSeasonUnlockPopupEvent>(events::EventListener<OpenSeasonUnlockPopupEvent>(
            gameManager, "greetings", [this](OpenSeasonUnlockPopupEvent) { ++greetings; }));
    }
};

TEST_F(SeasonTest, AStartInTheSeasonPeriodMakesTheSeasonAndItsFirstDeliveries) {
    SetNow(SEASON_START + 2419200 * 2 + 3600);
    Load();
    ASSERT_TRUE(seasons->IsSeasonLoaded());
    EXPECT_EQ(seasons->SeasonId(), std::optional<std::string>("season_1"));
    ASSERT_TRUE(seasons->SeasonTimer());
    EXPECT_EQ(seasons->SeasonTimer()->StartDate(), SEASON_START + 2419200 * 2);
    EXPECT_EQ(seasons->SeasonTimer()->EndDate(), SEASON_START + 2419200 * 3);
    ASSERT_EQ(missions->CurrentLayout.size(), 3u);
    EXPECT_EQ(Layout("layout_daily")->Missions.size(), 3u);
    EXPECT_EQ(Layout("layout_season")->Missions.size(), 4u);
    EXPECT_EQ(Layout("layout_vip")->Missions.size(), 2u);
    EXPECT_FALSE(missions->GaugeItems.empty());
    // The daily missions of one delivery share their window and are all different.
    std::set<std::string> kinds;
    for (const auto& mission : Layout("layout_daily")->Missions) {
        EXPECT_EQ(mission->MissionTimer().StartDate(), seasons->SeasonTimer()->StartDate());
        EXPECT_EQ(mission->MissionTimer().EndDate(), seasons->SeasonTimer()->StartDate() + DAY);
        kinds.insert(std::string(MissionTypeName(mission->MissionType())) + mission->MissionSubType());
        EXPECT_TRUE(mission->FreeReward());
    }
    EXPECT_EQ(kinds.size(), 3u);
    for (const auto& mission : Layout("layout_vip")->Missions) {
        EXPECT_FALSE(mission->FreeReward()) << "VIP-only missions pay the premium side alone";
        EXPECT_TRUE(mission->PremiumReward());
    }
    EXPECT_EQ(seasons->GetClosestSeasonStartDate(), SEASON_START + 2419200 * 2);
}

// Five days away: every missed daily delivery is made on return, each with its own past start,
// and the missions already over leave at the next mission center visit.
TEST_F(SeasonTest, MissedDeliveriesAreMadeInTurnAndTheExpiredOnesLeave) {
    SetNow(SEASON_START + 3600);
    Load();
    Layout("layout_daily")->Missions.front()->AddCurrent(1000);
    SetNow(SEASON_START + 5 * DAY + 3600);
    Layout("layout_daily")->OnLayoutTimerFinished();
    const auto& daily = Layout("layout_daily")->Missions;
    ASSERT_EQ(daily.size(), 18u);
    EXPECT_EQ(daily[3]->MissionTimer().StartDate(), SEASON_START + DAY);
    EXPECT_EQ(daily[17]->MissionTimer().StartDate(), SEASON_START + 5 * DAY);
    EXPECT_EQ(Layout("layout_daily")->LayoutTimer.StartDate(), SEASON_START + 5 * DAY);
    missions->RemoveExpiredMissions();
    EXPECT_EQ(daily.size(), 4u) << "the completed one stays, claimable";
    EXPECT_TRUE(daily.front()->IsClaimable());

    SetOnline(false);
    SetNow(SEASON_START + 6 * DAY + 3600);
    Layout("layout_daily")->OnLayoutTimerFinished();
    EXPECT_EQ(daily.size(), 4u) << "nothing is delivered offline";
    SetOnline(true);
    Layout("layout_daily")->OnLayoutTimerFinished();
    EXPECT_EQ(daily.size(), 7u);
}

// The day summary goes once per new UTC day of visits, and the day's sets start afresh.
TEST_F(SeasonTest, MissionCenterVisitsCloseEachPlayDayOnce) {
    SetNow(SEASON_START + 3600);
    Load();
    int32_t dayEnds = 0;
    seasons->dayEndEvent.Add(engine::Forever, "test", [&dayEnds] { ++dayEnds; });
    EXPECT_EQ(seasons->GetSeasonAnalytics().StartPlayTime, -1);
    seasons->AfterMissionCenterPageInit();
    EXPECT_EQ(seasons->GetSeasonAnalytics().StartPlayTime, SEASON_START + 3600);
    EXPECT_EQ(seasons->GetSeasonAnalytics().AvailableDailyToday.size(), 3u);
    EXPECT_EQ(dayEnds, 0) << "the first visit is on the season's first day";
    SetNow(SEASON_START + DAY - 60);
    seasons->AfterMissionCenterPageInit();
    EXPECT_EQ(dayEnds, 0);
    SetNow(SEASON_START + DAY + 60);
    seasons->AfterMissionCenterPageInit();
    EXPECT_EQ(dayEnds, 1);
    EXPECT_TRUE(seasons->GetSeasonAnalytics().AvailableDailyToday.empty());
    EXPECT_EQ(seasons->GetSeasonAnalytics().AvailableDailyMissionSet.size(), 3u)
        << "the same missions seen again count once";
    seasons->dayEndEvent.Remove(engine::Forever, "test");
    EXPECT_EQ(SeasonAnalytics::FormatDateTimeForAnalytics(
                  engine::DateTime::FromUnixTimeSeconds(SEASON_START)),
              "01/01/2026");
    EXPECT_EQ(SeasonAnalytics::DayDelay(SeasonManager::GetDayDateTime(SEASON_START),
                                        SeasonManager::GetDayDateTime(SEASON_START + 3 * DAY)),
              3);
}

TEST_F(SeasonTest, TheSeasonRecordComesBackAfterARestart) {
    Load();
    for (const auto& mission : AllMissions()) mission->AddCurrent(1);
    missions->MissionCount = 4;
    MissionInventory::Save();
    const SeasonInventoryItem before = MissionInventory::GenerateSeasonInventoryItem();
    Relaunch();
    const SeasonInventoryItem after = MissionInventory::GenerateSeasonInventoryItem();
    EXPECT_EQ(after.ToString(), before.ToString());
    EXPECT_EQ(missions->MissionCount, 4);
    EXPECT_EQ(seasons->SeasonTimer()->DurationSeconds(), 0) << "only the bounds are kept";
    for (const auto& mission : AllMissions()) EXPECT_EQ(mission->CurrentCount(), 1);
}

// The greeting comes once, online, while a season runs, also for a player whose pass opens
// during the game; the record of it is kept across a restart.
TEST_F(SeasonTest, TheSeasonPassGreetsOnceOnlineWhileASeasonRuns) {
    // The pass is closed at the start: the first season starts tomorrow.
    SetNow(SEASON_START - DAY);
    Load();
    CountGreetings();
    EXPECT_FALSE(OfferGreeting());
    EXPECT_FALSE(seasons->IsSeasonLoaded());
    SetNow(SEASON_START + 3600);
    SetOnline(false);
    EXPECT_FALSE(OfferGreeting()) << "offline, the greeting waits";
    EXPECT_FALSE(seasons->FirstPopupDisplayed());
    SetOnline(true);
    EXPECT_TRUE(OfferGreeting());
    EXPECT_TRUE(seasons->IsSeasonLoaded()) << "the season opened with the pass";
    EXPECT_EQ(greetings, 1);
    EXPECT_FALSE(OfferGreeting());
    Relaunch();
    CountGreetings();
    EXPECT_FALSE(OfferGreeting());
    EXPECT_EQ(greetings, 1);
}

TEST_F(SeasonTest, NoGreetingForAFinishedSeasonOrAPassOpenAtTheFirstSession) {
    Load();
    CountGreetings();
    SetNow(SEASON_START + 2419200 + 3600);
    EXPECT_FALSE(OfferGreeting()) << "the new season's popup speaks for a season that is over";
    EXPECT_FALSE(seasons->FirstPopupDisplayed());
    SetNow(SEASON_START + 2419200 * 2 + 3600);

    // A new device whose first session finds the pass already open meets it on the button.
    beforeMissions = [] {
        auto& session = engine::New<pellwick::analytics::tracking::IsFirstSessionService>();
        session.SetDetected(true);
        pellwick::services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<pellwick::analytics::tracking::IsFirstSessionService>(),
            pellwick::services::ServiceWrapper::Create(
                &engine::TypeOf<pellwick::analytics::tracking::IsFirstSessionService>(), session));
    };
    Relaunch();
    CountGreetings();
    EXPECT_TRUE(seasons->FirstPopupDisplayed());
    EXPECT_FALSE(OfferGreeting());
    EXPECT_EQ(greetings, 0);
}

}  // namespace
}  // namespace game::missions::testing
