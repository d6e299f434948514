// AI profiles and racer records: the power split, trophy draws, gadget draws and weights, the
// hand-made turn, the profile kinds the tables make, and the average champ of the gadget
// simulation.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "engine/assets/resources.h"
#include "engine/time/random.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gamedata/game_data.h"
#include "race/opponents/ai_data_generator.h"
#include "race/opponents/ai_manager.h"
#include "support/engine_test.h"

namespace game {
namespace {

using ProfilesTest = engine::testing::EngineTest;

// Only the id, the name built from it and the rarity matter to these tests. A null rarity is
// weighted as common, which the weighting test relies on.
std::shared_ptr<Equipment> Gadget(int32_t id, EquipmentRaritySpecs* rarity = nullptr) {
    return std::make_shared<Equipment>(id, "gadget_" + std::to_string(id), rarity, "", "", "", "",
                                       "", false, "", "");
}

// Installs a table for the length of a scope. The destructor clears the shared table, the bans and
// the row cache whatever they hold by then, so two of these must not overlap: the end of the first
// would take away the table of the second.
struct Ladder {
    explicit Ladder(std::vector<AiListElement> rows) {
        AiManager::AiDataGenerator = std::make_shared<AiListTable>(std::move(rows));
        AiManager::ResetLastTrophies();
    }
    ~Ladder() {
        AiManager::AiDataGenerator.reset();
        AiManager::BannedGadgets.clear();
        AiManager::ResetLastTrophies();
    }
};

// The gadget weights are parameters here because the weighting test varies them; the gadget levels
// run from 1 to 2 and no perma-boost range is set.
AiListElement Row(int32_t trophies, float power, int32_t common = 4, int32_t rare = 2,
                  int32_t epic = 1, int32_t legendary = 0) {
    return AiListElement(trophies, 1, 2, common, rare, epic, legendary, power, 0.3f, 0.5f, 0, 0, 0);
}

TEST_F(ProfilesTest, APowerSplitSharesItsTotalOverTheFourTerrains) {
    engine::Random::Seed(3);
    for (int i = 0; i < 50; ++i) {
        // The ratio 0.4 is the part shared out evenly: 40 of the 100 points put 10 on each
        // terrain, and the other 60 are spread at random. That is where the lower bound of 10
        // below comes from, loosened slightly for float rounding.
        const PowerSplit split = AiProfile::GeneratePowerLevel(100, 0.4f, {0, 0}, 0, "");
        EXPECT_FLOAT_EQ(split.total, 100);
        EXPECT_NEAR(split.run + split.swim + split.climb + split.fly, 100, 1e-3);
        for (const float terrain : {split.run, split.swim, split.climb, split.fly})
            EXPECT_GE(terrain, 10 - 1e-4f);
    }
    // A power of 1 is raised to 4, the least that leaves one point for each terrain.
    EXPECT_FLOAT_EQ(AiProfile::GeneratePowerLevel(1, 0.5f, {0, 0}, 0, "").total, 4);
    // The variance range (2, 2) can only give 2, so the total is 10 + 2 + 3 = 15. With the ratio
    // at 1 everything is shared evenly, 15 / 4 = 3.75.
    const PowerSplit offset = AiProfile::GeneratePowerLevel(10, 1, {2, 2}, 3, "");
    EXPECT_FLOAT_EQ(offset.total, 15);
    EXPECT_FLOAT_EQ(offset.run, 3.75f);
}

TEST_F(ProfilesTest, TrophiesBeyondTheLadderStayAroundItsLastRow) {
    const Ladder ladder({Row(0, 10), Row(1000, 20), Row(2000, 30)});
    engine::Random::Seed(5);
    // 5000 is past the ladder, so the last row's 2000 takes its place before the variance is
    // applied, and a variance of zero leaves it unchanged.
    EXPECT_EQ(AiProfile::GenerateTrophiesValue(5000, {0, 0}), 2000);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        AiManager::ResetLastTrophies();
        // Out here the variance is counted in trophies, so -5 to 5 around 2000 stays within 1995
        // and 2005.
        const int32_t trophies = AiProfile::GenerateTrophiesValue(5000, {-5, 5});
        EXPECT_GE(trophies, 1995);
        EXPECT_LE(trophies, 2005);
        seen.insert(trophies);
    }
    EXPECT_GT(seen.size(), 3u);
    // Inside the ladder the variance moves the power level: one power on either side is 100
    // trophies here.
    AiManager::ResetLastTrophies();
    // 1500 trophies stand for power 25. A variance of one gives 24 to 26, which reads back as 1400
    // to 1600 trophies.
    const int32_t inside = AiProfile::GenerateTrophiesValue(1500, {-1, 1});
    EXPECT_GE(inside, 1400);
    EXPECT_LE(inside, 1600);
}

TEST_F(ProfilesTest, GadgetDrawsFollowTheRatiosAndTheBestRecommendedWinsOutright) {
    engine::Random::Seed(8);
    const GadgetList recommended = {Gadget(1), Gadget(2)};
    const GadgetList all = {Gadget(3), Gadget(4), Gadget(5)};
    // With both ratios at 1 the first recommended gadget is returned in each of the 20 draws, so
    // the order of the recommended list matters.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(AiProfile::PickGadget(recommended, all, 1, 1), recommended[0]);
    std::set<std::shared_ptr<Equipment>> fromAll;
    // With the first ratio at 0 the recommended list is passed over, and over 60 draws each gadget
    // of the full list comes up.
    for (int i = 0; i < 60; ++i) fromAll.insert(AiProfile::PickGadget(recommended, all, 0, 1));
    EXPECT_EQ(fromAll, std::set<std::shared_ptr<Equipment>>(all.begin(), all.end()));
    // An empty full list gives no gadget even though recommendations exist, while empty
    // recommendations fall back to the full list, whose ids start at 3.
    EXPECT_EQ(AiProfile::PickGadget(recommended, {}, 1, 1), nullptr);
    EXPECT_EQ(AiProfile::PickGadget({}, all, 1, 1)->uniqueId() >= 3, true);
}

TEST_F(ProfilesTest, ARecordsGadgetRaisesItsLevelAndIsPickedOnce) {
    // The power 7.99 is cut to 7, not rounded. The speeds are not arguments and start at 5.
    AiCharacterData record(100, 7.99f, 1, 2, 3, 4, 1, nullptr, "Pip", "", 100, 0.5f, 0.5f);
    EXPECT_EQ(record.powerLevel, 7);
    EXPECT_TRUE(record.doPickGadget);
    EXPECT_FLOAT_EQ(record.runSpeed, 5);
    record.gadgetLevel = 5;
    // Picking keeps the level 5 that the record already has and clears doPickGadget, which marks
    // the gadget as settled.
    record.PickGadget(Gadget(1));
    EXPECT_EQ(record.gadgetLevel, 5);
    EXPECT_FALSE(record.doPickGadget);
    // Truncation goes towards zero, so -2.5 becomes -2 and not -3.
    EXPECT_EQ(CharacterData(0, -2.5f, 1, 1, 1, 1, nullptr, 1, nullptr, "", "").powerLevel, -2);
    CharacterData plain;
    // Only the terrains named in the map are overwritten; run keeps its starting speed of 5.
    plain.SetSpeeds({{deterministic::DeterministicTerrain::Swim, 6.5f}});
    EXPECT_FLOAT_EQ(plain.swimSpeed, 6.5f);
    EXPECT_FLOAT_EQ(plain.runSpeed, 5);
    EXPECT_EQ(plain.GetTerrainLevels().size(), 4u);
}

TEST_F(ProfilesTest, RarityWeightsRepeatGadgetsAndBansGoUnlessEveryWeightIsNought) {
    auto* rare = engine::Resources::Load<EquipmentRaritySpecs>("Gadgets/Rarities/Rare");
    auto* epic = engine::Resources::Load<EquipmentRaritySpecs>("Gadgets/Rarities/Epic");
    auto* legendary = engine::Resources::Load<EquipmentRaritySpecs>("Gadgets/Rarities/Legendary");
    ASSERT_TRUE(rare && epic && legendary);
    const GadgetList gadgets = {Gadget(1), Gadget(2, rare), Gadget(3, epic), Gadget(4, legendary)};
    {
        const Ladder ladder({Row(0, 10, 4, 2, 1, 0)});
        const GadgetList weighted = AiManager::WeightGadgetList(0, gadgets);
        // Each gadget is repeated as often as its rarity weighs: 4 common, 2 rare, 1 epic and 0
        // legendary make 7 entries, so an even draw from the list follows the weights.
        ASSERT_EQ(weighted.size(), 7u);
        EXPECT_EQ(std::count(weighted.begin(), weighted.end(), gadgets[0]), 4);
        EXPECT_EQ(std::count(weighted.begin(), weighted.end(), gadgets[3]), 0);
        AiManager::BannedGadgets = {"gadget_1"};
        // Banning the common gadget removes all four of its copies and leaves 2 + 1 = 3.
        EXPECT_EQ(AiManager::WeightGadgetList(0, gadgets).size(), 3u);
    }
    // Created only after the inner block has closed, because the end of that Ladder clears the
    // shared table. It clears the bans too, so the ban is set again below.
    const Ladder none({Row(0, 10, 0, 0, 0, 0)});
    AiManager::BannedGadgets = {"gadget_1"};
    // When all weights are zero the list comes back as it was passed, with the banned gadget still
    // in it, so the caller still has something to draw from.
    EXPECT_EQ(AiManager::WeightGadgetList(0, gadgets), gadgets);
}

TEST_F(ProfilesTest, GadgetLevelRestrictionsSetBoundsThatTheGadgetsOwnLevelsNarrow) {
    struct Case {
        const char* operation;
        int32_t value;
        int32_t min;
        int32_t max;
    };
    // Stands for no upper bound in the operators that set only a minimum.
    constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
    const Case cases[] = {{">", 3, 4, kNone}, {">=", 3, 3, kNone}, {"<", 3, 1, 2},
                          {"<=", 3, 1, 3},    {"=", 3, 3, 3},      {"!=", 3, 3, kNone}};
    for (const auto& [operation, value, min, max] : cases) {
        // No expected bound is 0, so a bound that the call failed to write would show up.
        int32_t low = 0;
        int32_t high = 0;
        AiManager::GetMinAndMaxGadgetLevel(operation, value, low, high);
        EXPECT_EQ(low, min) << operation;
        EXPECT_EQ(high, max) << operation;
    }
}

// The average champ of the recommended-gadget simulation: a record whose gadget is already
// fixed adds nothing to the sums (it used to add its levels yet not count in the division).
TEST_F(ProfilesTest, TheAverageChampLeavesOutRecordsWithAFixedGadget) {
    auto open =
        std::make_shared<AiCharacterData>(100, 8, 2, 2, 2, 2, 3, nullptr, "A", "", 100, 0, 0);
    // This record is built with a gadget, which is what leaves it out. Its numbers are large on
    // purpose: counted in, they would lift the terrain level from 3 to (8 + 80 + 16) / 3 / 4,
    // about 8.7.
    auto fixed =
        std::make_shared<AiCharacterData>(900, 80, 20, 20, 20, 20, Gadget(1), 9, nullptr, "B", "");
    auto second =
        std::make_shared<AiCharacterData>(100, 16, 4, 4, 4, 4, 2, nullptr, "C", "", 100, 0, 0);
    const auto champ = AiManager::GetAverageChamp({open, fixed, second});
    ASSERT_TRUE(champ);
    EXPECT_FLOAT_EQ(champ->terrainLevel, 3);  // (8 + 16) / 2 / 4
    EXPECT_EQ(champ->gadgetLevel, 2);         // 2.5, halves to even
    // With no open record left there is nothing to average, and the result is null.
    EXPECT_FALSE(AiManager::GetAverageChamp({fixed}));
}

TEST_F(ProfilesTest, HandMadeOpponentsTakeTurnsAndAverageTheirLevels) {
    // The four levels add up to each opponent's power, 10 and 8, hence the average of 9. The
    // trophies average 250.5, which comes back as the whole number 250.
    HandMadeProfile profile({HandMadeAI(200, 1, 2, 3, 4, nullptr, 1, nullptr, "", "", "c1"),
                             HandMadeAI(301, 2, 2, 2, 2, nullptr, 1, nullptr, "", "", "")});
    EXPECT_FLOAT_EQ(profile.GetAveragePowerLevel(), 9);
    EXPECT_EQ(profile.GetAverageTrophies(), 250);
    std::vector<int32_t> trophies;
    // The profile remembers whose turn it is between calls and starts over after the last entry.
    for (int i = 0; i < 4; ++i)
        trophies.push_back(profile.GenerateCharacterFromProfile()->trophies);
    EXPECT_EQ(trophies, (std::vector<int32_t>{200, 301, 200, 301}));
    // An empty profile averages to 0 instead of dividing by its count.
    EXPECT_EQ(HandMadeProfile().GetAveragePowerLevel(), 0);
}

TEST_F(ProfilesTest, TheTablesMakeOneProfileKindPerTypeAndGroupHandMadeRows) {
    gamedata::GameData data;
    const auto profile = [](const char* id, const char* type) {
        gamedata::SerializedAiProfileItem row;
        row.PROFILE_ID = id;
        row.PROFILE_TYPE = type;
        row.TROPHIES = 1500;
        return row;
    };
    data.AI_LISTS = {gamedata::SerializedAiListItem{"a", 0, 1},
                     gamedata::SerializedAiListItem{"b", 100, 2}};
    // The type text is matched without regard to case, which the lower-case player_daily row
    // checks.
    data.AI_PROFILES = {profile("defined", "DEFINED"), profile("lower", "player_daily"),
                        profile("unified", "UNIFIED"), profile("power", "PLAYER_POWER_ADAPTATIVE")};
    gamedata::SerializedAiHandMadeItem hand;
    hand.PROFILE_ID = "tutorial_1";
    hand.TROPHIES = 10;
    data.AI_HANDMADE = {hand, hand};
    data.AI_HANDMADE[1].TROPHIES = 20;
    // Runs after the rows are filled in and before the generator reads them; the same order is
    // repeated after the later change.
    data.SetDataConfigs();
    AiDataGenerator generator;
    generator.Initialize(data);
    const auto& profiles = generator.AiProfiles();
    EXPECT_TRUE(dynamic_cast<DefinedTrophiesProfile*>(profiles.at("defined").get()));
    EXPECT_EQ(profiles.at("defined")->Trophies(), 1500);
    EXPECT_TRUE(dynamic_cast<PlayerBasedProfile*>(profiles.at("lower").get()));
    EXPECT_TRUE(dynamic_cast<UnifiedPowerProfile*>(profiles.at("unified").get()));
    EXPECT_TRUE(dynamic_cast<PlayerBasedPowerProfile*>(profiles.at("power").get()));
    // Two rows with the same PROFILE_ID become one profile that holds both, in table order.
    const auto* tutorial = dynamic_cast<HandMadeProfile*>(profiles.at("tutorial_1").get());
    ASSERT_TRUE(tutorial);
    ASSERT_EQ(tutorial->HandMadeAis.size(), 2u);
    EXPECT_EQ(tutorial->HandMadeAis[1].trophies, 20);
    EXPECT_EQ(generator.AiListElements().size(), 2u);

    // A hand-made row under a profile of another kind is a data error that names it.
    data.AI_HANDMADE[0].PROFILE_ID = "defined";
    data.SetDataConfigs();
    try {
        generator.Initialize(data);
        // Reached only when Initialize does not throw, so a silently accepted row fails the test.
        ADD_FAILURE() << "a hand-made row under a defined profile was accepted";
    } catch (const std::runtime_error& error) {
        // The message has to contain the profile id in quotes, so that whoever edits the tables
        // can find the row.
        EXPECT_NE(std::string(error.what()).find("\"defined\""), std::string::npos) << error.what();
    }
}

TEST_F(ProfilesTest, TheDailyPowerKeyPutsTheIdFirst) {
    // The fixed text follows the id directly, with no separator between them.
    EXPECT_EQ(AiDataGenerator::DailyEventPowerKey("power_x"), "power_xgame.ai_daily_event_power_");
}

}  // namespace
}  // namespace game
