// The endless cycle's keys of the catalogue's context over the shipped road, islands and race
// catalogue, as a grant moves the trophies ahead of the islands the cycle has generated.
#include <gtest/gtest.h>

#include <string>

#include "core/analytics/custom_analytics_manager.h"
#include "gamedata/gamedata_fixture.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/road_fixture.h"
#include "race/runtime/race.h"

namespace game::testing {
namespace {

using gamedata::testing::LoadedGameData;
using gamedata::testing::ShippedDocument;

class CatalogueEndlessTest : public TrophyRoadTest {
protected:
    void TearDown() override {
        if (_catalogue) engine::Object::DestroyImmediate(_catalogue);
        if (_endlessObject) engine::Object::DestroyImmediate(_endlessObject);
        data.reset();
        TrophyRoadTest::TearDown();
    }

    /// The shipped road (ending at 3000) and the endless cycle loaded for `trophies`.
    void Start(int32_t trophies) {
        if (_catalogue) engine::Object::DestroyImmediate(_catalogue);
        if (_endlessObject) engine::Object::DestroyImmediate(_endlessObject);
        data = std::make_unique<LoadedGameData>(ShippedDocument({}));
        races = std::make_shared<RaceDataGenerator>();
        races->Initialize();
        races->Register();
        const auto& config = data->Data().TrophyRoadConfig();
        Road(*config.TrophyRoadLevels, *config.LeagueItems);
        gameManager->RegisterManager(*road);
        road->SetIsStarted(true);
        SetTrophies(trophies);
        _endlessObject = &engine::SceneObject::Create("EndlessCycleManager");
        endless = &_endlessObject->AddComponent<EndlessCycleManager>();
        endless->SetTrophies(&CurrencyAsset("Trophies"));
        gameManager->RegisterManager(*endless);
        endless->DoStart();
        for (int i = 0; i < 600 && (!endless->IsStarted() || endless->IsLoadingCycle()); ++i)
            RunFrames(1);
        ASSERT_TRUE(endless->IsStarted());
        ASSERT_TRUE(road->IsAboveChampion());
        _catalogue = &engine::New<CustomAnalyticsManager>();
    }

    CustomAnalyticsManager::Params Endless() {
        CustomAnalyticsManager::Params set;
        _catalogue->FillEndlessAnalytics(set);
        return set;
    }

    static std::string Text(const CustomAnalyticsManager::Params& set, const std::string& key) {
        const auto found = set.find(key);
        if (found == set.end()) return "<missing>";
        const auto* text = std::get_if<std::string>(&found->second);
        return text ? *text : "<not a text>";
    }

    std::unique_ptr<LoadedGameData> data;
    std::shared_ptr<RaceDataGenerator> races;
    EndlessCycleManager* endless = nullptr;

private:
    engine::SceneObject* _endlessObject = nullptr;
    CustomAnalyticsManager* _catalogue = nullptr;
};

TEST_F(CatalogueEndlessTest, TrophiesOutsideTheGeneratedIslandsSendNoRegionAndLogNoError) {
    // The second island of the first cycle, so that a loss can fall below it past the road.
    Start(3000);
    Start(endless->CurrentGeneratedIsland()->Levels().back()->ToTrophies());
    const auto& current = endless->CurrentGeneratedIsland()->Levels();
    ASSERT_NE(endless->NextGeneratedIsland(), nullptr);
    const auto& next = endless->NextGeneratedIsland()->Levels();
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(next.empty());
    ASSERT_GT(current.front()->FromTrophies(), 3000);
    const std::string island = endless->CurrentGeneratedIsland()->IslandID();
    RoadErrors errors;

    // Within the current island, then within the next one: the level that holds the count.
    auto set = Endless();
    EXPECT_EQ(Text(set, "current_island"), island);
    EXPECT_EQ(Text(set, "current_island_region"), current.front()->RegionDataID());
    SetTrophies(next.back()->FromTrophies());
    EXPECT_EQ(Text(Endless(), "current_island_region"), next.back()->RegionDataID());

    // A grant that carries the trophies past both islands, and a loss below the current
    // island's start, each told before the cycle has reloaded: no generated level holds them.
    for (const int32_t trophies :
         {next.back()->ToTrophies() + 2000, current.front()->FromTrophies() - 1}) {
        SetTrophies(trophies);
        set = Endless();
        EXPECT_EQ(Text(set, "current_island_region"), "") << trophies;
        EXPECT_EQ(Text(set, "current_island"), island) << trophies;
    }
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

}  // namespace
}  // namespace game::testing
