/*
 * Runs the curve-driven widgets over a stretch of frames: scale bumps, position and rotation
 * curves, a colour fade and a mover that glides to a target. The tests set curves with known end
 * values, start a behaviour, let frames or seconds pass and compare the transform or colour with
 * values that can be worked out by hand. Where timing matters, the checks use limits instead of
 * exact values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "ui/widgets/curve_behaviours.h"
#include "ui/widgets/fade_color_behaviour.h"
#include "ui/widgets/target_mover_behaviour.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using engine::animation::AnimationCurve;

class Ends : public engine::Object {
public:
    void OnEnd(BumpBehaviour*) { ++count; }
    int count = 0;
};

class TransformBehavioursTest : public engine::testing::EngineTest {
protected:
    /// A bump from 1 up to `peak` and back over `seconds`, not started on enable.
    BumpBehaviour& Bump(bool loop, float seconds = 0.5f, float peak = 2) {
        auto& object = SceneObject::Create("Bump");
        auto& bump = object.AddComponent<BumpBehaviour>();
        // Keys are pairs of time and value: with the defaults the scale goes from 1 at 0 s to 2 at
        // 0.25 s and back to 1 at 0.5 s.
        const AnimationCurve curve({{0, 1}, {seconds / 2, peak}, {seconds, 1}});
        bump.xScaleCurve = bump.yScaleCurve = bump.zScaleCurve = curve;
        bump.loop = loop;
        bump.startOnEnable = false;
        return bump;
    }
};

TEST_F(TransformBehavioursTest, ASinglePassEndsOnceAtItsEndScaleAndALoopNeverEnds) {
    for (const bool loop : {false, true}) {
        BumpBehaviour& bump = Bump(loop);
        auto& ends = engine::New<Ends>();
        bump.OnEndBump.Add(&ends, &Ends::OnEnd);
        bump.StartBump();
        EXPECT_FLOAT_EQ(bump.GetTransform().LocalScale().x, 1) << loop;
        RunFrames(15);
        EXPECT_GT(bump.GetTransform().LocalScale().x, 1.5f) << loop;
        RunSeconds(2);
        EXPECT_EQ(ends.count, loop ? 0 : 1) << loop;
        if (!loop) EXPECT_FLOAT_EQ(bump.GetTransform().LocalScale().x, 1);
        // timeModulo stays within the 0.5 s of the curve even for the loop, which has run for far
        // longer.
        EXPECT_LT(bump.timeModulo, 0.5f);
    }
}

TEST_F(TransformBehavioursTest, StoppingAndDisablingEndEveryRunningPass) {
    BumpBehaviour& bump = Bump(true);
    bump.StartBump();
    bump.StartBump();  // a second pass beside the first
    RunFrames(3);
    // One stop has to end both passes; if either were left, timeModulo would move on in the next
    // ten frames.
    bump.StopBehavior();
    const float stopped = bump.timeModulo;
    RunFrames(10);
    EXPECT_FLOAT_EQ(bump.timeModulo, stopped);

    bump.StartBump();
    RunFrames(3);
    bump.SetEnabled(false);
    const float disabled = bump.timeModulo;
    RunFrames(10);
    EXPECT_FLOAT_EQ(bump.timeModulo, disabled);
}

TEST_F(TransformBehavioursTest, AnInactiveBumpDoesNotStartAndAnEmptyCurveRefusesToPlay) {
    BumpBehaviour& bump = Bump(false);
    bump.GetSceneObject().SetActive(false);
    // A start on an inactive object is dropped and not kept for later: after waking, five frames
    // leave both time and scale where they were.
    bump.StartBump();
    bump.GetSceneObject().SetActive(true);
    RunFrames(5);
    EXPECT_FLOAT_EQ(bump.timeModulo, 0);
    EXPECT_FLOAT_EQ(bump.GetTransform().LocalScale().x, 1);

    bump.xScaleCurve = AnimationCurve();
    // The scale of 3 is a mark that neither throwing call may overwrite, so the empty x curve has
    // to be refused before anything is written.
    bump.GetTransform().SetLocalScale({3, 3, 3});
    EXPECT_THROW(bump.StartBump(), std::exception);
    EXPECT_THROW(bump.FinishInstant(), std::exception);
    EXPECT_FLOAT_EQ(bump.GetTransform().LocalScale().x, 3);
}

TEST_F(TransformBehavioursTest, FinishInstantUsesTheXEndWhileFinalScaleUsesEachCurvesOwnEnd) {
    BumpBehaviour& bump = Bump(false);
    // The x curve ends at 1 s and the y curve at 2 s. FinishInstant reads y at x's end, 1 + (3 -
    // 1) * 1/2 = 2, while GetFinalScale takes y's own end value 3. The empty z curve is accepted
    // here and gives a final 0.
    bump.xScaleCurve = AnimationCurve::Linear(0, 1, 1, 2);
    bump.yScaleCurve = AnimationCurve::Linear(0, 1, 2, 3);
    bump.zScaleCurve = AnimationCurve();
    auto& ends = engine::New<Ends>();
    bump.OnEndBump.Add(&ends, &Ends::OnEnd);

    bump.FinishInstant();
    const glm::vec3 instant = bump.GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(instant.x, 2);
    EXPECT_FLOAT_EQ(instant.y, 2);  // y at x's end time
    EXPECT_EQ(ends.count, 1);

    const glm::vec3 final = bump.GetFinalScale();
    EXPECT_FLOAT_EQ(final.x, 2);
    EXPECT_FLOAT_EQ(final.y, 3);
    EXPECT_FLOAT_EQ(final.z, 0);
    EXPECT_FLOAT_EQ(bump.GetInitialScale().y, 1);

    bump.Reset();
    EXPECT_FLOAT_EQ(bump.GetTransform().LocalScale().x, 1);
}

TEST_F(TransformBehavioursTest, TheFirstValueAfterTheDelayIsTheCurvesStart) {
    BumpBehaviour& bump = Bump(false, 1, 5);
    bump.xScaleCurve = AnimationCurve::Linear(0, 1, 1, 5);
    bump.SetDelay(0.5f);
    bump.StartBump();
    // After 0.4 s the delay of 0.5 s still holds. At 0.7 s the curve has run for 0.2 s, so x is
    // about 1 + 4 * 0.2 = 1.8, inside the limits checked.
    RunSeconds(0.4);
    EXPECT_FLOAT_EQ(bump.GetTransform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(bump.timeModulo, 0);
    RunSeconds(0.3);
    EXPECT_GT(bump.GetTransform().LocalScale().x, 1);
    EXPECT_LT(bump.GetTransform().LocalScale().x, 2);
}

TEST_F(TransformBehavioursTest, PositionsGoToTheRectangleOrTheLocalOrWorldPlace) {
    auto& parent = SceneObject::Create("Parent");
    // The parent stands at x = 100 so that local and world places differ: world x 1 is local x 1 -
    // 100 = -99.
    parent.GetTransform().SetPosition({100, 0, 0});
    auto& object = SceneObject::Create("Mover", engine::TypeOf<engine::ui::RectTransform>(),
                                       &parent.GetTransform());
    auto& mover = object.AddComponent<PositionCurveBehaviour>();
    mover._rectTransform = static_cast<engine::ui::RectTransform*>(&object.GetTransform());

    mover.SetPosition(4, 5, 6);
    EXPECT_EQ(mover._rectTransform->AnchoredPosition(), glm::vec2(4, 5));

    mover.isRectTransform = false;
    mover.useLocalValues = true;
    mover.SetPosition(1, 2, 3);
    EXPECT_EQ(object.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));

    mover.useLocalValues = false;
    mover.SetPosition(1, 2, 3);
    EXPECT_NEAR(object.GetTransform().Position().x, 1, 1e-4);
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, -99, 1e-4);
}

TEST_F(TransformBehavioursTest, RotationLoopsFromItsCurvesAndResetsToTheStart) {
    auto& object = SceneObject::Create("Spinner");
    auto& spinner = object.AddComponent<RotationCurveBehaviour>();
    spinner.useLocalRotation = true;
    // 90 degrees in one second gives 45 after 0.5 s. After 1.25 s the time has wrapped to 0.25 s,
    // so the angle is near 22.5 and below 45 again.
    spinner.zRotationCurve = AnimationCurve::Linear(0, 0, 1, 90);
    spinner.xRotationCurve = AnimationCurve::Linear(0, 0, 1, 0);
    spinner.TriggerBehavior();
    RunSeconds(0.5);
    EXPECT_NEAR(object.GetTransform().LocalEulerAngles().z, 45, 3);
    RunSeconds(0.75);  // looped past the end
    EXPECT_LT(object.GetTransform().LocalEulerAngles().z, 45);
    spinner.StopBehavior();
    spinner.ResetBehavior();
    EXPECT_NEAR(object.GetTransform().LocalEulerAngles().z, 0, 1e-3);
    EXPECT_TRUE(spinner.IsLoopingCurveBehavior());
}

TEST_F(TransformBehavioursTest, AColourFadeStopsShortOfItsEndColour) {
    auto& object =
        SceneObject::Create("Fade", engine::TypeOf<engine::ui::RectTransform>(), nullptr);
    auto& image = object.AddComponent<engine::ui::Image>();
    auto& fade = object.AddComponent<FadeColorBehaviour>();
    fade.startColor = {0, 0, 0, 1};
    fade.endColor = {1, 1, 1, 1};
    fade.target = &image;
    std::vector<float> written;
    fade.StartFade();
    for (int i = 0; i < 20; ++i) {
        RunFrames(1);
        // A value is noted when it differs from the last one, so frames after the end add nothing
        // and the size counts the distinct steps of the fade.
        if (written.empty() || written.back() != image.GetColor().r)
            written.push_back(image.GetColor().r);
    }
    EXPECT_GE(written.size(), 11u);
    EXPECT_LE(written.size(), 13u);
    EXPECT_LT(image.GetColor().r, 1);
    EXPECT_GT(image.GetColor().r, 0.85f);

    // Without a target it runs to its end harmlessly.
    fade.target = nullptr;
    fade.TriggerBehavior();
    RunFrames(20);
}

TEST_F(TransformBehavioursTest, TheMoverPlacesItselfOnScreenAndGlidesToWholeNumbers) {
    engine::ui::Screen::SetSize({540, 960});
    auto& target = SceneObject::Create("Target");
    target.GetTransform().SetPosition({300.4f, 700.6f, 2});
    auto& object = SceneObject::Create("Mover");
    auto& mover = object.AddComponent<TargetMoverBehaviour>();
    mover.targetTransfrom = &target.GetTransform();
    // The start is a share of the screen: 0.5 * 540 = 270 and 0.25 * 960 = 240.
    mover.startPosition = {0.5f, 0.25f};
    mover.moveDelay = 0.2f;
    mover.moveDuration = 0.5f;
    mover.movingCurveProgression = AnimationCurve::Linear(0, 0, 1, 1);

    // With x ignored, 0 comes back in place of the target's 300.4 and its z of 2, and y is still
    // unrounded.
    mover.ignoreMovingX = true;
    EXPECT_EQ(mover.GetTargetPosition(), glm::vec3(0, 700.6f, 0));
    mover.ignoreMovingX = false;

    mover.StartAnim();
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(270, 240, 0));
    RunSeconds(0.15);
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(270, 240, 0));
    // 0.45 s minus the delay of 0.2 s is half of the 0.5 s glide, so y is near 240 + 460.6 / 2 =
    // 470, already rounded on the way.
    RunSeconds(0.3);
    const glm::vec3 midway = object.GetTransform().Position();
    EXPECT_GT(midway.y, 240);
    EXPECT_EQ(midway.y, std::round(midway.y));
    RunSeconds(1);
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(300, 701, 2));
}

}  // namespace
}  // namespace game::ui
