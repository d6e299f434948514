// The local simulated leaderboards over the player's real saves: entries and their order, the
// group's choice of leaderboard, the fill and restore of a period, the computer curves and the
// period timer's schedule on the device clock.
#include <gtest/gtest.h>

#include <numeric>

#include "data/cloud/data_cache.h"
#include "core/time/time_manager.h"
#include "data/date/date_service.h"
#include "data/date/timer.h"
#include "services/core/services_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "gamedata/balancing_curve.h"
#include "gamedata/gamedata_fixture.h"
#include "ui/flow/ui_flow_element.h"
#include "shell/shell_fixture.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "inventory/rewards/resource_center.h"
#include "inventory/inventory_fixture.h"
#include "race/opponents/random_pickers.h"
#include "tournaments/leaderboard_ai.h"
#include "tournaments/leaderboard_manager.h"
#include "tournaments/leaderboard_timer.h"
#include "tournaments/local_leaderboard.h"

namespace game::tournaments {
namespace {

using engine::DateTime;

// Exercises the local leaderboards from single entries up to the paid period. Board, Timer and
// Asset make the pieces in memory under root; tests wire them into a LeaderboardGroup and hand it
// to LeaderboardLogic and LeaderboardAILogic, which fill the entries and score curves and keep
// them in the data cache. The cache carries state across a Restart under keys that begin with
// asset names, so names matter as much as pointers. LeaderboardManagerTest puts the manager over
// the same pieces, and LeaderboardPaymentTest adds rewards, prices and screens.
class LocalLeaderboardsTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        root = &engine::SceneObject::Create("Assets");
    }
    /// A new asset, gone with the test's scene.
    template <class T>
    T& Asset() {
        T& made = engine::New<T>();
        made.SetOwner(root);
        return made;
    }
    engine::SceneObject* root = nullptr;
    // The name also begins the save keys of the board's entries: board "L" keeps the name of its
    // first entry under "L_PLAYER_0_NAME". Two boards in one test therefore need different names.
    LeaderboardData& Board(const std::string& name, int32_t players) {
        auto& board = Asset<LeaderboardData>();
        board.SetName(name);
        board.displayName = name + "_display";
        board.numberOfPlayers = players;
        return board;
    }
    // The name is fixed and begins the timer's save keys, as in "daily_START_TIME_OBJ", so two
    // timers made here in one test would share one saved start.
    LeaderboardTimer& Timer(int32_t hour, int32_t skipDays) {
        auto& timer = Asset<LeaderboardTimer>();
        timer.SetName("daily");
        timer.startTime = hour;
        timer.skipDays = skipDays;
        return timer;
    }
    // The id is passed twice and the two texts stay empty, since the ranking test tells entries
    // apart by Id alone.
    static LeaderboardPlayerPtr Entry(const std::string& id, int32_t value, bool player) {
        return std::make_shared<LeaderboardPlayer>(id, "", "", value, id, player);
    }
};

TEST_F(LocalLeaderboardsTest, EntriesRankByScoreWithThePlayerFirstOnATie) {
    LeaderboardData& board = Board("L", 4);
    // The scores in storage order are 10, 15, 10, 3. L_0 and L_2 tie at 10 and the player's entry
    // goes first, which gives L_1, L_0, L_2, L_3.
    board.LeaderboardPlayers() = {Entry("L_0", 10, true), Entry("L_1", 15, false), Entry("L_2", 10, false),
                                  Entry("L_3", 3, false)};
    // Position 0 means that no rank is known yet. The lookups by position below bring the sort
    // about, after which the same call answers 2.
    EXPECT_EQ(board.GetPlayerPosition(), 0) << "not sorted yet";
    EXPECT_EQ(board.GetPlayerByPosition(1)->Id(), "L_1");
    EXPECT_EQ(board.GetPlayerByPosition(2)->Id(), "L_0");
    EXPECT_EQ(board.GetPlayerByPosition(3)->Id(), "L_2");
    EXPECT_EQ(board.GetPlayerByPosition(4)->Id(), "L_3");
    // Positions run from 1 to the number of entries. 5 is past the four entries and gives null,
    // not the last entry.
    EXPECT_EQ(board.GetPlayerByPosition(5), nullptr);
    EXPECT_EQ(board.GetPlayerPosition(), 2);
    EXPECT_EQ(board.LeaderboardPlayers()[0]->CompareTo(nullptr), 1) << "any entry comes after a missing one";
}

