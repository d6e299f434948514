// The theme a level races on: a trophy road level's own biome, or the week's biome pool in the
// weekly stretch of the shipped road; a game event level's biome, drawn for the race it runs.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/gameevents/current_game_event.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/async/routine.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "gamedata/gamedata_fixture.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/road_fixture.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/weekly/weekly_theme.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "race/generation/theme/race_theme_manager.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"

namespace game::testing {
namespace {

using gamedata::testing::LoadedGameData;
using gamedata::testing::ShippedDocument;

// Follows a level's biome to the theme its race is run on. Road levels go through the theme
// manager's GetBiomeId and event levels through the race manager's BiomeIdOf, and where a biome
// pool is involved both must agree with GetRaceThemeReference for the same pool and race. The
// fixture builds the road from the shipped game data and registers the road, the weekly manager
// and the theme manager in turn, since the choice depends on the road's leagues and on the theme
// of the week. The last test goes one step further, to a race whose theme can't be loaded.
class RaceThemeChoiceTest : public TrophyRoadTest {
protected:
    void SetUp() override {
        TrophyRoadTest::SetUp();
        // The game data has to be loaded before the road, which is built from its levels and
        // league items.
        data = std::make_unique<LoadedGameData>(ShippedDocument());
        catalogue = std::make_shared<RaceDataGenerator>();
        catalogue->Initialize();
        catalogue->Register();
        const auto& config = data->Data().TrophyRoadConfig();
        Road(*config.TrophyRoadLevels, *config.LeagueItems);
        gameManager->RegisterManager(*road);
        _weeklyObject = &engine::SceneObject::Create("WeeklyThemeManager");
        weekly = &_weeklyObject->AddComponent<WeeklyThemeManager>();
        // The weekly manager gets its trophy currency before it is started.
        weekly->SetTrophies(&CurrencyAsset("Trophies"));
        gameManager->RegisterManager(*weekly);
        weekly->DoStart();
        themes = engine::Resources::Load<RaceThemeManager>("Game/RaceThemeManager");
        ASSERT_NE(themes, nullptr);
        gameManager->RegisterManager(*themes);
        themes->DoStart();
    }
    void TearDown() override {
        // The scene object goes first, then the data, then what the base fixture made, which is
        // the reverse of the setup. The check for null covers a setup that ended before the object
        // was created.
        if (_weeklyObject) engine::Object::DestroyImmediate(_weeklyObject);
        data.reset();
        TrophyRoadTest::TearDown();
    }
    // Builds a road level that spans 100 trophies, so from 100 it reaches to 200. The tests vary
    // where it starts, its race and its biome; the other values are fixed.
    static TrophyRoadLevel Level(int32_t from, const std::string& raceId,
                                 const std::string& biome) {
        return TrophyRoadLevel("league_test", from, from + 100, raceId, "", "", 0, "", "", "",
                               "SMALL", "", biome, 6);
    }

