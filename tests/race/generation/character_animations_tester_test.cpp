// The champ test scene's own rules: where the chunk under the champ starts, the level slider's
// steps, and when edited pose settings count as changed.
#include <gtest/gtest.h>

#include <string>

#include "engine/object/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/tools/character_animations_tester.h"
#include "support/engine_test.h"

namespace game {
namespace {

using CharacterAnimationsTesterTest = engine::testing::EngineTest;

// The search starts at the track's end and goes back one letter at a time. A capital letter is a
// chunk of 20 and a small one of 10, so in "RRR" ending at 100 the chunks start at 80, 60 and 40,
// and a champ at 75 is in the middle one, index 1. A fly runs at 45 degrees: 20 / sqrt(2) =
// 14.142136 back and as much up.
TEST_F(CharacterAnimationsTesterTest, TheWalkBackFindsTheChunkTheChampStandsIn) {
    const glm::vec3 end{0, 0, 100};
    const struct {
        std::u16string sequence;
        glm::vec3 champ;
        // Counted from 0 at the first letter of the sequence, although the search runs from the
        // last.
        int32_t index;
        glm::vec3 start;
    } cases[] = {
        {u"RRR", {0, 0, 75}, 1, {0, 0, 60}},
        {u"RRR", {0, 0, 95}, 2, {0, 0, 80}},
        {u"Rrs", {0, 0, 85}, 1, {0, 0, 80}},
        // A climb goes down, a fly goes back and up; the lower point on the same depth counts.
        {u"RC", {0, 0, 100}, 1, {0, -20, 100}},
        {u"Rc", {0, 0, 100}, 1, {0, -10, 100}},
        {u"RF", {0, 0, 90}, 1, {0, 14.142136f, 85.857864f}},
        {u"Rf", {0, 0, 95}, 1, {0, 7.071068f, 92.928932f}},
        // Letters that are no terrain leave the point where it is.
        {u"RXB", {0, 0, 90}, 0, {0, 0, 80}},
    };
    for (const auto& [sequence, champ, index, start] : cases) {
        glm::vec3 found{0};
        EXPECT_EQ(CharacterAnimationsTester::FindChunkStart(sequence, end, champ, found), index)
            << std::string(sequence.begin(), sequence.end());
        // Only height and depth are compared, as no case moves sideways.
        EXPECT_NEAR(found.y, start.y, 1e-4f);
        EXPECT_NEAR(found.z, start.z, 1e-4f);
    }
    glm::vec3 found{0};
    // The single chunk runs from 80 to 100, so 50 lies before its start.
    EXPECT_EQ(CharacterAnimationsTester::FindChunkStart(u"R", end, {0, 0, 50}, found), -1)
        << "a champ behind the whole sequence is in no chunk of it";
}

TEST_F(CharacterAnimationsTesterTest, TheLevelSliderStepsByWholeLevelsAndTellsOnRelease) {
    engine::SceneObject& screen = engine::SceneObject::Create("Screen");
    auto& ui = screen.AddComponent<CharacterAnimationsTesterUI>();
    engine::SceneObject& label = engine::SceneObject::Create(
        "Level", engine::TypeOf<engine::ui::RectTransform>(), &screen.GetTransform());
    ui.gadgetLevelText = &label.AddComponent<engine::ui::Text>();
    // No slider level is negative here, so -1 means that the listener has not been called.
    int32_t released = -1;
    ui.onGadgetLvlSliderUpdated.Add(&ui, "released",
                                    [&released](int32_t level) { released = level; });

    ui.UpdateGadgetLevelSliderUI(6);
    EXPECT_EQ(ui.CurrentGadgetLvlSliderValue(), 6);
    EXPECT_EQ(ui.gadgetLevelText->GetText(), "6");
    ui.UpdateGadgetLevelSliderUI(6.4f);
    EXPECT_EQ(ui.CurrentGadgetLvlSliderValue(), 6) << "less than half a level changes nothing";
    ui.UpdateGadgetLevelSliderUI(7.5f);
    EXPECT_EQ(ui.CurrentGadgetLvlSliderValue(), 8) << "halves round to even";
    EXPECT_EQ(ui.gadgetLevelText->GetText(), "8");
    // Together with 7.5 this pins the rounding: 7.5 goes up to 8 and 8.5 down to 8, where rounding
    // halves up would give 9.
    ui.UpdateGadgetLevelSliderUI(8.5f);
    EXPECT_EQ(ui.CurrentGadgetLvlSliderValue(), 8);
    // Four updates have moved the slider by now, and none of them reached the listener. Only
    // letting go does, with the rounded level.
    EXPECT_EQ(released, -1);
    ui.OnGadgetLevelSliderPointUp();
    EXPECT_EQ(released, 8);
}

TEST_F(CharacterAnimationsTesterTest, EditedPoseSettingsDifferOnlyWhenAValueReallyChanged) {
    // Each call makes a new object with its own models, so the comparisons below rest on the
    // values held and not on the pointers.
    const auto activator = [](bool multiplier, float speed) {
        engine::SceneObject& object = engine::SceneObject::Create("State");
        auto& models = object.AddComponent<GraphicStateGadgetBehaviour>();
        models._applyAnimationMultiplier = multiplier;
        models._animationDefaultMoveSpeed = speed;
        auto& state = object.AddComponent<GraphicGadgetStateActivator>();
        state._graphicStateGadgetBehaviour = &models;
        return &state;
    };
    auto* original = activator(true, 8);
    EXPECT_FALSE(CharacterAnimationsTester::SettingsDiffer(activator(true, 8), original));
    // Near 8 floats lie about 0.00000095 apart, so this is the next float above 8. It is a
    // different value, and the comparison has to allow a tolerance to pass.
    EXPECT_FALSE(CharacterAnimationsTester::SettingsDiffer(activator(true, 8.000001f), original));
    EXPECT_TRUE(CharacterAnimationsTester::SettingsDiffer(activator(false, 8), original));
    EXPECT_TRUE(CharacterAnimationsTester::SettingsDiffer(activator(true, 8.5f), original));
    auto& bare = engine::SceneObject::Create("Bare").AddComponent<GraphicGadgetStateActivator>();
    EXPECT_FALSE(CharacterAnimationsTester::SettingsDiffer(&bare, original))
        << "an activator without models has nothing to save";
    // No edited activator at all is treated like one without models.
    EXPECT_FALSE(CharacterAnimationsTester::SettingsDiffer(nullptr, original));
}

}  // namespace
}  // namespace game
