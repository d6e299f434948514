// The tournament manager's choice of a tournament per slot, over the player's real saves, and
// its answers about running tournaments, extra rewards and the split of a division's field.
#include <gtest/gtest.h>

#include "inventory/inventory_fixture.h"
#include "tournaments/tournament_manager.h"

namespace game::tournaments {
namespace {

// Without a fourth argument the requirement stays empty, and such a tournament is open to the
// player.
gamedata::SerializedTournamentItem Row(std::string id, std::string slot, int32_t priority,
                                       std::string requirement = {}) {
    gamedata::SerializedTournamentItem row;
    row.TOURNAMENT_ID = std::move(id);
    row.TOURNAMENT_SLOT = std::move(slot);
    row.PRIORITY = priority;
    row.REQUIREMENT_ID = std::move(requirement);
    row.TOURNAMENT_RESOURCE = "currency_crowns";
    return row;
}

// With 20 players and a ratio of 0.5, a division made here has room for 10 real players.
gamedata::SerializedTournamentDivisionItem DivisionRow(std::string id, std::string tournament) {
    gamedata::SerializedTournamentDivisionItem row;
    row.TOURNAMENT_DIVISION_ID = std::move(id);
    row.LINKED_TOURNAMENT_ID = std::move(tournament);
    row.TOTAL_PLAYERS = 20;
    row.PROMOTED_PLAYERS = 5;
    row.REAL_PLAYERS_RATIO = 0.5f;
    return row;
}

// The rows of "classic_slot" are listed out of priority order, one has a requirement that does not
// hold and one has no divisions, so each test can show which rule decides. "side_slot" has a
// single plain tournament for comparison.
class TournamentManagerTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        (*configuration.Tournaments)["classic_slot"] = {
            Row("late", "classic_slot", 5), Row("locked", "classic_slot", 0, "REQ_NOT_LOADED"),
            Row("early", "classic_slot", 1), Row("no_divisions", "classic_slot", 3)};
        (*configuration.Tournaments)["side_slot"] = {Row("side", "side_slot", 0)};
        (*configuration.Divisions)["late"] = {DivisionRow("late_1", "late")};
        (*configuration.Divisions)["early"] = {DivisionRow("early_1", "early")};
        (*configuration.Divisions)["side"] = {DivisionRow("side_1", "side")};
        // The manager is held by pointer so that it is built after the base SetUp has prepared the
        // saves; a plain member would be constructed earlier.
        manager = std::make_unique<TournamentManager>();
    }
    gamedata::TournamentConfig configuration;
    std::unique_ptr<TournamentManager> manager;
};

TEST_F(TournamentManagerTest, EachSlotGetsItsFirstTournamentByPriorityAndRequirement) {
    // A lower number comes first. "locked" with 0 is passed over, so "early" with 1 wins over
    // "no_divisions" with 3 and "late" with 5, although "late" is the first row.
    auto chosen = manager->GetAvailableTournaments(configuration);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].Id, "early") << "a requirement that does not hold is passed over";
    EXPECT_EQ(chosen[1].Id, "side");
    // Naming a slot limits the choice to it, so the other slot's tournament is not in the answer.
    EXPECT_EQ(manager->GetAvailableTournaments(configuration, std::string("side_slot")).size(), 1u);

    // A player in the middle of a tournament keeps it though another now comes first.
    TournamentProgression saved("late", "league", 0, 7);
    // The progression is saved under the slot's key, not the tournament's, and its tournament id
    // tells which one the player is in.
    dataCache->SetObject(Tournament::DataProgressionKey("classic_slot"),
                         std::make_shared<TournamentProgression>(saved), false);
    chosen = manager->GetAvailableTournaments(configuration, std::string("classic_slot"));
    ASSERT_EQ(chosen.size(), 1u);
    // Priority 5 would lose against "early" on a fresh save; the saved progression outweighs it.
    EXPECT_EQ(chosen[0].Id, "late");

    // Unless its requirement no longer holds.
    saved.tournamentId = "locked";
    // The saved object is a copy, so the changed id has to be stored again to take effect.
    dataCache->SetObject(Tournament::DataProgressionKey("classic_slot"),
                         std::make_shared<TournamentProgression>(saved), false);
    EXPECT_EQ(manager->GetAvailableTournaments(configuration, std::string("classic_slot"))[0].Id,
              "early");
}

