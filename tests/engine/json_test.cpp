/*
 * Checks how registered records are written to JSON and read back. Row holds a field of each kind
 * under test, and its registration gives the keys, their order, a former name and a hook run after
 * reading. The cases cover the round trip, the direct writer against the tree writer, defaults,
 * skipped members, overwriting, and errors with their line.
 */
#include "engine/reflect/json.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

enum class Rarity { COMMON = 0, RARE = 1, EPIC = 2 };
REGISTER_TYPE(Rarity) {
    type.Value("COMMON", Rarity::COMMON).Value("RARE", Rarity::RARE).Value("EPIC", Rarity::EPIC);
}

struct Reward {
    std::string id;
    int quantity = 0;
};
REGISTER_TYPE(Reward) { type.Field("id", &Reward::id).Field("quantity", &Reward::quantity); }

struct Row {
    std::string name = "default";
    int32_t level = 1;
    float speed = 0;
    bool unlocked = false;
    int64_t big = 0;
    Rarity rarity = Rarity::COMMON;
    // An absent note and an absent list are written differently, as an empty text and as null.
    // Since an empty text reads back as a present note, a round trip turns an absent note into an
    // empty one.
    std::optional<std::string> note;
    std::vector<Reward> rewards;
    std::optional<std::vector<int>> items;
    // This map keeps insertion order, so a count added as b, then a, is written and read back in
    // that order.
    tsl::ordered_map<std::string, int> counts;
    // Left out of the registration, so it never appears in the text; it only counts calls of the
    // hook.
    int reads = 0;
    void AfterRead() { ++reads; }
};
REGISTER_TYPE(Row) {
    type.Field("name", &Row::name)
        .Field("level", &Row::level, FieldFlags::None, {"lvl"})
        .Field("speed", &Row::speed)
        .Field("unlocked", &Row::unlocked)
        .Field("big", &Row::big)
        .Field("rarity", &Row::rarity)
        .Field("note", &Row::note)
        .Field("rewards", &Row::rewards)
        .Field("items", &Row::items)
        .Field("counts", &Row::counts)
        .AfterRead(&Row::AfterRead);
}

TEST(FlatJson, ARecordRoundTripsInDeclarationOrder) {
    Row row;
    row.name = "run";
    row.level = 3;
    row.speed = 0.1f;
    row.big = 9007199254740993;  // beyond a double's exact integers
    row.rarity = Rarity::EPIC;
    row.rewards = {{"gold", 5}};
    row.counts = {{"b", 2}, {"a", 1}};
    // The float is expected as 0.1, the short form that reads back as the same float, not as the
    // digits of its wider double value.
    const std::string text = ToJson(row);
    EXPECT_EQ(
        text,
        R"({"name":"run","level":3,"speed":0.1,"unlocked":false,"big":9007199254740993,"rarity":2,)"
        R"("note":"","rewards":[{"id":"gold","quantity":5}],"items":null,"counts":{"b":2,"a":1}})");
    const Row back = FromJson<Row>(text);
    EXPECT_EQ(back.name, "run");
    EXPECT_EQ(back.big, row.big);
    EXPECT_EQ(back.speed, row.speed);
    EXPECT_EQ(back.rarity, Rarity::EPIC);
    EXPECT_EQ(back.rewards[0].id, "gold");
    EXPECT_EQ(back.counts.begin()->first, "b");
    EXPECT_EQ(back.reads, 1);
}

TEST(FlatJson, TheTextWrittenWithoutATreeIsTheTreesText) {
    Row empty;
    Row full;
    full.name = "a \"quoted\" \\ name\n\twith\x01 controls and é";
    full.speed = -1.5e-7f;
    full.note = "";
    full.rewards = {{"", 0}, {"gold\r", -3}};
    full.items = std::vector<int>{};
    full.counts = {{"k\"ey", 1}, {"", 2}};
    // The two writers must agree byte for byte, for a record of defaults and for one full of
    // escapes, empty keys and an exponent. The prefix shows that the direct writer appends and
    // keeps what the string held.
    for (const Row* row : {&empty, &full}) {
        std::string streamed = "prefix";
        AppendJsonValue(streamed, row, TypeOf<Row>());
        EXPECT_EQ(streamed, "prefix" + WriteValue(row, TypeOf<Row>()).Write());
    }
    std::string escaped;
    AppendJsonString(escaped, "plain \x1f\"end");
    EXPECT_EQ(escaped, R"("plain \u001f\"end")");
}

