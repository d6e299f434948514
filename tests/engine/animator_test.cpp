#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/allocation_counter.h"
#include "support/log_capture.h"
#include "support/temp_assets.h"

namespace engine::animation {
namespace {

class Footsteps : public Behaviour {
public:
    void OnStep(std::string foot) { steps.push_back(foot + "@" + std::to_string(frame)); }
    std::vector<std::string> steps;
    int frame = 0;
    float pace = 0;

protected:
    void Update() override { ++frame; }
};

}  // namespace

REGISTER_TYPE(Footsteps, Behaviour) {
    type.Method("OnStep", &Footsteps::OnStep);
    type.Field("pace", &Footsteps::pace, Optional);
}

namespace {

class AnimatorTest : public engine::testing::TempAssetsTest {
protected:
    void SetUp() override {
        TempAssetsTest::SetUp();
        Write("champ/idle",
              "loop: true\nlength: 1\ncurves:\n  - {path: Body, property: localScale.y, keys: [[0, "
              "1], [1, 1]]}\n");
        Write("champ/run",
              "loop: true\nlength: 0.5\ncurves:\n  - {path: Body, property: localScale.y, keys: "
              "[[0, 2], [0.5, 2]]}\n"
              "events:\n  - {time: 0.25, function: OnStep, text: left}\n  - {time: 0.5, function: "
              "OnStep, text: right}\n");
        Write("champ/cheer",
              "length: 0.5\ncurves:\n  - {path: Body/Arm, property: localEulerAngles.z, keys: [[0, "
              "0], [0.5, 90]]}\n");
        Write("champ/wave",
              "length: 1\ncurves:\n  - {path: Body, property: localScale.y, keys: [[0, 3], [1, "
              "3]]}\n");
        Write("champ/champ",
              "parameters: {Speed: float, Win: trigger, CheeringWithTheCrowd: bool}\n"
              "layers:\n"
              "  - name: Base\n"
              "    default: Idle\n"
              "    states: {Idle: {clip: champ/idle}, Run: {clip: champ/run}, Cheer: {clip: "
              "champ/cheer}}\n"
              "    transitions:\n"
              "      - {from: Idle, to: Run, when: [Speed > 0.1]}\n"
              "      - {from: Run, to: Idle, when: [Speed < 0.1], duration: 0.2}\n"
              "      - {from: Any, to: Cheer, when: [Win]}\n"
              "      - {from: Idle, to: Cheer, when: [CheeringWithTheCrowd]}\n"
              "      - {from: Cheer, to: Idle, exitTime: 1}\n"
              "  - name: Arms\n"
              "    weight: 0.5\n"
              "    states: {Still: {}, Wave: {clip: champ/wave}}\n");
    }
    SceneObject& Champ() {
        SceneObject& champ = SceneObject::Create("Champ");
        SceneObject& body = SceneObject::Create("Body", &champ.GetTransform());
        SceneObject::Create("Arm", &body.GetTransform());
        champ.AddComponent<Footsteps>();
        auto& animator = champ.AddComponent<Animator>();
        animator.SetController(AnimatorController::Load("champ/champ"));
        return champ;
    }
};

float BodyHeight(SceneObject& champ) { return champ.Find("Body")->GetTransform().LocalScale().y; }

/// Whether a play of `clip` started, and the allocations it made.
struct CountedPlay {
    bool started = false;
    size_t allocations = 0;
};
CountedPlay PlayCounted(ClipPlayer& player, const char* clip) {
    engine::testing::AllocationCounter counter;
    const bool started = player.Play(clip);
    return {started, counter.Count()};
}

TEST_F(AnimatorTest, EventsFireAtTheirTimeOnGameTime) {
    SceneObject& champ = Champ();
    auto& animator = *champ.GetComponent<Animator>();
    auto& feet = *champ.GetComponent<Footsteps>();
    animator.SetFloat("Speed", 1);
    RunFrames(1);  // Idle to Run
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    // 0.25 s into the run is frame 15 at 60 a second; 0.5 s is frame 30.
    RunFrames(31);
    ASSERT_GE(feet.steps.size(), 2u);
    EXPECT_EQ(feet.steps[0], "left@16");
    EXPECT_EQ(feet.steps[1], "right@31");
    feet.steps.clear();
    engine::Clock::SetTimeScale(0);  // a paused game holds the animation and its events
    RunFrames(60);
    EXPECT_TRUE(feet.steps.empty());
}

TEST_F(AnimatorTest, ASteadyFrameOfTwoLayersAndAFadeAllocatesNothing) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    SceneObject& champ = Champ();
    auto& animator = *champ.GetComponent<Animator>();
    animator.SetLayerWeight(1, 0.5f);
    animator.Play("Wave", 1);
    RunFrames(3);
    engine::testing::AllocationCounter idle;
    RunFrames(30);
    EXPECT_EQ(idle.Count(), 0u) << "both layers blend their curves each frame, and the idle's "
                                   "transitions read parameters longer than a short string";
    EXPECT_FLOAT_EQ(BodyHeight(champ), 2) << "halfway from the idle's 1 to the wave's 3";