TEST_F(TournamentManagerTest, BuildsOnlyTournamentsWithDivisionsOncePerSlot) {
    (*configuration.Tournaments)["classic_slot"] = {Row("no_divisions", "classic_slot", 0)};
    // The slot's sole candidate has no divisions, so nothing is built for it and "side" is left as
    // the single tournament.
    manager->CreateTournaments(configuration);
    ASSERT_EQ(manager->Tournaments().size(), 1u);
    EXPECT_EQ(manager->Tournaments()[0]->Data().Id, "side");
    // A second call with the same configuration must not add another instance for a slot that
    // already has one.
    manager->CreateTournaments(configuration);
    EXPECT_EQ(manager->Tournaments().size(), 1u);
    // A slot without a built tournament answers null, so callers have to check.
    EXPECT_EQ(manager->GetTournamentForSlot("classic_slot"), nullptr);

    TournamentPtr running;
    manager->Tournaments()[0]->InitializeTimers();
    EXPECT_EQ(manager->GetCurrentTournamentsInProgress().size(), 1u);
    EXPECT_TRUE(manager->TryGetCurrentTournament(running));
    EXPECT_EQ(running->Data().Id, "side");
    manager->ClearTournaments();
    EXPECT_FALSE(manager->TryGetCurrentTournament(running));
}

TEST_F(TournamentManagerTest, ExtraRewardsByIdTheLastRowWins) {
    // Both rows have the same id. The expected quantity of 3 shows that the later row replaces the
    // earlier one; adding them would give 5.
    configuration.ExtraRewards->push_back({"trophy_road_newlevel_crowns", "", 2, "currency_gold"});
    configuration.ExtraRewards->push_back({"trophy_road_newlevel_crowns", "", 3, "currency_gold"});
    manager->PopulateExtraRewards(configuration);
    ResourcePtr resource;
    ASSERT_TRUE(manager->TryGetExtraRewardFromId("trophy_road_newlevel_crowns", resource));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->Quantity(), 3);
    // The resource still holds the reward found before. A failed look-up has to clear it, or a
    // caller that ignores the result would go on with the wrong reward.
    EXPECT_FALSE(manager->TryGetExtraRewardFromId("unknown", resource));
    EXPECT_EQ(resource, nullptr);
}

TEST(TournamentField, RealPlayersAreASinglePrecisionShareOfTheField) {
    // The member count is the plain product of ratio and total, and fetched is the number of real
    // players asked for.
    struct Case {
        float ratio;
        int32_t total;
        int32_t count;
        int32_t fetched;
    };
    // 0.29f * 100 is 28.99999... in double precision and rounds to 29 in single.
    for (const Case c : {Case{0.5f, 20, 10, 10}, Case{1.0f, 20, 20, 19}, Case{0.0f, 20, 0, 0},
                         Case{0.29f, 100, 29, 29}, Case{-1.0f, 10, -10, 0}}) {
        Division division;
        division.RealPlayerRatio = c.ratio;
        division.TotalPlayers = c.total;
        // The product itself is not limited: a ratio of -1 over 10 players gives -10.
        EXPECT_EQ(TournamentManager::GetRealPlayersCount(division), c.count) << c.ratio;
        // The number to fetch is kept between 0 and one less than the total: 20 of 20 becomes 19,
        // and -10 becomes 0.
        EXPECT_EQ(TournamentManager::RealPlayersToFetch(division), c.fetched) << c.ratio;
    }
}

}  // namespace
}  // namespace game::tournaments
