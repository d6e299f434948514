/*
 * Runs `StableSort` and `InsertionSort` over small fixed or seeded inputs and checks the resulting
 * order. Some comparisons are proper orders; others contradict themselves, and for those the tests
 * ask for no lost element and a repeatable result. The remaining tests cover what the sort may
 * demand of its elements, and whether it allocates.
 */
#include "engine/base/stable_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/allocation_counter.h"

namespace engine {
namespace {

TEST(StableSort, KeepsTheOrderOfEqualElements) {
    std::vector<std::pair<int, int>> items;
    std::mt19937 random(7);
    // The second number is the position at insertion. With 500 items on 10 keys there are many
    // ties, and within a tie the positions must still rise.
    for (int i = 0; i < 500; ++i) items.emplace_back(static_cast<int>(random() % 10), i);
    StableSort(items, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < items.size(); ++i) {
        ASSERT_LE(items[i - 1].first, items[i].first);
        if (items[i - 1].first == items[i].first) ASSERT_LT(items[i - 1].second, items[i].second);
    }
}

TEST(StableSort, AcceptsAThreeWayComparison) {
    std::vector<std::string> names = {"b", "a", "c", "a2", "b"};
    // `compare` answers a negative, zero or positive int. Read as a bool, "b" against "a" would be
    // true and so mean "before"; the sort has to go by the sign instead.
    StableSort(names, [](const std::string& a, const std::string& b) { return a.compare(b); });
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a2", "b", "b", "c"}));
    std::vector<int> numbers = {3, 1, 2};
    StableSort(numbers);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
}

TEST(StableSort, SurvivesInconsistentComparisons) {
    // A cyclic tie order, a comparison that answers at random and one that always says "before":
    // each must leave a permutation of the input and stay inside the range.
    struct Racer {
        int kind;  // 0 local, 1 simulated, 2 online: each goes before the next, cyclically
        int id;
    };
    std::vector<Racer> racers;
    for (int i = 0; i < 300; ++i) racers.push_back({i % 3, i});
    std::mt19937 random(11);
    // Kind 2 goes before kind 0, as (2 + 1) % 3 is 0, so no arrangement of the three kinds
    // satisfies every pair.
    const auto cyclic = [](const Racer& a, const Racer& b) { return (a.kind + 1) % 3 == b.kind; };
    const auto coin = [&](const Racer&, const Racer&) { return (random() & 1) != 0; };
    const auto always = [](const Racer&, const Racer&) { return true; };
    for (int round = 0; round < 3; ++round) {
        std::vector<Racer> sorted = racers;
        if (round == 0) StableSort(sorted, cyclic);
        if (round == 1) StableSort(sorted, coin);
        if (round == 2) StableSort(sorted, always);
        // The ids are 0 to 299, once each. An element written twice over another leaves the lost
        // one's id unmarked, and the count falls to 299.
        std::vector<bool> seen(racers.size());
        for (const Racer& racer : sorted) seen[static_cast<size_t>(racer.id)] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 300) << round;
    }
}

TEST(StableSort, GivesTheSameOrderForTheSameInput) {
    std::vector<int> first = {5,  3,  9,  1,  3,  7,  2,  8,  6,  4, 0,
                              11, 10, 15, 13, 12, 14, 16, 19, 17, 18};
    std::vector<int> second = first;
    // For example, 3 and 9 each go before the other: 3 * 7 + 9 = 30 and 9 * 7 + 3 = 66 both divide
    // by 3.
    const auto odd = [](int a, int b) { return (a * 7 + b) % 3 == 0; };  // no order at all
    StableSort(first, odd);
    StableSort(second, odd);
    EXPECT_EQ(first, second);
}

TEST(StableSort, SortsElementsThatCanOnlyBeMovedAndHaveNoDefault) {
    // The `unique_ptr` rules out copies and the explicit constructor rules out a default, so a
    // sort that fills a buffer with blank items or copies one would not compile.
    struct Item {
        explicit Item(int v) : value(std::make_unique<int>(v)) {}
        std::unique_ptr<int> value;
    };
    std::vector<Item> items;
    for (const int value : {5, 3, 9, 1, 7, 2, 8, 6, 4, 0, 15, 11, 13, 12, 14, 10, 16, 19, 18, 17}) {
        items.emplace_back(value);
    }
    StableSort(items, [](const Item& a, const Item& b) { return *a.value < *b.value; });
    // The input holds 0 to 19 once each, so every sorted value equals its index.
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(*items[i].value, static_cast<int>(i));
}

TEST(StableSort, SortsAShortListWhereItLiesInTheOrderOfAnyOther) {
    // A frame's short lists (the racers by completion) are sorted without a copy; a list whose
    // iterators only step is copied. Both give one order, even for a comparison with no order.
    const auto odd = [](int a, int b) { return (a * 7 + b) % 3 == 0; };
    const auto less = [](int a, int b) { return a < b; };
    for (const auto& compare : {std::function<bool(int, int)>(odd), {less}}) {
        std::vector<int> shortList = {5, 3, 9, 1, 3, 7, 2, 8, 6, 4, 0, 11, 10, 15, 13, 12};
        std::list<int> stepped(shortList.begin(), shortList.end());
        // Counting starts once both containers are built and is read before the list is sorted, so
        // just the vector's sort is measured.
        const testing::AllocationCounter allocations;
        StableSort(shortList, compare);
        const size_t made = allocations.Count();
        StableSort(stepped, compare);
        EXPECT_EQ(shortList, std::vector<int>(stepped.begin(), stepped.end()));
        EXPECT_EQ(made, 0u);
    }
}

TEST(InsertionSort, MovesEachElementPastThoseItGoesBefore) {
    // Traced: b passes a; c stays; d passes c, a and b; e passes c and a but stops behind b, its
    // equal. That gives d, b, e, a, c.
    std::vector<std::pair<int, char>> items = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {0, 'd'}, {1, 'e'}};
    InsertionSort(items, [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<std::pair<int, char>> expected = {
        {0, 'd'}, {1, 'b'}, {1, 'e'}, {2, 'a'}, {2, 'c'}};
    EXPECT_EQ(items, expected);
}

}  // namespace
}  // namespace engine