    // Run, then back to idle: the fade samples both states of the base layer.
    animator.SetFloat("Speed", 1);
    RunFrames(2);
    animator.SetFloat("Speed", 0);
    RunFrames(1);
    ASSERT_EQ(animator.CurrentStateName(), "Idle");
    engine::testing::AllocationCounter fading;
    RunFrames(5);
    EXPECT_EQ(fading.Count(), 0u);
    const float height = BodyHeight(champ);
    EXPECT_GT(height, 2);
    EXPECT_LT(height, 2.5f) << "on its way from the run's 2 back to the idle's 1, under the wave";
}

// A curve that holds one Euler angle writes it through the other two, read back from the
// rotation: a held pose must stay put, not creep in the last bits of its rotation every frame.
TEST_F(AnimatorTest, AHeldAngleLeavesTheRotationAlone) {
    Write("champ/hold",
          "loop: true\nlength: 1\ncurves:\n  - {path: Body/Arm, property: localEulerAngles.z, "
          "keys: [[0, 3], [1, 3]]}\n");
    Write("champ/holder",
          "layers:\n  - name: Base\n    default: Hold\n"
          "    states: {Hold: {clip: champ/hold}}\n");
    const glm::vec2 poses[] = {{22, 35}, {-12.5f, 170}, {80, -45}, {3.7f, 271.3f}};
    for (const glm::vec2 pose : poses) {
        SceneObject& champ = SceneObject::Create("Champ");
        SceneObject& body = SceneObject::Create("Body", &champ.GetTransform());
        body.GetTransform().SetLocalEulerAngles({22, 0, 0});
        Transform& arm = SceneObject::Create("Arm", &body.GetTransform()).GetTransform();
        arm.SetLocalEulerAngles({pose.x, pose.y, 0});
        champ.AddComponent<Animator>().SetController(AnimatorController::Load("champ/holder"));
        RunFrames(2);
        const glm::quat held = arm.LocalRotation();
        const uint64_t moves = Transform::ChangeCount();
        RunFrames(60);
        RunFrames(60, 0.0);  // and frames in which no game time passes
        EXPECT_EQ(Transform::ChangeCount(), moves) << pose.x << ", " << pose.y;
        EXPECT_EQ(arm.LocalRotation(), held) << pose.x << ", " << pose.y;
        EXPECT_NEAR(arm.LocalEulerAngles().z, 3, 1e-3) << pose.x << ", " << pose.y;
        Object::Destroy(&champ);
        RunFrames(1);
    }
}

TEST_F(AnimatorTest, APlayedClipFiresItsEventsOnceAndAgainOnEachLoop) {
    SceneObject& champ = SceneObject::Create("Champ");
    SceneObject::Create("Body", &champ.GetTransform());
    auto& feet = champ.AddComponent<Footsteps>();
    auto& player = champ.AddComponent<ClipPlayer>();
    Write("champ/clap",
          "length: 0.5\nevents:\n  - {time: 0.25, function: OnStep, text: left}\n  - {time: 0.5, "
          "function: OnStep, text: right}\n");
    ASSERT_TRUE(player.Play("champ/clap"));
    RunFrames(40);  // past the clip's end at 0.5 s
    EXPECT_EQ(feet.steps, (std::vector<std::string>{"left@15", "right@30"}));
    EXPECT_FALSE(player.IsPlaying());
    feet.steps.clear();
    player.Play("champ/run");
    RunFrames(61);  // two turns of the loop, with a frame to spare for rounding
    ASSERT_EQ(feet.steps.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(feet.steps[i].substr(0, feet.steps[i].find('@')), i % 2 ? "right" : "left");
    feet.steps.clear();
    engine::Clock::SetTimeScale(0);
    RunFrames(30);
    EXPECT_TRUE(feet.steps.empty());
}

// A clip played again, as a call to action bumps every few seconds, keeps its bindings and
// allocates nothing; a curve whose object is missing binds once the object is there.
TEST_F(AnimatorTest, AClipPlayedAgainKeepsItsBindingsUntilOneOfThemFindsNothing) {
    SceneObject& champ = SceneObject::Create("Champ");
    SceneObject& body = SceneObject::Create("Body", &champ.GetTransform());
    auto& player = champ.AddComponent<ClipPlayer>();
    Write("champ/bump",
          "length: 0.5\ncurves:\n  - {path: Body, property: localScale.y, keys: [[0, 1], [0.5, "
          "2]]}\n  - {path: Body/Arm, property: localScale.x, keys: [[0, 3], [0.5, 4]]}\n");
    ASSERT_TRUE(player.Play("champ/bump"));
    RunFrames(40);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 2);
    // The arm comes later: the next play binds it.
    SceneObject& arm = SceneObject::Create("Arm", &body.GetTransform());
    ASSERT_TRUE(player.Play("champ/bump"));
    EXPECT_FLOAT_EQ(BodyHeight(champ), 1);
    EXPECT_FLOAT_EQ(arm.GetTransform().LocalScale().x, 3);
    RunFrames(40);
    EXPECT_FLOAT_EQ(arm.GetTransform().LocalScale().x, 4);

    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    const CountedPlay play = PlayCounted(player, "champ/bump");
    ASSERT_TRUE(play.started);
    EXPECT_EQ(play.allocations, 0u);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 1);
    RunFrames(40);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 2);
}

