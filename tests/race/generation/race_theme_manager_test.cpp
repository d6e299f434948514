// The choice of a race's theme: by theme, biome or fallback, weighted and seeded by the race.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "engine/assets/resources.h"
#include "engine/object/object.h"
#include "race/generation/theme/race_theme_manager.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Checks how a name and a race id become a theme: the name may be a biome, whose themes are drawn
// by weight, or the id of a theme itself, and an unknown name falls back to Meadow in the shipped
// manager. One test reads that shipped manager, the others fill an empty one by hand. That one is
// made with engine::New for each test, belongs to no scene object, and is destroyed by the fixture
// before the base fixture is torn down.
class RaceThemeManagerTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        engine::Object::DestroyImmediate(&manager);
        EngineTest::TearDown();
    }
    // The path is formed from the id, and no such asset needs to exist, because the tests that use
    // it read nothing but the chosen id.
    static WeightedRaceTheme Theme(std::string id, int weight, std::string requirement = "") {
        return {{"RaceThemes/" + id, id, {}}, weight, std::move(requirement)};
    }
    RaceThemeManager& manager = engine::New<RaceThemeManager>();
};

TEST_F(RaceThemeManagerTest, TheShippedManagerGivesEachBiomeItsTheme) {
    auto* shipped = engine::Resources::Load<RaceThemeManager>("Game/RaceThemeManager");
    ASSERT_NE(shipped, nullptr);
    for (const std::string biome : {"Meadow", "Lagoon", "Cliffs", "Sky"}) {
        const RaceThemeReference theme = shipped->GetRaceThemeReference(biome, "Race1");
        EXPECT_EQ(theme.id, biome);
        EXPECT_NE(engine::Resources::Load<engine::Object>(theme.raceTheme), nullptr) << biome;
        EXPECT_NE(shipped->GetBiomePreviewMaterial(theme.id), nullptr);
    }
    EXPECT_EQ(shipped->GetRaceThemeReference("NoSuchBiome", "Race1").id, "Meadow");
    // A preview for an unknown theme is the default material and not that of the fallback biome.
    EXPECT_EQ(shipped->GetBiomePreviewMaterial("NoSuchTheme"),
              shipped->defaultRacePreviewMaterial.Get());
}

TEST_F(RaceThemeManagerTest, ARaceKeepsItsThemeAndAThemeIdNamesItself) {
    manager.biomeRaceThemes = {{"Meadow", {Theme("Sunny", 1), Theme("Rainy", 3)}},
                               {"Lagoon", {Theme("Reef", 1)}}};
    const std::string first = manager.GetRaceThemeReference("Meadow", "Race7").id;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(manager.GetRaceThemeReference("Meadow", "Race7").id, first);
    // The id of a theme is matched without regard to case and wins whatever the race is. An empty
    // name must not match a theme this way.
    EXPECT_EQ(manager.GetRaceThemeReference("reef", "Race7").id, "Reef");
    EXPECT_NE(manager.GetRaceThemeReference("", "Race7").id, "Reef");
    int sunny = 0;
    for (int race = 0; race < 400; ++race)
        sunny +=
            manager.GetRaceThemeReference("Meadow", "Race" + std::to_string(race)).id == "Sunny";
    // Sunny has weight 1 of 4, so about 100 of the 400 races should draw it. The bounds leave 40
    // to either side.
    EXPECT_GT(sunny, 60);
    EXPECT_LT(sunny, 140);
}

TEST_F(RaceThemeManagerTest, ABiomeWithoutAnEligibleThemeFails) {
    manager.biomeRaceThemes = {{"Meadow", {Theme("Locked", 1, "NO_SUCH_REQUIREMENT")}}};
    // The biome's sole theme has a requirement that is not met, so nothing is left to draw. The
    // call throws and doesn't hand out the locked theme, and a manager without any biome throws
    // too.
    EXPECT_THROW(manager.GetRaceThemeReference("Meadow", "Race1"), std::runtime_error);
    RaceThemeManager& empty = engine::New<RaceThemeManager>();
    EXPECT_THROW(empty.GetRaceThemeReference("Meadow", "Race1"), std::runtime_error);
    engine::Object::DestroyImmediate(&empty);
}

}  // namespace
}  // namespace game
