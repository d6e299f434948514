/*
 * Presses four kinds of animated button or object and samples their scale and position at chosen
 * times. The punch button comes from a prefab and runs an action at a selectable moment; the
 * others are added to plain objects with their timing set by the test. Two of them are driven by a
 * system component in the scene, which has to exist with its curves and duration set before time
 * runs. Linear curves keep the expected values simple fractions of the elapsed time.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/animation_curve.h"
#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "ui/widgets/button_press_animations.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using engine::animation::AnimationCurve;

class ButtonPressAnimationsTest : public engine::testing::EngineTest {
protected:
    // Each call makes a separate button, so scale and action do not carry over between cases.
    PunchScaleButton& Punch() {
        SceneObject& object = engine::AssetDatabase::Instantiate("ui/widgets/punch_button");
        return *object.GetComponent<PunchScaleButton>();
    }
};

TEST_F(ButtonPressAnimationsTest, APunchRunsItsActionBeforeHalfWayOrAfter) {
    struct Case {
        ActionTriggerMode mode;
        float delay;
        double seconds;  // after the click
        int runs;
    };
    // For the two later modes, rows just before and just after the moment bracket it: between 0.15
    // and 0.18 seconds for the half way point, between 0.3 and 0.4 for the end.
    const Case cases[] = {
        {ActionTriggerMode::Before, 0, 0, 1},
        {ActionTriggerMode::OnPunch, 0, 0.15, 0},
        {ActionTriggerMode::OnPunch, 0, 0.18, 1},
        {ActionTriggerMode::OnPunch, 0.5f, 0.18, 1},  // the punch's own delay is not added
        {ActionTriggerMode::After, 0, 0.3, 0},
        {ActionTriggerMode::After, 0, 0.4, 1},
    };
    for (const Case& test : cases) {
        PunchScaleButton& button = Punch();
        button.settings->punchScaleDelay = test.delay;
        // The button keeps the action and outlives this pass of the loop, so the counter is shared
        // with it rather than captured by reference.
        auto runs = std::make_shared<int>(0);
        button.Init([runs] { ++*runs; }, test.mode);
        button.punchButton->Click();
        RunSeconds(test.seconds);
        EXPECT_EQ(*runs, test.runs) << int(test.mode) << " " << test.seconds;
        // The settings sit behind a pointer, so the delay is put back in case they are used beyond
        // this button.
        button.settings->punchScaleDelay = 0;
    }
}

TEST_F(ButtonPressAnimationsTest, APunchSwellsAndSettlesBackAndAnEarlierOneIsCutShort) {
    PunchScaleButton& button = Punch();
    engine::Transform& transform = button.GetTransform();
    int runs = 0;
    button.Init([&runs] { ++runs; }, ActionTriggerMode::After);
    button.punchButton->Click();
    RunSeconds(0.025);
    EXPECT_GT(transform.LocalScale().x, 1.1f);
    // The first punch is now 0.225 seconds old, short of its end, so its After action is still
    // pending when the second click cuts it off.
    RunSeconds(0.2);
    button.punchButton->Click();  // restarts from the rest scale; the first action never runs
    // No frame has run since the click: the return to the rest scale happens inside it.
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 1);
    RunSeconds(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(transform.LocalScale().x, 1);

    // Without Init it only punches.
    PunchScaleButton& bare = Punch();
    bare.punchButton->Click();
    RunSeconds(1);
    EXPECT_FLOAT_EQ(bare.GetTransform().LocalScale().y, 1);
}

TEST_F(ButtonPressAnimationsTest, TheFixedStepPressShrinksWhileHeldAndSnapsBackOnRelease) {
    auto& object = SceneObject::Create("Pressable");
    auto& button = object.AddComponent<AnimatedButton>();
    button.time = 0.06f;
    button.scale = 0.9f;
    button.interactable = false;
    button.MouseDown();
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1);
    // A scale other than the rest scale, so that a release which wrongly snapped back to 1 would
    // be noticed.
    object.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    button.MouseUp();
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 0.5f);

    button.interactable = true;
    object.GetTransform().SetLocalScale({1, 1, 1});
    button.MouseDown();
    // Read without running a frame: MouseDown takes the first step itself, part of the way from 1
    // to 0.9.
    const float first = object.GetTransform().LocalScale().x;
    EXPECT_LT(first, 1);
    EXPECT_GT(first, 0.9f);
    RunSeconds(0.2);
    // 0.2 seconds is well past the 0.06 of the press, and the scale stays at its lowest while
    // held.
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 0.9f);
    button.MouseUp();
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1);

    // Released before the press ended: the routine stops and the scale stays at rest.
    button.MouseDown();
    button.MouseUp();
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1);
}

TEST_F(ButtonPressAnimationsTest, TheSceneAnimatorDipsThePressedButtonAndSpringsItBack) {
    auto& system = SceneObject::Create("Main").AddComponent<ClickAnimSystem>();
    // With straight curves the scale at half the duration is half way between the two ends.
    system._downAnimationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    system._upAnimationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    system._duration = 0.1f;
    system._targetDownScale = 0.8f;
    auto& object =
        SceneObject::Create("Button", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    auto& button = object.AddComponent<MyAnimatedButton>();

    // Must neither start the spring back nor touch the scale.
    button.OnPointerUp({});  // a release without a press
    RunSeconds(0.2);
    EXPECT_EQ(system.CurrentStatus(), ClickAnimSystem::Status::IDLE);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1);

    button.OnPointerDown({});
    EXPECT_EQ(system.CurrentStatus(), ClickAnimSystem::Status::DOWN);
    RunSeconds(0.2);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 0.8f, 1e-5);
    // Idle means that no animation is running; the button is still held and stays at 0.8.
    EXPECT_EQ(system.CurrentStatus(), ClickAnimSystem::Status::IDLE);
    button.OnPointerUp({});
    RunSeconds(0.05);
    // Half of the 0.1 seconds takes the scale from 0.8 to about 0.9. One frame is worth about
    // 0.03, hence the margin of 0.05.
    EXPECT_GT(object.GetTransform().LocalScale().x, 0.85f);
    EXPECT_LT(object.GetTransform().LocalScale().x, 0.95f);
    RunSeconds(0.2);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1, 1e-5);
}

TEST_F(ButtonPressAnimationsTest, EveryRegisteredObjectBouncesInPhase) {
    auto& system = SceneObject::Create("Main").AddComponent<BoingSystem>();
    system._yAnimationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    system._scaleAnimationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    system._duration = 1;
    system._downY = -20;
    system._downScale = 0.9f;
    auto& a = SceneObject::Create("A");
    a.AddComponent<BoingComponent>();
    auto& b = SceneObject::Create("B");
    // An offset in x and z, to show that the bounce writes y and keeps the object's own x.
    b.GetTransform().SetLocalPosition({50, 0, 3});
    b.AddComponent<BoingComponent>();
    RunSeconds(0.5);
    // Uses the system's own time instead of 0.5, so frame rounding does not matter. With a
    // duration of 1 it equals the share of the cycle.
    const float ratio = system.Elapsed();
    // The two curves run opposite ways: y goes from 0 down to -20 while the scale grows from 0.9
    // to 1. At 0.5 that is -10 and 0.95.
    EXPECT_NEAR(a.GetTransform().LocalPosition().y, -20 * ratio, 1e-4);
    EXPECT_FLOAT_EQ(a.GetTransform().LocalPosition().y, b.GetTransform().LocalPosition().y);
    EXPECT_FLOAT_EQ(b.GetTransform().LocalPosition().x, 50);
    EXPECT_NEAR(b.GetTransform().LocalScale().x, 0.9f + 0.1f * ratio, 1e-4);

    // A disabled object no longer bounces.
    b.SetActive(false);
    const float before = b.GetTransform().LocalPosition().y;
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(b.GetTransform().LocalPosition().y, before);

    // One frame longer than two cycles leaves the time past the cycle for that frame.
    RunFrames(1, 2.6);
    // About 0.7 + 2.6 = 3.3 seconds have gone by. A full wrap would leave 0.3, so a value above 1
    // shows that whole cycles remain in it.
    EXPECT_GT(system.Elapsed(), 1);
}

}  // namespace
}  // namespace game::ui
