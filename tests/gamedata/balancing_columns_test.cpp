#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_check.h"
#include "gamedata_fixture.h"

namespace game::gamedata {
namespace {

using testing::ShippedDocument;

// The columns whose names say they name something, but whose texts name no row of the tables,
// or may rightly name one the tables no longer hold: what the game does with each. A table of "*"
// stands for every table the column is in.
struct NamingNothing {
    std::string_view table;
    std::string_view column;
    std::string_view reason;
};

constexpr NamingNothing NAMING_NOTHING[] = {
    {"live_ops/ADDRESSABLE_POPUPS", "ADDRESSABLE_ID",
     "an asset name: a popup whose asset is not found is skipped"},
    {"game_data/HOME_BACKGROUND_CONDITIONS", "BACKGROUND_ID",
     "the name of a background asset the home shows"},
    {"game_data/TOURNAMENT_NOTIFICATIONS", "STEP_ID", "a step's number, compared with the step"},
    {"game_data/MASTER_THEME_CYCLE", "WEEK_ID", "a week's number"},
    {"game_data/AI_HANDMADE", "PLAYER_ID", "a number shown in the errors of the opponent's row"},
    {"*", "BUNDLE_ID", "a store product's id, which the store prices"},
    {"game_data/MISSION_SEASONS", "OFFER_ID", "a store product's id, which the store prices"},
    {"gadgets/GADGET", "ID",
     "a gadget's number, which nothing reads: the XP points find a GADGET row's gadget by its "
     "ITEM_ID"},
    {"gadgets/GADGET_DATA", "ID",
     "the row's name, which nothing reads: a gadget's data are kept by its GADGET_ID"},
    {"game_data/SO_SHARED", "ID",
     "the row's name, which nothing reads: an offer's shared rewards are found by its OFFER_ID"},
    {"gadgets/GADGETS", "TAG_ID",
     "a gadget's tag: its name is the term GADGET_TAG_ and the tag, its icon the one the "
     "resource asset centre lists for it (the asset check holds those), and a modifier of the "
     "kind Category compares it"},
    {"*", "REWARD_RESOURCE",
     "kept with an event level's row, which the merge tells apart by it; the level pays its "
     "REWARD_ID"},
    {"*", "PROGRESSION_RESOURCE_ID",
     "the inventory key under which an event keeps its progress, which its races fill"},
    {"*", "SPECIAL_TRAINING_ID",
     "an event's own power, which the inventory keeps under training_<id>.run and the other "
     "kinds of training, or under the id itself for a unified power"},
    {"*", "SPECIAL_POWER_ICON_ID", "the name of the text style that draws an event power's icon"},
    {"live_ops/TEMPORARY_CURRENCIES", "EVENT_ID",
     "the event whose end converts the currency: a currency whose event is not found converts "
     "at the next visit home, which is what a row kept for an event gone from the document "
     "asks for"},
    {"live_ops/COMMUNITY_EVENTS", "THEME_ID",
     "the name of the graphic theme the event's screens wear"},
    {"live_ops/SQUAD_EVENTS", "THEME_ID", "the name of the graphic theme the event's screens wear"},
    {"game_data/TROPHY_ROAD_ROTATIONS", "THEME_ID",
     "kept with the row: a week draws its rotation for the race and modifier pools, and reads "
     "no theme"},
    {"*", "EVENT_UNLOCK_ID",
     "kept with the row: the event a level unlocks is found from the events by trophies"},
    {"game_data/CUSTOM_RACES", "RACE_LOCAL_DATA_ID",
     "kept with the row: a race made by hand finds its stored data by its RACE_ID"},
    {"game_data/ENDLESS_ISLANDS_LEVELS", "REGION_ID",
     "the name of the region asset (\"Regions/<id>\") the endless road loads for the level"},
    {"gadgets/GADGET", "COLLECTION_CATEGORY",
     "kept with the row: the collection page shows a gadget in the category of its GADGETS row"},
    {"game_data/SKIN", "COLLECTION_CATEGORY",
     "kept with the row: the collection page shows a skin in the category of its row of the "
     "skins' own section"},
    {"*", "SPECIAL_EVENT_CATEGORY",
     "an event's kind: Cyclic or Unique, by which the events centre replays or ends it; any other "
     "text, as the shipped empty one, is an event of neither kind"},
    {"game_data/SHOP", "CATEGORY",
     "the name of a shelf of the shop, which gathers its items under it in the order it meets "
     "them; the shelf whose name holds Chests shows chests"},
    {"game_data/EVENTS_SLOTS", "UI_CATEGORY",
     "the name of the events page's section that shows the slot's events, titled by its term"},
    {"game_data/SO_SLOTS", "UI_CATEGORY",
     "kept with the row: the offers rotate in their slot under no section, and only the slot's "
     "log line prints it"},
    {"game_data/MISSION_LAYOUTS_POOL", "UI_CATEGORY",
     "season, or 1, makes the layout a season's; any other text, a daily one"},
    {"game_data/AI_LISTS", "AI_LIST_ID",
     "a step's label, in the row's text only: the ladder is read by its trophies, in order"},
    {"game_data/GAUGE_REWARD_CONTENT", "SPLIT_GAUGE_ID",
     "a part's label: the milestones in a row that share it make one part of the gauge's bar"},
    {"game_data/CHEST_CONTENT", "DRAW_ID",
     "a draw's label: the rows of a chest that share it are drawn from as one"},
    {"game_data/LEAGUES", "UI_THEME_ID", "read by nothing: a league's look follows its sprite"},
    {"game_data/TOURNAMENTS", "TOURNAMENT_SLOT",
     "a slot's name: the saves, the leaderboard and the tournament button know a tournament by it"},
    {"game_data/MASTER_THEME_CYCLE", "TYPE_ID",
     "a week's theme: the name of its term, sprite, background and screens' look"},
    {"game_data/MISSION_SEASONS", "THEME_ID", "the name of the look the missions' screens take"},
};

// The last words of a column's name that say it names something besides an id: a pool, an item,
// a rarity, a slot, a requirement, a resource, a list of rewards, a skin, a modifier, a profile.
constexpr std::string_view NAMING_WORDS[] = {"POOL",        "ITEM",         "RARITY",   "SLOT",
                                             "REQUIREMENT", "REQUIREMENTS", "RESOURCE", "REWARDS",
                                             "SKIN",        "MODIFIER",     "PROFILE",  "CATEGORY"};

bool IsNumber(std::string_view word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The words of a column's name, a number at its end left out ("FORCED_MODIFIER_2").
std::vector<std::string_view> Words(std::string_view column) {
    std::vector<std::string_view> words;
    for (size_t start = 0; start <= column.size();) {
        size_t end = column.find('_', start);
        if (end == std::string_view::npos) end = column.size();
        words.push_back(column.substr(start, end - start));
        start = end + 1;
    }
    if (words.size() > 1 && IsNumber(words.back())) words.pop_back();
    return words;
}

// "CURVE", "CURVE1": a word that names a curve.
bool IsCurveWord(std::string_view word) {
    return word.starts_with("CURVE") && (word.size() == 5 || IsNumber(word.substr(5)));
}

// A column of any kind whose last word is ID (a gadget is named by its number), or a text column
// with a curve among its words or a naming word last.
bool NamesSomething(const engine::FieldInfo& field) {
    const std::vector<std::string_view> words = Words(field.name);
    if (words.back() == "ID") return true;
    engine::TypeKind kind = field.Type().Kind();
    if (kind == engine::TypeKind::Optional) kind = field.Type().Element().Kind();
    if (kind != engine::TypeKind::String) return false;
    for (std::string_view word : words) {
        if (IsCurveWord(word)) return true;
    }
    for (std::string_view naming : NAMING_WORDS) {
        if (words.back() == naming) return true;
    }
    return false;
}

const NamingNothing* Exemption(std::string_view table, std::string_view column) {
    for (const NamingNothing& listed : NAMING_NOTHING) {
        if ((listed.table == table || listed.table == "*") && listed.column == column)
            return &listed;
    }
    return nullptr;
}

// Every table of the shipped document that the check reads, with its row type.
template <class Visit>
void ForEachShippedTable(const engine::JsonValue& document, Visit visit) {
    for (const BalancingSection& section : BalancingSections()) {
        const engine::JsonValue* json = document.Find(section.key);
        if (!json || !json->IsObject() || !section.type) continue;
        for (const engine::FieldInfo* field : section.type->Fields()) {
            const engine::TypeInfo& type = field->Type();
            if (type.Kind() != engine::TypeKind::List) continue;
            if (type.Element().Kind() != engine::TypeKind::Record) continue;
            const engine::JsonValue* rows = json->Find(field->name);
            if (!rows || !rows->IsArray()) continue;
            visit(std::string(section.key) + "/" + field->name, type.Element());
        }
    }
}

// A column that names something is read by the check, which refuses a name of nothing, or is
// listed above with what the game does with it instead; and each listed column is one of the
// shipped tables' that the check leaves alone, so that the list says no more than is so.
TEST(BalancingColumns, EveryColumnThatNamesSomethingIsCheckedOrSaysWhyNot) {
    const engine::JsonValue document = ShippedDocument();
    std::vector<std::string> unchecked;
    std::vector<bool> used(std::size(NAMING_NOTHING), false);
    size_t walked = 0;
    ForEachShippedTable(document, [&](const std::string& table, const engine::TypeInfo& rowType) {
        for (const engine::FieldInfo* field : rowType.Fields()) {
            if (!NamesSomething(*field)) continue;
            ++walked;
            const bool checked = ChecksColumn(table, field->name);
            const NamingNothing* exempt = Exemption(table, field->name);
            if (exempt) used[exempt - NAMING_NOTHING] = true;
            if (checked && exempt)
                ADD_FAILURE() << table << " column " << field->name
                              << " is checked, yet listed as naming nothing: " << exempt->reason;
            if (!checked && !exempt) unchecked.push_back(table + " column " + field->name);
        }
    });
    std::string lines;
    for (const std::string& column : unchecked) lines += "\n  " + column;
    EXPECT_TRUE(unchecked.empty())
        << unchecked.size() << " columns name something the check does not read:" << lines;
    for (size_t index = 0; index < used.size(); ++index) {
        EXPECT_TRUE(used[index]) << NAMING_NOTHING[index].table << " column "
                                 << NAMING_NOTHING[index].column
                                 << " is listed as naming nothing, but no shipped table has it";
    }
    EXPECT_GT(walked, 100u) << "the shipped tables' columns were not walked";
}

}  // namespace
}  // namespace game::gamedata
