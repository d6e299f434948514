/*
 * Checks that the hashed maps and sets iterate in insertion order, and which writes change that
 * order. Replacing a value keeps the key's place, while erasing a key and adding it again moves it
 * to the end. The same rules are tried with custom equality, float keys and keys that ignore case.
 */
#include "engine/base/ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// Copies the keys in iteration order, so a test can compare the whole order at once.
template <typename Map>
std::vector<std::string> Keys(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.emplace_back(entry.first);
    return keys;
}

TEST(OrderedMap, KeepsInsertionOrderAndReplacingKeepsThePlace) {
    OrderedMap<std::string, int> map;
    map["zeta"] = 1;
    map["alpha"] = 2;
    map.insert_or_assign("mid", 3);
    map["zeta"] = 10;
    map.insert_or_assign("alpha", 20);
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(map.at("zeta"), 10);
    map.erase("zeta");
    map["zeta"] = 5;
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"alpha", "mid", "zeta"}));
    // Look-ups by view, no copy of the key.
    constexpr std::string_view key = "mid";
    ASSERT_NE(map.find(key), map.end());
    map.find(key).value() = 30;
    EXPECT_EQ(map.at("mid"), 30);
}

TEST(OrderedMap, SetsKeepOrderWithTheirOwnEquality) {
    struct Row {
        int id;
        std::string note;
    };
    struct RowHash {
        // Hashes the id alone because equality looks at the id alone: rows that compare equal must
        // have equal hashes, or a duplicate could go unnoticed.
        size_t operator()(const Row& row) const { return std::hash<int>{}(row.id); }
    };
    struct RowEqual {
        bool operator()(const Row& a, const Row& b) const { return a.id == b.id; }
    };
    OrderedSet<Row, RowHash, RowEqual> rows;
    rows.insert({3, "first"});
    rows.insert({1, "second"});
    EXPECT_FALSE(rows.insert({3, "again"}).second);
    std::vector<int> ids;
    for (const Row& row : rows) ids.push_back(row.id);
    EXPECT_EQ(ids, (std::vector<int>{3, 1}));
    // The note plays no part in the look-up, and the refused insert left the first row untouched.
    EXPECT_EQ(rows.find({3, ""})->note, "first");
}

TEST(OrderedMap, FloatKeysCompareExactly) {
    OrderedMap<float, int> byMultiplier;
    byMultiplier[1.5f] = 1;
    byMultiplier[0.1f + 0.2f] = 2;
    byMultiplier[0.3f] = 3;
    // If the sum and the literal are the same float, the third write replaces the second and two
    // entries remain; otherwise there are three.
    EXPECT_EQ(byMultiplier.size(), 0.1f + 0.2f == 0.3f ? 2u : 3u);
    byMultiplier[-0.0f] = 4;
    // The two zeros compare equal, so this replaces the 4 instead of adding a key.
    byMultiplier[0.0f] = 5;
    EXPECT_EQ(byMultiplier.at(-0.0f), 5);
}

TEST(CaseBlindOrderedMap, FindsKeysWhateverTheirCaseAndKeepsTheFirstSpelling) {
    CaseBlindOrderedMap<std::string> headers;
    headers["ETag"] = "\"v1\"";
    headers["Date"] = "Sun, 06 Nov 1994 08:49:37 GMT";
    // Replaces the value under "ETag" but leaves the key's spelling and place alone.
    headers["etag"] = "\"v2\"";
    EXPECT_EQ(Keys(headers), (std::vector<std::string>{"ETag", "Date"}));
    EXPECT_EQ(headers.at("ETAG"), "\"v2\"");
    EXPECT_EQ(headers.count(std::string_view("date")), 1u);
    EXPECT_EQ(headers.count("Dates"), 0u);
    CaseBlindOrderedSet ids = {"MainPage", "mainpage", "Shop"};
    EXPECT_EQ(ids.size(), 2u);
    // Only ASCII letters fold: other bytes compare exactly.
    EXPECT_FALSE(CaseBlindEqual{}("\xC3\xA9", "\xC3\x89"));
}

}  // namespace
}  // namespace engine
