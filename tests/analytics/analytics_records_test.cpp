#include <gtest/gtest.h>

#include <thread>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics_test_folder.h"
#include "engine/storage/preferences.h"
#include "support/allocation_counter.h"

namespace pellwick::analytics {

namespace {

using testing::AnalyticsTest;
using namespace ParametersListExtensions;

std::vector<std::string> Keys(const AttributeList& list) {
    std::vector<std::string> keys;
    for (const auto& attribute : list) keys.push_back(attribute.Key);
    return keys;
}

std::string ValueOf(const AttributeList& list, std::string_view key) {
    for (const auto& attribute : list) {
        if (attribute.Key == key) return attribute.Value.value_or("<absent>");
    }
    return "<missing>";
}

class AnalyticsRecordsTest : public AnalyticsTest {};

TEST_F(AnalyticsRecordsTest, AnEventIsNormalisedToLowerSnakeCaseWithItsStampsInOrder) {
    AnalyticsParameters parameters{{"Wave Count", 3}, {"mode", std::monostate{}}};
    auto event = UserEvent::GetOne("Level Up", 1, &parameters);
    EXPECT_EQ(ValueOf(event->Parameters, "mode"), "<absent>");
    event->Normalize(true);
    EXPECT_EQ(event->Key, "level_up");
    EXPECT_EQ(Keys(event->Parameters),
              (std::vector<std::string>{"wave_count", "occurence", "system_session_id",
                                        "is_fresh_install", "id"}));
    EXPECT_EQ(ValueOf(event->Parameters, "wave_count"), "3");
    EXPECT_EQ(ValueOf(event->Parameters, "occurence"), "1");
    EXPECT_EQ(ValueOf(event->Parameters, "id"), event->Id);
    EXPECT_TRUE(event->HasBeenNormalized);
    // The id is a decimal number, "_" and 32 hexadecimal digits.
    const size_t cut = event->Id.find('_');
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(event->Id.substr(cut + 1).size(), 32u);
    EXPECT_EQ(event->Id.find_first_not_of("0123456789"), cut);
}

// Most names a record carries are lower snake case already: normalising leaves them where they
// lie, long ones too, so that a burst of events (a race's finish) copies none of them.
TEST_F(AnalyticsRecordsTest, NamesThatStandAsTheyAreAreNotCopiedByTheNormalisation) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    AnalyticsParameters parameters{{"resource_name_in_full", std::string("coins")},
                                   {"number_of_racers_seen", 4}};
    auto event = UserEvent::GetOne("end_of_race_reached_now", 1, &parameters);
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        event->Normalize(false);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(event->Key, "end_of_race_reached_now");
    EXPECT_EQ(Keys(event->Parameters).front(), "resource_name_in_full");
    EXPECT_EQ(ValueOf(event->Parameters, "number_of_racers_seen"), "4");
}

// A fresh process sends short texts until its first race ends with longer ones (names, GUIDs,
// ids): the attributes of a record, made for the short texts of the menus, have room from the
// start for the texts of the records later made in their room, so that the finish's records
// allocate nothing.
TEST_F(AnalyticsRecordsTest, AttributesMadeForShortTextsHaveRoomForTheLongerTextsOfLaterRecords) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    // The funnel id, the longest text, is sent before the finish too.
    const std::string funnel =
        "1b948ba5-23e2-4a73-9cf0-ac7e09d9a077_1798881066283_c3a8eae8-b806-45db-9811-ea0434a9c406";
    const std::pair<std::string, std::string> finishTexts[] = {
        {"screen_of_the_finish", "in_game_leaderboard"},
        {"diorama_completed_count", "12"},
        {"pellwick_device_id", "9b9c4879-bd0d-489c-8a5c-c13743c1f020"},
        {"previous_event_identifier", "1798880902_dd9a0b5dfd85479d9f1912752992b4c1"},
        {"funnel_id", funnel},
    };
    AnalyticsParameters menus;
    AnalyticsParameters finish;
    for (const auto& [key, value] : finishTexts) {
        menus[key.substr(0, 4)] = key == "funnel_id" ? value : value.substr(0, 4);
        finish[key] = value;
    }
    size_t allocations = 0;
    AttributeList made;
    // A thread of its own has made no attributes yet, as a fresh process has not.
    std::thread([&] {
        UserEvent::GetOne("race_end", 1, &menus);
        std::shared_ptr<UserEvent> record;
        {
            const engine::testing::AllocationCounter counter;
            record = UserEvent::GetOne("race_end", 1, &finish);
            allocations = counter.Count();
        }
        made = record->Parameters;
    }).join();
    EXPECT_EQ(allocations, 0u) << "the finish's record allocated";
    for (const auto& [key, value] : finishTexts) EXPECT_EQ(ValueOf(made, key), value) << key;
    EXPECT_EQ(ValueOf(made, "occurence"), "2");
}

