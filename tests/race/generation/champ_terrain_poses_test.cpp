// A champ that changes terrain on the generated track takes the new terrain's pose whole: nothing
// of the pose before (the swim's tilt, its float above the water) carries over into the climb,
// where it would sink the champ into the cliff.
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace game {
namespace {

struct Pose {
    glm::vec3 position;
    glm::vec3 angles;
};

class ChampTerrainPosesTest : public engine::testing::EngineTest {
protected:
    /// The champ's root after moving on each terrain of `terrains` in turn (the controller's
    /// numbers: run 1, swim 2, climb 3, fly 4) for a few seconds each.
    static Pose RootAfter(std::initializer_list<int> terrains);
};

Pose ChampTerrainPosesTest::RootAfter(std::initializer_list<int> terrains) {
    engine::SceneObject& champ = engine::Addressables::Instantiate("race/characters/champ_model");
    auto& animator = *champ.GetComponent<engine::animation::Animator>();
    animator.SetBool("IsMoving", true);
    for (const int terrain : terrains) {
        animator.SetInteger("Terrain", terrain);
        RunSeconds(2);
    }
    const engine::Transform& root = champ.Find("Root")->GetTransform();
    const Pose pose{root.LocalPosition(), root.LocalEulerAngles()};
    engine::Object::DestroyImmediate(&champ);
    return pose;
}

TEST_F(ChampTerrainPosesTest, EachTerrainPoseIsTheSameWhateverTerrainCameBefore) {
    const char* names[] = {"", "run", "swim", "climb", "fly"};
    for (int to = 1; to <= 4; ++to) {
        const Pose alone = RootAfter({to});
        for (int from = 1; from <= 4; ++from) {
            if (from == to) continue;
            const Pose after = RootAfter({from, to});
            const std::string label = std::string(names[from]) + " then " + names[to];
            EXPECT_NEAR(glm::distance(after.position, alone.position), 0, 1e-3f) << label;
            EXPECT_NEAR(glm::distance(after.angles, alone.angles), 0, 1e-2f) << label;
        }
    }
}

}  // namespace
}  // namespace game