TEST_F(LocalLeaderboardsTest, TheGroupRunsTheRunningLeaderboardElseTheLeastUsed) {
    LeaderboardData& a = Board("A", 2);
    LeaderboardData& b = Board("B", 2);
    // While neither runs, B is chosen for its 1 finished period against the 2 of A.
    a.SetTimesDone(2);
    b.SetTimesDone(1);
    auto& group = Asset<LeaderboardGroup>();
    group._leaderboardTimer = engine::Ref<LeaderboardTimer>(&Timer(20, 1));
    group._leaderboardDatas = {engine::Ref<LeaderboardData>(&a), engine::Ref<LeaderboardData>(&b)};
    // Nothing has called Init before this, so the group sets itself up on first use.
    EXPECT_EQ(group.CurrentLeaderboard(), &b);
    EXPECT_FALSE(group.CanStart()) << "initialising schedules the next period";

    // A running leaderboard wins even with more periods done.
    a.SetIsInProgress(true);
    group.Init();
    EXPECT_EQ(group.CurrentLeaderboard(), &a);

    // Finishing raises A's count from 2 to 3, clears its running flag and makes the group choose
    // anew, so B with 1 comes next without another Init.
    group.FinishLeaderboard();
    EXPECT_EQ(a.TimesDone(), 3);
    EXPECT_FALSE(a.IsInProgress());
    EXPECT_EQ(group.CurrentLeaderboard(), &b);

    // The reset reaches further than the counts: CanStart, false since the group was first
    // initialised, is true again.
    group.ResetAllSaves();
    EXPECT_EQ(a.TimesDone(), 0);
    EXPECT_TRUE(group.CanStart());

    auto& empty = Asset<LeaderboardGroup>();
    // Asking an empty group for its leaderboard is allowed and gives null, but starting it throws,
    // so a caller that may hold an empty group has to check first.
    EXPECT_EQ(empty.CurrentLeaderboard(), nullptr);
    EXPECT_THROW(empty.StartLeaderboard(), std::logic_error);
}