// A fresh game's first finish sends events of names it never sent before, with texts longer
// than any record before them: once a sender has made room for the count of such a name, and
// with the attributes' room made by earlier records, the first record of the name allocates
// nothing, and it is counted and carries its texts as any other.
TEST_F(AnalyticsRecordsTest, TheFirstRecordOfANameWhoseCountHasRoomAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    AnalyticsParameters menus{
        {"screen", std::string("home")}, {"status", EnumName{"ON"}}, {"taps", 3}};
    const std::string page = "the_leaderboard_popup_over_the_race_of_a_first_trophy_road_level";
    AnalyticsParameters finish{{"screen", page}, {"status", EnumName{"COMPLETE"}}, {"taps", 4}};
    size_t allocations = 0;
    std::shared_ptr<UserEvent> record;
    // A thread of its own has made no attributes nor texts yet, as a fresh process has not.
    std::thread([&] {
        UserEvent::GetOne("a_tap_on_a_menu_of_the_home", 1, &menus);
        UserEvent::MakeRoomForCount("first_of_its_name");
        const engine::testing::AllocationCounter counter;
        record = UserEvent::GetOne("first_of_its_name", 1, &finish);
        allocations = counter.Count();
    }).join();
    EXPECT_EQ(allocations, 0u) << "the first record of its name allocated";
    EXPECT_EQ(ValueOf(record->Parameters, "screen"), page);
    EXPECT_EQ(ValueOf(record->Parameters, "status"), "COMPLETE");
    EXPECT_EQ(ValueOf(record->Parameters, "taps"), "4");
    EXPECT_EQ(ValueOf(record->Parameters, "occurence"), "1");
    EXPECT_EQ(engine::Preferences::GetInt("event_occurence_first_of_its_name"), 1);
    // Room made for a name already counted changes nothing.
    UserEvent::MakeRoomForCount("first_of_its_name");
    EXPECT_EQ(ValueOf(UserEvent::GetOne("first_of_its_name", 1)->Parameters, "occurence"), "2");
}

// The end of a race is the largest record the game sends, over a hundred parameters: a record
// has room for as many from the start, so that one made in the room of a smaller one does not
// grow its list.
TEST_F(AnalyticsRecordsTest, ARecordMadeInTheRoomOfASmallOneHasRoomForARacesEnd) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    AnalyticsParameters small{{"screen", std::string("home")}};
    AnalyticsParameters large;
    for (int i = 0; i < 115; ++i) large["parameter_" + std::to_string(i)] = i;
    size_t allocations = 0;
    size_t count = 0;
    // A thread of its own has made no record yet, as a fresh process has not.
    std::thread([&] {
        // Attributes enough for the large record, given back by records before it.
        AttributeList given;
        for (int i = 0; i < 130; ++i) given.push_back(TakeAttribute("parameter_0", "0"));
        GiveBack(given);
        UserEvent::GetOne("end_game", 1, &small);
        std::shared_ptr<UserEvent> record;
        {
            const engine::testing::AllocationCounter counter;
            record = UserEvent::GetOne("end_game", 1, &large);
            allocations = counter.Count();
        }
        count = record->Parameters.size();
    }).join();
    EXPECT_EQ(allocations, 0u) << "the record's list grew";
    EXPECT_EQ(count, 115u + 3u) << "the parameters, the occurrence and the process values";
}

