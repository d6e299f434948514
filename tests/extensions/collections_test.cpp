/*
 * Checks the collection helpers and the shuffling bag on ordinary, empty and out-of-range input.
 * Where random order matters, the checks use a twin generator with the same seed, sorted copies or
 * plain membership, so that they rest on no written-down sequence. The dictionary tests lean on
 * insertion order. The bag tests follow items from one cycle into the next, because the item that
 * ends a cycle decides what the following one holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/time/random.h"
#include "extensions/collections/array_extension.h"
#include "extensions/collections/dictionary_extensions.h"
#include "extensions/collections/list_extension.h"
#include "extensions/random/shuffler.h"

namespace pellwick::extensions {
namespace {

using engine::SubtractiveRandom;

TEST(ListExtension, ClampsLoopsAndPingPongsIndices) {
    const std::vector<char> list = {'a', 'b', 'c'};
    EXPECT_EQ(ListExtension::ClampElement(list, -5), 'a');
    EXPECT_EQ(ListExtension::ClampElement(list, 7), 'c');
    // Looping takes the remainder by the size: 7 % 3 = 1 picks 'b'. In C++ the remainder keeps the
    // sign of the index, so -3 gives 0 and 'a', while -2 stays -2 and throws.
    EXPECT_EQ(ListExtension::LoopElement(list, 7), 'b');
    EXPECT_EQ(ListExtension::LoopElement(list, -3), 'a');
    EXPECT_THROW(ListExtension::LoopElement(list, -2), std::out_of_range);
    // The end items come twice in a row where the direction turns, so three items repeat after six
    // steps: indices 0 to 5 give "abccba" and index 6 starts again at 'a'.
    std::string pingPong;
    for (int i = 0; i < 9; ++i) pingPong += ListExtension::PingPongElement(list, i);
    EXPECT_EQ(pingPong, "abccbaabc");
    EXPECT_THROW(ListExtension::PingPongElement(list, -1), std::out_of_range);

    const std::vector<char> empty;
    // An empty list has no nearest item to clamp to, so these accessors throw, whereas
    // ArrayExtension answers a default value for an empty array.
    EXPECT_THROW(ListExtension::ClampElement(empty, 0), std::out_of_range);
    EXPECT_THROW(ListExtension::LoopElement(empty, 3), std::out_of_range);
    EXPECT_THROW(ListExtension::RandomElement(empty), std::out_of_range);
    EXPECT_TRUE(ListExtension::IsInRange(list, 2));
    EXPECT_FALSE(ListExtension::IsInRange(list, 3));
    EXPECT_FALSE(ListExtension::IsInRange(list, -1));
}

TEST(ListExtension, ShufflesFromTheEndDrawingCountMinusOneIntegers) {
    std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> expected = list;
    SubtractiveRandom random(99);
    SubtractiveRandom mirror(99);
    // Eight items take seven draws, with bounds from 8 down to 2. The draw comes before the
    // decrement, so k may equal the last open slot and an item can stay where it is.
    for (int n = static_cast<int>(expected.size()); n > 1;) {
        const int k = mirror.Next(n);
        --n;
        std::swap(expected[static_cast<size_t>(k)], expected[static_cast<size_t>(n)]);
    }
    ListExtension::Shuffle(list, &random);
    EXPECT_EQ(list, expected);
    // Equal next values show that both generators advanced equally far. One draw too many in
    // Shuffle could leave the list right and still shift the numbers for later users of the
    // generator.
    EXPECT_EQ(random.Next(), mirror.Next());

    std::vector<int> one = {5};
    SubtractiveRandom untouched(3), reference(3);
    ListExtension::Shuffle(one, &untouched);
    EXPECT_EQ(untouched.Next(), reference.Next()) << "a single item draws nothing";

    SubtractiveRandom again(99);
    EXPECT_EQ(ListExtension::Shuffled(std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, &again), expected);
}

TEST(ListExtension, CopiesDumpsAndIndexesById) {
    const std::vector<std::string> list = {"a", "b", "c"};
    EXPECT_EQ(ListExtension::GetFirstXItem(list, 2), (std::vector<std::string>{"a", "b"}));
    // A count of zero or less gives an empty list, and one beyond the size gives the whole list;
    // neither throws.
    EXPECT_TRUE(ListExtension::GetFirstXItem(list, 0).empty());
    EXPECT_TRUE(ListExtension::GetFirstXItem(list, -1).empty());
    EXPECT_EQ(ListExtension::GetFirstXItem(list, 5), list);
    EXPECT_EQ(ListExtension::GetString(std::vector<std::string>{"a", "b"}), "[2]:\n\ta,\n\tb");
    EXPECT_EQ(ListExtension::GetString(std::vector<int>{}), "[0]:\n");
    EXPECT_EQ(ListExtension::GetString(std::vector<float>{1.5f, 2}), "[2]:\n\t1.5,\n\t2");

    struct Row {
        std::string id;
        int value;
    };
    // The id "x" occurs twice, in the first and third rows, so three rows give two entries.
    const auto byId = ListExtension::ToDictionary(std::vector<Row>{{"x", 1}, {"y", 2}, {"x", 3}},
                                                  [](const Row& row) { return row.id; });
    ASSERT_EQ(byId.size(), 2u);
    // Replacing a value keeps the key's first position: "x" still leads although its value now
    // comes from the last row.
    EXPECT_EQ(byId.begin()->first, "x");
    EXPECT_EQ(byId.at("x").value, 3) << "the later item with one id stays";
}

TEST(ArrayExtension, NeverFailsOnEmptyArraysAndJoins) {
    const std::vector<int> empty;
    EXPECT_EQ(ArrayExtension::Random<int>(empty), 0);
    EXPECT_EQ(ArrayExtension::First<int>(empty), 0);
    EXPECT_EQ(ArrayExtension::Last<int>(empty), 0);
    const std::vector<int> array = {4, 5, 6, 5};
    EXPECT_EQ(ArrayExtension::First<int>(array), 4);
    EXPECT_EQ(ArrayExtension::Last<int>(array), 5);
    EXPECT_EQ(ArrayExtension::IndexOf<int>(array, 5), 1);
    EXPECT_EQ(ArrayExtension::IndexOf<int>(array, 9), -1);
    EXPECT_EQ(ArrayExtension::AddRange<int>(array, std::vector<int>{1}),
              (std::vector<int>{4, 5, 6, 5, 1}));
    // No generator is passed, so the order is unknown. Sorting first checks only that the same
    // items are there, with the repeated 5 kept.
    auto shuffled = ArrayExtension::Shuffled<int>(array);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<int>{4, 5, 5, 6}));
    EXPECT_EQ(IEnumerableExtensions::Add(array, 7), (std::vector<int>{4, 5, 6, 5, 7}));
    // Null and empty collections answer 0 as well, so a caller must check for items before using
    // the index.
    EXPECT_EQ(IEnumerableExtensions::GetRandomIndex<std::vector<int>>(nullptr), 0);
    EXPECT_EQ(IEnumerableExtensions::GetRandomIndex(&empty), 0);
    for (int i = 0; i < 20; ++i) {
        const int index = IEnumerableExtensions::GetRandomIndex(&array);
        EXPECT_TRUE(index >= 0 && index < 4) << index;
    }
}

TEST(DictionaryExtensions, AddsMergesAndClearsInOrder) {
    using Map = engine::OrderedMap<std::string, int>;
    Map first = {{"a", 1}, {"b", 2}};
    const Map second = {{"b", 20}, {"c", 30}};
    // The earlier map wins on a shared key: "b" keeps 2 and not 20. New keys go behind the
    // existing ones, which puts "c" at position 2.
    const Map merged = DictionaryExtensions::Merge(std::vector<Map>{first, second});
    EXPECT_EQ(merged, (Map{{"a", 1}, {"b", 2}, {"c", 30}}));
    EXPECT_EQ(std::vector<std::string>({merged.begin()->first, (merged.begin() + 2)->first}),
              (std::vector<std::string>{"a", "c"}));

    // Works on a copy, because first must still hold its old "b" when the overwriting Add below is
    // tried on it.
    Map kept = first;
    DictionaryExtensions::Add(kept, second);
    EXPECT_EQ(kept.at("b"), 2);
    EXPECT_EQ(kept.at("c"), 30);
    DictionaryExtensions::Add(first, second, true);
    EXPECT_EQ(first.at("b"), 20);

    EXPECT_EQ(DictionaryExtensions::GetString(Map{{"a", 1}}),
              "Directory<String, Int> :\nKey : a - Value : 1");

    engine::OrderedMap<std::string, std::vector<int>> lists = {{"x", {1, 2}}, {"y", {3}}};
    // Empties the lists held as values but keeps the keys, so the size stays 2.
    DictionaryExtensions::DeepClear(lists);
    EXPECT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists.at("x").empty() && lists.at("y").empty());
}

TEST(Shuffler, HandsOutEveryItemOncePerCycleWithoutRepeatingAcrossCycles) {
    Shuffler<std::string> bag(std::vector<std::string>{"A", "B", "C"},
                              std::make_shared<SubtractiveRandom>(5));
    std::string previous;
    for (int cycle = 0; cycle < 6; ++cycle) {
        std::vector<std::string> handed;
        // From the second cycle on, the item handed out last sits out. If the first cycle ends
        // with B, the second hands out A and C in some order, and the third leaves out whichever
        // of them came last.
        const size_t size = cycle == 0 ? 3 : 2;
        for (size_t i = 0; i < size; ++i) handed.push_back(bag.GetNext());
        if (cycle == 0) {
            std::vector<std::string> sorted = handed;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "C"}));
        } else {
            EXPECT_EQ(std::count(handed.begin(), handed.end(), previous), 0) << cycle;
            EXPECT_NE(handed[0], handed[1]);
        }
        previous = handed.back();
    }
}

// Before the first cycle there is no previous item. The 0 equals a default int and must not be
// mistaken for one, or the first cycle would come out with two items.
TEST(Shuffler, KeepsADefaultValuedItemInItsFirstCycle) {
    Shuffler<int> bag(std::vector<int>{0, 1, 2}, std::make_shared<SubtractiveRandom>(11));
    std::vector<int> first;
    for (int item : bag) first.push_back(item);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2}));
}

TEST(Shuffler, AddJoinsTheNextCycleAndAddRangeOnlyThisOne) {
    Shuffler<char> bag(std::vector<char>{'A', 'B', 'C'}, std::make_shared<SubtractiveRandom>(2));
    std::string cycle;
    // Iterating ends with the current cycle, not with the bag, so the same bag can be looped over
    // again.
    for (char item : bag) cycle += item;
    ASSERT_EQ(cycle.size(), 3u);
    const char last = cycle.back();

    cycle.clear();
    // Starts the second cycle before anything is added, so that Add and AddRange meet a cycle
    // already under way. One of its two items is now gone and one remains.
    cycle += bag.GetNext();
    bag.Add('D');
    bag.AddRange(std::vector<char>{'X'});
    // Hands out the rest of the running cycle: the remaining item and X, which makes three with
    // the one drawn above.
    for (char item : bag) cycle += item;
    EXPECT_EQ(cycle.size(), 3u) << "the second cycle holds two items and the added X";
    EXPECT_EQ(cycle.find(last), std::string::npos);
    EXPECT_NE(cycle.find('X'), std::string::npos);
    EXPECT_EQ(cycle.find('D'), std::string::npos);

    std::string third;
    for (char item : bag) third += item;
    // The item that ended the second cycle sits out, unless it was X, which the bag never held.
    EXPECT_EQ(third.size(), cycle.back() == 'X' ? 4u : 3u) << cycle << " then " << third;
    // D cannot be the item sitting out, as it was not in the second cycle, so it must appear here.
    EXPECT_NE(third.find('D'), std::string::npos) << third;
    EXPECT_EQ(third.find('X'), std::string::npos);
    // The lasting items are A, B, C and D; X was only lent to one cycle.
    EXPECT_EQ(bag.GetAllPossibleValues().size(), 4u);

    Shuffler<int> empty;
    try {
        empty.GetNext();
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "List of elements is empty !");
    }
}

// With two items, each cycle after the first holds just the one not handed out last, so the
// sequence alternates whatever order the first cycle had.
TEST(Shuffler, AlternatesTwoItemsAfterTheFirstCycle) {
    Shuffler<int> bag(std::vector<int>{1, 2});
    bag.GetNext();
    int last = bag.GetNext();
    for (int i = 0; i < 10; ++i) {
        const int next = bag.GetNext();
        EXPECT_NE(next, last);
        last = next;
    }
}

}  // namespace
}  // namespace pellwick::extensions
