/*
 * Takes the graph manager loaded as a resource, registers it with a game manager in a running
 * scene and checks that starting the game manager also starts the graphs.
 */
#include <gtest/gtest.h>

#include "core/managers/test_game_manager.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene_object.h"
#include "race/simulation/graph/state_machine_manager.h"
#include "support/engine_test.h"

namespace game::deterministic {
namespace {

class StateMachineManagerTest : public engine::testing::EngineTest {};

TEST_F(StateMachineManagerTest, TheGameManagerStartsTheGraphsOfTheDataAsset) {
    auto* graphs =
        engine::Resources::Load<DeterministicStateMachineManager>("Race/DeterministicStateMachineManager");
    ASSERT_NE(graphs, nullptr);
    graphs->DoDestroy();  // as a main scene that went before leaves it
    engine::SceneObject& main = engine::SceneObject::Create("GameManager");
    auto& gameManager = main.AddComponent<TestGameManager>();
    gameManager.AddCustomManager(*graphs);
    gameManager.OnStart();
    // The start may take several frames, so up to 60 are run and the loop ends as soon as it is
    // done; the check after it reports a start that never came.
    for (int i = 0; i < 60 && !graphs->IsStarted(); ++i) RunFrames(1);
    EXPECT_TRUE(graphs->IsStarted());
    // The game manager must hand out the loaded asset itself, not a copy.
    EXPECT_EQ(gameManager.GetManager<DeterministicStateMachineManager>(), graphs);
    ASSERT_NE(graphs->TerrainGraph(), nullptr);
    ASSERT_NE(graphs->PermaBoostGraph(), nullptr);
    DeterministicStateMachineGraph* graph = nullptr;
    EXPECT_TRUE(graphs->TryGetGadgetGraph(GadgetStateMachineType::Boost, graph));
    engine::Object::DestroyImmediate(&main);
}

}  // namespace
}  // namespace game::deterministic