TEST_F(LocalLeaderboardsTest, APeriodFillsNamesOnceThenRestoresThemAcrossARestart) {
    auto& names = Asset<RandomString>();
    // Three names for four computer entries, as entry 0 of the five is the player: the draw must
    // run out once and repeat a name.
    names.randomStrings = {"Ada", "Bo", "Cy"};
    LeaderboardData& board = Board("L", 5);
    auto& group = Asset<LeaderboardGroup>();
    group._leaderboardDatas = {engine::Ref<LeaderboardData>(&board)};
    // The logic has to be built over the group before the period starts. The test starts the
    // group, not the logic, yet the entries come out with "Me" and the drawn names that were
    // handed to the logic.
    LeaderboardLogic logic([] { return std::string("Me"); }, nullptr, &group, &names);
    ASSERT_EQ(group.CurrentLeaderboard(), &board);
    group.StartLeaderboard();
    ASSERT_TRUE(board.EntriesReady());
    EXPECT_TRUE(board.IsInProgress());
    ASSERT_EQ(board.LeaderboardPlayers().size(), 5u);
    EXPECT_EQ(board.LeaderboardPlayers()[0]->PlayerName(), "Me");
    EXPECT_TRUE(board.LeaderboardPlayers()[0]->IsPlayer());
    // A set drops duplicates, so a size of 3 proves that entries 1 to 3 drew three different
    // names.
    std::set<std::string> drawn;
    for (int i = 1; i <= 3; ++i) drawn.insert(board.LeaderboardPlayers()[i]->PlayerName());
    EXPECT_EQ(drawn.size(), 3u) << "three names for three entries";
    EXPECT_TRUE(drawn.count(board.LeaderboardPlayers()[4]->PlayerName())) << "the fourth repeats one";
    EXPECT_EQ(board.LeaderboardPlayers()[4]->Id(), "L_4");

    // A second start while it runs is refused and changes nothing.
    const std::string first = board.LeaderboardPlayers()[1]->PlayerName();
    board.StartLeaderboard();
    EXPECT_EQ(board.LeaderboardPlayers()[1]->PlayerName(), first);

    // The names go to the cache under the board's name and the entry's index. This must come
    // before Restart, as the restored names are compared with them.
    logic.SaveAllCurrentLeaderboards();
    EXPECT_EQ(dataCache->GetStringFromFile("L_PLAYER_0_NAME").value_or(""), "Me");
    EXPECT_EQ(dataCache->GetStringFromFile("L_PLAYER_4_NAME").value_or(""), board.LeaderboardPlayers()[4]->PlayerName());
    Restart();
    // The board object outlives Restart, so its entries are cleared by hand. Otherwise the old
    // objects in memory, not the save, could satisfy the checks below.
    board.LeaderboardPlayers().clear();
    // Building a second logic over a board that is still in progress is enough to restore it;
    // StartLeaderboard is not called again.
    LeaderboardLogic again([] { return std::string("Me"); }, nullptr, &group, &names);
    ASSERT_TRUE(board.EntriesReady());
    ASSERT_EQ(board.LeaderboardPlayers().size(), 5u);
    EXPECT_EQ(board.LeaderboardPlayers()[1]->PlayerName(), first) << "the saved name, not a new draw";
    EXPECT_EQ(board.GetPlayerPosition(), 1) << "restored and sorted";

    LeaderboardLogic::DestroyLeaderboardPlayers(board);
    EXPECT_FALSE(dataCache->GetStringFromFile("L_PLAYER_0_NAME").has_value());
}

