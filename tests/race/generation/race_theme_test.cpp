// Race themes: weighted module picks, repeats and sides, the tooling's default modules, captions
// and merges.
#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "engine/time/random.h"
#include "race/generation/terrain/terrain_wrapper.h"
#include "race/generation/theme/race_theme_tooling.h"
#include "race/generation/track/race_theme.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Builds small themes by hand and checks what Init makes of their modules and how picks are drawn
// from them. A test adds modules, calls Init to sort them by status with their total weights, and
// then picks with the fixture's random source. That source has a fixed seed, so a run draws the
// same picks each time. The later tests cover the tooling around a theme: captions, the import of
// default modules and merging.
class RaceThemeTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        engine::Object::DestroyImmediate(&theme);
        EngineTest::TearDown();
    }
    // The returned reference points into the theme's list, and a further Add may move the
    // elements. A test must therefore finish with one module before it adds the next.
    RaceModule& Add(ModuleStatus status, int weight, std::vector<PieceTemplate> center = {"c"}) {
        RaceModule module;
        module.status = status;
        module.weight = weight;
        module.center = std::move(center);
        theme.additionalModules.push_back(module);
        return theme.additionalModules.back();
    }
    RaceTheme& theme = engine::New<RaceTheme>();
    engine::SubtractiveRandom random{42};
};

TEST_F(RaceThemeTest, AModuleThatPreventsDuplicatesIsSkippedEveryOtherPick) {
    Add(ModuleStatus::Run, 2).preventDuplicatePick = true;
    theme.Init();
    RaceModule* first = theme.PickRandomModuleSet(ModuleStatus::Run, random);
    EXPECT_NE(first, nullptr);
    // The module is the sole candidate and was picked just before, so this pick gives null instead
    // of trying again. That empty pick also lifts the block, and the third call finds the module
    // again.
    EXPECT_EQ(theme.PickRandomModuleSet(ModuleStatus::Run, random), nullptr);
    EXPECT_EQ(theme.PickRandomModuleSet(ModuleStatus::Run, random), first);
    EXPECT_EQ(theme.PickRandomModuleSet(ModuleStatus{}, random), nullptr);
}

TEST_F(RaceThemeTest, WeightsShareThePicks) {
    Add(ModuleStatus::Swim, 1, {"light"});
    // Two flags put this module in the lists of both Swim and Run. In Swim it holds 3 of the total
    // weight of 4, so about 300 of the 400 picks should be heavy.
    Add(ModuleStatus::Swim | ModuleStatus::Run, 3, {"heavy"});
    // A weight of 0 adds nothing to the total, so the module stays out of the picks without being
    // removed from the theme.
    Add(ModuleStatus::Swim, 0, {"never"});
    theme.Init();
    int heavy = 0;
    for (int i = 0; i < 400; ++i) {
        const RaceModule* picked = theme.PickRandomModuleSet(ModuleStatus::Swim, random);
        ASSERT_NE(picked, nullptr);
        EXPECT_NE(picked->center.front(), "never");
        heavy += picked->center.front() == "heavy";
    }
    EXPECT_GT(heavy, 260);
    EXPECT_LT(heavy, 340);
    EXPECT_EQ(theme.ModuleDictionary()[ModuleStatus::Swim].totalWeight, 4);
    EXPECT_EQ(theme.ModuleDictionary()[ModuleStatus::Run].list.size(), 1u);
}

TEST_F(RaceThemeTest, TheMiddlePieceTakesTheCentreOfAnOddRow) {
    const std::pair<int, std::vector<PieceTemplate>> cases[] = {
        {2, {"m", "x"}}, {4, {"x", "m", "x", "x"}}, {3, {"x", "x", "x"}}, {0, {}}};
    for (const auto& [repeats, expected] : cases) {
        std::vector<PieceTemplate> row(size_t(repeats), "x");
        RaceTheme::PlaceMiddle("m", repeats, row);
        EXPECT_EQ(row, expected) << repeats;
    }
}

TEST_F(RaceThemeTest, SidesAvoidThePreviousChunksWhenThereIsAChoice) {
    RaceModule& run = Add(ModuleStatus::Run, 1);
    run.left = {"a", "b"};
    run.right = {"only"};
    theme.Init();
    ChunkData previous;
    for (int i = 0; i < 20; ++i) {
        ChunkData chunk;
        // The first round has no previous chunk and passes null. From then on the left side, with
        // two templates to choose from, has to alternate, while the right side repeats its single
        // one because avoiding it would leave nothing.
        ASSERT_TRUE(theme.TryPickRandomChunk(u'R', 0, chunk, i ? &previous : nullptr, random));
        if (i) EXPECT_NE(chunk.LeftChunk, previous.LeftChunk);
        EXPECT_EQ(chunk.RightChunk, "only");
        previous = chunk;
    }
}