// A clip prepared when a screen opens is bound then: it moves nothing until it plays, and its
// first play and its end, told by its address (longer than a short text's room), in steady
// frames of the screen, allocate nothing.
TEST_F(AnimatorTest, APreparedClipMovesNothingAndItsFirstPlayAllocatesNothing) {
    SceneObject& champ = SceneObject::Create("Champ");
    SceneObject::Create("Body", &champ.GetTransform());
    auto& player = champ.AddComponent<ClipPlayer>();
    Write("champ/call_to_action_bump",
          "length: 0.5\ncurves:\n  - {path: Body, property: localScale.y, keys: [[0, 1.5], [0.5, "
          "2]]}\n");
    ASSERT_TRUE(player.Prepare("champ/call_to_action_bump"));
    int ended = 0;
    player.onEnd.Add(Forever, "ended", [&](const std::string& clip) {
        ended += clip == "champ/call_to_action_bump";
    });
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(BodyHeight(champ), 1);
    {
        engine::testing::LogCapture log;
        EXPECT_FALSE(player.Prepare("champ/absent"));
        EXPECT_TRUE(log.Contains("clip champ/absent: not found"));
    }
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    const CountedPlay play = PlayCounted(player, "champ/call_to_action_bump");
    ASSERT_TRUE(play.started);
    EXPECT_EQ(play.allocations, 0u);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 1.5f);
    RunFrames(2);  // the first fixed step makes the physics world
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        RunFrames(40);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u) << "the end tells the clip's address where it lies";
    EXPECT_FLOAT_EQ(BodyHeight(champ), 2);
    EXPECT_EQ(ended, 1);
}

