/*
 * Checks an override controller against a small animator controller whose YAML assets are written
 * to a temporary folder. The fixture points the asset database at that folder before the test and
 * back at the earlier root afterwards, so short names such as prop/spin resolve to its files. The
 * test reads the override list, changes it, then plays a state through an animator.
 */
#include "engine/animation/override_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace engine::animation {
namespace {

namespace fs = std::filesystem;

class OverrideControllerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _previous = AssetDatabase::Root();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        _root = fs::temp_directory_path() / ("override-" + std::to_string(::getpid()));
        fs::create_directories(_root / "prop");
        AssetDatabase::SetRoot(_root);
        std::ofstream(_root / "prop/spin.yaml") << "length: 1\n";
        std::ofstream(_root / "prop/hop.yaml") << "length: 0.5\n";
        std::ofstream(_root / "prop/flip.yaml") << "length: 2\n";
        // Spin and Again share prop/spin, so three states name only two clips and the list must
        // hold two entries.
        std::ofstream(_root / "prop/prop.yaml") << "layers:\n  - name: Base\n    default: Spin\n"
                                                   "    states: {Spin: {clip: prop/spin}, Hop: "
                                                   "{clip: prop/hop}, Again: {clip: prop/spin}}\n";
    }
    void TearDown() override {
        AssetDatabase::SetRoot(_previous);
        fs::remove_all(_root);
        EngineTest::TearDown();
    }
    fs::path _previous, _root;
};

TEST_F(OverrideControllerTest, ListsEachBaseClipOnceAndPlaysTheOverrides) {
    AnimatorOverrideController overrides(AnimatorController::Load("prop/prop"));
    using Override = AnimatorOverrideController::Override;
    EXPECT_EQ(overrides.GetOverrides(),
              (std::vector<Override>{{"prop/spin", ""}, {"prop/hop", ""}}));
    // prop/unknown is no clip of the base, so its pair must add nothing. The count stays 2: it
    // counts clips listed, not clips replaced.
    overrides.ApplyOverrides({{"prop/spin", "prop/flip"}, {"prop/unknown", "prop/hop"}});
    EXPECT_EQ(overrides.GetOverrides(),
              (std::vector<Override>{{"prop/spin", "prop/flip"}, {"prop/hop", ""}}));
    EXPECT_EQ(overrides.OverridesCount(), 2);

    SceneObject& object = SceneObject::Create("Prop");
    Animator& animator = object.AddComponent<Animator>();
    overrides.ApplyTo(animator);
    animator.Play("Spin");
    ASSERT_NE(animator.CurrentClip(), nullptr);
    // flip lasts 2 and spin 1, so the length tells which clip plays.
    EXPECT_EQ(animator.CurrentClip()->Length(), 2.0f) << "the override plays";
}

}  // namespace
}  // namespace engine::animation
