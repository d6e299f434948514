/*
 * Tests how grants turn into the queues that the reward page empties: packs of gains, losses and
 * chests, along with the count of snapshots the page must step back. Tests fill the queues through
 * Grant, with or without Shown(), or directly through AddRewards and AddChest, then take entries
 * out one by one until a null marks the end. Taking an entry removes it, so the counts are checked
 * before the entries are taken.
 */
#include <gtest/gtest.h>

#include "inventory/resources/resource_kinds.h"
#include "rewards_fixture.h"

namespace game::testing {
namespace {

// Keeps order and repeats, so comparing two lists also catches entries that were merged or
// reordered.
std::vector<std::pair<std::string, int32_t>> Ids(const std::vector<ResourcePtr>& resources) {
    std::vector<std::pair<std::string, int32_t>> ids;
    for (const ResourcePtr& resource : resources)
        ids.emplace_back(resource->ResourceId(), resource->Quantity());
    return ids;
}

using RewardQueue = RewardsTest;

TEST_F(RewardQueue, AFlaggedGrantQueuesItsGainsAsOnePackItsLossesAndItsChests) {
    // Provides the balance that the loss of 30 is taken from. It is not flagged, so it adds
    // nothing to the offset, which is 1 after the next grant and not 2.
    Grant({{"currency_hardcurrency", 200}});
    Grant({{"currency_softcurrency", 100}, {"currency_hardcurrency", -30}, {"chest_basic", 1}},
          Shown());
    EXPECT_EQ(rewards->SnapshotOffset(), 1);
    ASSERT_EQ(rewards->CurrentLossCount(), 1u);
    const ResourcePtr loss = rewards->GetNextLoss();
    EXPECT_EQ(loss->ResourceId(), "currency_hardcurrency");
    // A loss keeps its negative sign in the queue.
    EXPECT_EQ(loss->Quantity(), -30);
    const auto pack = rewards->GetNextReward();
    ASSERT_TRUE(pack);
    EXPECT_EQ(Ids(pack->itemModels)[0],
              (std::pair<std::string, int32_t>{"currency_softcurrency", 100}));
    EXPECT_EQ(rewards->CurrentChestCount(), 1u);
    // The only pack was taken above, so a second one here would mean that the gains had been
    // split.
    EXPECT_FALSE(rewards->GetNextReward()) << "one pack per grant";
}

TEST_F(RewardQueue, UnflaggedGrantsQueueNothingButCountOnceTheCountHasStarted) {
    Grant({{"currency_softcurrency", 50}});
    EXPECT_EQ(rewards->SnapshotOffset(), 0);
    EXPECT_EQ(rewards->CurrentRewardCount(), 0u);
    Grant({{"currency_softcurrency", 100}}, Shown());
    Grant({{"currency_softcurrency", 50}});
    // Both grants added a snapshot: the page must go two back to start before the first gain.
    EXPECT_EQ(rewards->SnapshotOffset(), 2);
    EXPECT_EQ(rewards->CurrentRewardCount(), 1u);
    // Resetting also stops the count: the next unflagged grant leaves it at 0, just as before the
    // first flagged one.
    rewards->ResetSnapshotOffset();
    Grant({{"currency_softcurrency", 5}});
    EXPECT_EQ(rewards->SnapshotOffset(), 0);
}

TEST_F(RewardQueue, EmptyPacksAreSkippedAndAChestThatGaveNothingIsNotQueued) {
    // The empty pack is added first, so the next reward must be the pack of 7 behind it.
    rewards->AddRewards({});
    rewards->AddRewards(
        {InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 7)});
    const auto pack = rewards->GetNextReward();
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->itemModels[0]->Quantity(), 7);
    // This result carries no drawn resources, which is what keeps it out of the queue.
    rewards->AddChest(ChestResult{"chest_basic"});
    EXPECT_EQ(rewards->CurrentChestCount(), 0u);
    gamedata::testing::LoggedErrors errors;
    Grant({{"chest_unknownbox", 1}}, Shown());
    EXPECT_EQ(rewards->CurrentChestCount(), 0u);
    EXPECT_FALSE(rewards->GetNextChest());
}

