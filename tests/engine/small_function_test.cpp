#include "engine/base/small_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

#include "support/allocation_counter.h"

namespace engine {
namespace {

int Twice(int value) { return 2 * value; }

TEST(SmallFunction, CallsCopiesAndMovesTargetsOfEverySizeAndEndsEachOnce) {
    auto share = std::make_shared<int>(1);
    std::array<char, 200> wide{};
    wide[199] = 5;
    {
        // Inside the wrapper, then in a pool block; each copy holds its own share.
        SmallFunction<int(int)> small = [share](int v) { return v + *share; };
        SmallFunction<int(int)> large = [share, wide](int v) { return v + *share + wide[199]; };
        EXPECT_EQ(small(1), 2);
        EXPECT_EQ(large(1), 7);
        SmallFunction<int(int)> copies[] = {small, large};
        EXPECT_EQ(share.use_count(), 5);
        SmallFunction<int(int)> moved = std::move(copies[1]);
        EXPECT_FALSE(copies[1]);
        EXPECT_EQ(moved(0), 6);
        copies[0] = moved;  // the inline target ends, a copy of the pooled one takes its place
        EXPECT_EQ(copies[0](0), 6);
        EXPECT_EQ(share.use_count(), 5);
        small = nullptr;
        EXPECT_EQ(share.use_count(), 4);
        large = Twice;
        EXPECT_EQ(large(21), 42);
    }
    EXPECT_EQ(share.use_count(), 1) << "every copy of every target ended";

    // A target may keep state between calls, as with std::function.
    SmallFunction<int()> counter = [n = 0]() mutable { return ++n; };
    counter();
    EXPECT_EQ(counter(), 2);
}

TEST(SmallFunction, NullFunctionsAndEmptyWrappersMakeEmptyOnesThatThrowWhenCalled) {
    int (*none)(int) = nullptr;
    const std::function<int(int)> empty;
    const SmallFunction<int(int), 64> emptyOther;
    const SmallFunction<int(int)> cases[] = {SmallFunction<int(int)>(), none, empty, emptyOther};
    for (const auto& function : cases) {
        EXPECT_FALSE(function);
        EXPECT_THROW(function(1), std::bad_function_call);
    }
    const SmallFunction<int(int)> wrapped = std::function<int(int)>(Twice);
    EXPECT_EQ(wrapped(4), 8);
}

TEST(SmallFunction, MakingCopyingAndDroppingLargeTargetsAllocatesNothingOnceThePoolHoldsTheirSize) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    std::array<double, 16> wide{};
    wide[3] = 2;
    const auto round = [&wide] {
        SmallFunction<double()> function = [wide] { return wide[3]; };
        SmallFunction<double()> copy = function;
        return copy() + function();
    };
    round();
    testing::AllocationCounter counter;
    double sum = 0;
    for (int i = 0; i < 100; ++i) sum += round();
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(sum, 400);
}

}  // namespace
}  // namespace engine