TEST_F(AnalyticsRecordsTest, TheProcessValuesOverrideTheCallersAndMoveBehindItsParameters) {
    AnalyticsParameters parameters{{"is_fresh_install", "maybe"}, {"skin", "NONE"}};
    auto event = UserEvent::GetOne("start game", 1, &parameters);
    EXPECT_EQ(
        Keys(event->Parameters),
        (std::vector<std::string>{"skin", "occurence", "system_session_id", "is_fresh_install"}));
    // No local store folder yet: the first launch after installing.
    EXPECT_EQ(ValueOf(event->Parameters, "is_fresh_install"), "True");
    const std::string session = ValueOf(event->Parameters, "system_session_id");
    EXPECT_EQ(session, ValueOf(UserEvent::GetOne("other", 1)->Parameters, "system_session_id"));
    EXPECT_EQ(session.substr(session.find('_') + 1).size(), 32u);
}

TEST_F(AnalyticsRecordsTest, AnInstallWithALocalStoreIsNoFreshInstall) {
    std::filesystem::create_directories(Folder() / ProcessValues::LocalStoreFolder);
    EXPECT_FALSE(ProcessValues::IsFreshInstall());
    // Cached for the life of the process.
    std::filesystem::remove_all(Folder() / ProcessValues::LocalStoreFolder);
    EXPECT_FALSE(ProcessValues::IsFreshInstall());
}

TEST_F(AnalyticsRecordsTest, OccurrencesAreCountedPerNameAsTheCallerSpelledIt) {
    UserEvent::GetOne("Level Up", 1);
    auto second = UserEvent::GetOne("Level Up", 1);
    auto other = UserEvent::GetOne("level_up", 1);
    EXPECT_EQ(ValueOf(second->Parameters, "occurence"), "2");
    EXPECT_EQ(ValueOf(other->Parameters, "occurence"), "1");
    EXPECT_EQ(engine::Preferences::GetInt("event_occurence_Level Up"), 2);
    EXPECT_EQ(engine::Preferences::GetInt("event_occurence_level_up"), 1);
    UserProperties properties;
    EXPECT_EQ(properties.Key, "user_properties");
    EXPECT_EQ(engine::Preferences::GetInt("event_occurence_user_properties"), 1);
    // A copy is not another occurrence.
    UserEvent copy;
    second->CopyTo(copy);
    EXPECT_EQ(engine::Preferences::GetInt("event_occurence_Level Up"), 2);
    EXPECT_EQ(copy.Id, second->Id);
    EXPECT_EQ(copy.Parameters, second->Parameters);
    copy.Parameters[0].Value = "changed";
    EXPECT_NE(copy.Parameters[0].Value, second->Parameters[0].Value);
}

TEST(AnalyticsParameters, AddParameterKeepsOrReplacesByMode) {
    AttributeList list{{"a", "1"}, {"empty", ""}, {"b", "2"}};
    EXPECT_FALSE(AddParameter(list, "a", std::monostate{}, MODE::KEEP_NEW));
    EXPECT_FALSE(AddParameter(list, "a", 9, MODE::KEEP_EXISTING));
    EXPECT_FALSE(AddParameter(list, "a", "1", MODE::KEEP_NEW));
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"a", "empty", "b"}));
    // An empty value is replaced whatever the mode, and the key moves to the end.
    EXPECT_TRUE(AddParameter(list, "empty", true, MODE::KEEP_EXISTING));
    EXPECT_TRUE(AddParameter(list, "a", 1.5f, MODE::KEEP_NEW));
    EXPECT_TRUE(AddParameter(list, "c", EnumName{"League"}));
    EXPECT_EQ(list, (AttributeList{{"b", "2"}, {"empty", "True"}, {"a", "1.5"}, {"c", "League"}}));
    EXPECT_TRUE(ContainsParameter(list, "c"));
    EXPECT_FALSE(ContainsParameter(list, "C"));
    list.push_back({"gone", std::nullopt});
    RemoveNullValues(list);
    EXPECT_FALSE(ContainsParameter(list, "gone"));
}

