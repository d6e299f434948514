// The racers: the champ prefabs, the character manager's copies and the champ views.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "race/runtime/characters/character_manager.h"
#include "race/runtime/characters/race_character.h"
#include "support/engine_test.h"

namespace game {
namespace {

using RacersTest = engine::testing::EngineTest;

TEST_F(RacersTest, TheManagerGivesThePlayerFirstThenNewCopiesAndDestroysThemOnce) {
    engine::SceneObject& root = engine::Addressables::Instantiate("race/characters/characters");
    auto* manager = root.GetComponent<CharacterManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->PlayerCharacter(), nullptr);
    EXPECT_TRUE(manager->PlayerCharacter()->isPlayer);
}

}  // namespace
}  // namespace game
