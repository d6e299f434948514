/*
 * Checks how a track string becomes segments and how a racer moves over them, mainly on RRsF: Run
 * 40, Swim 10, Fly 20, in all 70 units. The race data answers where a distance lies; the
 * competitor state keeps distance, speed and current segment, and advances either alone through
 * its own Update or together with the race clock. The last test covers the store that keeps a
 * competitor's records by type.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "race/simulation/core/competitor.h"
#include "race/simulation/core/race_data.h"

namespace game::deterministic {
namespace {

TEST(DeterministicRaceData, MergesLettersIntoLinkedSegments) {
    const DeterministicRaceData track("RRsF");
    ASSERT_EQ(track.TerrainDatas().size(), 3u);
    const auto& segments = track.TerrainDatas();
    EXPECT_EQ(segments[0]->ToString(), "[Run 40]");
    EXPECT_EQ(segments[1]->ToString(), "[Swim 10]");
    EXPECT_EQ(segments[2]->ToString(), "[Fly 20]");
    EXPECT_EQ(segments[0]->Next, segments[1].get());
    EXPECT_EQ(segments[2]->Previous, segments[1].get());
    EXPECT_EQ(segments[0]->Previous, nullptr);
    EXPECT_EQ(segments[2]->Next, nullptr);
    EXPECT_FLOAT_EQ(track.TotalDistance(), 70);

    // Case sets only the length, 10 for a small letter and 20 for a capital, so r and R still
    // merge into one Run of 30.
    const DeterministicRaceData merged("rR");
    ASSERT_EQ(merged.TerrainDatas().size(), 1u);
    EXPECT_FLOAT_EQ(merged.TerrainDatas()[0]->distance, 30);
}

TEST(DeterministicRaceData, RefusesLettersOutsideTheFourTerrains) {
    for (const char* sequence : {"RBR", "E", "RxS"}) {
        EXPECT_THROW(DeterministicRaceData{sequence}, std::invalid_argument) << sequence;
    }
}

TEST(DeterministicRaceData, CountsARacerJustBeforeABoundaryOnTheNextSegment) {
    const DeterministicRaceData track("RRsF");
    // At 39.99995 the racer is 0.00005 short of the Swim, yet already counts as there, with
    // 10.00005 left in a segment of 10. At 70 and beyond the last segment stays, with 0 left.
    const struct {
        float distance;
        int segment;
        float left;
    } cases[] = {{0, 0, 40}, {39.99995f, 1, 10.00005f}, {45, 1, 5}, {70, 2, 0}, {75, 2, 0}};
    for (const auto& c : cases) {
        const auto position = track.UpdateTerrainData(c.distance);
        EXPECT_EQ(position.segment, track.TerrainDatas()[c.segment].get()) << c.distance;
        EXPECT_NEAR(position.distToNext, c.left, 1e-4) << c.distance;
    }
}

TEST(DeterministicCompetitorState, FinishesWithinTwoTenThousandthsAndNeverMovesAgain) {
    DeterministicRaceState race("RRsF");
    auto& racer = race.AddCompetitor();
    // 0.0003 short of 70 is still racing; 0.0001 short is finished.
    racer.DistanceDone = 69.9997f;
    EXPECT_FALSE(racer.FinishedRace());
    racer.DistanceDone = 69.9999f;
    EXPECT_TRUE(racer.FinishedRace());
    racer.CharacterSpeed.SetRawValue(5);
    // Ten seconds at speed 5 would add 50 units, but a finished racer stays put.
    racer.Update(10);
    EXPECT_FLOAT_EQ(racer.DistanceDone, 69.9999f);
}

TEST(DeterministicCompetitorState, SpeedIsRawTimesFactorsPlusTerms) {
    DeterministicRaceState race("RRsF");
    auto& racer = race.AddCompetitor();
    racer.CharacterSpeed.SetRawValue(5);
    // 5 * 1.5 + 2 = 9.5, so two seconds give 19 units. Operands that are not set leave the raw
    // speed as it is.
    racer.MultiplicativeOperand().SetRawValue(1.5f);
    racer.AdditiveOperand().SetRawValue(2);
    EXPECT_FLOAT_EQ(racer.Speed(), 9.5f);
    race.Update(2);
    EXPECT_FLOAT_EQ(racer.DistanceDone, 19);
    EXPECT_FLOAT_EQ(race.CurrentTime, 2);
}

TEST(DeterministicCompetitorState, EntersTheTrackInTransitionFromItsStartMarker) {
    DeterministicRaceState race("RRsF");
    auto& racer = race.AddCompetitor();
    EXPECT_EQ(racer.CurrentTerrainData->terrainType, DeterministicTerrain::None);
    EXPECT_EQ(racer.CurrentTerrainData->Next, race.RaceData->TerrainDatas()[0].get());
    // The first OnStart puts the racer in transition and the next one ends it, so the second call
    // is a step of its own, not a repeat.
    racer.OnStart();
    EXPECT_TRUE(racer.IsInTransition);
    racer.OnStart();
    EXPECT_FALSE(racer.IsInTransition);
    racer.CharacterSpeed.SetRawValue(10);
    // Four seconds at 10 end exactly on the boundary at 40, which belongs to the Swim, and
    // crossing it sets the transition again.
    race.Update(4);
    EXPECT_TRUE(racer.IsInTransition);
    EXPECT_EQ(racer.CurrentTerrainData->terrainType, DeterministicTerrain::Swim);
}

TEST(DeterministicCompetitorState, RefusesToRunPastTheFinishOrFinishEarly) {
    DeterministicRaceState race("r");
    auto& racer = race.AddCompetitor();
    EXPECT_THROW(racer.OnRaceFinish(race), std::invalid_argument);
    // One unit past the end of a track of 10 is an error, not a finish, and Update must throw
    // rather than move on.
    racer.DistanceDone = 11;
    racer.CharacterSpeed.SetRawValue(1);
    try {
        racer.Update(1);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "ERROR AT DeterministicCompetitorState.Update(...) | Competitor is after end "
                     "of the line 11 / 10");
    }
}

TEST(DeterministicCompetitorData, ReplacingARecordKeepsItsPlace) {
    struct A : IDeterministicData {
        int value;
        explicit A(int v) : value(v) {}
    };
    struct B : IDeterministicData {};
    DeterministicCompetitorData data(0);
    data.AddData(std::make_shared<A>(1), nullptr);
    data.AddData(std::make_shared<B>(), nullptr);
    // The new A takes the slot of the old one and stays ahead of B. Code that makes controllers in
    // record order, such as RaceSetup, depends on this.
    data.AddData(std::make_shared<A>(2), nullptr);
    ASSERT_EQ(data.TypeToData().size(), 2u);
    EXPECT_EQ(data.TypeToData().begin()->first, std::type_index(typeid(A)));
    EXPECT_EQ(data.TryGetData<A>()->value, 2);
    struct C : IDeterministicData {};
    EXPECT_EQ(data.TryGetData<C>(), nullptr);
}

}  // namespace
}  // namespace game::deterministic
