// The balancing curve with its inverse, the opponents' name list and the sprite picker.
#include <gtest/gtest.h>

#include <set>

#include "engine/object/object.h"
#include "engine/time/random.h"
#include "gamedata/balancing_curve.h"
#include "gamedata/game_curves.h"
#include "race/opponents/random_pickers.h"
#include "race/opponents/speed_calculator.h"
#include "support/engine_test.h"

namespace game {
namespace {

using PickersTest = engine::testing::EngineTest;

TEST_F(PickersTest, ACurveIsStraightBetweenPointsFlatBeforeAndExtendedPastTheEnd) {
    auto& curve = engine::New<BalancingCurve>();
    curve.SetCurvesCheat({0, 10}, {0, 100});
    // 12 lies past the last point and continues the slope of 10 per unit to 120, whereas -3 lies
    // before the first point and keeps its value 0.
    const std::pair<float, float> cases[] = {{5, 50}, {12, 120}, {-3, 0}, {10, 100}};
    for (const auto& [x, y] : cases) EXPECT_FLOAT_EQ(curve.EvaluateCurve(x), y) << x;
    // The inverse answers with a whole x: 55 sits at 5.5 on this line, yet 5 is returned. A value
    // under the curve gives the first x.
    EXPECT_FLOAT_EQ(curve.EvaluateInvertedCurve(55), 5);
    EXPECT_FLOAT_EQ(curve.EvaluateInvertedCurve(-1), 0);
    // The slope past the end is measured over the last unit of x, here from before the curve.
    curve.SetCurvesCheat({0, 0.5f}, {0, 5});
    // The last unit runs from x = -0.5, where the flat part gives 0, to x = 0.5, where the curve
    // gives 5. That slope of 5 over the remaining half unit adds 2.5 to 5.
    EXPECT_FLOAT_EQ(curve.EvaluateCurve(1), 7.5f);
    curve.curve.clear();
    // Rebuilding from an empty curve must drop the old points as well.
    curve.SetValuesFromCurve();
    EXPECT_TRUE(curve.XValues().empty());
    engine::Object::DestroyImmediate(&curve);
}

TEST_F(PickersTest, NamesComeFromTheLastColumnOnceEachWithinTheirLength) {
    auto& names = engine::New<RandomString>();
    // Each line tests one rule: Yo is too short with two letters while Zoe passes with three,
    // Thirteenchars is too long with thirteen, and the second Pipkin is dropped as a duplicate.
    // The line without a comma counts as a single column.
    names.csvContent = "1,x,Pipkin\n2,Yo\n3,Thirteenchars\n4,Pipkin\nZoe\n5,Émile";
    names.AddNamesFromCSVContent();
    EXPECT_EQ(names.randomStrings, (std::vector<std::string>{"Pipkin", "Zoe", "Émile"}));
    names.maxLines = 1;
    // Emptied first, so that the count below comes from the one line that maxLines lets through.
    names.ClearList();
    names.AddNamesFromCSVContent();
    EXPECT_EQ(names.randomStrings.size(), 1u);
    engine::Object::DestroyImmediate(&names);
}

TEST_F(PickersTest, NoRepeatPicksHandOutEveryNameBeforeAnyComesAgain) {
    auto& names = engine::New<RandomString>();
    names.randomStrings = {"Ada", "Bea", "Cy"};
    engine::SubtractiveRandom random(4);
    std::set<std::string> cycle;
    for (int i = 0; i < 3; ++i) cycle.insert(names.GetRandomStringNoDuplicates(&random));
    EXPECT_EQ(cycle.size(), 3u);
    EXPECT_TRUE(names.availableStrings.empty());
    // The pool has just run dry, yet two names are still handed out, so an empty pool does not end
    // the supply.
    EXPECT_EQ(names.GetRandomStrings(2).size(), 2u);
    names.ClearList();
    // Both lists have to be empty for the throw: a name left in the pool could still be drawn.
    names.ClearAvailableStrings();
    EXPECT_THROW(names.GetRandomStringNoDuplicates(nullptr), std::out_of_range);
    engine::Object::DestroyImmediate(&names);

    auto& sprites = engine::New<RandomSprite>();
    sprites.randomSprites = {"Star", "Moon"};
    EXPECT_EQ(sprites.GetSpriteByName("Moon"), "Moon");
    // Matching is case-sensitive, and a name that is not found yields one of the sprites at random
    // instead of an error.
    const std::string any = sprites.GetSpriteByName("moon");
    EXPECT_TRUE(any == "Star" || any == "Moon");
    const auto dealt = sprites.GetRandomSprites(2);
    EXPECT_EQ(std::set<std::string>(dealt.begin(), dealt.end()),
              (std::set<std::string>{"Star", "Moon"}));
    engine::Object::DestroyImmediate(&sprites);
}

TEST_F(PickersTest, TheSpeedFormulaCentresOnTheChosenBasePower) {
    gamedata::CurveTable curves;
    const auto line = [](std::initializer_list<std::pair<float, float>> points) {
        auto list = std::make_shared<gamedata::CurvePoints>();
        int index = 0;
        for (const auto& [x, y] : points) list->push_back({"", index++, x, y});
        return std::shared_ptr<const gamedata::CurvePoints>(list);
    };
    curves["base_speed_by_trophies"] = line({{0, 10}, {1000, 10}});
    curves["speed_impact_by_trophies"] = line({{0, 4}, {1000, 4}});
    curves["power_delta_by_trophies"] = line({{0, 10}, {1000, 10}});
    curves["speed_impact_by_power_delta"] = line({{0, 0}, {100, 100}});
    // The getter is shared by all tests, so the fake curves stay in force until the Reset at the
    // end.
    gamedata::GameCurvesGetter::AddFakeCurve(curves);

    auto& calculator = engine::New<SpeedCalculator>();
    // The lists total 10, 40 and 20, giving the median 20 and the average 70 / 3. The separate
    // second argument enters neither: as a fourth total of 10 it would pull the median down to 15.
    calculator.Init({{1, 2, 3, 4}, {10, 10, 10, 10}, {5, 5, 5, 5}}, {1, 2, 3, 4});
    EXPECT_FLOAT_EQ(calculator.GetBasePower(PowerBase::Player), 10);
    EXPECT_FLOAT_EQ(calculator.GetMedianBasePower(), 20);
    EXPECT_FLOAT_EQ(calculator.GetAverageBasePower(), 70.f / 3);
    calculator.Init({{1, 2, 3, 4}, {10, 10, 10, 10}, {5, 5, 5, 5}, {7, 7, 8, 8}}, {});
    // An even count takes the middle of the two central totals, here 20 and 30.
    EXPECT_FLOAT_EQ(calculator.GetMedianBasePower(), 25);
    // Base 40: the pivot is 10; 10 sits on it, 15 and 5 half a delta away on either side, 30
    // beyond the curve's end, which nothing clamps.
    const TerrainStats speeds = calculator.GetFinalSpeeds(10, 15, 5, 30, 40, 500);
    EXPECT_FLOAT_EQ(speeds.run, 10);
    EXPECT_FLOAT_EQ(speeds.swim, 11);
    EXPECT_FLOAT_EQ(speeds.climb, 9);
    EXPECT_FLOAT_EQ(speeds.fly, 14);
    // No racers at all must give an average of 0, not a division by zero.
    calculator.Init({}, {});
    EXPECT_FLOAT_EQ(calculator.GetAverageBasePower(), 0);
    engine::Object::DestroyImmediate(&calculator);
    gamedata::GameCurvesGetter::Reset();
}

}  // namespace
}  // namespace game
