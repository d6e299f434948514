// The missions' time windows against the missions' clock, and the race kinds of game events.
#include <gtest/gtest.h>

#include "missions/mission_timer.h"
#include "missions_fixture.h"

namespace game::missions::testing {
namespace {

// Moves the missions' clock with SetNow and checks what fixed windows answer at each moment: in
// progress, finished, seconds left and the text for them. The windows are const and read the clock
// when asked, so the same objects serve several moments. The race kind table depends on no clock
// and runs without the fixture.
class MissionTimerTest : public MissionsTest {};

TEST_F(MissionTimerTest, WindowsRunFinishAndOverlapByTheirBounds) {
    const MissionTimer infinite(1000, 0);
    const MissionTimer hundred(1000, 100);
    // A window made from bounds reports a length of 0 and still finishes after 1100, so a zero
    // length alone does not mean that a window never ends.
    const MissionTimer saved = MissionTimer::FromBounds(1000, 1100);
    struct Case {
        int64_t now;
        bool infiniteInProgress, hundredInProgress, hundredFinished, savedFinished;
    };
    // Both bounds belong to the window: 1000 and 1100 are in progress, 1101 is not. At 900, before
    // the start, the window made from a length already reads as finished, while the one made from
    // bounds does not.
    for (const Case& c : std::vector<Case>{{900, true, false, true, false},
                                           {1000, true, true, false, false},
                                           {1100, true, true, false, false},
                                           {1101, true, false, true, true},
                                           {9999999, true, false, true, true}}) {
        SetNow(c.now);
        SCOPED_TRACE(c.now);
        EXPECT_TRUE(infinite.IsInfinite());
        EXPECT_EQ(infinite.IsInProgress(), c.infiniteInProgress);
        EXPECT_FALSE(infinite.IsFinished());
        EXPECT_EQ(hundred.IsInProgress(), c.hundredInProgress);
        EXPECT_EQ(hundred.IsFinished(), c.hundredFinished);
        EXPECT_EQ(saved.IsFinished(), c.savedFinished);
        EXPECT_EQ(saved.DurationSeconds(), 0);
    }
    SetNow(1050);
    EXPECT_EQ(hundred.GetRemainingSeconds(), 50);
    SetNow(2000);
    EXPECT_EQ(hundred.GetRemainingSeconds(), 0);

    const auto overlap = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
        return MissionTimer::DoTimersOverlap(MissionTimer::FromBounds(a0, a1),
                                             MissionTimer::FromBounds(b0, b1));
    };
    // Windows that only touch, here at 20, do not overlap.
    EXPECT_FALSE(overlap(10, 20, 20, 30));
    EXPECT_TRUE(overlap(10, 20, 15, 30));
    EXPECT_TRUE(overlap(10, 10, 40, 50)) << "an infinite window overlaps what ends after its start";
    EXPECT_FALSE(overlap(40, 40, 10, 20));
    EXPECT_TRUE(overlap(10, 10, 30, 30));
}

TEST_F(MissionTimerTest, RemainingTextShowsDaysOnlyFromADay) {
    SetNow(0);
    const std::string day = TimeManager::LocalizedDay(), hour = TimeManager::LocalizedHour(),
                      minute = TimeManager::LocalizedMinute(), second = TimeManager::LocalizedSecond();
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit, which shows the zero padding.
    EXPECT_EQ(MissionTimer(0, 90061).GetRemainingTimeString(),
              "01" + day + "01" + hour + "01" + minute + "01" + second);
    // The days are dropped below 86400 seconds, but empty hours stay as 00.
    EXPECT_EQ(MissionTimer(0, 3599).GetRemainingTimeString(),
              "00" + hour + "59" + minute + "59" + second);
}

TEST(MissionRaceType, GameEventKindsMapToTheirRaceKinds) {
    using P = events::GameEventProgressType;
    using R = MissionRaceType;
    // PowerGrind has no race kind of its own and gives None.
    const std::vector<std::pair<P, R>> table = {
        {P::Daily, R::DailyEvent},        {P::Gauge, R::GaugeEvent},
        {P::Levels, R::LevelsEvent},      {P::BattleRoyal, R::BattleRoyaleEvent},
        {P::Random, R::WheelEvent},       {P::PerkChoice, R::PerkChoiceEvent},
        {P::PowerGrind, R::None}};
    for (const auto& [kind, race] : table)
        EXPECT_EQ(MissionRaceTypeHelper::GetMissionRaceType(kind), race);
}

}  // namespace
}  // namespace game::missions::testing
