/*
 * Checks which league first makes a coach icon available and when the icon passes as a new or an
 * owned reward. Each test writes requirement rows as JSON, which the fixture wraps in a small
 * document and loads through the requirement and availability generators. The icon's default pool
 * follows the test's own "req" rows, while its event pool is tied to a requirement that is never
 * met. Ownership is read live from the inventory, so a test can change it after loading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gamedata/loot/availability_data_generator.h"
#include "gamedata_fixture.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/road_fixture.h"

namespace game::gamedata {
namespace {

/// The availability of one coach icon whose pools name requirements of the test, over the
/// bronze, silver and master leagues of the small road ([0,10), [10,25), [25,40)).
class Availability : public game::testing::TrophyRoadTest {
protected:
    void SetUp() override {
        TrophyRoadTest::SetUp();
        gameManager->RegisterManager(SmallRoad());
    }

    // Takes one or more JSON rows joined by commas; an empty text would leave a stray comma and
    // break the document. The reference points into `availability`, which the next call loads
    // again, so use it before then.
    const AvailabilityCoachIcon& Icon(const std::string& requirementRows) {
        loaded = std::make_unique<BalancingLoader>(
            std::vector<std::shared_ptr<DataClassGenerator>>{requirements, availability});
        loaded->Start(
            testing::Document(R"({"game_data":{"REQUIREMENTS":[)" + requirementRows +
                              R"(,{"REQUIREMENT_ID":"never","REQUIREMENT_TYPE":"Always False"}],
                "COACH_ICON":[{"ITEM_ID":"coachicon_a","WEIGHT":1}],
                "ICON_POOLS":[{"ITEM_ID":"coachicon_a","DEFAULT_POOL":"req","EVENT_POOL":"never"},
                              {"ITEM_ID":"coachicon_unknown"}]}})"));
        // This is an EXPECT because gtest's ASSERT macros need a function that returns void.
        const auto& items = availability->CoachIconAvailabilities().Items();
        EXPECT_EQ(items.size(), 1u) << "an icon the COACH_ICON table lacks is left out";
        return *items.at(0);
    }

    std::shared_ptr<RequirementsFactory> requirements = std::make_shared<RequirementsFactory>();
    std::shared_ptr<AvailabilityDataGenerator> availability =
        std::make_shared<AvailabilityDataGenerator>();
    std::unique_ptr<BalancingLoader> loaded;
};

// Each row has the id "req", so joined rows become conditions of one requirement.
std::string Row(const char* type, const char* value) {
    return std::string(R"({"REQUIREMENT_ID":"req","REQUIREMENT_TYPE":")") + type +
           R"(","OPERATION":">=","REQUIREMENT_VALUE":")" + value + R"("})";
}

TEST_F(Availability, TheLowestLeagueIsTheFirstTrophyCountLoweredByLaterOnes) {
    // With 30 first the league is master, and 12, which lies in [10,25), lowers it to silver. Zero
    // depends on its place: first, it gives no league even though 30 follows; later, it leaves
    // master standing. An unknown league is passed over.
    const std::pair<std::string, const char*> cases[] = {
        {Row("Trophies Reached", "30") + "," + Row("Trophies", "12"), "league_silver"},
        {Row("Trophies", "0") + "," + Row("Trophies", "30"), ""},
        {Row("Trophies", "30") + "," + Row("Trophies Reached", "0"), "league_master"},
        {Row("League", "league_silver"), "league_silver"},
        {Row("League", "league_nowhere") + "," + Row("Trophies", "30"), "league_master"},
        {Row("Always False", ""), ""},
    };
    for (const auto& [rows, league] : cases) {
        const auto found = Icon(rows).GetLowestAvailableLeague();
        EXPECT_EQ(found ? found->LeagueId() : "", league) << rows;
    }
}

TEST_F(Availability, ACoachIconIsNewUntilOwnedAndPassesNoRarityFilter) {
    const auto& icon = Icon(Row("Trophies", "0"));
    EXPECT_TRUE(icon.IsNotOwned());
    auto& item = const_cast<AvailabilityCoachIcon&>(icon);
    EXPECT_TRUE(item.IsValid(AvailabilitySource::Default, true, nullptr, ""));
    EXPECT_FALSE(item.IsValid(AvailabilitySource::Event, true, nullptr, "")) << "never from events";
    EXPECT_FALSE(item.IsValid(AvailabilitySource::Default, true, nullptr, "rare"));
    EXPECT_FALSE(item.IsValid(AvailabilitySource::Default, false, nullptr, ""));
    const std::vector<std::string> batch = {"coachicon_a"};
    // An id in the batch counts as owned although the inventory holds none, so both answers flip.
    EXPECT_FALSE(item.IsValid(AvailabilitySource::Default, true, &batch, ""));
    EXPECT_TRUE(item.IsValid(AvailabilitySource::Default, false, &batch, ""));

    manager->SetQuantity("coachicon_a", 1);
    EXPECT_FALSE(icon.IsNotOwned());
    EXPECT_FALSE(item.IsValid(AvailabilitySource::Default, true, nullptr, ""));
    EXPECT_TRUE(item.IsValid(AvailabilitySource::Default, false, nullptr, ""));
    // The event pool holds back only a new icon; an owned one passes in spite of "never".
    EXPECT_TRUE(item.IsValid(AvailabilitySource::Event, false, nullptr, ""));
}

}  // namespace
}  // namespace game::gamedata
