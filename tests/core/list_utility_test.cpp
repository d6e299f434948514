/*
 * Runs the collection helpers on small literal lists and compares their results, including the
 * order of elements and what empty or null input gives. The draws use seeded sources, and
 * DrawsTaken then checks how many values a call consumed, so a change that picks correctly but
 * draws more or less often still fails. Row compares by key while carrying a value, which lets the
 * merge tests see which of two equal rows survived. The closest-position test is the one that
 * needs a scene, because it measures components through their transforms.
 */
#include "core/collections/list_utility.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "support/engine_test.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

/// A row compared by its key only, as the balancing tables' rows are.
struct Row {
    std::string key;
    // Left out of operator==, so a test must read this field, or put it into a string, to tell a
    // replaced row from the original.
    int value = 0;
    bool operator==(const Row& other) const { return key == other.key; }
};
// Hashes the key alone to agree with operator==: rows A/1 and A/9 are equal and so must have equal
// hashes, or a set would hold both.
struct RowHash {
    size_t operator()(const Row& row) const { return std::hash<std::string>{}(row.key); }
};

/// How many integers a call took from a seeded source: the source's next value is compared
/// with those of a fresh source of the same seed.
int DrawsTaken(engine::SubtractiveRandom& used, int seed) {
    engine::SubtractiveRandom reference(seed);
    // This draw advances the caller's source too, so after a measurement the source stands one
    // value further on than the measured call left it.
    const int32_t next = used.Next();
    // If the call took 2 values, next is the third of the seed, and the reference reaches it on
    // its third Next(), when taken is 2. With no match in 100 values the result is -1, which no
    // expected count equals.
    for (int taken = 0; taken < 100; ++taken) {
        if (reference.Next() == next) return taken;
    }
    return -1;
}

TEST(ListUtility, AWeightedDrawPicksByRunningSumAndTakesOneValueEvenForAZeroTotal) {
    const Strings list{"light", "heavy"};
    const auto weight = [](const std::string& s) { return s == "light" ? 1 : 3; };
    for (int seed = 0; seed < 40; ++seed) {
        // The same seed gives the value that the call is going to draw. The weights 1 and 3 have
        // running sums 1 and 4, so a drawn 0 falls to "light" and 1, 2 or 3 falls to "heavy".
        const int32_t drawn = engine::SubtractiveRandom(seed).Next(4);
        engine::SubtractiveRandom random(seed);
        EXPECT_EQ(ListUtility::TryGetWeightedElement(list, weight, &random),
                  drawn < 1 ? "light" : "heavy")
            << seed;
        EXPECT_EQ(DrawsTaken(random, seed), 1);
    }

    engine::SubtractiveRandom random(5);
    EXPECT_EQ(
        ListUtility::TryGetWeightedElement(list, [](auto&) { return 0; }, &random), std::nullopt);
    // Nothing could be picked, yet one value is gone: the draw happens whatever the total, so
    // later draws from the same source don't shift when weights drop to zero.
    EXPECT_EQ(DrawsTaken(random, 5), 1) << "seeded tracks count on this draw";
    // A negative weight is never picked and takes nothing from the others.
    int calls = 0;
    const auto negative = [&](const std::string& s) {
        ++calls;
        return s == "light" ? -5 : 1;
    };
    // With -5 counted as nothing, "heavy" holds the whole total of 1, so the answer doesn't depend
    // on where the source stands after the checks above.
    EXPECT_EQ(ListUtility::TryGetWeightedElement(list, negative, &random), "heavy");
    // Two elements, two calls: the weight function runs once per element, so its results can't be
    // asked for again in a second pass.
    EXPECT_EQ(calls, 2);
}

TEST(ListUtility, RepeatedDrawsAllowRepeatsAndAnEmptyListGivesNothing) {
    engine::SubtractiveRandom random(3);
    // Five elements from a list of two must contain repeats, and the count below shows one value
    // drawn for each of them.
    const auto five = ListUtility::TryGetRandomElements(Strings{"a", "b"}, 5, &random);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->size(), 5u);
    EXPECT_EQ(DrawsTaken(random, 3), 5);

    // Asking for zero elements succeeds with an empty vector, while an empty source list gives no
    // vector at all; callers can tell the two apart.
    const auto none = ListUtility::TryGetRandomElements(Strings{"a"}, 0, &random);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(ListUtility::TryGetRandomElements(Strings{}, 3, &random));
    EXPECT_FALSE(ListUtility::TryGetRandomElement(Strings{}, &random));
}

