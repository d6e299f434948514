/*
 * Loads requirement rows and checks how they turn into conditions and what those answer.
 * RequirementsFactory groups the rows by id, and an id holds only if all of its conditions do,
 * while an id without rows always holds. Values arrive as text, and much of the checking is about
 * text that does not parse: depending on the kind it reads as zero, logs an error or stops the
 * load.
 */
#include <gtest/gtest.h>

#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata_fixture.h"

namespace game::gamedata {
namespace {

using testing::Document;
using testing::LoadedGameData;
using testing::LoggedErrors;

// As with the loot pools, the rows are a complete JSON array, brackets included.
std::string Rows(const std::string& rows) {
    return R"({"game_data":{"REQUIREMENTS":)" + rows + "}}";
}

TEST(Requirements, AnIdWithoutRowsHolds) {
    // The one row has an empty id and would always fail if it were kept. It must be dropped on
    // load, so that an empty id goes on meaning "no condition".
    LoadedGameData loaded(
        Document(Rows(R"([{"REQUIREMENT_ID":"","REQUIREMENT_TYPE":"Always False"}])")));
    auto& factory = *loaded.requirements;
    for (const std::optional<std::string>& id :
         {std::optional<std::string>("nothing"), std::optional<std::string>(""),
          std::optional<std::string>()}) {
        EXPECT_TRUE(factory.IsValid(id));
        // Compares addresses: ids without rows share one default list, and no list is made for
        // them.
        EXPECT_EQ(&factory.GetRequirement(id), &AlwaysTrueRequirement::DefaultAsList());
    }
    const RequirementList* list = nullptr;
    // Unlike GetRequirement, this call reports that the id has no rows instead of handing out the
    // default list.
    EXPECT_FALSE(factory.TryGetRequirements("nothing", list));
    EXPECT_TRUE(factory.Requirements().empty());
}

TEST(Requirements, EveryRowOfAnIdMustHold) {
    LoadedGameData loaded(Document(Rows(R"([
        {"REQUIREMENT_ID":"both","REQUIREMENT_TYPE":"Always False"},
        {"REQUIREMENT_ID":"both","REQUIREMENT_TYPE":"trophies","OPERATION":">=","REQUIREMENT_VALUE":"5"},
        {"REQUIREMENT_ID":"lower","REQUIREMENT_TYPE":"trophies","OPERATION":">=","REQUIREMENT_VALUE":"5"},
        {"REQUIREMENT_ID":"season","REQUIREMENT_TYPE":"Trophies","OPERATION":">=","REQUIREMENT_VALUE":"300"},
        {"REQUIREMENT_ID":"reached","REQUIREMENT_TYPE":"TrophiesReached","OPERATION":"<"},
        {"REQUIREMENT_ID":"unknown_op","REQUIREMENT_TYPE":"Trophies","OPERATION":"=>","REQUIREMENT_VALUE":"0"}])")));
    auto& factory = *loaded.requirements;
    EXPECT_FALSE(factory.IsValid("both"));
    // The row with the unknown type still takes a place in the list. It adds nothing to the
    // answer, so "both" fails because of its other row alone.
    EXPECT_EQ(factory.GetRequirement("both").size(), 2u);
    // A type written in another letter case names no kind: it always holds.
    EXPECT_TRUE(factory.IsValid("lower"));
    // The given count stands in for the player's trophies: 300 meets ">= 300" and 299 does not.
    EXPECT_TRUE(factory.IsValidOverrideTrophies("season", 300));
    EXPECT_FALSE(factory.IsValidOverrideTrophies("season", 299));
    EXPECT_TRUE(factory.IsValidOverrideTrophies("nothing", 0));
    // Without a payload the player's own trophies (none here) count again.
    EXPECT_FALSE(factory.IsValid("season"));
    const auto reached =
        std::dynamic_pointer_cast<TrophyReachedRequirement>(factory.GetRequirement("reached")[0]);
    ASSERT_TRUE(reached);
    // The row leaves out its value, which then reads as zero.
    EXPECT_EQ(reached->Value, 0);
    // An unknown operator reads as equality.
    EXPECT_EQ(factory.GetRequirement("unknown_op")[0]->RequirementOperation(),
              ComparisonOperation::Equal);
    // Equality with 0 holds because the player has no trophies here.
    EXPECT_TRUE(factory.IsValid("unknown_op"));
}

TEST(Requirements, LiveRowsAddConditionsAndNewsRowsFollow) {
    const std::string row =
        R"({"REQUIREMENT_ID":"r","REQUIREMENT_TYPE":"Trophies","OPERATION":">=","REQUIREMENT_VALUE":"0"})";
    LoadedGameData loaded(Document(
        R"({"game_data":{"REQUIREMENTS":[)" + row + R"(]},
        "live_ops":{"REQUIREMENTS":[)" +
        row +
        R"(,{"REQUIREMENT_ID":"r","REQUIREMENT_TYPE":"Trophies","OPERATION":">","REQUIREMENT_VALUE":"0"}]},
        "news":{"REQUIREMENTS":[{"REQUIREMENT_ID":"r","REQUIREMENT_TYPE":"Always False"}]}})"));
    auto& factory = *loaded.requirements;
    const auto& kinds = factory.GetRequirement("r");
    // Four rows share the id but only three conditions remain, since the live row that repeats the
    // game row is not added again. The order is game data, then live, then news.
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[1]->RequirementOperation(), ComparisonOperation::Superior);
    EXPECT_TRUE(dynamic_cast<AlwaysFalseRequirement*>(kinds[2].get()));
    // One trophy meets both ">= 0" and "> 0", so the false answer can only come from the news row.
    EXPECT_TRUE(factory.IsValidOverrideTrophies("r", 1) == false);
}

TEST(Requirements, ReadsTheValuesOfEachKind) {
    LoggedErrors errors;
    LoadedGameData loaded(Document(Rows(R"([
        {"REQUIREMENT_ID":"date","REQUIREMENT_TYPE":"Online Date","OPERATION":">=","REQUIREMENT_VALUE":"1,700,000,000"},
        {"REQUIREMENT_ID":"decimal_date","REQUIREMENT_TYPE":"Online Local Date","REQUIREMENT_VALUE":"1700000000.9"},
        {"REQUIREMENT_ID":"window","REQUIREMENT_TYPE":"Between Online Dates","REQUIREMENT_VALUE":"10","ADDITIONAL_VALUE":"x"},
        {"REQUIREMENT_ID":"season","REQUIREMENT_TYPE":"Season Time Left","REQUIREMENT_VALUE":"2.5"},
        {"REQUIREMENT_ID":"half","REQUIREMENT_TYPE":"Season Time Left","REQUIREMENT_VALUE":"0.5"},
        {"REQUIREMENT_ID":"curve","REQUIREMENT_TYPE":"Community Progression","REQUIREMENT_VALUE":"lots","ADDITIONAL_VALUE":"c"},
        {"REQUIREMENT_ID":"resource","REQUIREMENT_TYPE":"Resources","REQUIREMENT_VALUE":"1.5","ADDITIONAL_VALUE":"gold"},
        {"REQUIREMENT_ID":"squad","REQUIREMENT_TYPE":"Squad Members Count","REQUIREMENT_VALUE":"many"},
        {"REQUIREMENT_ID":"vip","REQUIREMENT_TYPE":"Is Vip","OPERATION":"=","REQUIREMENT_VALUE":"FALSE"},
        {"REQUIREMENT_ID":"island","REQUIREMENT_TYPE":"Island","OPERATION":">","REQUIREMENT_VALUE":"isle"},
        {"REQUIREMENT_ID":"iap","REQUIREMENT_TYPE":"Total IAP Spent","REQUIREMENT_VALUE":""}])")));
    auto& factory = *loaded.requirements;
    // Takes the first condition of an id, which is enough because each id has a single row here.
    const auto kind = [&](const char* id) { return factory.GetRequirement(std::string(id))[0]; };
    EXPECT_EQ(std::dynamic_pointer_cast<OnlineDateRequirement>(kind("date"))->RawValue(),
              1'700'000'000);
    const auto local = std::dynamic_pointer_cast<OnlineDateRequirement>(kind("decimal_date"));
    EXPECT_EQ(local->RawValue(), 1'700'000'000);
    EXPECT_TRUE(local->LocalDate);
    const auto window = std::dynamic_pointer_cast<BetweenOnlineDatesRequirement>(kind("window"));
    EXPECT_EQ(window->LowerInterval, 10);
    // The upper bound "x" is no number and reads as zero.
    EXPECT_EQ(window->UpperInterval, 0);
    // The value is in hours and may be a fraction: 2.5 * 3600 is 9000 seconds, and 0.5 gives 1800.
    EXPECT_EQ(std::dynamic_pointer_cast<SeasonTimeLeftRequirement>(kind("season"))->Seconds, 9000);
    EXPECT_EQ(std::dynamic_pointer_cast<SeasonTimeLeftRequirement>(kind("half"))->Seconds, 1800);
    EXPECT_TRUE(errors.Contains("Couldn't parse value lots to float"));
    EXPECT_TRUE(errors.Contains("Couldn't parse value 1.5 to int"));
    EXPECT_TRUE(errors.Contains("Couldn't parse value many to int"));
    // The exact count shows what stays silent: the unreadable date bound "x" and the empty total
    // spent log nothing.
    EXPECT_EQ(errors.lines.size(), 3u);
    // A value that did not parse never holds, whatever the inventory says.
    EXPECT_FALSE(factory.IsValid("resource"));
    EXPECT_TRUE(factory.IsValid("vip"));
    // An island can only be compared for equality, so the ">" in the row is not kept.
    EXPECT_EQ(kind("island")->RequirementOperation(), ComparisonOperation::Equal);
}

// The total spent is stricter than the other kinds: text that is no number throws and stops the
// load instead of logging. An empty value is still accepted, as the test of the kinds above shows.
TEST(Requirements, ATotalSpentThatIsNoNumberFailsTheLoad) {
    try {
        LoadedGameData loaded(Document(Rows(
            R"([{"REQUIREMENT_ID":"iap","REQUIREMENT_TYPE":"Total IAP Spent","REQUIREMENT_VALUE":"a lot"}])")));
        FAIL() << "a total spent of \"a lot\" was read";
    } catch (const BalancingNotBuilt& error) {
        // The whole message is compared, so it must go on naming the generator, the step, the
        // row's id and the text that could not be read.
        EXPECT_STREQ(error.what(),
                     "The balancing document's data generator game::gamedata::RequirementsFactory "
                     "(its start) cannot be built (REQUIREMENTS: the \"Total IAP Spent\" value "
                     "of iap is not a number: a lot)");
    }
}

TEST(Requirements, AnUnparsedValueReadsZero) {
    // Dates drop their thousands commas and the spaces around them, and lose their fraction
    // towards zero: 12.9 gives 12 and -3.5 gives -3, not -4.
    const std::pair<const char*, int64_t> dates[] = {
        {"1,700,000,000", 1'700'000'000}, {"12.9", 12}, {"-3.5", -3}, {"soon", 0}, {" 42 ", 42}};
    for (const auto& [text, value] : dates) EXPECT_EQ(RequirementValues::Date(text), value) << text;
    EXPECT_EQ(RequirementValues::Integer("x"), 0);
    EXPECT_EQ(RequirementValues::Integer(" -7 "), -7);
    EXPECT_FLOAT_EQ(RequirementValues::Decimal("2.5"), 2.5f);
    // A decimal does not drop commas as a date does, so "2,5" is unreadable and gives zero, not 25
    // or 2.5.
    EXPECT_FLOAT_EQ(RequirementValues::Decimal("2,5"), 0.0f);
}

// The condition asks whether the pool is valid, and the pool's only row asks for the same
// condition. The second, inner check answers false and logs, which leaves the pool without a valid
// row and makes the outer check false too. Without that stop the two would call each other until
// the stack ran out.
TEST(Requirements, AChecksThatLeadsBackToItselfAnswersFalse) {
    LoggedErrors errors;
    LoadedGameData loaded(Document(R"({"game_data":{
        "REQUIREMENTS":[{"REQUIREMENT_ID":"needs_pool","REQUIREMENT_TYPE":"Is Loot Pool Valid","OPERATION":"=","REQUIREMENT_VALUE":"loop"}],
        "LOOT_POOLS":[{"POOL_ID":"loop","REWARD_ID":"currency_softcurrency","QUANTITY":1,"WEIGHT":1,"REQUIREMENT_ID":"needs_pool"}]}})"));
    EXPECT_FALSE(loaded.requirements->IsValid("needs_pool"));
    EXPECT_TRUE(errors.Contains("is part of its own condition"));
}

}  // namespace
}  // namespace game::gamedata
