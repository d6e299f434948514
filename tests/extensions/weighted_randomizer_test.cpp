/*
 * Runs a weighted random pool beside a second generator with the same seed, so the expected item
 * can be worked out from the same drawn value. Entries are walked in insertion order, which makes
 * the order of the Add calls part of the result. Other cases pin the edges: zero weights, a draw
 * equal to the full total, empty pools, and entries shared with the caller. A pick without a
 * generator argument draws from the engine's global random state, which has to be seeded first
 * when a certain value is needed.
 */
#include "extensions/random/weighted_randomizer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/time/random.h"

namespace pellwick::extensions {
namespace {

using engine::SubtractiveRandom;

// The item the pick must answer for a dice, walked by hand over the weights 1, 2, 1.
char ExpectedFor(double dice) {
    if (dice < 1) return 'a';
    // Taking off the first weight leaves the position within the second: a dice of 2.5 becomes
    // 1.5, below 2, so 'b'; a dice of 3 becomes 2, which is not below 2, so 'c'.
    if (dice - 1 < 2) return 'b';
    return 'c';
}

TEST(WeightedRandomizer, WalksInInsertionOrderAndDrawsOneValuePerPick) {
    WeightedRandomizer<char> pool;
    pool.Add(1, 'a');
    pool.Add(2, 'b');
    pool.Add(1, 'c');
    for (int seed = 0; seed < 200; ++seed) {
        SubtractiveRandom random(seed);
        SubtractiveRandom mirror(seed);
        for (int pick = 0; pick < 5; ++pick) {
            // 4.0 is the sum of the weights 1, 2 and 1. The mirror must draw once per pick, or the
            // two generators drift apart.
            const double dice = mirror.NextDouble() * 4.0;
            EXPECT_EQ(pool.RandomElement(&random), ExpectedFor(dice)) << seed << " " << dice;
        }
        EXPECT_EQ(random.Next(), mirror.Next()) << "each pick draws exactly one value";
    }
}

TEST(WeightedRandomizer, SameSeedSameSequenceAndOrderMatters) {
    WeightedRandomizer<int> forward;
    WeightedRandomizer<int> backward;
    for (int i = 0; i < 6; ++i) forward.Add(i + 1, i);
    for (int i = 5; i >= 0; --i) backward.Add(i + 1, i);
    SubtractiveRandom first(42), second(42), third(42);
    std::string a, b, c;
    for (int i = 0; i < 50; ++i) {
        a += std::to_string(forward.RandomElement(&first));
        b += std::to_string(forward.RandomElement(&second));
        c += std::to_string(backward.RandomElement(&third));
    }
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(WeightedRandomizer, NeverPicksAZeroWeightAndAlwaysPicksALoneEntry) {
    WeightedRandomizer<char> pool;
    pool.Add(3, 'a');
    pool.Add(0, 'z');
    pool.Add(3, 'b');
    WeightedRandomizer<char> lone(5, 'x');
    SubtractiveRandom random(7);
    for (int i = 0; i < 500; ++i) {
        EXPECT_NE(pool.RandomElement(&random), 'z');
        EXPECT_EQ(lone.RandomElement(&random), 'x');
        EXPECT_NE(pool.RandomElement(), 'z');
    }
}

TEST(WeightedRandomizer, ADiceOnTheExactTotalAnswersTheLastPositiveEntry) {
    // The engine's float range includes its upper end: this seed draws exactly 1.
    constexpr uint32_t kSeedDrawingOne = 7597963;
    engine::Random::Seed(kSeedDrawingOne);
    ASSERT_EQ(engine::Random::Value(), 1.0f);

    WeightedRandomizer<char> pool;
    pool.Add(1, 'a');
    pool.Add(2, 'b');
    pool.Add(1, 'c');
    pool.Add(0, 'z');
    // Reading Value() above used up the draw, so the seed is set again.
    engine::Random::Seed(kSeedDrawingOne);
    // The dice is 4, the full total: once 1 and 2 are taken off, 1 is left, which is not below the
    // weight of 'c'. The answer must still be 'c' and not the weightless 'z' behind it.
    EXPECT_EQ(pool.RandomElement(), 'c');
}

TEST(WeightedRandomizer, EmptyAndWeightlessPoolsFailWithTheirMessages) {
    WeightedRandomizer<int> pool;
    SubtractiveRandom random(1);
    SubtractiveRandom mirror(1);
    try {
        pool.RandomElement(&random);
        FAIL() << "an empty pool picked";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot call next on a empty pool !");
    }
    EXPECT_EQ(random.Next(), mirror.Next()) << "the empty pool drew a value";

    pool.Add(0, 1);
    pool.Add(0, 2);
    try {
        pool.RandomElement(&random);
        FAIL() << "a pool of zero weights picked";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "This code is unreachable");
    }
    pool.Clear();
    EXPECT_THROW(pool.RandomElement(), std::runtime_error);
}

TEST(WeightedRandomizer, SharesEntriesAndNormalizes) {
    auto entry = std::make_shared<WeightedRandomizer<int>::Entry>(2.0, 7);
    WeightedRandomizer<int> pool(entry);
    pool.AddRange(std::vector{std::make_shared<WeightedRandomizer<int>::Entry>(6.0, 8)});
    pool.Normalize();
    // The weights 2 and 6 add up to 8, so this one becomes 2 / 8 = 0.25.
    EXPECT_DOUBLE_EQ(entry->Weight, 0.25) << "the entry is shared, not copied";
    double sum = 0;
    for (const auto& each : pool) sum += each->Weight;
    EXPECT_DOUBLE_EQ(sum, 1.0);

    WeightedRandomizer<int> zero(0.0, 1);
    zero.Normalize();
    // A total of 0 leaves the weight at 0; dividing by it would give NaN.
    EXPECT_EQ((*zero.begin())->Weight, 0.0);
}

}  // namespace
}  // namespace pellwick::extensions
