// The training patches that version events run, over the real training manager, the typed
// inventory and the opponents' ladder.

#include <memory>

#include "content/migrations/training_patches.h"
#include "content/versioning_tool.h"
#include "core/managers/test_game_manager.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/training_fixture.h"
#include "race/opponents/ai_list_element.h"
#include "race/opponents/ai_manager.h"

namespace game {
namespace {

// The two flags work in opposite ways. This one is set to 1 once the patch has decided and stops
// later runs; the 1.14 flag is 1 while its patch is still wanted and goes to 0 when it has run.
constexpr const char* kFlag = "gameplay_flags.training_update";
constexpr const char* kFlag1_14 = TrainingPatch1_14To1_13::TRAINING_FLAG_ID_1_14;
// The order gives the arrays of four levels their meaning: index 0 is Run, 1 Swim, 2 Climb and 3
// Fly.
constexpr TrainingType kTerrains[] = {TrainingType::Run, TrainingType::Swim, TrainingType::Climb,
                                      TrainingType::Fly};

// Trophies and power are what these tests vary; the other values are the same in every step.
AiListElement Step(int32_t trophies, float power) {
    return AiListElement(trophies, 1, 1, 10, 4, 1, 0, power, 0, 0, 0, 1, 1);
}

class TrainingPatchesTest : public training::testing::TrainingTest {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        // The ladder is static, so TearDown has to drop it. Its step at 250 trophies, with a power
        // of 310.4, is the one the worked numbers below rest on.
        AiManager::AiDataGenerator = std::make_shared<AiListTable>(
            std::vector<AiListElement>{Step(0, 40), Step(250, 310.4f), Step(600, 500)});
        AiManager::ResetLastTrophies();
        auto& holder = engine::SceneObject::Create("Game");
        auto& game = holder.AddComponent<TestGameManager>();
        game.RegisterManager(*training);
        trophies = &CurrencyAsset("Trophies");
        patch = &holder.AddComponent<TrainingPatch>();
        patch->_trophies = trophies;
        patch->_trainingManager = training;
        patch->_inventoryManager = manager;
        patch->_oldPowerValueText =
            &engine::SceneObject::Create("Old").AddComponent<engine::ui::Text>();
        patch->_newPowerValueText =
            &engine::SceneObject::Create("New").AddComponent<engine::ui::Text>();
        patch1_14 = &holder.AddComponent<TrainingPatch1_14To1_13>();
        patch1_14->_trophies = trophies;
        patch1_14->_inventoryManager = manager;
        // This has to come last, because it stores the table in patch1_14, which must exist by
        // then.
        UseBalancing("TROPHIES: [0, 250, 600]\nPOWER_LEVEL: [8, 200, 400]\n");
    }
    void TearDown() override {
        AiManager::AiDataGenerator.reset();
        AiManager::ResetLastTrophies();
        TrainingTest::TearDown();
    }

    void UseBalancing(const std::string& yaml) {
        balancing = dynamic_cast<AI1_14BalancingImport*>(engine::Resources::ReadDataAsset(
            engine::AssetDatabase::ReadYamlText("type: Game.Patch.AI1_14BalancingImport\n" + yaml,
                                                "test balancing"),
            "test balancing", "AI1_14Balancing"));
        // A failed assertion leaves this helper but not the test, and the patch then keeps the
        // table it had.
        ASSERT_NE(balancing, nullptr);
        patch1_14->_aiBalancing = balancing;
    }
    void SetTrophies(int32_t value) {
        manager->SetQuantity(trophies->UserInventoryKey(), value);
        // The recorded high is set along with the amount, so the two agree even when a test lowers
        // the trophies.
        trophies->SetMaxCurrencyReached(value);
    }
    void SetLevels(std::array<int32_t, 4> levels) {
        for (size_t i = 0; i < 4; ++i)
            manager->SetQuantity(TrainingInventoryResource::GetResourceId(kTerrains[i]), levels[i]);
        // Levels() reads the training manager and not the inventory, so the manager has to take
        // over the new quantities first.
        training->UpdateTrainingsFromInventory();
    }
    std::array<int32_t, 4> Levels() {
        std::array<int32_t, 4> levels{};
        for (size_t i = 0; i < 4; ++i) levels[i] = training->GetPowerLevelByType(kTerrains[i]);
        return levels;
    }