    std::unique_ptr<LoadedGameData> data;
    std::shared_ptr<RaceDataGenerator> catalogue;
    WeeklyThemeManager* weekly = nullptr;
    RaceThemeManager* themes = nullptr;

private:
    engine::SceneObject* _weeklyObject = nullptr;
};

TEST_F(RaceThemeChoiceTest, ALevelRacesInItsBiomeAndTheWeeklyStretchDrawsFromTheWeeksPool) {
    ASSERT_TRUE(weekly->WeeklyTheme());
    const std::string pool = weekly->WeeklyTheme()->BiomePoolId();
    const int32_t weeklyStart = road->WeeklyThemeLeague()->Trophies();
    const int32_t champion = road->ChampionTrophiesValue();
    // There must be at least one trophy value strictly between the two bounds, or the level at
    // weeklyStart + 1 used below would not lie in the weekly stretch.
    ASSERT_LT(weeklyStart + 1, champion);

    for (const std::string biome : {"Lagoon", "Sky", "Cliffs"}) {
        EXPECT_EQ(themes->GetBiomeId(Level(100, "Race3", biome)), biome);
        // The stretch starts strictly above the weekly league's own trophies.
        EXPECT_EQ(themes->GetBiomeId(Level(weeklyStart, "Race3", biome)), biome);
        // The champion value is already outside the stretch, as its start is. A level at either
        // bound keeps its own biome, and one between them draws from the pool.
        EXPECT_EQ(themes->GetBiomeId(Level(champion, "Race3", biome)), biome);
    }
    EXPECT_EQ(themes->GetBiomeId(Level(100, "Race3", "NoSuchBiome")), "Meadow")
        << "an unknown biome falls back to the first";

    std::set<std::string> drawn;
    for (int race = 0; race < 12; ++race) {
        const std::string raceId = "rotation_" + std::to_string(race);
        const std::string id = themes->GetBiomeId(Level(weeklyStart + 1, raceId, "Sky"));
        // The level's choice must equal a direct draw from the week's pool with the same race id.
        // That shows that the race id alone decides within a pool.
        EXPECT_EQ(id, themes->GetRaceThemeReference(pool, raceId).id) << raceId;
        EXPECT_EQ(themes->GetBiomeId(Level(weeklyStart + 1, raceId, "Sky")), id)
            << "a race keeps its theme";
        drawn.insert(id);
    }
    // Two different draws can't both come from the level's own Sky, so they prove that the pool
    // was used. If all twelve races drew the same theme, it must not be Sky, as that result would
    // look just like the level's own biome.
    EXPECT_TRUE(drawn.size() > 1 || !drawn.count("Sky"))
        << "the weekly stretch ignores the level's own biome";
}

/// An event level as the race reads it; only its biome and race matter here.
class EventLevel : public events::IGameEventLevel {
public:
    EventLevel(std::string biome, std::string race)
        : _biome(std::move(biome)), _race(std::move(race)) {}
    int32_t Index() const override { return 0; }
    std::string EventId() const override { return "event_themed"; }
    std::string AssociatedRaceId() override { return _race; }
    std::string RestrictionId() const override { return ""; }
    std::string AiProfile() const override { return ""; }
    std::string ForcedSkin() const override { return ""; }
    std::string BannedListId() const override { return ""; }
    std::string BiomeId() const override { return _biome; }
    int32_t NumberOfPlayers() const override { return 6; }
    int32_t WinConditionMinRank() const override { return 1; }
    std::string ModifierId() const override { return ""; }
    std::vector<std::shared_ptr<events::Modifier>> FixedModifiers() const override { return {}; }
    bool HasModifierPool() const override { return false; }
    std::vector<std::pair<std::string, int32_t>> ModifierPoolWeights() const override { return {}; }
    std::string DrawModifierIdFromPool() override { return ""; }
    std::optional<std::vector<std::shared_ptr<events::Modifier>>> DrawModifiersFromPool() override {
        return std::nullopt;
    }

private:
    std::string _biome;
    std::string _race;
};

TEST_F(RaceThemeChoiceTest, AnEventLevelRacesInItsBiomeOrInOneItsPoolDrawsForItsRace) {
    // The race manager and the event lobby both take the theme this way.
    for (const std::string biome : {"Lagoon", "Sky", "Cliffs"}) {
        EventLevel level(biome, "Race3");
        EXPECT_EQ(RaceManager::BiomeIdOf(level), biome);
    }
    // An event level may leave its biome empty; it then gets the same fallback as an unknown biome
    // on the road.
    EventLevel unnamed("", "Race3");
    EXPECT_EQ(RaceManager::BiomeIdOf(unnamed), "Meadow") << "a level without a biome";

    ASSERT_TRUE(weekly->WeeklyTheme());
    const std::string pool = weekly->WeeklyTheme()->BiomePoolId();
    std::set<std::string> drawn;
    for (int race = 0; race < 12; ++race) {
        const std::string raceId = "event_race_" + std::to_string(race);
        // The biome field holds the id of a pool here, not of a theme. It has to be resolved to a
        // theme before it is used, because no theme can be loaded under the pool's id.
        EventLevel level(pool, raceId);
        const std::string id = RaceManager::BiomeIdOf(level);
        EXPECT_NE(id, pool) << "a pool is not a theme";
        EXPECT_EQ(id, themes->GetRaceThemeReference(pool, raceId).id) << raceId;
        EXPECT_EQ(RaceManager::BiomeIdOf(level), id) << "a race keeps its theme";
        drawn.insert(id);
    }
    // Twelve race ids must give at least two themes, so this relies on the week's pool offering
    // more than one.
    EXPECT_GT(drawn.size(), 1u) << "each race draws its own";
}

TEST_F(RaceThemeChoiceTest, AThemeThatCannotBeLoadedIsLoggedAndTheDefaultDressesTheRace) {
    // A malformed theme file answers no asset, as a theme missing from the build does.
    engine::Resources::SetLoadOverride([](std::string_view path, const engine::TypeInfo& type) {
        return path == "RaceThemes/Lagoon" ? nullptr : engine::Resources::LoadBuiltIn(path, type);
    });
    std::vector<std::string> errors, tracks;
    // Errors are gathered from any emitter, but the track lines just from the generator. The sink
    // writes into the two local vectors by reference and must be removed before they go out of
    // scope.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
        if (entry.emitter == "RuntimeRaceGenerator") tracks.emplace_back(entry.text);
    });
    engine::Addressables::Instantiate("race/generation/terrain_wrapper");
    engine::SceneObject& container = engine::SceneObject::Create("Race");
    const auto race = std::make_shared<RuntimeRace>("race_lagoon", "RSSR", "", nullptr);
    race->SetupRaceParameters(&container.GetTransform(), "Lagoon", 6, "");
    // The race is built by a routine, so a frame has to run before its result is read. The routine
    // is held in a local variable until the test ends.
    engine::Routine build = race->InstantiateRace();
    RunFrames(1);
    // The sink and the load override are taken away before the first assertion. An assertion that
    // fails leaves the test at once, and both would then stay in place for the tests that follow.
    engine::Log::RemoveSink(sink);
    engine::Resources::SetLoadOverride(nullptr);

    // Exactly one error is expected: the missing theme is reported once, and the default theme
    // then loads without a complaint.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Error while instantiating race theme with id Lagoon");
    ASSERT_NE(race->Result(), nullptr) << "the race still gets its track";
    ASSERT_EQ(tracks.size(), 1u);
    // Searching backwards from position 0 can match just at the start, so this tests the prefix.
    // What follows the colon may vary.
    EXPECT_EQ(tracks[0].rfind("[GenerateRace] RSSR in Meadow:", 0), 0u) << tracks[0];
}

}  // namespace
}  // namespace game::testing
