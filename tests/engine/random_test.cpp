#include "engine/time/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support/allocation_counter.h"

namespace engine {
namespace {

TEST(SubtractiveRandom, MatchesTheCommonRuntimeSequence) {
    // The first draws of the runtime generator that seeded content was made with.
    EXPECT_EQ(SubtractiveRandom(0).Next(), 1559595546);
    EXPECT_DOUBLE_EQ(SubtractiveRandom(0).NextDouble(), 0.7262432699679598);
    EXPECT_EQ(SubtractiveRandom(0).Next(100), 72);
}

TEST(SubtractiveRandom, DependsOnTheSeedAloneAndTreatsTheSmallestSeedAsTheLargest) {
    SubtractiveRandom a(12345);
    SubtractiveRandom b(12345);
    SubtractiveRandom negative(-12345);
    for (int i = 0; i < 100; ++i) {
        const int32_t value = a.Next(1, 7);
        EXPECT_EQ(value, b.Next(1, 7));
        EXPECT_EQ(value, negative.Next(1, 7));
        EXPECT_GE(value, 1);
        EXPECT_LT(value, 7);
    }
    SubtractiveRandom smallest(std::numeric_limits<int32_t>::min());
    SubtractiveRandom largest(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(smallest.Next(), largest.Next());
}

TEST(SubtractiveRandom, AnEmptyRangeAnswersZeroAndStillDraws) {
    SubtractiveRandom drawn(7);
    SubtractiveRandom reference(7);
    EXPECT_EQ(drawn.Next(0), 0);
    reference.Next();
    EXPECT_EQ(drawn.Next(), reference.Next());
}

TEST(EngineRandom, FloatRangesIncludeBothEndsAndIntegerRangesExcludeTheUpper) {
    Random::Seed(3);
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const float value = Random::Value();
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        const int integer = Random::Range(2, 5);
        ASSERT_GE(integer, 2);
        ASSERT_LT(integer, 5);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(Random::Range(0, 0), 0);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

// A stream's draws leave the main sequence where it was, go on from scope to scope, and start
// afresh with a new seed.
TEST(RandomStream, DrawsApartFromTheMainSequence) {
    Random::Seed(7);
    const int first = Random::Range(0, 1000000);
    const int second = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), first);
    std::vector<int> streamed;
    {
        RandomStream stream(1);
        for (int i = 0; i < 5; ++i) streamed.push_back(Random::Range(0, 1000000));
        {
            RandomStream other(2);
            Random::Value();
        }
        streamed.push_back(Random::Range(0, 1000000));
    }
    EXPECT_EQ(Random::Range(0, 1000000), second) << "the stream took nothing from the main one";
    {
        RandomStream again(1);
        streamed.push_back(Random::Range(0, 1000000));
    }
    Random::Seed(7);
    Random::Range(0, 1000000);
    std::vector<int> replay;
    {
        RandomStream stream(1);
        for (int i = 0; i < 7; ++i) replay.push_back(Random::Range(0, 1000000));
    }
    EXPECT_EQ(replay, streamed) << "a stream goes on across scopes and restarts with the seed";
    EXPECT_NE(streamed[0], first);
}

// A race seeds the generator at its start and its racers' first steps then pick from their
// stream: the stream starts afresh where it lies, drawing what a new one would, and a scope
// left open across the seed goes on drawing from it.
TEST(RandomStream, ASeedStartsEachStreamAgainWhereItLies) {
    constexpr uint32_t kSalt = 0x5eed;
    Random::Seed(9);
    std::vector<int> first;
    {
        RandomStream stream(kSalt);
        for (int i = 0; i < 3; ++i) first.push_back(Random::Range(0, 1000000));
    }
    Random::Seed(9);
    std::vector<int> again;
    again.reserve(3);
    size_t allocations = 0;
    {
        testing::AllocationCounter counter;
        RandomStream stream(kSalt);
        for (int i = 0; i < 3; ++i) again.push_back(Random::Range(0, 1000000));
        allocations = counter.Count();
    }
    EXPECT_EQ(again, first);
    {
        RandomStream stream(kSalt);
        Random::Seed(9);
        EXPECT_EQ(Random::Range(0, 1000000), first[0]) << "the open scope draws from the new start";
    }
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace engine