TEST_F(RaceThemeTest, PicksFailWithoutTemplatesAndForLongSequences) {
    Add(ModuleStatus::Run, 1, {});
    theme.Init();
    ChunkData chunk;
    // The pick fails in three ways: a Run module without centre templates, a letter with no module
    // at all, and a sequence of three letters.
    EXPECT_FALSE(theme.TryPickRandomChunk(u'R', 0, chunk, nullptr, random));
    EXPECT_FALSE(theme.TryPickRandomChunk(u'S', 0, chunk, nullptr, random));
    EXPECT_EQ(theme.TryPickRandomFromSequence("RSC", 0, random), nullptr);
}

TEST_F(RaceThemeTest, DefaultModulesTakeTheThemesWeightAndMode) {
    RaceModule module;
    module.status = ModuleStatus::Run;
    module.weight = 7;
    module.center = {"c"};
    theme.defaultModules = {module};
    theme.defaultModuleWeight = 3;
    theme.duplicateCenterModulesWidth = false;
    theme.Init();
    // Init replaces the module's own weight of 7 with the theme's 3. With width duplication turned
    // off it also sets the mode to scaling along x.
    EXPECT_EQ(theme.AllModules().front()->weight, 3);
    EXPECT_EQ(theme.AllModules().front()->generationMode, ModuleGenerationMode::ScaleAlongX);
}

TEST_F(RaceThemeTest, CaptionsNameTheFlagsAndCountTheTemplates) {
    RaceModule module;
    module.status = ModuleStatus::Run | ModuleStatus::SmallRun;
    module.center = {"a", "b", "c"};
    module.UpdateEditorTitle();
    EXPECT_EQ(module.editorTitle, "Run, SmallRun(3)");
    EXPECT_EQ(module.titleColor.r, 1);
    EXPECT_EQ(module.titleColor.g, 1);
    RaceModule empty;
    empty.UpdateEditorTitle();
    EXPECT_EQ(empty.editorTitle, "Nothing(0)");
    empty.left = {""};
    empty.UpdateEditorTitle();
    // A template that is an empty string takes the green out of the caption's colour, while a
    // module with templates that are filled in keeps both red and green at 1.
    EXPECT_EQ(empty.titleColor.g, 0);
}

TEST_F(RaceThemeTest, ImportsTwentyFiveDefaultModulesAndTheyGenerateARace) {
    RaceThemeImportParameters import;
    EXPECT_THROW(import.List("Path_Nowhere"), std::out_of_range);
    const auto modules = import.GenerateModuleSetList();
    ASSERT_EQ(modules.size(), 25u);
    int32_t every = 0;
    for (int i = 0; i < kModuleStatusCount; ++i) {
        // The flags are gathered with a bitwise or. With 25 modules, the result has its lowest 25
        // bits set, which is 33554431, just when no flag is missing.
        every |= int32_t(modules[size_t(i)].status);
        EXPECT_TRUE(modules[size_t(i)].center.empty());
        EXPECT_TRUE(modules[size_t(i)].isDefault);
        EXPECT_EQ(modules[size_t(i)].weight, 0);
    }
    EXPECT_EQ(every, (1 << 25) - 1);  // each flag once
    import.List("Path_Run_Center") = {"race/generation/meadow/run"};
    import.List("Path_Run_End") = {"race/generation/meadow/run_to_fly"};
    // The modules are generated a second time because the first list was made before the two paths
    // were filled in and has no templates. The template under Path_Run_End must arrive in the
    // RunToFly module.
    theme.InitDefaultModule(import.GenerateModuleSetList());
    theme.Init(true);
    EXPECT_EQ(theme.ModuleDictionary()[ModuleStatus::RunToFly].list.front()->center.front(),
              "race/generation/meadow/run_to_fly");
}

TEST_F(RaceThemeTest, MergingAThemeWithItselfDoublesEveryList) {
    Add(ModuleStatus::Run, 1);
    theme.defaultModules.resize(2);
    theme.islands = {"i"};
    theme.Path_Run_Bump_In = {"b"};
    theme.fxElements.resize(1);
    // The theme is both the target and the two sources, so its lists must be read before they are
    // replaced. One module becomes two and not three, which shows that the old content is not kept
    // beside the merged one.
    theme.MergeFrom({&theme, &theme});
    EXPECT_EQ(theme.additionalModules.size(), 2u);
    EXPECT_EQ(theme.defaultModules.size(), 4u);
    EXPECT_EQ(theme.islands.size(), 2u);
    EXPECT_EQ(theme.Path_Run_Bump_In.size(), 2u);
    EXPECT_EQ(theme.fxElements.size(), 2u);
    // The two additional and four default modules together make six.
    EXPECT_EQ(theme.AllModules().size(), 6u);
}

}  // namespace
}  // namespace game