TEST_F(RewardQueue, EachChestOfAGrantListsOnlyWhatItDrewWithCurrenciesMergedFirst) {
    const int32_t before = Held("currency_softcurrency");
    Grant({{"chest_gold", 2}, {"currency_softcurrency", 40}}, Shown());
    // A quantity of 2 becomes two separate chests, each with its own draws.
    ASSERT_EQ(rewards->CurrentChestCount(), 2u);
    int32_t shownGold = 0;
    while (auto chest = rewards->GetNextChest()) {
        // Each chest's own draws: never the plain gold of the grant nor the other chest's.
        int32_t drawnGold = 0;
        for (const ResourcePtr& drawn : chest->chestResult.chestInventoryResources)
            if (drawn->ResourceId() == "currency_softcurrency") drawnGold += drawn->Quantity();
        const auto& cards = chest->chestInventoryResources;
        ASSERT_FALSE(cards.empty());
        EXPECT_EQ(cards[0]->ResourceId(), "currency_softcurrency") << "currencies come first";
        EXPECT_EQ(cards[0]->Quantity(), drawnGold) << "merged into one entry";
        // Once a card that is neither a currency nor a token has appeared, no currency or token
        // may follow. Gold, tokens, skin passes, while gold, skin, tokens fails. Choosable
        // resources are exempt.
        bool itemsStarted = false;
        for (const ResourcePtr& card : cards) {
            const bool merged =
                As<EquipmentTokenInventoryResource>(card) || currencies->IsCurrencyType(*card);
            if (!merged) itemsStarted = true;
            EXPECT_FALSE(itemsStarted && merged && !As<ChoosableInventoryResource>(card))
                << card->ResourceId() << " after the items";
        }
        shownGold += cards[0]->Quantity();
    }
    // The plain 40 is not on any chest's cards, so it is added separately. If the cards show 120
    // gold in all, the holding must have grown by 160.
    EXPECT_EQ(Held("currency_softcurrency"), before + shownGold + 40)
        << "what the cards show is held";
}

TEST_F(RewardQueue, ATrainingBagListsEveryDrawApart) {
    // Two equal draws of one each: a training bag lists them as 1 and 1, while a plain chest given
    // the same draws merges them into a single 2.
    ChestResult result{"trainingpack_common"};
    for (int i = 0; i < 2; ++i)
        result.chestInventoryResources.push_back(
            InventoryResourceFactory::ResourceFromResourceId("training_common", 1));
    rewards->AddChest(result);
    const auto chest = rewards->GetNextChest();
    ASSERT_TRUE(chest);
    EXPECT_EQ(Ids(chest->mainContent), (std::vector<std::pair<std::string, int32_t>>{
                                           {"training_common", 1}, {"training_common", 1}}));
    ChestResult plain{"chest_basic"};
    plain.chestInventoryResources = result.chestInventoryResources;
    rewards->AddChest(plain);
    EXPECT_EQ(Ids(rewards->GetNextChest()->mainContent),
              (std::vector<std::pair<std::string, int32_t>>{{"training_common", 2}}));
}

TEST_F(RewardQueue, TheBonusRowSetsRewardPriceAndTheVideoOption) {
    ChestResult result{"chest_basic"};
    result.HasBonusReward = true;
    result.chestInventoryResources.push_back(
        InventoryResourceFactory::ResourceFromResourceId("currency_softcurrency", 10));
    RewardManager::Chest chest(result, false);
    EXPECT_TRUE(chest.HasBonusReward());
    gamedata::SerializedLootPoolItem row;
    row.REWARD_ID = "currency_hardcurrency";
    row.QUANTITY = 15;
    row.PRICE_ID = "currency_hardcurrency";
    row.FINAL_QUANTITY = 10;
    row.BONUS_REWARDED = true;
    chest.SetBonusReward(row);
    EXPECT_EQ(chest.bonusReward->Quantity(), row.Quantity());
    // The price is kept as a negative quantity, the same sign that losses have in the queue.
    EXPECT_EQ(chest.bonusRewardPrice->Quantity(), -row.FinalPrice());
    EXPECT_TRUE(chest.HasRewardedVideoOption());
}

TEST(RewardRarityOrder, ComparesByIdAndAgainstNone) {
    RewardRarity common;
    RewardRarity rare;
    rare.uniqueId = 2;
    EXPECT_EQ(common.CompareTo(&common), 0);
    // Any rarity ranks above none.
    EXPECT_EQ(common.CompareTo(nullptr), 1);
    // Only the sign matters here, so the check does not fix the size of the difference.
    EXPECT_LT(common.CompareTo(&rare), 0);
}

}  // namespace
}  // namespace game::testing
