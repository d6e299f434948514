/*
 * Checks which item a pool hands out next and which hooks run on the way, using plain ints as the
 * pooled items. A journal supplies the hooks, numbers new items from 1 and logs the other events,
 * so a test compares one list to prove both the calls and their order.
 */
#include "engine/base/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Journal {
    std::vector<std::string> lines;
    int made = 0;

    // The hooks capture this journal by pointer, so it must be declared before the pool and
    // outlive it.
    ObjectPool<int>::Hooks Hooks() {
        return {[this] { return ++made; },
                [this](int& item) { lines.push_back("take " + std::to_string(item)); },
                [this](int& item) { lines.push_back("release " + std::to_string(item)); },
                [this](int& item) { lines.push_back("destroy " + std::to_string(item)); }};
    }
};

TEST(ObjectPool, ReusesTheLastGivenBackAndDestroysBeyondItsCap) {
    Journal journal;
    ObjectPool<int> pool(journal.Hooks(), 4, 2);
    const int a = pool.Get();
    const int b = pool.Get();
    const int c = pool.Get();
    pool.Release(a);
    pool.Release(b);
    // Two idle items are already kept, so item 3 gets its release hook and is then destroyed.
    pool.Release(c);
    EXPECT_EQ(pool.CountInactive(), 2u);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(journal.made, 3);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"take 1", "take 2", "take 3", "release 1", "release 2",
                                        "release 3", "destroy 3", "take 2"}));

    journal.lines.clear();
    pool.Clear();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"destroy 1"}));
    EXPECT_EQ(pool.CountInactive(), 0u);
}

TEST(ObjectPool, DiscardsIdleItemsWithoutHooksAndRefusesANonPositiveCap) {
    Journal journal;
    ObjectPool<int> pool(journal.Hooks());
    pool.Release(pool.Get());
    pool.Release(pool.Get());  // the same item again
    pool.Release(7);
    journal.lines.clear();
    pool.DiscardIdleIf([](int item) { return item == 7; });
    EXPECT_TRUE(journal.lines.empty());
    // Item 7 was released last and would come out first had it stayed.
    EXPECT_EQ(pool.Get(), 1);

    EXPECT_THROW(ObjectPool<int>(journal.Hooks(), 10, 0), std::invalid_argument);
}

}  // namespace
}  // namespace engine
