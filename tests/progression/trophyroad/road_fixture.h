#pragma once

// The trophy road over the real inventory: a main scene with the bus, the inventory and the
// currencies (the shipped trophy currency), a road built from rows given by the test, and the
// trophy road manager reading the player's trophies from the inventory.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "inventory/inventory_fixture.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"

namespace game::testing {

/// A level row of the road: the league, the upper bound, and optionally a reward and unlocks.
inline gamedata::SerializedTrophyRoadLevelItem LevelRow(const std::string& league, int32_t trophies,
                                                        const std::string& rewardId = "",
                                                        int32_t quantity = 0,
                                                        const std::string& feature = "") {
    gamedata::SerializedTrophyRoadLevelItem row;
    row.LEAGUE_ID = league;
    row.TROPHIES = trophies;
    row.RACE_ID = "race_" + std::to_string(trophies);
    row.REWARD_ID = rewardId;
    row.REWARD_QUANTITY = quantity;
    row.FEATURE_UNLOCK = feature;
    row.LEADERBOARD_ID = "lb_" + std::to_string(trophies);
    return row;
}

inline gamedata::SerializedLeagueItem LeagueRow(const std::string& id, const std::string& sub,
                                                int32_t start, int32_t percentMin = 10,
                                                int32_t percentMax = 20) {
    gamedata::SerializedLeagueItem row;
    row.ID = id;
    if (!sub.empty()) row.SUB_LEAGUE_ID = sub;
    row.LEAGUE_NAME_KEY = "NAME_" + id;
    row.TROPHIES_MILESTONE = start;
    row.PERCENT_PLAYER_MIN = percentMin;
    row.PERCENT_PLAYER_MAX = percentMax;
    row.GADGET_MULTIPLIER = 2;
    row.SOFTCURRENCY_MULTIPLIER = 3;
    row.TRAINING_MULTIPLIER = 4;
    return row;
}

/// Errors logged while it lives.
class RoadErrors {
public:
    RoadErrors() {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind >= engine::LogKind::Error) lines.push_back(std::string(entry.text));
        });
    }
    ~RoadErrors() { engine::Log::RemoveSink(_sink); }
    int Count(const std::string& part) const {
        int count = 0;
        for (const auto& line : lines) count += line.find(part) != std::string::npos;
        return count;
    }
    std::vector<std::string> lines;

private:
    int _sink = 0;
};

class TrophyRoadTest : public TypedInventoryTest {
protected:
    void TearDown() override {
        if (_roadObject) engine::Object::DestroyImmediate(_roadObject);
        _roadObject = nullptr;
        TypedInventoryTest::TearDown();
    }

    /// Builds the road from the rows and a manager over it, not yet started.
    TrophyRoadManager& Road(const std::vector<gamedata::SerializedTrophyRoadLevelItem>& levels,
                            const std::vector<gamedata::SerializedLeagueItem>& leagues) {
        gamedata::TrophyRoadConfig config;
        *config.TrophyRoadLevels = levels;
        *config.LeagueItems = leagues;
        generator = std::make_shared<TrophyRoadDataGenerator>();
        generator->Initialize(config, false);
        if (_roadObject) engine::Object::DestroyImmediate(_roadObject);
        _roadObject = &engine::SceneObject::Create("TrophyRoadManager");
        road = &_roadObject->AddComponent<TrophyRoadManager>();
        road->SetTrophyRoadDataGenerator(generator);
        road->SetTrophies(&CurrencyAsset("Trophies"));
        road->SetInventoryManager(manager);
        return *road;
    }

    /// The bronze, silver and master leagues over [0,10), [10,25), [25,40).
    TrophyRoadManager& SmallRoad() {
        return Road({LevelRow("league_bronze", 10), LevelRow("league_silver", 25),
                     LevelRow("league_master", 40)},
                    {LeagueRow("league_bronze", "", 0), LeagueRow("league_silver", "", 10),
                     LeagueRow("league_master", "", 25), LeagueRow("league_champion", "", 40)});
    }

    void SetTrophies(int32_t count) { manager->SetQuantity("currency_trophies", count); }
    void SetBestTrophies(int32_t count) {
        manager->SetMaxQuantity("currency_trophies", count, false);
    }

    std::shared_ptr<TrophyRoadDataGenerator> generator;
    TrophyRoadManager* road = nullptr;

private:
    engine::SceneObject* _roadObject = nullptr;
};

}  // namespace game::testing