TEST_F(LocalLeaderboardsTest, ACurveGivesTheScoreOfTheLastMomentReached) {
    // Times and values are parallel lists, and a value is the total from its time on, not an
    // increment: from 200 the score is 7, not 3 + 7. Before the first time, and on a curve without
    // points, it is 0.
    const LeaderboardAIData curve({100, 200}, {3, 7});
    const std::pair<int64_t, int32_t> cases[] = {{99, 0}, {100, 3}, {150, 3}, {200, 7}, {10'000, 7}};
    for (const auto& [time, value] : cases) EXPECT_EQ(curve.GetValueFromTime(time), value) << "at " << time;
    EXPECT_EQ(LeaderboardAIData().GetValueFromTime(5), 0);
    const LeaderboardAI ai(std::make_shared<LeaderboardAIData>(curve));
    // At 190 with a window of 20, the moment 200 is 10 seconds away and counts. At 150 with a
    // window of 50, the moments 100 and 200 are both exactly 50 away and do not, so the edge lies
    // outside the window.
    EXPECT_TRUE(ai.IsOnline(190, 20));
    EXPECT_FALSE(ai.IsOnline(150, 50));
}

TEST_F(LocalLeaderboardsTest, CurvesFollowTheProfileAndStayInsideThePeriod) {
    engine::Random::Seed(7);
    auto& curve = Asset<BalancingCurve>();
    curve.SetCurvesCheat({0, 1}, {36'000, 36'000});  // every session at 10:00
    auto& profile = Asset<LeaderboardAIProfile>();
    // The ranges here have equal ends, so one session a day, a target of 5 points and 30 seconds
    // between gains come out whatever is drawn.
    profile.dailySessions = {1, 1};
    profile.valuePerSession = {5, 5};
    profile.secondsPerValueIncrement = {30, 30};
    // A negative probability can't be met by a draw, so the day is played. The value 1 further
    // down is the other extreme.
    profile.skipDayProbability = -1;
    profile.sessionStartTimeCurve = engine::Ref<BalancingCurve>(&curve);
    // With a single obtainable value, each gain is 2 before any clamping.
    profile.obtainableValuesList = {2};
    profile.obtainableWeightsList = {1};
    auto& group = Asset<LeaderboardAIProfileGroup>();
    group.profiles = {engine::Ref<LeaderboardAIProfile>(&profile)};
    group.weights = {1};

    const int64_t midnight = LeaderboardTimer::LocalTimestamp(DateTime(2026, 3, 2));
    const LeaderboardAIPtr day = LeaderboardAILogic::GenerateAiFromProfile(group, midnight, midnight + 86'399);
    const auto& data = *day->LeaderboardAiData();
    // The session opens at second 36000 and the first gain comes one increment later, at 36030.
    // The gains add up to 2, 4 and 6, and the 6 is cut to the target of 5, which also ends the
    // session.
    EXPECT_EQ(data.TimeList(), (std::vector<int64_t>{midnight + 36'030, midnight + 36'060, midnight + 36'090}));
    EXPECT_EQ(data.ValueList(), (std::vector<int32_t>{2, 4, 5})) << "2, 2, then 1 clamped to the target";

    // A moment on the period's end is dropped, though its points count toward the session.
    const LeaderboardAIPtr cut = LeaderboardAILogic::GenerateAiFromProfile(group, midnight, midnight + 36'060);
    EXPECT_EQ(cut->LeaderboardAiData()->ValueList(), (std::vector<int32_t>{2}));

    profile.skipDayProbability = 1;
    EXPECT_TRUE(LeaderboardAILogic::GenerateAiFromProfile(group, midnight, midnight + 86'399)
                    ->LeaderboardAiData()->TimeList().empty())
        << "a profile that skips every day never plays";

    profile.obtainableValuesList = {1, 5};
    profile.obtainableWeightsList = {3, 1};
    // A value is repeated as often as its weight says, so an even pick from the list honours the
    // weights: 1 comes up three times as often as 5.
    EXPECT_EQ(profile.ObtainableWeightedValuesList(), (std::vector<int32_t>{1, 1, 1, 5}));
    // Two weights for one profile can't be paired. Init then leaves the weighted list empty, and
    // GetProfile answers null instead of picking the one profile there is.
    group.weights = {1, 2};
    group.Init();
    EXPECT_TRUE(group.weightedList.empty()) << "profiles and weights of different counts";
    EXPECT_EQ(group.GetProfile(), nullptr);
}

TEST_F(LocalLeaderboardsTest, APeriodsCurvesAreSavedPerEntryAndLoadedBack) {
    auto& curve = Asset<BalancingCurve>();
    // Session starts spread over the day, from second 0 to 86000, so curves generated afresh after
    // the restart would hardly match the saved ones.
    curve.SetCurvesCheat({0, 1}, {0, 86'000});
    auto& profile = Asset<LeaderboardAIProfile>();
    profile.sessionStartTimeCurve = engine::Ref<BalancingCurve>(&curve);
    profile.obtainableValuesList = {1, 2};
    profile.obtainableWeightsList = {1, 1};
    auto& profiles = Asset<LeaderboardAIProfileGroup>();
    profiles.profiles = {engine::Ref<LeaderboardAIProfile>(&profile)};
    profiles.weights = {1};
    LeaderboardTimer& timer = Timer(0, 0);
    timer.duration = 7 * 86'400;
    LeaderboardData& board = Board("W", 3);
    auto& group = Asset<LeaderboardGroup>();
    group._leaderboardTimer = engine::Ref<LeaderboardTimer>(&timer);
    group._leaderboardDatas = {engine::Ref<LeaderboardData>(&board)};
    LeaderboardLogic logic([] { return std::string("Me"); }, nullptr, &group, nullptr);
    // The order matters: the timer gives the period its start and end, StartLeaderboard makes the
    // entries, and GenerateAndSaveAis needs both, since it makes a curve per computer entry inside
    // that period.
    timer.SetTodayTimer();
    group.StartLeaderboard();
    LeaderboardAILogic ai(&logic);
    ai.GenerateAndSaveAis(group, profiles);
    // Two curves for three entries, because the player's score does not come from a curve.
    ASSERT_EQ(ai.PlayersAIDictionary().size(), 2u);
    const LeaderboardAIPtr second = ai.GetAIByPlayer(*board.LeaderboardPlayers()[2]);
    ASSERT_TRUE(second);
    // The key is the entry's id followed by "_AI_DATA"; entry 2 of board "W" has the id "W_2".
    EXPECT_TRUE(dataCache->HasDataKey("W_2_AI_DATA"));
    // The curves were saved as they were generated, while the entries are saved by this separate
    // call.
    logic.SaveAllCurrentLeaderboards();

    Restart();
    LeaderboardLogic again([] { return std::string("Me"); }, nullptr, &group, nullptr);
    // Nothing is generated after the restart. The new object has to bring the curves back from the
    // cache by itself.
    LeaderboardAILogic loaded(&again);
    const LeaderboardAIPtr back = loaded.GetAIByPlayer(*board.LeaderboardPlayers()[2]);
    ASSERT_TRUE(back && back->LeaderboardAiData());
    EXPECT_EQ(back->LeaderboardAiData()->TimeList(), second->LeaderboardAiData()->TimeList());
    EXPECT_EQ(back->LeaderboardAiData()->ValueList(), second->LeaderboardAiData()->ValueList());

    // Deleting has to reach both the cache and the curves in memory: the key is gone, and the
    // lookup by player gives null as well.
    loaded.DeleteLeaderboard(&board);
    EXPECT_FALSE(dataCache->HasDataKey("W_2_AI_DATA"));
    EXPECT_EQ(loaded.GetAIByPlayer(*board.LeaderboardPlayers()[2]), nullptr);
}

TEST_F(LocalLeaderboardsTest, TheTimerStartsTodayOrYesterdayAtItsHourAndSkipsDaysAfterAPeriod) {
    // Today's period: at 21:30 the one of 20:00 today, at 19:30 yesterday's.
    EXPECT_EQ(LeaderboardTimer::TodayStart(DateTime(2026, 3, 2, 21, 30, 0), 20), DateTime(2026, 3, 2, 20, 0, 0));
    EXPECT_EQ(LeaderboardTimer::TodayStart(DateTime(2026, 3, 2, 19, 30, 0), 20), DateTime(2026, 3, 1, 20, 0, 0));

    // Puts local dates on the same scale as the timestamps that NextStart takes, so that start and
    // present can be compared.
    const auto at = [](const DateTime& local) { return LeaderboardTimer::LocalTimestamp(local); };
    // A first run: the period of 1970 is long over, and so would the next be: today's period.
    const DateTime now(2026, 3, 2, 21, 30, 0);
    // The arguments are the last start, the duration in seconds, the days to skip, the hour, and
    // the present moment twice, as a timestamp and as a local date.
    EXPECT_EQ(LeaderboardTimer::NextStart(0, 3600, 1, 20, at(now), now), DateTime(2026, 3, 2, 20, 0, 0));
    // Still running: nothing moves.
    const int64_t start = at(DateTime(2026, 3, 2, 20, 0, 0));
    // The timestamp is 60 seconds into a period of 3600. An empty result means that the present
    // schedule stands, not that none could be found.
    EXPECT_EQ(LeaderboardTimer::NextStart(start, 3600, 1, 20, start + 60, now), std::nullopt);
}

TEST_F(LocalLeaderboardsTest, TheTimerMovesAnOlderSaveAndSchedulesOnTheDeviceClock) {
    LeaderboardTimer& timer = Timer(0, 1);
    // Seeds the older form of the save, a plain number. Reading StartTime is what moves it to the
    // new key, so no separate migration step is called.
    dataCache->SetLong("daily_START_TIME", 1234, false);
    EXPECT_EQ(timer.StartTime(), 1234);
    EXPECT_FALSE(dataCache->HasDataKey("daily_START_TIME")) << "the older key is deleted";
    EXPECT_TRUE(dataCache->HasDataKey("daily_START_TIME_OBJ"));

    // Drops the start that was just moved, so that InitTimer meets a timer without a schedule.
    timer.ResetTimerSave();
    timer.InitTimer();
    // Such a timer counts as finished, with a full ratio and no time left, and not as one still
    // waiting to begin.
    EXPECT_TRUE(timer.LinkedTimer()->IsFinished()) << "never scheduled";
    EXPECT_EQ(timer.GetTimeRatio(), 1.0f);
    EXPECT_EQ(timer.GetRemainingTimeString(true).substr(0, 2), "00");
    // With hour 0 today's period began at midnight, and two days of duration keep the present
    // inside it at whatever time the test runs.
    timer.duration = 86'400 * 2;
    timer.SetNextTimer();
    EXPECT_TRUE(timer.LinkedTimer()->IsInProgress()) << "today's period, from midnight, for two days";
    EXPECT_GT(timer.GetTimeRatio(), 0.0f);
    const int64_t scheduled = timer.StartTime();
    Restart();
    EXPECT_EQ(timer.StartTime(), scheduled) << "kept in the save";
    // An hour is added to the time that has passed, not to the start: the start moves back 3600
    // seconds, so the period ends an hour sooner.
    timer.AddOneHour();
    EXPECT_EQ(timer.StartTime(), scheduled - 3600);
}

// Wires a manager by hand over one board of three entries and a timer without skipped days. SetUp
// leaves out the two logic objects, so a test that needs entries or curves calls MakeLogic first.
class LeaderboardManagerTest : public LocalLeaderboardsTest {
protected:
    void SetUp() override {
        LocalLeaderboardsTest::SetUp();
        board = &Board("M", 3);
        timer = &Timer(0, 0);
        // A start at hour 0 and a length of 86400 seconds cover the whole day, so the period is
        // running whenever the test is.
        timer->duration = 86'400;
        group = &Asset<LeaderboardGroup>();
        group->_leaderboardTimer = engine::Ref<LeaderboardTimer>(timer);
        group->_leaderboardDatas = {engine::Ref<LeaderboardData>(board)};
        manager = &Asset<LeaderboardManager>();
        manager->leaderboardGroup = engine::Ref<LeaderboardGroup>(group);
        manager->crownCurrency = engine::Ref<Currency>(&CurrencyAsset("Crowns"));
        manager->crownsPerPosition = {30, 20, 10};
    }
    /// The manager's logic over the group, as its start makes them.
    void MakeLogic() {
        manager->leaderboardLogic = std::make_unique<LeaderboardLogic>([] { return std::string("Me"); }, nullptr, group,
                                                                        nullptr);
        // Made second, because it takes a plain pointer to the leaderboard logic that the manager
        // owns. Replacing that logic means making this one again too.
        manager->leaderboardAILogic = std::make_unique<LeaderboardAILogic>(manager->leaderboardLogic.get());
    }
    LeaderboardData* board = nullptr;
    LeaderboardTimer* timer = nullptr;
    LeaderboardGroup* group = nullptr;
    LeaderboardManager* manager = nullptr;
};

TEST_F(LeaderboardManagerTest, CrownsWithoutARunningPeriodScoreNothing) {
    MakeLogic();
    ASSERT_TRUE(board->LeaderboardPlayers().empty());
    Grant({{"currency_crowns", 12}});
    // The handler is called by hand, so it surely runs while the board has no entries.
    manager->OnCrownValueChanged(CurrencyAsset("Crowns"));
    EXPECT_TRUE(board->LeaderboardPlayers().empty()) << "no entry to write to, and nothing made up";
    // 0 stands for no rank, as real places begin at 1.
    EXPECT_EQ(manager->PlayerPosition(*group), 0);
}

TEST_F(LeaderboardManagerTest, ThePaidRankFollowsTheScoresAsTheyAreNow) {
    MakeLogic();
    timer->SetTodayTimer();
    group->StartLeaderboard();
    ASSERT_EQ(board->LeaderboardPlayers().size(), 3u);
    // The two computer entries earn 5 and 9 points at the period's start.
    const int64_t start = timer->LinkedTimer()->StartTime();
    // Writing the curves straight into the map, under the entries' ids, fixes the computer scores
    // without a profile or a random draw.
    auto& curves = manager->leaderboardAILogic->playersAIDictionary;
    curves["M_1"] = std::make_shared<LeaderboardAI>(std::make_shared<LeaderboardAIData>(std::vector<int64_t>{start + 1},
                                                                                          std::vector<int32_t>{5}));
    curves["M_2"] = std::make_shared<LeaderboardAI>(std::make_shared<LeaderboardAIData>(std::vector<int64_t>{start + 1},
                                                                                          std::vector<int32_t>{9}));
    // The player's 0 is below 5 and 9, so third. With 7 crowns the player passes 5 and is second,
    // and 10 more make 17, which passes 9.
    EXPECT_EQ(manager->PlayerPosition(*group), 3);
    Grant({{"currency_crowns", 7}});
    EXPECT_EQ(manager->PlayerPosition(*group), 2) << "read after the new crowns, not from the last sort";
    Grant({{"currency_crowns", 10}});
    EXPECT_EQ(manager->PlayerPosition(*group), 1);
}

TEST_F(LeaderboardManagerTest, TheTimeLeftFollowsTheClockUnlessADeveloperFixesTheMoment) {
    // A wall clock that stands still, so that no second passes between two readings.
    const int64_t ticks = engine::Clock::UtcNowTicks();
    engine::Clock::SetWallSource([ticks] { return ticks; });
    // A guard object puts the real clock back on any way out of the test, including the early
    // return of a failed ASSERT. A frozen clock would otherwise carry over into later tests.
    struct Restore {
        ~Restore() { engine::Clock::SetWallSource(nullptr); }
    } restore;
    MakeLogic();
    timer->SetTodayTimer();
    const int64_t end = timer->LinkedTimer()->EndTime();
    auto* dates = pellwick::services::ServicesManager::Instance().GetService<pellwick::data::date::LocalDateService>();
    ASSERT_TRUE(dates);
    const int64_t now = dates->TimestampSecondsUtc();
    // The moment the manager started, an hour ago: the count must not stand still there.
    manager->timeToOverride = now - 3600;
    EXPECT_EQ(manager->GetRemainingTimeString(*group), TimeManager::FormatTimeShort(static_cast<int32_t>(end - now)));
    // With the switch on, the fixed moment replaces the clock. It lies 3600 seconds back, so an
    // hour more is left than before.
    manager->overrideTime = true;
    EXPECT_EQ(manager->GetRemainingTimeString(*group),
              TimeManager::FormatTimeShort(static_cast<int32_t>(end - now + 3600)));
    // 600 seconds past the end would leave -600, which is held at 0 before it is formatted.
    manager->timeToOverride = end + 600;
    EXPECT_EQ(manager->GetRemainingTimeString(*group), TimeManager::FormatTimeShort(0)) << "never below nothing";
}

TEST_F(LeaderboardManagerTest, CrownsPerPositionAndTheFirstScheduleOnce) {
    // Position 1 reads the first of the three amounts and 3 the last. 0 and 4 lie outside the list
    // and give 0 instead of reading past it.
    const std::pair<int32_t, int32_t> cases[] = {{1, 30}, {3, 10}, {4, 0}, {0, 0}};
    for (const auto& [position, crowns] : cases) EXPECT_EQ(manager->GetCrownPerPosition(position), crowns) << position;

    // The two numbers are added and the sum must exceed the threshold: 1190 + 10 = 1200 does not,
    // 1190 + 11 = 1201 does.
    manager->CheckLeaderboardTrophiesValue(1190, 10);
    EXPECT_FALSE(manager->IsFirstLeaderboardSet()) << "1200 is not past the threshold";
    manager->CheckLeaderboardTrophiesValue(1190, 11);
    EXPECT_TRUE(manager->IsFirstLeaderboardSet());
    EXPECT_NE(timer->StartTime(), 0);
    // Clearing the saved start makes a second scheduling visible: if 1300 and 50 set the timer
    // again, StartTime would not stay 0.
    timer->ResetTimerSave();
    manager->CheckLeaderboardTrophiesValue(1300, 50);
    EXPECT_EQ(timer->StartTime(), 0) << "scheduled once only";
}

/// The manager over the shipped reward tables, prices and screens.
class LeaderboardPaymentTest : public LeaderboardManagerTest, protected game::testing::FlowScreens {
protected:
    void SetUp() override {
        LeaderboardManagerTest::SetUp();
        FlowScreens::SetUp();
        loaded = std::make_unique<gamedata::testing::LoadedGameData>(gamedata::testing::ShippedDocument(),
                                                                     std::make_shared<LeaderboardRewardDataGenerator>());
        prices = std::make_unique<gamedata::testing::LoadedGameData>(gamedata::testing::ShippedDocument(),
                                                                     std::make_shared<PriceCenterDataGenerator>());
        board->leaderboardRewardId = "lb_local_champion";
        manager->_gems = engine::Ref<Currency>(&CurrencyAsset("Gems"));
        // The logic comes first, so that the start can fill the entries, and the timer is
        // scheduled before the period begins.
        MakeLogic();
        timer->SetTodayTimer();
        group->StartLeaderboard();
    }
    // Undoes SetUp in exact reverse: the prices, the reward tables, the screens, then the
    // manager's fixture.
    void TearDown() override {
        prices.reset();
        loaded.reset();
        FlowScreens::TearDown();
        LeaderboardManagerTest::TearDown();
    }
    std::unique_ptr<gamedata::testing::LoadedGameData> loaded;
    std::unique_ptr<gamedata::testing::LoadedGameData> prices;
};

TEST_F(LeaderboardPaymentTest, ADoubledClaimWithoutTheGemsPaysNothingAndTheEndWaits) {
    // First place (the player wins ties at 0): 2000 coins, doubled for 30% of their price in gems.
    ASSERT_EQ(manager->PlayerPosition(*group), 1);
    const int32_t price = manager->GetPlayerRewardPrice(*group);
    // The price has to be a real one, above 0 and below MISSING_PRICE, or being one gem short of
    // it would prove nothing.
    ASSERT_GT(price, 0);
    ASSERT_LT(price, ResourceCenter::MISSING_PRICE);
    // Leaves the player exactly one gem short, whatever was held before: with a price of 50 and 10
    // gems in hand it grants 39, which makes 49.
    Grant({{"currency_hardcurrency", price - 1 - Held("currency_hardcurrency")}});
    const int32_t gold = Held("currency_softcurrency");
    const int32_t gems = Held("currency_hardcurrency");
    ASSERT_EQ(gems, price - 1);
    // The second argument tells a free claim (true) from a doubled one paid for in gems (false).
    manager->OnEndLeaderboard(*group, false);
    EXPECT_EQ(Held("currency_softcurrency"), gold);
    EXPECT_EQ(Held("currency_hardcurrency"), gems);
    EXPECT_TRUE(board->IsInProgress()) << "still to be paid";
    EXPECT_EQ(board->TimesDone(), 0);
    // The popup is looked for after two frames have run, not straight after the refused claim.
    RunFrames(2);
    EXPECT_TRUE(IsOpen(uiflow::UIIds::PopupNotEnoughGemEventVariant)) << "the gem shop's popup, the end after it";

    // One more gem meets the price exactly. The second claim can pay because the refused one left
    // the period in progress: 2000 coins doubled are 4000, and the gems drop to 0.
    Grant({{"currency_hardcurrency", 1}});
    manager->OnEndLeaderboard(*group, false);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 4000);
    EXPECT_EQ(Held("currency_hardcurrency"), 0);
    EXPECT_FALSE(board->IsInProgress());
    EXPECT_EQ(board->TimesDone(), 1);
    EXPECT_FALSE(dataCache->GetStringFromFile("M_PLAYER_0_NAME").has_value()) << "the entries go with the payment";
}

TEST_F(LeaderboardPaymentTest, AFreeClaimPaysThePlaceOnce) {
    const int32_t gold = Held("currency_softcurrency");
    // No curves are set, so the scores tie at 0 and the player is paid for first place, undoubled.
    manager->OnEndLeaderboard(*group, true);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 2000);
    // The finished period has nothing left to pay.
    manager->OnEndLeaderboard(*group, true);
    EXPECT_EQ(Held("currency_softcurrency"), gold + 2000);
}

}  // namespace
}  // namespace game::tournaments
