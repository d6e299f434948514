/*
 * Draws rows from small hand-written loot pools and checks which row comes back and when a draw
 * gives nothing. A test loads its document through LoadedGameData, then asks a
 * LootPoolItemSelector, which drops rows that are not valid, picks one of the rest by weight and
 * turns to another pool when none is left. The selector also keeps the batch of rewards the grant
 * already holds, and that batch changes its answers until it is cleared. The row arithmetic and
 * the id splitting are checked without loading data.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/time/random.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata_fixture.h"

namespace game::gamedata {
namespace {

using testing::Document;
using testing::LoadedGameData;
using testing::LoggedErrors;

// The rows must be a whole JSON array, brackets included, because the text is pasted in as the
// table's value.
std::string Pools(const std::string& rows) {
    return R"({"game_data":{"LOOT_POOLS":)" + rows + "}}";
}

TEST(LootPoolRows, ScaleQuantitiesAndPricesByTheirMultiplier) {
    SerializedLootPoolItem row;
    row.QUANTITY = 3;
    row.FINAL_QUANTITY = 10;
    row.DISPLAYED_DISCOUNT = 0.255f;
    row.SetMultiplier(1.5f);
    // 3 * 1.5 is 4.5 and gives 5, so a fraction is not cut off here, while the discount of 0.255
    // below gives 25 and not 26.
    EXPECT_EQ(row.Quantity(), 5);
    EXPECT_EQ(row.FinalPrice(), 15);
    EXPECT_EQ(row.Discount(), 25);
    // A multiplier below one never shrinks a row: 0.5 reads back as 1.
    row.SetMultiplier(0.5f);
    EXPECT_FLOAT_EQ(row.Multiplier(), 1.0f);
    EXPECT_EQ(row.GetWithNewRewardId("gadget_wings").RewardId(), "gadget_wings");
}

TEST(LootPoolSelector, FallsBackToTheFirstRowsPoolAndThenToDefault) {
    LoadedGameData loaded(Document(R"({"game_data":{"LOOT_POOLS":[
        {"POOL_ID":"a","REWARD_ID":"currency_softcurrency","QUANTITY":1,"WEIGHT":1,"FALLBACK_POOL":"b","REQUIREMENT_ID":"never"},
        {"POOL_ID":"b","REWARD_ID":"currency_softcurrency","QUANTITY":2,"WEIGHT":1,"FALLBACK_POOL":"c","REQUIREMENT_ID":"never"},
        {"POOL_ID":"c","REWARD_ID":"currency_softcurrency","QUANTITY":3,"WEIGHT":1},
        {"POOL_ID":"default","REWARD_ID":"currency_hardcurrency","QUANTITY":4,"WEIGHT":1},
        {"POOL_ID":"empty_fallback","REWARD_ID":"mystery","WEIGHT":1,"FALLBACK_POOL":"gone"}],
        "REQUIREMENTS":[{"REQUIREMENT_ID":"never","REQUIREMENT_TYPE":"Always False"}]}})"));
    LootPoolItemSelector selector;
    const auto& config = loaded.Data().LootPoolConfig();
    SerializedLootPoolItem row;
    // a yields nothing, b yields nothing, and b's own fallback c is never followed.
    ASSERT_TRUE(selector.TryPickLootFromPool(config, "a", row, AvailabilitySource::Default, true));
    EXPECT_EQ(row.QUANTITY, 4);
    // The default pool answers only for a pool that has rows. An id no row names fails outright,
    // although "default" could give something here.
    EXPECT_FALSE(
        selector.TryPickLootFromPool(config, "missing", row, AvailabilitySource::Default, true));
    // The row still held the default pool's reward from the pick above, so the empty id shows that
    // a failed pick clears what it was handed.
    EXPECT_EQ(row.RewardId(), "");
    // "mystery" does not split: the pool yields nothing and "default" answers.
    ASSERT_TRUE(selector.TryPickLootFromPool(config, "empty_fallback", row,
                                             AvailabilitySource::Default, true));
    EXPECT_EQ(row.QUANTITY, 4);
    EXPECT_TRUE(selector.IsLootPoolValid("c"));
    // Validity looks at the pool's own rows and not at its fallbacks: picking from "a" succeeded
    // above through "default", yet "a" itself is not valid.
    EXPECT_FALSE(selector.IsLootPoolValid("a"));
    EXPECT_FALSE(selector.IsLootPoolValid("missing"));
}

// Weights of 0 and -3 leave nothing to draw from, so "default" answers with 9. Chest content
// groups behave differently: when their rows all weigh nothing, the first one is taken.
TEST(LootPoolSelector, RowsThatAllWeighNothingCountAsAnEmptyPool) {
    LoadedGameData loaded(Document(Pools(R"([
        {"POOL_ID":"weightless","REWARD_ID":"currency_softcurrency","QUANTITY":1,"WEIGHT":0},
        {"POOL_ID":"weightless","REWARD_ID":"currency_softcurrency","QUANTITY":2,"WEIGHT":-3},
        {"POOL_ID":"default","REWARD_ID":"currency_hardcurrency","QUANTITY":9,"WEIGHT":2}])")));
    LootPoolItemSelector selector;
    SerializedLootPoolItem row;
    ASSERT_TRUE(selector.TryPickLootFromPool(loaded.Data().LootPoolConfig(), "weightless", row,
                                             AvailabilitySource::Default, true));
    EXPECT_EQ(row.QUANTITY, 9);
}

TEST(LootPoolSelector, PicksByWeightAndResolvesGenericTrainings) {
    // A fixed seed makes the 400 draws the same on each run, so the bounds below cannot fail by
    // chance now and then.
    engine::Random::Seed(7);
    LoadedGameData loaded(Document(Pools(R"([
        {"POOL_ID":"p","REWARD_ID":"training_rare","QUANTITY":1,"WEIGHT":3},
        {"POOL_ID":"p","REWARD_ID":"currency_softcurrency","QUANTITY":1,"WEIGHT":1}])")));
    LootPoolItemSelector selector;
    std::map<std::string, int> seen;
    // "training_rare" names a rarity and not one training, so the selector has to choose a
    // concrete one. Banning the swim training must remove it from that choice without making the
    // whole row invalid.
    const std::vector<PickedLoot> banned{PickedLoot("training_swimrare", "training", "rare")};
    for (int draw = 0; draw < 400; ++draw) {
        SerializedLootPoolItem row;
        ASSERT_TRUE(selector.TryPickLootFromPool(loaded.Data().LootPoolConfig(), "p", banned, row,
                                                 AvailabilitySource::Default, true));
        ++seen[row.RewardId()];
    }
    EXPECT_EQ(seen.count("training_swimrare"), 0u);
    EXPECT_GT(seen["training_runrare"], 0);
    EXPECT_GT(seen["training_flyrare"], 0);
    // Weights of 3 and 1 give the training row three draws in four, about 300 of 400. The bounds
    // of 250 and 350 leave room for chance but would catch weights that are ignored, which would
    // give about 200.
    const int trainings = 400 - seen["currency_softcurrency"];
    EXPECT_GT(trainings, 250);
    EXPECT_LT(trainings, 350);
}

// The outer pool's only row is a vanity chest whose own pool can give nothing but another vanity
// chest. The pick must end with an error and no row instead of going round for ever, and there is
// no "default" pool to answer in its place.
TEST(LootPoolSelector, AVanityChestInsideItsOwnPoolIsRefused) {
    LoggedErrors errors;
    LoadedGameData loaded(Document(Pools(R"([
        {"POOL_ID":"vanitychest","REWARD_ID":"chest_vanitychest","QUANTITY":1,"WEIGHT":1},
        {"POOL_ID":"outer","REWARD_ID":"chest_vanitychest","QUANTITY":1,"WEIGHT":1}])")));
    LootPoolItemSelector selector;
    SerializedLootPoolItem row;
    EXPECT_FALSE(selector.TryPickLootFromPool(loaded.Data().LootPoolConfig(), "outer", row,
                                              AvailabilitySource::Default, true));
    EXPECT_TRUE(errors.Contains("holds the vanity chest itself"));
}

TEST(LootPoolSelector, AVanityChestHoldsWhileItsPoolCanGiveSomething) {
    LoadedGameData loaded(Document(Pools(R"([
        {"POOL_ID":"vanitychest","REWARD_ID":"currency_hardcurrency","QUANTITY":1,"WEIGHT":1},
        {"POOL_ID":"outer","REWARD_ID":"chest_vanitychest","QUANTITY":1,"WEIGHT":1}])")));
    LootPoolItemSelector selector;
    SerializedLootPoolItem row;
    ASSERT_TRUE(selector.TryPickLootFromPool(loaded.Data().LootPoolConfig(), "outer", row,
                                             AvailabilitySource::Default, true));
    // The row names the chest itself: looking into the chest's pool only decides whether the row
    // is valid and does not open the chest.
    EXPECT_EQ(row.RewardId(), "chest_vanitychest");
}

// An empty list of parts stands for an id that does not split, for which the call must return
// false. "newskin" is the one id here that splits without an underscore, and it gets an empty
// second part. Doubled underscores keep the empty part between them.
TEST(LootPoolSelector, SplitsRewardIds) {
    const std::pair<std::optional<std::string>, std::vector<std::string>> cases[] = {
        {"mystery", {}},
        {"newskin", {"newskin", ""}},
        {"gadget_super_rocket", {"gadget", "super", "rocket"}},
        {"a__b", {"a", "", "b"}},
        {std::nullopt, {}},
    };
    for (const auto& [id, parts] : cases) {
        std::vector<std::string> split;
        EXPECT_EQ(LootPoolItemSelector::TryGetSplitedRewardId(id, split), !parts.empty());
        EXPECT_EQ(split, parts);
    }
    std::vector<std::string> parts;
    EXPECT_TRUE(LootPoolItemSelector::TryGetUnspecifiedRewardId("skin_epic", parts));
    // Rarity names are compared by exact letter case, so "Epic" is no rarity.
    EXPECT_FALSE(LootPoolItemSelector::TryGetUnspecifiedRewardId("skin_Epic", parts));
    LootPoolItemSelector::TryGetSplitedRewardId(std::string("training_swimrare"), parts);
    // The rarity is found at the end of the part "swimrare"; it does not need to be a part of its
    // own.
    EXPECT_EQ(LootPoolItemSelector::ExtractRarity(parts, "training_swimrare"), "rare");
    EXPECT_EQ(LootPoolItemSelector::ExtractRarityIndex(parts, "training_swimrare"), 1);
}

// Asking for "gadget_ninja" also matches "gadget_ninjastar", so a longer id in the batch counts as
// holding the shorter one. The order of the batch decides which entry is handed back, even when an
// exact match comes later.
TEST(LootPoolSelector, TheBatchTestIsASubstringTest) {
    LootPoolItemSelector selector;
    EXPECT_FALSE(selector.HasInventoryResourceInCurrentRewardsBatch("gadget_ninja"));
    selector.SetCurrentRewardsBatch({"currency_softcurrency", "gadget_ninjastar", "gadget_ninja"});
    EXPECT_TRUE(selector.HasInventoryResourceInCurrentRewardsBatch("gadget_ninja"));
    std::string held;
    ASSERT_TRUE(selector.TryGetInventoryResourceFromCurrentRewardsBatch("gadget_ninja", held));
    EXPECT_EQ(held, "gadget_ninjastar") << "the first that holds the id";
    selector.ClearCurrentRewardsBatch();
    EXPECT_FALSE(selector.HasInventoryResourceInCurrentRewardsBatch("gadget_ninja"));
}

}  // namespace
}  // namespace game::gamedata

namespace game::gamedata {
namespace {

TEST(LootPoolSelector, ASkinTheGrantAlreadyHoldsIsNotGivenAgain) {
    testing::LoadedGameData loaded(testing::Document(
        R"({"game_data":{"LOOT_POOLS":[{"POOL_ID":"p","REWARD_ID":"skin_sunny","QUANTITY":1,"WEIGHT":1}]}})"));
    LootPoolItemSelector selector;
    // The row is a reference into the loaded configuration, so loaded has to outlive it. The same
    // row is asked about twice, and only the batch changes in between.
    const SerializedLootPoolItem& row = loaded.Data().LootPoolConfig().LootPools().at("p").at(0);
    EXPECT_TRUE(selector.IsItemValid(row, nullptr, AvailabilitySource::Default));
    selector.SetCurrentRewardsBatch({"skin_sunny"});
    EXPECT_FALSE(selector.IsItemValid(row, nullptr, AvailabilitySource::Default));
}

}  // namespace
}  // namespace game::gamedata
