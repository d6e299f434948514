// Claiming missions and gauge steps, the vault of premium rewards, the VIP pass and its perks,
// and what a damaged or outdated season record becomes.
#include <gtest/gtest.h>

#include "inventory/resources/inventory_resource_factory.h"
#include "missions/mission_types.h"
#include "missions_fixture.h"
#include "race/racers/race_vip_look.h"

namespace game::missions::testing {
namespace {

// Plays the claim of mission rewards from progress to payment against the real managers, with the
// fixture's inventory as the witness. A test loads the data, fills missions up to their targets,
// calls a receive method and compares the held quantities before and after. Premium rewards take
// one of two paths: without the pass they collect in the vault, with it they are paid at once, and
// buying the pass pays out what the vault holds. The later tests move the clock past season ends
// or rewrite the saved record, then relaunch to see what the managers rebuild. Quantities have to
// be read before the claim, because a claimed mission is no longer claimable.
class ClaimTest : public MissionsTest {
protected:
    /// Completes the first `count` missions of a layout.
    void Complete(const std::string& layoutId, size_t count) {
        // Adding the whole target completes a mission whatever its progress, since the count is
        // clamped. A second call with a larger count therefore just completes the missions that
        // follow.
        auto& list = Layout(layoutId)->Missions;
        for (size_t i = 0; i < count && i < list.size(); ++i)
            list[i]->AddCurrent(list[i]->TotalCount());
    }
    // Foretells the hard currency a VIP's claim will pay. Call it before the claim: afterwards the
    // missions are claimed, IsClaimable is false and the sum would be 0. Premium rewards of other
    // resources are left out.
    int32_t PremiumSum(const std::string& layoutId, size_t count) {
        int32_t sum = 0;
        auto& list = Layout(layoutId)->Missions;
        for (size_t i = 0; i < count; ++i)
            if (list[i]->IsClaimable() && list[i]->PremiumReward() &&
                list[i]->PremiumReward()->ResourceId() == "currency_hardcurrency")
                sum += list[i]->PremiumReward()->Quantity();
        return sum;
    }
};

TEST_F(ClaimTest, ANonVipClaimPaysTheFreeRewardsAndFillsTheVault) {
    Load();
    Complete("layout_daily", 2);
    Complete("layout_season", 1);
    const int32_t goldBefore = Held("currency_softcurrency");
    // Summed from the claimable missions instead of written as a number, so a change to the
    // rewards in the data does not break the test.
    int32_t freeGold = 0;
    for (const auto& mission : AllMissions())
        if (mission->IsClaimable() && mission->FreeReward() &&
            mission->FreeReward()->ResourceId() == "currency_softcurrency")
            freeGold += mission->FreeReward()->Quantity();
    // Two daily missions and one season mission, so the claim spans two layouts in one call.
    EXPECT_EQ(missions->CountClaimableMissions(), 3);
    ASSERT_TRUE(missions->ReceiveMissionRewards());
    EXPECT_EQ(missions->MissionCount, 3);
    EXPECT_EQ(missions->VipOfferMissionCount, 3);
    EXPECT_EQ(Held("lifetime_completed_missions"), 3);
    EXPECT_EQ(Held("currency_softcurrency") - goldBefore, freeGold);
    EXPECT_EQ(vault->Rewards.size(), 3u) << "every premium reward waits in the vault";
    // Without the pass nothing is pending here; the rewards went to the vault instead. The VIP
    // claim in the purchase test shows the opposite.
    EXPECT_TRUE(missions->PendingPremiumRewards().empty());
    EXPECT_EQ(missions->CountClaimableMissions(), 0);
    EXPECT_FALSE(missions->ReceiveMissionRewards()) << "nothing left to claim";
    // The claimed missions stay, marked, and are not paid again after a restart.
    Relaunch();
    EXPECT_EQ(missions->MissionCount, 3);
    EXPECT_EQ(vault->Rewards.size(), 3u);
    EXPECT_FALSE(missions->ReceiveMissionRewards());
    EXPECT_TRUE(Layout("layout_daily")->Missions.front()->IsClaimed());
}

// The pass's colours are the scene's: the race paints VIP arrows and names with them.
TEST_F(ClaimTest, VipRacersWearTheColoursThePassTakesFromTheScene) {
    Load();
    EXPECT_EQ(RaceVipLook::MainColor(), (engine::render::Color32{255, 196, 42, 255}));
    EXPECT_EQ(vip->PremiumGradient().top, (engine::render::Color32{255, 231, 122, 255}));
    EXPECT_EQ(vip->PremiumGradient().bottom, (engine::render::Color32{240, 150, 20, 255}));
}

TEST_F(ClaimTest, BuyingThePassHandsOutTheVaultAndThePerksAndLaterClaimsPayBoth) {
    Load();
    // A single claim leaves a single vault entry, so the rise in the held quantity further down
    // can be compared with that one reward.
    Complete("layout_daily", 1);
    ASSERT_TRUE(missions->ReceiveMissionRewards());
    ASSERT_EQ(vault->Rewards.size(), 1u);
    // Kept from before the purchase, as it names both the resource to measure and the amount the
    // purchase must add.
    const ResourcePtr waiting = vault->Rewards.front();
    const int32_t before = Held(waiting->ResourceId());
    EXPECT_FALSE(perks->GetPerk<GoldenNamePerk>()->IsActivated);
    vip->OnVipPassBought("com.quorvane.game.vip_pass", "vip_pass", "funnel", "attempt");
    EXPECT_TRUE(vip->IsVip());
    EXPECT_EQ(Held(waiting->ResourceId()) - before, waiting->Quantity());
    // A perk shows in two places, as a held inventory item and as an activated object in the
    // manager, and both must follow the purchase.
    for (const char* perk : {"golden_name", "queue_training", "vip_missions"}) {
        EXPECT_EQ(Held(perk), 1) << perk;
        EXPECT_TRUE(perks->GetPerk(perk)->IsActivated) << perk;
    }
    EXPECT_EQ(vault->Rewards.size(), 1u) << "the vault keeps its entries, listed as obtained";
    EXPECT_EQ(missions->GetAllVipObtainedRewardSorted().size(), 1u);

    // The first of these three was claimed above, so filling it again does not make it claimable.
    // Both the sum and the claim cover the second and third missions.
    Complete("layout_daily", 3);
    // Read after the purchase, so that hard currency paid out of the vault cannot count towards
    // this claim.
    const int32_t gems = Held("currency_hardcurrency");
    const int32_t premium = PremiumSum("layout_daily", 3);
    ASSERT_TRUE(missions->ReceiveMissionRewards());
    EXPECT_EQ(Held("currency_hardcurrency") - gems, premium);
    EXPECT_EQ(vault->Rewards.size(), 1u) << "a VIP's premium rewards are paid, not vaulted";
    EXPECT_FALSE(missions->PendingPremiumRewards().empty());
}

TEST_F(ClaimTest, TheGaugePaysEachReachedStepOnce) {
    Load();
    ASSERT_GE(missions->GaugeItems.size(), 2u);
    // Steps must come in ascending order of their threshold. The test relies on it below, where
    // reaching step 1 has to mean that step 0 is reached as well.
    for (size_t i = 1; i < missions->GaugeItems.size(); ++i)
        EXPECT_LE(missions->GaugeItems[i - 1].missionCount, missions->GaugeItems[i].missionCount);
    EXPECT_FALSE(missions->HasGaugeRewardsToReceive());
    // Set directly, without claiming missions, which shows that the gauge looks at the count
    // alone. A count equal to the threshold is enough to reach a step.
    missions->MissionCount = missions->GaugeItems[1].missionCount;
    EXPECT_TRUE(missions->HasGaugeRewardsToReceive());
    const int32_t gold = Held("currency_softcurrency");
    ASSERT_TRUE(missions->ReceiveGaugeRewards());
    // One call pays both reached steps. The sum holds as long as the data gives
    // currency_softcurrency for both of them.
    EXPECT_EQ(Held("currency_softcurrency") - gold,
              missions->GaugeItems[0].Reward()->Quantity() +
                  missions->GaugeItems[1].Reward()->Quantity());
    EXPECT_TRUE(missions->GaugeItems[0].received && missions->GaugeItems[1].received);
    EXPECT_FALSE(missions->GaugeItems[2].received);
    EXPECT_FALSE(missions->ReceiveGaugeRewards());
    // The received marks must come back from the saved record, or a restart would let the same
    // steps be paid twice.
    Relaunch();
    EXPECT_TRUE(missions->GaugeItems[1].received);
    EXPECT_FALSE(missions->HasGaugeRewardsToReceive());
}

TEST_F(ClaimTest, TheSeasonEndTakesOnePassAndTheNextSeasonEmptiesTheVault) {
    Load();
    // Two passes, so that the two season changes below can be told apart: 2 becomes 1, then 0.
    Grant({{"vip_pass", 2}});
    vault->Rewards.push_back(
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", 5));
    // 2419200 seconds is the length of a season, 28 days, so the clock now stands one day into the
    // second one.
    SetNow(SEASON_START + 2419200 + DAY);
    EXPECT_TRUE(seasons->SeasonTimer()->IsFinished());
    seasons->CreateNextSeason();
    EXPECT_EQ(Held("vip_pass"), 1) << "one pass per season";
    EXPECT_TRUE(vip->IsVip());
    EXPECT_TRUE(vault->Rewards.empty());
    // The new season starts where the last one ended, not at the current time, which is a day
    // later.
    EXPECT_EQ(seasons->SeasonTimer()->StartDate(), SEASON_START + 2419200);
    EXPECT_EQ(missions->MissionCount, 0);
    EXPECT_EQ(Layout("layout_daily")->Missions.size(), 3u);
    // The second season ran from one to two lengths after SEASON_START and the third passed
    // unseen. The clock is a day into the fourth, which therefore starts at three lengths.
    SetNow(SEASON_START + 3 * 2419200 + DAY);
    seasons->CreateNextSeason();
    EXPECT_EQ(Held("vip_pass"), 0);
    EXPECT_FALSE(perks->GetPerk<GoldenNamePerk>()->IsActivated);
    // Being offered by the season and being activated are separate states: without a pass the perk
    // is still on offer.
    EXPECT_TRUE(perks->GetPerk<GoldenNamePerk>()->IsAvailableInCurrentSeason);
    EXPECT_EQ(seasons->SeasonTimer()->StartDate(), SEASON_START + 3 * 2419200)
        << "the seasons missed while away are skipped";
}

// A saved record that names what the data no longer holds loses only that part.
TEST_F(ClaimTest, ARecordOfGoneLayoutsTypesAndSeasonsIsMendedNotLost) {
    Load();
    RunFrames(2);
    // Taken from the live state and then damaged in chosen places, so the rest of the record is
    // valid and must survive the load.
    SeasonInventoryItem record = MissionInventory::GenerateSeasonInventoryItem();
    ASSERT_EQ(record.missionLayoutItems.size(), 3u);
    record.missionLayoutItems[0].layoutId = "layout_gone";
    // Differs from win_races in its capitals alone. Race sub types are matched without regard to
    // case, saved mission types are not.
    record.missionLayoutItems[1].missions[0].missionType = "Win_Races";
    record.vaultRewards.push_back({});
    record.vaultRewards.push_back(RewardInventoryItem(
        InventoryResourceFactory::ResourceFromResourceId("currency_hardcurrency", 4)));
    const size_t seasonMissions = record.missionLayoutItems[1].missions.size();
    dataCache->SetObject<SeasonInventoryItem>(MissionInventory::MISSION_INVENTORY,
                                              std::make_shared<SeasonInventoryItem>(record), true);
    // Has to exist before the relaunch, because the errors are logged while the record is loaded.
    gamedata::testing::LoggedErrors errors;
    Relaunch();
    ASSERT_EQ(missions->CurrentLayout.size(), 2u);
    EXPECT_TRUE(errors.Contains("layout_gone"));
    EXPECT_EQ(Layout("layout_season")->Missions.size(), seasonMissions - 1);
    EXPECT_TRUE(errors.Contains("Win_Races")) << "a saved type must match exactly";
    ASSERT_EQ(vault->Rewards.size(), 1u) << "an empty vault entry is skipped";

    // A season that left the data: a new one starts, and its finished timer still ends the pass.
    Grant({{"vip_pass", 1}});
    RunFrames(2);
    SeasonInventoryItem old = MissionInventory::GenerateSeasonInventoryItem();
    old.seasonId = "season_retired";
    // Starts one season length before SEASON_START and lasts one length, so it ended exactly at
    // SEASON_START and is finished by now.
    old.seasonTimer = MissionTimerItem(MissionTimer(SEASON_START - 2419200, 2419200));
    dataCache->SetObject<SeasonInventoryItem>(MissionInventory::MISSION_INVENTORY,
                                              std::make_shared<SeasonInventoryItem>(old), true);
    Relaunch();
    EXPECT_EQ(seasons->SeasonId(), std::optional<std::string>("season_1"));
    EXPECT_EQ(Held("vip_pass"), 0);
}

TEST_F(ClaimTest, WithoutASeasonOfferedNothingIsReadAndNothingIsSaved) {
    // An empty table leaves no season to choose, and the managers must then answer with empty
    // results.
    Load({{"game_data.MISSION_SEASONS", "[]"}});
    EXPECT_FALSE(seasons->SeasonId());
    EXPECT_FALSE(seasons->SeasonTimer());
    EXPECT_TRUE(missions->CurrentLayout.empty());
    EXPECT_TRUE(perks->CurrentActivePerks().empty());
    vip->OnVipPassCompensated();
    EXPECT_TRUE(vip->IsVip()) << "a compensated pass with no season grants the pass alone";
    EXPECT_FALSE(missions->ReceiveMissionRewards());
    // Saved explicitly, so the missing key shows that a save without a season writes nothing, not
    // that no save took place.
    MissionInventory::Save();
    EXPECT_FALSE(dataCache->HasDataKey(MissionInventory::MISSION_INVENTORY));
}

TEST_F(ClaimTest, AnUnreadableRecordIsLoggedAndANewSeasonStarts) {
    Load();
    // A count a new season would not have. Finding 0 after the relaunch proves that the old record
    // was not used.
    missions->MissionCount = 7;
    MissionInventory::Save();
    RunFrames(2);
    // JSON cut off in the middle of a value, so parsing fails as a whole and no part of it can be
    // mended.
    dataCache->SetStringInFile(MissionInventory::MISSION_INVENTORY,
                               "{\"value\":{\"seasonId\":", true);
    gamedata::testing::LoggedErrors errors;
    Relaunch();
    EXPECT_FALSE(errors.lines.empty());
    EXPECT_TRUE(seasons->IsSeasonLoaded());
    EXPECT_EQ(missions->MissionCount, 0);
    EXPECT_EQ(Layout("layout_daily")->Missions.size(), 3u);
}

// Runs without the fixture: the manager is created by hand, with no season loaded, and has to be
// destroyed by hand at the end. An unknown id gives null, so callers that look up by id must check
// the result.
TEST(Perks, ClassAndIdLookUpsAnswerTheSameInstances) {
    PerksManager& perks = engine::New<PerksManager>();
    EXPECT_EQ(perks.GetPerk<QueueTrainingPerk>(), perks.GetPerk<QueueTrainingPerk>());
    EXPECT_EQ(perks.GetPerk("vip_missions"), perks.GetPerk<VipMissionsPerk>());
    EXPECT_EQ(perks.GetPerk("no_such_perk"), nullptr);
    EXPECT_EQ(perks.AllPerks().size(), 3u);
    engine::Object::DestroyImmediate(&perks);
}

}  // namespace
}  // namespace game::missions::testing