TEST(AnalyticsParameters, ValuesTravelAsInvariantTexts) {
    const std::pair<ParamValue, std::optional<std::string>> cases[] = {
        {std::monostate{}, std::nullopt},
        {false, "False"},
        {1.0f, "1"},
        {0.1f, "0.1"},
        {2.5, "2.5"},
        {int64_t(9'000'000'000), "9000000000"},
        {-3, "-3"},
        {std::string("a b"), "a b"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(ToInvariantText(value), text);
}

TEST(AnalyticsParameters, NamesBecomeLowerSnakeCase) {
    const std::tuple<std::string_view, std::string_view, bool> cases[] = {
        {"", "", false},
        {"already_snake_2", "already_snake_2", false},
        {"A B", "a_b", true},
        {"succeed purchase", "succeed_purchase", true},
        {"Start Game", "start_game", true},
        {"2ndIAP", "2ndiap", true},
        {"a-b.c", "a-b.c", true},
        {"Éclair Prêt", "éclair_prêt", true},
    };
    for (const auto& [text, expected, expectChanged] : cases) {
        bool changed = !expectChanged;
        EXPECT_EQ(StringHarmonization::ToLowerSnakeCase(text, changed), expected) << text;
        EXPECT_EQ(changed, expectChanged) << text;
    }
}

TEST_F(AnalyticsRecordsTest, APurchaseIsWorthItsUnitPriceTimesItsQuantity) {
    auto purchase = IapRevenueEvent::GetOne("t1", "o1", "f1", "com.quorvane.game.vip_pass", "shop",
                                            2, "EUR", false, 0.99, 1.5f, 3.0f);
    EXPECT_EQ(purchase->Key, "succeed purchase");
    EXPECT_FLOAT_EQ(purchase->EventValue, 1.98f);
    EXPECT_DOUBLE_EQ(purchase->Price(), 1.98);
    EXPECT_EQ(purchase->UnitPriceString(), "0.99");
    EXPECT_EQ(purchase->QuantityString(), "2");
    auto conversion = ConversionEvent::GetOne("tok3n", "first_win");
    EXPECT_EQ(conversion->Key, "sent_conversion_event");
    EXPECT_EQ(conversion->EventValue, 1);
    auto ad = AdRevenueEvent::GetOne("ad revenue", "mediator", 0.25, "USD", "net", "unit", "end");
    EXPECT_EQ(ad->EventValue, 0.25f);
    ad->RealTimeSinceStartup = 2;
    ad->Parameters = {{"k", "v"}};
    EXPECT_EQ(ad->ToString(),
              "AdRevenueEvent with eventName \"ad revenue\", revenue \"0.25\", currency \"USD\", "
              "real time since startup \"2\" and parameters [{k:v}].");
}

TEST_F(AnalyticsRecordsTest, DescriptionsNameTheKindAndParameters) {
    AnalyticsParameters parameters{{"k", "v"}};
    auto event = UserEvent::GetOne("e", 2, &parameters);
    event->RealTimeSinceStartup = 1.5f;
    EXPECT_EQ(event->GetParametersString().substr(0, 19), "{k:v}, {occurence:1");
    event->Parameters.resize(1);
    EXPECT_EQ(event->ToString(),
              "UserEvent with eventName \"e\", value \"2\", real time since startup \"1.5\" and "
              "parameters [{k:v}].");
    UserProperties properties;
    properties.Parameters = {{"a", "1"}, {"b", "2"}};
    EXPECT_EQ(properties.ToString(), "UserProperties with values : \"{a:1}, {b:2}\".");
}

TEST_F(AnalyticsRecordsTest, AStoredRecordReadsBackWithItsKindAndFields) {
    AnalyticsParameters parameters{{"where", "shop"}};
    auto purchase = IapRevenueEvent::GetOne("t1", "o1", "f1", "gems_1", "shop", 3, "EUR", true,
                                            1.25, 3.75f, 10.0f, &parameters);
    purchase->Normalize(true);
    purchase->Parameters.push_back({"gone", std::nullopt});
    const std::string text = purchase->ToStored().Write();
    auto read = AnalyticsObject::FromStored(engine::JsonValue::Parse(text));
    auto* back = dynamic_cast<IapRevenueEvent*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Key, purchase->Key);
    EXPECT_EQ(back->Id, purchase->Id);
    EXPECT_EQ(back->Parameters, purchase->Parameters);
    EXPECT_TRUE(back->HasBeenNormalized);
    EXPECT_EQ(back->RealTimeSinceStartup, purchase->RealTimeSinceStartup);
    EXPECT_EQ(back->EventValue, purchase->EventValue);
    EXPECT_EQ(back->Quantity, 3);
    EXPECT_TRUE(back->S2SAdjustRevenue);
    EXPECT_EQ(back->ProductId, "gems_1");
    EXPECT_EQ(back->ToStored().Write(), text);
}

TEST(AnalyticsRecords, AMalformedStoredRecordIsNamed) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"([])", "not an object"},
        {R"({"kind":"Spaceship"})", "unknown kind"},
        {R"({"kind":"UserEvent","key":"e"})", "no \"id\""},
        {R"({"kind":"UserEvent","key":"e","id":"1","time":"x"})", "\"time\" is no number"},
        {R"({"kind":"UserProperties","key":"e","id":"1","time":1,"normalized":true,
            "parameters":[["a"]],"attributes":[]})",
         "an entry of \"parameters\""},
    };
    for (const auto& [text, message] : cases) {
        try {
            AnalyticsObject::FromStored(engine::JsonValue::Parse(text));
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace

}  // namespace pellwick::analytics

namespace pellwick::analytics {

namespace {

// The sets a report fills again and again (a pooled set, the inventory's record of a grant, the
// end of a race) keep their room: writing keys they hold, or the same keys after emptying them,
// takes none, and they read as a new set filled in that order would.
TEST(AnalyticsParameters, ASetFilledAgainWithTheSameKeysTakesNoNewRoom) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    const std::vector<std::string> keys = {"current_trophy_count", "total_coachicon_count",
                                           "diorama_completed_count", "mode"};
    AnalyticsParameters set;
    const auto fill = [&](int32_t from) {
        for (size_t i = 0; i < keys.size(); ++i) set[keys[i]] = from + static_cast<int32_t>(i);
    };
    const auto count = [&](int32_t from) {
        engine::testing::AllocationCounter counter;
        fill(from);
        return counter.Count();
    };
    fill(0);
    EXPECT_EQ(count(10), 0u) << "writing keys the set holds";
    set.Recycle();
    fill(20);
    set.Recycle();
    EXPECT_EQ(count(30), 0u) << "the emptied set filled with the same keys";
    std::vector<std::string> order;
    for (const auto& [key, value] : set) order.push_back(key);
    EXPECT_EQ(order, keys);
    EXPECT_EQ(ToInvariantText(set.at("mode")), "33");
    // Emptied, it holds nothing of before: a key written again goes where a new set puts it.
    set.Recycle();
    EXPECT_TRUE(set.empty());
    set["mode"] = 1;
    set["current_trophy_count"] = 2;
    order.clear();
    for (const auto& [key, value] : set) order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"mode", "current_trophy_count"}));
    // A copy is a set of its own with the same entries.
    AnalyticsParameters copy = set;
    copy["mode"] = 3;
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(ToInvariantText(copy.at("mode")), "3");
    EXPECT_EQ(ToInvariantText(set.at("mode")), "1");
}