TEST(ListUtility, DrawsWithoutConsecutiveRepeatsAlternateAndEndOnListsOfEqualElements) {
    engine::SubtractiveRandom random(11);
    const auto alternating =
        ListUtility::TryGetRandomElementsNoConsecutive(Strings{"a", "b"}, 6, &random);
    ASSERT_TRUE(alternating);
    ASSERT_EQ(alternating->size(), 6u);
    // With two elements, forbidding neighbours to be equal forces a strict alternation. Which one
    // comes first depends on the seed, so neighbours are compared instead of a fixed list.
    for (size_t i = 1; i < alternating->size(); ++i) {
        EXPECT_NE((*alternating)[i], (*alternating)[i - 1]);
    }

    engine::SubtractiveRandom single(2);
    // A lone element has no alternative, so the repeat is allowed and the source stays untouched.
    EXPECT_EQ(ListUtility::TryGetRandomElementsNoConsecutive(Strings{"x"}, 3, &single),
              (Strings{"x", "x", "x"}));
    EXPECT_EQ(DrawsTaken(single, 2), 0);

    engine::SubtractiveRandom same(4);
    // Distinct positions with equal values leave no different element to move to. The call must
    // still end, filling the rest with the same value after a single draw.
    EXPECT_EQ(ListUtility::TryGetRandomElementsNoConsecutive(Strings{"x", "x", "x"}, 4, &same),
              (Strings{"x", "x", "x", "x"}));
    EXPECT_EQ(DrawsTaken(same, 4), 1);
}

TEST(ListUtility, MergesReplaceInPlaceAndAnswerThePositionOrTheNewCount) {
    std::vector<Row> rows{{"A", 1}, {"B", 1}};
    // A replacement answers the index, here 1, and an addition answers the new size, here 3 and
    // not index 2. As an index is below the size, an answer equal to the size means that the row
    // was added.
    EXPECT_EQ(ListUtility::AddAndReplaceIfExists(rows, Row{"B", 2}), 1);
    EXPECT_EQ(rows[1].value, 2);
    EXPECT_EQ(ListUtility::AddAndReplaceIfExists(rows, Row{"C", 1}), 3);

    const std::vector<Row> liveOps{{"A", 9}, {"D", 9}};
    // A is replaced at index 0 and D goes to the end at index 3; B and C, absent from the incoming
    // rows, stay.
    ListUtility::AddRangeAndReplaceIfExitsWithValidation(&rows, &liveOps, "LiveOps", "GADGET");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].value, 9);
    EXPECT_EQ(rows[3].key, "D");
    // The template arguments are spelled out because nullptr has no row type to deduce. A null
    // incoming list leaves the rows as they were.
    ListUtility::AddRangeAndReplaceIfExitsWithValidation<Row, std::vector<Row>>(
        &rows, nullptr, "LiveOps", "GADGET");
    EXPECT_EQ(rows.size(), 4u);
}

TEST(HashSetUtility, AnIncomingRowReplacesTheEqualOneAtItsPlace) {
    engine::OrderedSet<Row, RowHash> set;
    set.insert({"A", 1});
    set.insert({"B", 1});
    set.insert({"C", 1});
    const std::vector<Row> liveOps{{"B", 7}, {"E", 7}};
    HashSetUtility::AddRangeAndReplaceIfExitsWithValidation(&set, &liveOps, "LiveOps", "SKIN");
    std::vector<std::string> order;
    // Key and value are joined because comparing rows would ignore the value. "B7" in second place
    // shows that the row was replaced there, not removed and added at the end.
    for (const Row& row : set) order.push_back(row.key + std::to_string(row.value));
    EXPECT_EQ(order, (Strings{"A1", "B7", "C1", "E7"}));
}