// Every kind of property a curve can drive writes what it is given and reads it back, and those
// of transforms and pictures are bound without taking room of their own (a component's field
// is looked up by name); a binding whose object is gone reads 0 and writes nothing.
TEST_F(AnimatorTest, EveryKindOfPropertyBindsWithoutAllocatingAndReadsBackWhatItWrites) {
    SceneObject& root = SceneObject::Create("Panel", TypeOf<ui::RectTransform>(), nullptr);
    root.AddComponent<ui::Image>();
    root.AddComponent<ui::CanvasGroup>();
    root.AddComponent<Footsteps>();
    SceneObject& child =
        SceneObject::Create("Child", TypeOf<ui::RectTransform>(), &root.GetTransform());
    const std::pair<PropertyPath, float> cases[] = {
        {{"", "localPosition.y"}, 4},
        {{"", "localScale.z"}, 2},
        {{"", "localEulerAngles.z"}, 30},
        {{"", "anchoredPosition.x"}, 12},
        {{"", "sizeDelta.y"}, 80},
        {{"", "color.g"}, 0.25f},
        {{"", "alpha"}, 0.5f},
        {{"Child", "active"}, 0},
        {{"", "Footsteps.pace"}, 1.5f},
    };
    for (const auto& [path, value] : cases) {
        PropertyBinding binding;
        {
            engine::testing::AllocationCounter counter;
            binding = PropertyBinding::Resolve(root, path);
            if (!path.property.starts_with("Footsteps."))
                EXPECT_EQ(counter.Count(), 0u) << path.property;
        }
        ASSERT_TRUE(binding.Valid()) << path.property;
        binding.Set(value);
        EXPECT_NEAR(binding.Get(), value, 1e-4f) << path.property;
    }
    EXPECT_FALSE(child.ActiveSelf());
    EXPECT_FLOAT_EQ(root.GetComponent<Footsteps>()->pace, 1.5f);
    for (const char* missing : {"localPosition.w", "sizeDelta.z", "Footsteps.frame", "nothing"})
        EXPECT_FALSE(PropertyBinding::Resolve(root, {"", missing}).Valid()) << missing;

    const PropertyBinding scale = PropertyBinding::Resolve(child, {"", "localScale.x"});
    Object::DestroyImmediate(&child);
    scale.Set(3);
    EXPECT_EQ(scale.Get(), 0.0f);
}

// A clip completed halfway shows its last frame at once, skips its later events and ends, so
// the next clip of the queue starts; a looping clip cannot be completed.
TEST_F(AnimatorTest, ACompletedClipJumpsToItsLastFrameAndEnds) {
    SceneObject& champ = SceneObject::Create("Champ");
    SceneObject::Create("Body", &champ.GetTransform());
    auto& feet = champ.AddComponent<Footsteps>();
    auto& player = champ.AddComponent<ClipPlayer>();
    Write("champ/letter",
          "length: 1\ncurves:\n  - {path: Body, property: localScale.y, keys: [[0, 1], [1, 3]]}\n"
          "events:\n  - {time: 0.9, function: OnStep, text: late}\n");
    Write("champ/rest",
          "length: 1\ncurves:\n  - {path: Body, property: localScale.y, keys: [[0, 5], [1, 5]]}\n");
    std::vector<std::string> ended;
    player.onEnd.Add(engine::Forever, "ended", [&](std::string name) { ended.push_back(name); });
    ASSERT_TRUE(player.Play("champ/letter"));
    RunFrames(15);
    EXPECT_LT(BodyHeight(champ), 3);
    player.Complete();
    EXPECT_FLOAT_EQ(BodyHeight(champ), 3);
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_EQ(ended.size(), 1u);
    RunFrames(60);
    EXPECT_TRUE(feet.steps.empty());
    EXPECT_FLOAT_EQ(BodyHeight(champ), 3);

    player.Play("champ/letter");
    player.Queue("champ/rest");
    player.Complete();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.CurrentClip(), "champ/rest");
    EXPECT_FLOAT_EQ(BodyHeight(champ), 5);

    player.SetLooping(true);
    player.Complete();
    EXPECT_TRUE(player.IsPlaying()) << "a looping clip has no last frame";
}

TEST_F(AnimatorTest, TransitionsFadeLayersBlendAndTriggersAreSpent) {
    SceneObject& champ = Champ();
    auto& animator = *champ.GetComponent<Animator>();
    RunFrames(1);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 1);
    animator.SetFloat("Speed", 1);
    RunFrames(2);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 2);
    animator.SetFloat("Speed", 0);
    RunFrames(7);  // 0.1 s into a 0.2 s fade back to Idle
    EXPECT_NEAR(BodyHeight(champ), 1.5, 0.1);
    RunFrames(12);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 1);

    // The Arms layer at half weight lays its wave over the base.
    animator.Play("Wave", 1);
    RunFrames(1);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 2);  // 1 + (3 - 1) * 0.5
    animator.SetLayerWeight(1, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 1);

    animator.SetTrigger("Win");
    RunFrames(1);
    EXPECT_EQ(animator.CurrentStateName(), "Cheer");
    EXPECT_FALSE(animator.GetBool("Win")) << "a trigger is spent by the transition it fired";
    EXPECT_FLOAT_EQ(animator.CurrentStateLength(), 0.5f);
    RunFrames(40);
    EXPECT_EQ(animator.CurrentStateName(), "Idle") << "left at the end of the clip";
    EXPECT_NEAR(champ.Find("Body/Arm")->GetTransform().LocalEulerAngles().z, 90, 0.5)
        << "the last pose stays";
}