    Currency* trophies = nullptr;
    TrainingPatch* patch = nullptr;
    TrainingPatch1_14To1_13* patch1_14 = nullptr;
    AI1_14BalancingImport* balancing = nullptr;
};

TEST_F(TrainingPatchesTest, APlayerBehindTheOpponentsIsLiftedOnceAndOthersOnlyFlagged) {
    SetLevels({75, 75, 75, 75});
    SetTrophies(200);
    patch->PatchPlayerTrainings();
    EXPECT_EQ(Levels(), (std::array<int32_t, 4>{75, 75, 75, 75})) << "200 trophies is not enough";
    EXPECT_EQ(manager->GetQuantity(kFlag), 1);
    // Decided once: the flag stays, and a later run changes nothing.
    SetTrophies(250);
    // At 250 trophies these same levels would rise to 78, as the next test shows. They stay at 75
    // because the flag was set by the run at 200.
    patch->PatchPlayerTrainings();
    EXPECT_EQ(Levels(), (std::array<int32_t, 4>{75, 75, 75, 75}));
    EXPECT_EQ(manager->GetQuantity(kFlag), 1);
}

TEST_F(TrainingPatchesTest, AQuarterOfTheMissingPowerGoesToEachTerrainRoundedUp) {
    SetLevels({75, 75, 75, 75});
    SetTrophies(250);
    patch->PatchPlayerTrainings();
    // The four levels add up to 300 against the opponents' 310.4. A quarter of the missing 10.4 is
    // 2.6, rounded up to 3, so 75 becomes 78.
    EXPECT_EQ(Levels(), (std::array<int32_t, 4>{78, 78, 78, 78}));
    EXPECT_EQ(patch->_oldPowerValueText->GetText(), "300");
    // The new text shows the power really reached, 4 * 78 = 312, and not the opponents' 310.4.
    EXPECT_EQ(patch->_newPowerValueText->GetText(), "312");
    EXPECT_EQ(manager->GetQuantity(kFlag), 1);
    patch->PatchPlayerTrainings();
    EXPECT_EQ(Levels(), (std::array<int32_t, 4>{78, 78, 78, 78})) << "once per player";
}

TEST_F(TrainingPatchesTest, The1_14PatchScalesTheLevelsFromTheStepBeforeAndClearsItsFlag) {
    struct Case {
        const char* name;
        int32_t trophies;
        std::array<int32_t, 4> levels;
        std::array<int32_t, 4> expected;
    };
    // At 250 trophies (a step value) the step before, 0, advises 8: the power of 8 is kept and
    // scaled by the opponents' 310.4 at 250. Below 210 only the flag goes. A power of 0 changes
    // no level.
    const Case cases[] = {
        {"step value", 250, {2, 2, 2, 2}, {78, 78, 78, 78}},
        {"too few trophies", 209, {2, 2, 2, 2}, {2, 2, 2, 2}},
        {"no power", 250, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // In the first case each level becomes 2 * 310.4 / 8 = 77.6, rounded to 78.
    for (const Case& test : cases) {
        SetLevels(test.levels);
        SetTrophies(test.trophies);
        // The trophies change from case to case, so what AiManager remembers of the last ones is
        // dropped before the patch asks for the opponents' power.
        AiManager::ResetLastTrophies();
        // Each run clears the flag, so it is set again for every case.
        manager->SetQuantity(kFlag1_14, 1);
        patch1_14->PatchPlayerTrainings();
        EXPECT_EQ(Levels(), test.expected) << test.name;
        // The flag goes in all three cases, also where no level changed, so the patch is not tried
        // again later.
        EXPECT_EQ(manager->GetQuantity(kFlag1_14), 0) << test.name;
    }
    // Without the flag nothing happens.
    SetLevels({2, 2, 2, 2});
    // The last case left the flag at 0. The trophies are still 250, so with the flag these levels
    // would have become 78.
    patch1_14->PatchPlayerTrainings();
    EXPECT_EQ(Levels(), (std::array<int32_t, 4>{2, 2, 2, 2}));
}

TEST_F(TrainingPatchesTest, TrophiesBelowTheFirstStepUseTheFirstStep) {
    // No step lies below 250 here, so the first one, 300 with a power of 8, is used. The sum is
    // then the same as before: 2 * 310.4 / 8 = 77.6, which gives 78.
    UseBalancing("TROPHIES: [300, 600]\nPOWER_LEVEL: [8, 400]\n");
    SetLevels({2, 2, 2, 2});
    SetTrophies(250);
    manager->SetQuantity(kFlag1_14, 1);
    patch1_14->PatchPlayerTrainings();
    EXPECT_EQ(Levels(), (std::array<int32_t, 4>{78, 78, 78, 78}));
    EXPECT_EQ(manager->GetQuantity(kFlag1_14), 0);
}

}  // namespace
}  // namespace game