TEST(FlatJson, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    const Row row = FromJson<Row>(R"({"lvl": 7, "whatever": {"deep": [1, 2]}, "rarity": "RARE"})");
    EXPECT_EQ(row.name, "default");
    EXPECT_EQ(row.level, 7) << "a former name is accepted";
    EXPECT_EQ(row.rarity, Rarity::RARE) << "an enumeration by name";
    EXPECT_FALSE(row.note.has_value());
    EXPECT_FALSE(row.items.has_value());
    // An empty text and an empty list count as present, unlike keys that are missing.
    const Row withEmpty = FromJson<Row>(R"({"note": "", "items": []})");
    EXPECT_EQ(withEmpty.note, std::optional<std::string>(""));
    EXPECT_TRUE(withEmpty.items.has_value() && withEmpty.items->empty());
}

TEST(FlatJson, UnknownMembersArePassedOverButMustStillBeWellFormed) {
    const Row row = FromJson<Row>(
        R"({"a": {"b": [1, -2.5e3, true, false, null, "x\"\u00e9\n"], "c": {}}, "level": 4, "d": []})");
    EXPECT_EQ(row.level, 4);
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"{\"skip\": [1, 2,], \"level\": 1}", "expected a value"},
        {"{\"skip\": \"bad \\q escape\"}", "bad escape"},
        {"{\"skip\": \"\\u12\"}", "bad \\u escape"},
        {"{\n\"skip\":\n tru}", "save.json:3: malformed JSON: unknown word"},
        {"{\"skip\": 1.}", "expected digits after '.'"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(TryFromJson<Row>(text, &error, "save.json").has_value()) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

TEST(FlatJson, OverwriteKeepsWhatTheTextDoesNotName) {
    Row row;
    row.name = "kept";
    row.level = 2;
    // Reads into the existing record instead of a fresh one, so the name stays "kept" and not
    // "default".
    FromJsonOverwrite(R"({"level": 5})", row);
    EXPECT_EQ(row.name, "kept");
    EXPECT_EQ(row.level, 5);
}

TEST(FlatJson, MalformedOrMismatchedTextIsAnErrorNamingTheLine) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"{\n\"level\": 3,\n}", "save.json:3: malformed JSON"},
        {"{\"level\": \"high\"}", "save.json:1: expected an integer"},
        {"{\"level\": 99999999999}", "integer out of range"},
        {"{\"rarity\": \"LEGENDARY\"}", "unknown Rarity value"},
        {"[1, 2", "malformed JSON"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        // Failure comes back as an empty optional with the message in error, not as an exception.
        // The error and file name may be left out, as the last check does.
        EXPECT_FALSE(TryFromJson<Row>(text, &error, "save.json").has_value()) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    EXPECT_FALSE(TryFromJson<Row>("  ").has_value()) << "no record for an empty text";
}

TEST(FlatJson, ParsesEscapesAndKeepsNumberText) {
    // The escapes d83d and de00 are a surrogate pair and must join into one four-byte character.
    // The number keeps its text, so 1.50 doesn't become 1.5, and writing escapes the line break
    // but leaves é and the emoji as they are.
    const JsonValue value = JsonValue::Parse(R"({"t": "a\u00e9\ud83d\ude00\n", "n": 1.50})");
    EXPECT_EQ(value.Find("t")->Text(), "a\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(value.Find("n")->Text(), "1.50");
    EXPECT_EQ(value.Write(), R"({"t":"aé😀\n","n":1.50})");
}

}  // namespace
}  // namespace engine