// Every state's curves are bound when the controller is set: the first entry into a state whose
// clip moves something no other state moves, as a racer's first climb, allocates nothing. A
// curve whose object comes later binds when its state is entered.
TEST_F(AnimatorTest, AStateEnteredForTheFirstTimeAllocatesNothingAndFindsObjectsMadeLater) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    SceneObject& champ = Champ();
    auto& animator = *champ.GetComponent<Animator>();
    RunFrames(2);
    animator.SetTrigger("Win");
    size_t allocations = 0;
    {
        engine::testing::AllocationCounter counter;
        RunFrames(1);
        allocations = counter.Count();
    }
    ASSERT_EQ(animator.CurrentStateName(), "Cheer");
    EXPECT_EQ(allocations, 0u);
    RunFrames(40);
    EXPECT_NEAR(champ.Find("Body/Arm")->GetTransform().LocalEulerAngles().z, 90, 0.5);

    SceneObject& late = SceneObject::Create("Late");
    SceneObject& body = SceneObject::Create("Body", &late.GetTransform());
    auto& lateAnimator = late.AddComponent<Animator>();
    lateAnimator.SetController(AnimatorController::Load("champ/champ"));
    SceneObject& arm = SceneObject::Create("Arm", &body.GetTransform());
    RunFrames(1);
    lateAnimator.SetTrigger("Win");
    RunFrames(40);
    EXPECT_NEAR(arm.GetTransform().LocalEulerAngles().z, 90, 0.5);
}

TEST_F(AnimatorTest, OverridesRebindAndBrokenAssetsNameThemselves) {
    SceneObject& champ = Champ();
    auto& animator = *champ.GetComponent<Animator>();
    animator.SetOverrides({{"champ/idle", "champ/wave"}});
    RunFrames(1);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 3);
    // A body renamed away loses its curve; Rebind after renaming back finds it again.
    champ.Find("Body")->SetName("Torso");
    animator.Rebind();
    champ.Find("Torso")->GetTransform().SetLocalScale({1, 1, 1});
    RunFrames(1);
    EXPECT_FLOAT_EQ(champ.Find("Torso")->GetTransform().LocalScale().y, 1);
    champ.Find("Torso")->SetName("Body");
    animator.Rebind();
    RunFrames(1);
    EXPECT_FLOAT_EQ(BodyHeight(champ), 3);

    Write("champ/broken", "layers:\n  - states: {A: {}}\n    transitions: [{from: A, to: B}]\n");
    const std::pair<std::string, std::string> cases[] = {
        {"champ/broken", "controller champ/broken, line 3"},
        {"champ/absent", "controller champ/absent: not found"}};
    for (const auto& [address, message] : cases) {
        try {
            AnimatorController::Load(address);
            ADD_FAILURE() << address;
        } catch (const AnimationError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
    Write("champ/badclip", "curves:\n  - {property: localScale.y, keys: [[0]]}\n");
    EXPECT_THROW(LoadClip("champ/badclip"), AnimationError);
}

TEST(AnimationCurve, HermiteKeysLoopAndClamp) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 10);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 5);
    EXPECT_FLOAT_EQ(curve.Evaluate(5), 10) << "clamped after the end";
    curve.postWrap = AnimationCurve::Wrap::Loop;
    EXPECT_NEAR(curve.Evaluate(2.5f), 2.5f, 1e-4);
    curve.postWrap = AnimationCurve::Wrap::PingPong;
    EXPECT_NEAR(curve.Evaluate(3), 5, 1e-4);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f) << "slow at the start";
    AnimationCurve keys;
    keys.AddKey({1, 5});
    keys.AddKey({0, 1});
    EXPECT_FLOAT_EQ(keys.Keys().front().time, 0);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0);
}

}  // namespace
}  // namespace engine::animation