TEST(ListUtility, UniqueAddsRemovalsSplitsAndSearches) {
    Strings list{"A"};
    // The incoming elements are checked against those just added as well, so the second "C" is
    // dropped.
    ListUtility::AddRangeUnique(list, Strings{"C", "C"});
    EXPECT_EQ(list, (Strings{"A", "C"}));
    EXPECT_FALSE(ListUtility::SafelyAdd(list, std::string("A")));
    EXPECT_TRUE(ListUtility::SafelyAddInList(std::string("B"), list));

    Strings xs{"X", "Y", "X"};
    // Both "X" elements go, and "Z", which the list doesn't hold, is passed over without an error.
    ListUtility::RemoveRange(xs, Strings{"X", "X", "Z"});
    EXPECT_EQ(xs, (Strings{"Y"}));

    const Strings words{"apple", "kiwi", "avocado"};
    const auto split = ListUtility::Split(words, [](auto& w) { return w[0] == 'a'; });
    EXPECT_EQ(split.trueList, (Strings{"apple", "avocado"}));
    EXPECT_EQ(split.falseList, (Strings{"kiwi"}));
    // The lengths are 5, 4 and 7, so two words pass the limit of 4.
    EXPECT_EQ(ListUtility::CountOccurence(words, [](auto& w) { return w.size() > 4; }), 2);
    EXPECT_EQ(ListUtility::TryGet(words, [](auto& w) { return w[0] == 'a'; }), "apple");
    EXPECT_EQ(ListUtility::TryGet(words, [](auto& w) { return w.empty(); }), std::nullopt);
    EXPECT_EQ(ListUtility::GetLast(words), "avocado");
    // Caught by hand because the message text is checked as well as the type.
    try {
        ListUtility::GetLast(Strings{});
        ADD_FAILURE() << "an empty list has no last element";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Given list has no element, can not get last element");
    }

    // The cast selects the pointer form of the call. std::invalid_argument derives from
    // std::logic_error, so this check would accept either type.
    EXPECT_THROW(ListUtility::GetLast(static_cast<const Strings*>(nullptr)), std::logic_error);

    std::deque<std::string> queue{"a"};
    QueueUtility::EnqueueUnique(queue, std::string("a"));
    QueueUtility::EnqueueUnique(queue, std::string("b"));
    EXPECT_EQ(queue.size(), 2u);
}

TEST(ListExtensions, WalksBackwardsRemovesByPositionAndFindsIndices) {
    Strings list{"A", "B", "C"};
    Strings called;
    // The walk runs from the last element to the first, an order in which removing the current
    // element doesn't move those still to be visited.
    ListExtensions::ApplyCallbackToList(list, [&](const std::string& s) { called.push_back(s); });
    EXPECT_EQ(called, (Strings{"C", "B", "A"}));
    // With true as the last argument the walk also removes the elements, leaving the list empty.
    ListExtensions::ApplyCallbackToList(list, [](const std::string&) {}, true);
    EXPECT_TRUE(list.empty());

    const std::vector<int> array{4, 5, 6};
    EXPECT_EQ(ListExtensions::RemoveAt<int>(array, 1), (std::vector<int>{4, 6}));
    EXPECT_THROW(ListExtensions::RemoveAt<int>(array, 3), std::out_of_range);
    EXPECT_EQ(ListExtensions::IndexOf<int>(array, 6), 2);
    EXPECT_EQ(ListExtensions::IndexOf<int>(array, 7), -1);
    // An empty list of pointers gives null, but the array form below throws, since an int has no
    // value that could mean "none".
    EXPECT_EQ(ListExtensions::PickRandomElementInList(std::vector<int*>{}), nullptr);
    EXPECT_THROW(ListExtensions::PickRandomElementInArray<int>({}), std::invalid_argument);
    // No seeded source is passed, so the test can check just that the pick belongs to the array.
    const int picked = ListExtensions::PickRandomElementInArray<int>(array);
    EXPECT_NE(ListExtensions::IndexOf<int>(array, picked), -1);
}

class Marker : public engine::Behaviour {};
REGISTER_TYPE(Marker, engine::Behaviour) {}

class ClosestTest : public engine::testing::EngineTest {};

TEST_F(ClosestTest, PicksTheNearestWorldPositionAndTheEarlierOnATie) {
    std::vector<Marker*> markers;
    // The distances from the origin are 3, 3 and 1: the third marker is nearest, and the first two
    // tie once it is taken off the list.
    for (const glm::vec3 at : {glm::vec3(3, 0, 0), glm::vec3(-3, 0, 0), glm::vec3(0, 1, 0)}) {
        auto& object = engine::SceneObject::Create("Marker");
        object.GetTransform().SetLocalPosition(at);
        markers.push_back(&object.AddComponent<Marker>());
    }
    EXPECT_EQ(ListUtility::GetClosestFromPosition(markers, {0, 0, 0}), markers[2]);
    markers.pop_back();
    EXPECT_EQ(ListUtility::GetClosestFromPosition(markers, {0, 0, 0}), markers[0]);
    EXPECT_THROW(ListUtility::GetClosestFromPosition(std::vector<Marker*>{}, {}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace game
