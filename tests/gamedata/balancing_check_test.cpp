#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/balancing_check.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata_fixture.h"

namespace game::gamedata {
namespace {

using testing::LoggedErrors;
using testing::ShippedDocument;

float PriceOf(const GameData& data, const std::string& id) {
    for (const auto& row : data.PRICE_CENTER) {
        if (row.RESOURCE_ID == id) return row.HC_PRICE;
    }
    return -1000;
}

// One bad cell for each kind of check: a zero divisor, a negative price, a negative decrease, an
// id that names no row and a level beyond its rarity's steps; `BadDocument` adds a number too
// large to hold.
const std::vector<std::pair<std::string, std::string>> BAD_CELLS = {
    {"game_data.PRICE_CENTER",
     R"([{"RESOURCE_ID":"currency_softcurrency","HC_PRICE":0,"GLOBAL_DESCRIPTION_KEY":"DESC_GOLD",
          "TIME_PRICE_SECONDS":1,"MAX_VALUE":0,"INITIAL_VALUE":0},
         {"RESOURCE_ID":"training_time_minute","HC_PRICE":-1,"GLOBAL_DESCRIPTION_KEY":"",
          "TIME_PRICE_SECONDS":60,"MAX_VALUE":0,"INITIAL_VALUE":0}])"},
    {"game_data.WIN_STREAK",
     R"([{"LIST_ID":"streak_default","REQUIREMENT_ID":"req_trophies_100",
          "RACE_POSITION_TO_ACTIVATE":1,"COUNTER_DECREASE_PER_LOOSE":-5},
         {"LIST_ID":"streak_nowhere","REQUIREMENT_ID":"","RACE_POSITION_TO_ACTIVATE":1,
          "COUNTER_DECREASE_PER_LOOSE":1}])"},
    {"game_data.XP_POINTS",
     R"([{"REWARD_ID":"gadget_common","XP_POINTS":10},{"REWARD_ID":"upgrade_rare_99","XP_POINTS":10}])"},
    // The common rarity's first level step, paid in gold: a price, although the curves' table
    // is signed.
    {"game_curves.GAME_CURVES.58",
     R"({"CURVE_ID":"gadget_level_cost_common","POINT_INDEX":0,"X_AXIS":2,"Y_AXIS":-20})"},
};

// The server's JSON refuses a number too large to hold; a document cached on the device or
// read by the game's own reader may still carry one.
engine::JsonValue BadDocument() {
    engine::JsonValue document = ShippedDocument(BAD_CELLS);
    document.Find("game_data")
        ->Set("WHEEL", engine::JsonValue::Parse(
                           R"([{"ITEM_ID":"wheel_lucky","DISPLAY_NAME":"WHEEL_LUCKY_NAME",
                                "NB_DAILY_REWARDED_RESPIN":2,"GEM_COST_TO_RESPIN":1e999,
                                "THEME":"lucky","ADDRESSABLE":"","TYPE":"circle"}])"));
    return document;
}

const char* const BAD_CELL_ERRORS[] = {
    "game_data/PRICE_CENTER row 1 column HC_PRICE: 0 divides amounts: it must be above 0",
    "game_data/PRICE_CENTER row 2 column HC_PRICE: -1 is below 0",
    "game_data/WIN_STREAK row 1 column COUNTER_DECREASE_PER_LOOSE: -5 is below 0",
    "game_data/WIN_STREAK row 2 column LIST_ID: streak_nowhere names no row of "
    "game_data/WIN_STREAK_LIST",
    "game_data/XP_POINTS row 2 column REWARD_ID: upgrade_rare_99 reaches a level outside its "
    "rarity's range",
    "game_data/WHEEL row 1 column GEM_COST_TO_RESPIN: 1e999 is not a finite number",
    "game_curves/GAME_CURVES row 59 column Y_AXIS: -20 is below 0: it is a level step's price of "
    "the curve gadget_level_cost_common",
};

std::vector<std::string> Texts(const std::vector<RefusedCell>& cells) {
    std::vector<std::string> texts;
    for (const RefusedCell& cell : cells) texts.push_back(cell.Text());
    return texts;
}

TEST(BalancingCheck, TheShippedDocumentPasses) {
    const auto refused = Texts(CheckBalancing(ShippedDocument(), BalancingSections()));
    EXPECT_TRUE(refused.empty()) << refused.front();
}

TEST(BalancingCheck, ACopyWithBadCellsNamesEachAndThePreviousDocumentStaysInUse) {
    const auto refused = Texts(CheckBalancing(BadDocument(), BalancingSections()));
    EXPECT_EQ(refused.size(), std::size(BAD_CELL_ERRORS)) << ::testing::PrintToString(refused);
    for (const char* error : BAD_CELL_ERRORS) {
        EXPECT_TRUE(std::any_of(refused.begin(), refused.end(), [&](const std::string& text) {
            return text.find(error) != std::string::npos;
        })) << error;
    }

    // As the game starts: the shipped document passes and is kept, and a later start on the bad
    // copy logs each cell and plays on with it.
    BalancingLoader first({std::make_shared<RequirementsFactory>()});
    StartCheckedOrKeepPrevious(first, ShippedDocument());
    ASSERT_EQ(PriceOf(*GameDataLoader::GetGameData(), "training_time_minute"), 0.1f);
    LoggedErrors errors;
    BalancingLoader later({std::make_shared<RequirementsFactory>()});
    StartCheckedOrKeepPrevious(later, BadDocument());
    EXPECT_TRUE(later.IsStarted());
    EXPECT_EQ(errors.lines.size(), std::size(BAD_CELL_ERRORS));
    for (const char* error : BAD_CELL_ERRORS) EXPECT_TRUE(errors.Contains(error)) << error;
    EXPECT_EQ(PriceOf(*GameDataLoader::GetGameData(), "training_time_minute"), 0.1f);
    ASSERT_FALSE(GameDataLoader::GetGameData()->WIN_STREAK.empty());
    EXPECT_EQ(GameDataLoader::GetGameData()->WIN_STREAK.front().COUNTER_DECREASE_PER_LOOSE, 1);
}

// A use count of -1 is unlimited, and a rank below the cut loses trophies: their tables say so.
TEST(BalancingCheck, ColumnsWhoseNegativeValuesMeanSomethingPass) {
    const auto refused = Texts(CheckBalancing(
        ShippedDocument({{"game_data.LEADERBOARD_CONTENT",
                          R"([{"LB_ID":"lb_trophy_road","DISPLAY_NAME":"","QUANTITY":-15,
                               "REWARD_ID":"currency_trophies","RANK":6}])"}}),
        BalancingSections()));
    EXPECT_TRUE(refused.empty()) << refused.front();
}

}  // namespace
}  // namespace game::gamedata
