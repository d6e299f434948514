/*
 * Checks weighted random picks by predicting the generator. A test seeds it, takes the draw
 * itself, seeds it again and lets the picker use the same draw. Failed picks are checked for what
 * they return and for leaving the generator untouched.
 */
#include "core/collections/weighted_picker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/time/random.h"

namespace game {
namespace {

/// The draw the engine's generator gives next after `seed`, in [0, n).
int NextDraw(uint32_t seed, int n) {
    engine::Random::Seed(seed);
    return engine::Random::Range(0, n);
}

TEST(WeightedPicker, PicksByRunningSumOverTheEntriesNotExcluded) {
    WeightedPicker<std::string> picker;
    picker.Add(1, "A");
    picker.Add(3, "B");
    bool sawA = false;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        const int drawn = NextDraw(seed, 4);
        // `NextDraw` has used up the first value, so the seed is set again.
        engine::Random::Seed(seed);
        const std::string picked = picker.PickItemByWeight();
        // The weights sum to 4: a draw of 0 falls to A, and 1 to 3 fall to B.
        EXPECT_EQ(picked, drawn == 0 ? "A" : "B") << seed;
        sawA |= picked == "A";

        engine::Random::Seed(seed);
        EXPECT_EQ(picker.PickItemByWeight(std::vector<std::string>{"A"}), "B");
        engine::Random::Seed(seed);
        EXPECT_EQ(picker.PickItemByWeight(std::vector<std::string>{}), picked)
            << "an empty exclusion list excludes nothing";
    }
    // Guards against seeds that never draw 0, which would leave A untested.
    EXPECT_TRUE(sawA);
}

TEST(WeightedPicker, NeverPicksAZeroWeightAndFailsWithoutDrawingWhenNothingIsLeft) {
    WeightedPicker<std::string> picker;
    picker.Add(0, "A");
    picker.Add(2, "B");
    for (uint32_t seed = 0; seed < 20; ++seed) {
        engine::Random::Seed(seed);
        EXPECT_EQ(picker.PickItemByWeight(), "B");
    }

    std::string item = "stale";
    int asked = 0;
    engine::Random::Seed(9);
    EXPECT_FALSE(picker.TryPickItemByWeight(item, [&](const std::string&) {
        ++asked;
        return true;
    }));
    EXPECT_EQ(item, "");
    // The filter is asked about the zero weight too.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(engine::Random::Range(0, 1000), NextDraw(9, 1000)) << "no value was drawn";
    EXPECT_EQ(picker.Count(), 2);
}

struct Mission {
    std::string id = "none";
};

TEST(WeightedPicker, AFailedPickAnswersANewlyMadeItemNeverAnEmptyHandle) {
    WeightedPicker<std::shared_ptr<Mission>> picker;
    const auto missed = picker.PickItemByWeight();
    ASSERT_NE(missed, nullptr);
    EXPECT_EQ(missed->id, "none");

    auto daily = std::make_shared<Mission>(Mission{"daily"});
    picker.Add(1, daily);
    EXPECT_EQ(picker.PickItemByWeight(), daily);
    // With its one entry excluded the picker makes a new mission, so the handles differ.
    EXPECT_NE(picker.PickItemByWeight(std::vector{daily}), daily);
}

}  // namespace
}  // namespace game