// A fresh game's first finish is the first fill of the sets that carry its reports (the hub's
// pooled sets, the inventory's records): made with room, their first fill takes none.
TEST(AnalyticsParameters, ASetMadeWithRoomTakesNoneForItsFirstFill) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    const auto fill = [](AnalyticsParameters& set) {
        engine::testing::AllocationCounter counter;
        for (int32_t i = 0; i < 24; ++i) {
            char key[] = "a_report_parameter_number_xx";
            key[sizeof key - 3] = static_cast<char>('a' + i / 10);
            key[sizeof key - 2] = static_cast<char>('0' + i % 10);
            set[key] = i;
        }
        return counter.Count();
    };
    AnalyticsParameters kept;
    kept.KeepRoom(32);
    EXPECT_EQ(fill(kept), 0u) << "a set given room";
    EXPECT_EQ(kept.size(), 24u);
    EXPECT_EQ(kept.begin()->first, "a_report_parameter_number_a0");
    auto& pool = AnalyticsService::ParamDictPool();
    auto pooled = pool.GetOne();
    EXPECT_EQ(fill(*pooled), 0u) << "a set of the hub's pool";
    pool.ReturnOne(std::move(pooled));
}

// A report writes a few texts beyond those its template holds (the player's social id, the
// popup's name): a set made with room writes them in room it kept, at its first fill and again
// after it is recycled, and they read as written.
TEST(AnalyticsParameters, TheTextsOfASetMadeWithRoomTakeRoomItKept) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    const std::pair<const char*, std::string> texts[] = {
        {"social_id", "2c872654-20c6-499a-9bbb-111eddd681e8"},
        {"popup_name", "InGameLeaderboardPopup"},
        {"menu", "RaceOfTheFirstLeague"},
    };
    const auto fill = [&](AnalyticsParameters& set) {
        engine::testing::AllocationCounter counter;
        set["a_count"] = 3;
        for (const auto& [key, text] : texts) TextParameter(set, key).assign(text);
        return counter.Count();
    };
    AnalyticsParameters kept;
    kept.KeepRoom(16);
    for (const char* round : {"first fill", "after a recycle", "after another"}) {
        EXPECT_EQ(fill(kept), 0u) << round;
        ASSERT_EQ(kept.size(), 4u) << round;
        for (const auto& [key, text] : texts)
            EXPECT_EQ(std::get<std::string>(kept.at(key)), text) << round << " " << key;
        kept.Recycle();
    }
}

TEST(AnalyticsParameters, JsonValuesBecomeParametersOfTheirKind) {
    const std::pair<engine::JsonValue, ParamValue> cases[] = {
        {engine::JsonValue(), std::monostate{}},
        {engine::JsonValue(true), true},
        {engine::JsonValue("text"), std::string("text")},
        {engine::JsonValue(int64_t(7)), int32_t(7)},
        {engine::JsonValue(int64_t(1) << 40), int64_t(1) << 40},
        {engine::JsonValue::NumberFromText("0.25"), 0.25},
    };
    for (const auto& [json, value] : cases) {
        const ParamValue read = FromJson(json);
        EXPECT_EQ(read.index(), value.index()) << json.Write();
        EXPECT_EQ(ToInvariantText(read), ToInvariantText(value)) << json.Write();
    }
    EXPECT_EQ(ToInvariantText(FromJson(engine::JsonValue::NumberFromText("1.5"))), "1.5");
}

}  // namespace

}  // namespace pellwick::analytics
