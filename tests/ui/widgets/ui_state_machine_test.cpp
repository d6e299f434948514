/*
 * Covers a state machine that switches a widget between named looks, the modifiers it drives and a
 * badge built from an asset. SetState looks up a state by name, shows its canvas groups and hides
 * the others, passes each listed modifier its index, starts and stops animations and may begin a
 * wait that blocks further requests. The fixture builds a small widget by hand with three states,
 * and the tests change single fields of those states before asking for them. The modifier tests
 * work without a machine, except the last, which checks that an exception passes through SetState.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "ui/flow/transform_behavior.h"
#include "ui/widgets/ui_modifier.h"
#include "ui/widgets/ui_state_machine.h"

namespace game::ui {
namespace {

using engine::SceneObject;
using engine::animation::ClipPlayer;
using engine::ui::CanvasGroup;
using engine::ui::RectTransform;
using State = UIStateMachine::UIState;

/// Records the calls a state makes on a procedural animation.
class RecordingBehavior : public TransformBehavior {
public:
    void TriggerBehavior() override { calls.push_back("trigger"); }
    void StopBehavior() override { calls.push_back("stop"); }
    void ResetBehavior() override { calls.push_back("reset"); }
    std::vector<std::string> calls;
};

REGISTER_TYPE(RecordingBehavior, TransformBehavior) {}

SceneObject& UIObject(const std::string& name, engine::Transform* parent = nullptr) {
    return SceneObject::Create(name, engine::TypeOf<RectTransform>(), parent);
}

/// A machine with two canvas groups, a scale modifier and three states:
/// "Idle" shows group A at scale index 0, "Done" shows group B at index 1, "Win" shows both.
class UIStateMachineTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = &UIObject("Widget");
        machine = &root->AddComponent<UIStateMachine>();
        groupA = &UIObject("A", &root->GetTransform()).AddComponent<CanvasGroup>();
        groupB = &UIObject("B", &root->GetTransform()).AddComponent<CanvasGroup>();
        scale = &UIObject("Icon", &root->GetTransform()).AddComponent<UIScaleModifier>();
        scale->_scales = {1.0f, 1.5f};
        machine->GetAllSubCanvasesGroups();
        machine->GetAllSubModifiers();
        machine->_uiStates = {MakeState("Idle", {groupA}, 0), MakeState("Done", {groupB}, 1),
                              MakeState("Win", {groupA, groupB}, 1)};
    }

    State MakeState(std::string name, std::vector<CanvasGroup*> groups, int scaleId) {
        State state;
        state.StateName = std::move(name);
        for (CanvasGroup* group : groups) state.EnabledCanvasGroups.emplace_back(group);
        // scaleId is an index into _scales: 0 gives a scale of 1.0 and 1 gives 1.5.
        state.UIModifierStates.push_back({scaleId, engine::Ref<UIModifier>(scale)});
        return state;
    }

    // Shown and Hidden each demand all three properties, so a group that is transparent but still
    // takes clicks counts as neither.
    static bool Shown(const CanvasGroup& group) {
        return group.Alpha() == 1 && group.Interactable() && group.BlocksRaycasts();
    }
    static bool Hidden(const CanvasGroup& group) {
        return group.Alpha() == 0 && !group.Interactable() && !group.BlocksRaycasts();
    }
    float Scale() const { return scale->GetTransform().LocalScale().x; }

    SceneObject* root = nullptr;
    UIStateMachine* machine = nullptr;
    CanvasGroup* groupA = nullptr;
    CanvasGroup* groupB = nullptr;
    UIScaleModifier* scale = nullptr;
};

TEST_F(UIStateMachineTest, AStateShowsItsGroupsAndModifierValuesAndHidesTheOthers) {
    machine->SetState("Done");
    EXPECT_EQ(machine->CurrentState(), "Done");
    EXPECT_TRUE(Hidden(*groupA));
    EXPECT_TRUE(Shown(*groupB));
    EXPECT_FLOAT_EQ(Scale(), 1.5f);

    machine->SetState("Idle");
    EXPECT_TRUE(Shown(*groupA));
    EXPECT_TRUE(Hidden(*groupB));
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(UIStateMachineTest, AnUnknownNameShowsTheFirstStateWithoutTouchingDisableObjects) {
    auto& off = UIObject("Off", &root->GetTransform());
    auto& on = UIObject("On", &root->GetTransform());
    on.SetActive(false);
    machine->_disableObjects = {engine::Ref<SceneObject>(&off)};
    machine->_enableObjects = {engine::Ref<SceneObject>(&on)};

    // The unknown name is stored as asked, while the look comes from the first state. Objects in
    // _enableObjects are switched on even so; those in _disableObjects are left alone.
    machine->SetState("No Such State");
    EXPECT_EQ(machine->CurrentState(), "No Such State");
    EXPECT_TRUE(Shown(*groupA));
    EXPECT_TRUE(Hidden(*groupB));
    EXPECT_TRUE(off.ActiveSelf());
    EXPECT_TRUE(on.ActiveSelf());

    // A known state switches off what it does not list, and keeps what it does.
    machine->_uiStates[1].EnabledObjects = {engine::Ref<SceneObject>(&on)};
    // The object is now in _disableObjects and in the EnabledObjects of "Done", and the state's
    // own list wins.
    machine->_disableObjects.emplace_back(&on);
    machine->SetState("Done");
    EXPECT_FALSE(off.ActiveSelf());
    EXPECT_TRUE(on.ActiveSelf());
}

TEST_F(UIStateMachineTest, RequestsThatChangeNothing) {
    machine->SetState("Done");
    // The same name again is ignored, even forced, while no looping behaviour is gathered.
    groupA->SetAlpha(0.3f);
    machine->SetState("Done", true);
    // 0.3 is a mark: applying "Done" again would have hidden group A and set it to 0.
    EXPECT_FLOAT_EQ(groupA->Alpha(), 0.3f);

    // Names are compared exactly.
    machine->SetState("done");
    EXPECT_EQ(machine->CurrentState(), "done");
    EXPECT_TRUE(Shown(*groupA));

    // Without states nothing happens at all.
    auto& bare = UIObject("Bare").AddComponent<UIStateMachine>();
    bare.SetState("Done");
    // Here the name is not even recorded, unlike an unknown name on a machine that has states.
    EXPECT_FALSE(bare.CurrentState().has_value());
}

TEST_F(UIStateMachineTest, TheLastOfTwoEqualNamesWins) {
    // The second "Done" shows group A where the first shows B, so the visible group tells which
    // one was picked.
    machine->_uiStates.push_back(MakeState("Done", {groupA}, 0));
    machine->SetState("Done");
    EXPECT_TRUE(Shown(*groupA));
    EXPECT_TRUE(Hidden(*groupB));
}

TEST_F(UIStateMachineTest, LoopingBehavioursAreResetAndLetTheCurrentStateApplyAgain) {
    auto& looping = UIObject("Glow", &root->GetTransform()).AddComponent<RecordingBehavior>();
    auto& started = UIObject("Spark", &root->GetTransform()).AddComponent<RecordingBehavior>();
    // The machine now has a looping behaviour on its list, and that lets the repeated "Done" below
    // run in full instead of being ignored.
    machine->_allTransformBehaviors = {engine::Ref<TransformBehavior>(&looping)};
    machine->_uiStates[1].ProceduralAnimations = {engine::Ref<TransformBehavior>(&started)};
    machine->_uiStates[2].ProceduralAnimationsToDisable = {
        engine::Ref<TransformBehavior>(&started)};

    machine->SetState("Done");
    machine->SetState("Done");
    // Each request stops and then resets the looping behaviour, so two requests leave four calls;
    // the started one is triggered afresh each time.
    EXPECT_EQ(looping.calls, (std::vector<std::string>{"stop", "reset", "stop", "reset"}));
    EXPECT_EQ(started.calls, (std::vector<std::string>{"trigger", "trigger"}));

    // A state that lists it stops an animation the previous state started; "Idle" leaves it on.
    machine->SetState("Idle");
    EXPECT_EQ(started.calls.size(), 2u);
    machine->SetState("Win");
    EXPECT_EQ(started.calls.back(), "stop");
}

TEST_F(UIStateMachineTest, ClipsPlayOnceAndLoopingPlayersLoop) {
    auto& once = root->AddComponent<ClipPlayer>();
    auto& loop = UIObject("Halo", &root->GetTransform()).AddComponent<ClipPlayer>();
    // The state lists this player without naming a clip for it, so playing and stopping it here
    // gives it the clip to loop later.
    loop.Play("ui/widgets/clips/state_bump");
    loop.Stop();
    machine->_uiStates[1].AnimationClip = "ui/widgets/clips/state_bump";
    machine->_uiStates[1].Animation = &once;
    machine->_uiStates[1].loopingAnimations = {engine::Ref<ClipPlayer>(&loop)};

    machine->SetState("Done");
    EXPECT_TRUE(once.IsPlaying());
    EXPECT_TRUE(loop.IsPlaying());
    // One second outlasts the clip: the single play has ended, and the other player is still going
    // because it started over.
    RunSeconds(1.0);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(loop.IsPlaying());

    // Every state change stops the looping players of all states.
    machine->SetState("Idle");
    EXPECT_FALSE(loop.IsPlaying());
}

TEST_F(UIStateMachineTest, AForcedWaitBlocksUnforcedRequestsForItsTime) {
    // NextState is nothing but blanks and no transition time is set, so the block has to come from
    // forceWaitTime alone.
    machine->_uiStates[1].NextState = "   ";
    machine->_uiStates[1].forceWaitTime = 0.5f;
    machine->SetState("Done");
    machine->SetState("Idle");
    EXPECT_EQ(machine->CurrentState(), "Done");
    RunSeconds(0.6);
    machine->SetState("Idle");
    EXPECT_EQ(machine->CurrentState(), "Idle");

    // A forced request passes the block.
    machine->SetState("Done");
    machine->SetState("Win", true);
    EXPECT_EQ(machine->CurrentState(), "Win");
}

TEST_F(UIStateMachineTest, ATimedStateMovesOnByItselfAndOnlyTheFirstHopBlocks) {
    machine->_uiStates[0].NextState = "Done";
    machine->_uiStates[0].StateTransitionTime = 0.5f;
    machine->_uiStates[1].NextState = "Win";
    machine->_uiStates[1].StateTransitionTime = 0.5f;
    machine->_uiStates.push_back(MakeState("Lose", {}, 0));

    // "Idle" at 0 s blocks the request for "Win" and moves to "Done" at 0.5 s. "Lose" is accepted
    // at 0.6 s, but the wait begun by "Done" runs on and brings "Win" at about 1 s, before the
    // check at 1.2 s.
    machine->SetState("Idle");
    machine->SetState("Win");
    EXPECT_EQ(machine->CurrentState(), "Idle");
    RunSeconds(0.6);
    EXPECT_EQ(machine->CurrentState(), "Done");
    EXPECT_TRUE(Shown(*groupB));
    // The second hop's wait does not block.
    machine->SetState("Lose");
    EXPECT_EQ(machine->CurrentState(), "Lose");
    // Nor is it cancelled: its next state still comes.
    RunSeconds(0.6);
    EXPECT_EQ(machine->CurrentState(), "Win");
}

TEST_F(UIStateMachineTest, DisablingDuringAWaitLiftsTheBlock) {
    // Five seconds is far longer than the test runs, so nothing but the disabling can have lifted
    // the block.
    machine->_uiStates[1].forceWaitTime = 5;
    machine->SetState("Done");
    ASSERT_TRUE(machine->IsBlocked());
    root->SetActive(false);
    RunFrames(2);
    root->SetActive(true);
    EXPECT_FALSE(machine->IsBlocked());
    machine->SetState("Idle");
    EXPECT_EQ(machine->CurrentState(), "Idle");
}

TEST_F(UIStateMachineTest, TestStateRecordsItsNameEvenWhenBlocked) {
    machine->_uiStates[1].forceWaitTime = 5;
    machine->SetState("Done");
    machine->TEST_STATE_NAME = "Idle";
    machine->TestState();
    // The name and the look part here: "Idle" is recorded, but the blocked request leaves the
    // groups of "Done" on screen.
    EXPECT_EQ(machine->CurrentState(), "Idle");
    EXPECT_TRUE(Shown(*groupB));
}

class UIModifierTest : public engine::testing::EngineTest {};

TEST_F(UIModifierTest, ListModifiersWrapTheirIndexAndResetToTheFirstValue) {
    auto& object = UIObject("Modified");
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    rect.SetAnchoredPosition({7, 9});
    rect.SetSizeDelta({40, 50});
    auto& scale = object.AddComponent<UIScaleModifier>();
    auto& x = object.AddComponent<HorizontalPositionModifier>();
    auto& y = object.AddComponent<VerticalPositionModifier>();
    auto& height = object.AddComponent<VerticalSizeModifier>();
    auto& rotation = object.AddComponent<RotationModifier>();
    scale._scales = {0.5f, 1.2f};
    x._positions = {10, 20, 30};
    y._positions = {-5};
    height._sizes = {100, 200};
    rotation._rotations = {15, 30};

    // The index wraps by the length of the list: 3 % 2 = 1 picks 1.2, 4 % 3 = 1 picks 20 and 2 % 1
    // = 0 picks -5.
    scale.SetModifier(3);
    EXPECT_EQ(rect.LocalScale(), glm::vec3(1.2f));
    x.SetModifier(4);
    y.SetModifier(2);
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(20, -5));
    height.SetModifier(1);
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(40, 200));
    rotation.SetModifier(1);
    EXPECT_NEAR(rect.LocalEulerAngles().z, 30, 1e-4);

    // The resets go through the base pointer, the way a state refers to its modifiers, and each
    // writes entry 0 of its own list.
    for (UIModifier* modifier : std::vector<UIModifier*>{&scale, &x, &y, &height, &rotation})
        modifier->ResetModifier();
    EXPECT_EQ(rect.LocalScale(), glm::vec3(0.5f));
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(10, -5));
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(40, 100));
    EXPECT_NEAR(rect.LocalEulerAngles().z, 15, 1e-4);
}

TEST_F(UIModifierTest, EmptyListsResetToTheNeutralLookAndHaveNoValues) {
    auto& object = UIObject("Modified");
    auto& rect = static_cast<RectTransform&>(object.GetTransform());
    rect.SetAnchoredPosition({7, 9});
    rect.SetSizeDelta({40, 50});
    rect.SetLocalScale(glm::vec3(3));
    auto& scale = object.AddComponent<UIScaleModifier>();
    auto& x = object.AddComponent<HorizontalPositionModifier>();
    auto& height = object.AddComponent<VerticalSizeModifier>();

    scale.ResetModifier();
    EXPECT_EQ(rect.LocalScale(), glm::vec3(1));
    // An empty list resets x to 0 and keeps y, whereas the height below is left at the 50 it had.
    x.ResetModifier();
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(0, 9));
    height.ResetModifier();
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(40, 50));

    // With no entries there is nothing to wrap into, and a remainder by zero would be undefined,
    // so the call must throw.
    EXPECT_THROW(scale.SetModifier(0), std::out_of_range);
    height._sizes = {10, 20};
    // A negative index does not wrap: in C++ -1 % 2 is -1, which is no valid position.
    EXPECT_THROW(height.SetModifier(-1), std::out_of_range);
}

TEST_F(UIModifierTest, TheAlphaModifierDoesNotWrapAndResetsToOpaque) {
    auto& object = UIObject("Faded");
    auto& group = object.AddComponent<CanvasGroup>();
    auto& alpha = object.AddComponent<CanvasAlphaModifier>();
    alpha.canvasGroup = &group;
    alpha.targetAlphas = {0.2f, 0.6f};
    alpha.SetModifier(1);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.6f);
    // Wrapped, index 2 would pick 0.2 from the two entries; this modifier refuses it.
    EXPECT_THROW(alpha.SetModifier(2), std::out_of_range);
    alpha.ResetModifier();
    EXPECT_FLOAT_EQ(group.Alpha(), 1);

    // std::out_of_range is also a std::logic_error, so the message is compared to tell the base
    // class's refusal from a bad index.
    auto& base = object.AddComponent<UIModifier>();
    try {
        base.SetModifier(0);
        FAIL() << "the base modifier has no looks";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "You should implement the method SetModifier!");
    }
}

TEST_F(UIModifierTest, AnOutOfRangeIdPropagatesOutOfSetState) {
    auto& object = UIObject("Widget");
    auto& machine = object.AddComponent<UIStateMachine>();
    // _scales is left empty, so even id 0 is out of range and the modifier throws while the state
    // is being applied.
    auto& scale = object.AddComponent<UIScaleModifier>();
    State state;
    state.StateName = "Done";
    state.UIModifierStates.push_back({0, engine::Ref<UIModifier>(&scale)});
    machine._uiStates = {state};
    EXPECT_THROW(machine.SetState("Done"), std::out_of_range);
}

}  // namespace
}  // namespace game::ui

namespace game::ui {
namespace {

class StateBadgeTest : public engine::testing::EngineTest {};

TEST_F(StateBadgeTest, TheKitBadgeSwitchesLooksByNameAndSettlesAfterAWin) {
    SceneObject& badge = engine::AssetDatabase::Instantiate("ui/widgets/state_badge");
    auto& machine = *badge.GetComponent<UIStateMachine>();
    auto group = [&](const char* path) { return badge.Find(path)->GetComponent<CanvasGroup>(); };
    SceneObject& check = *badge.Find("Check");
    auto& glow = *badge.Find("InProgress")->GetComponent<ClipPlayer>();

    // The references inside the states name this copy's objects, not the loaded original's.
    ASSERT_EQ(machine._uiStates[1].EnabledCanvasGroups.at(0).Get(), group("InProgress"));
    machine.SetState("InProgress");
    EXPECT_EQ(group("InProgress")->Alpha(), 1);
    EXPECT_EQ(group("Done")->Alpha(), 0);
    EXPECT_TRUE(glow.IsPlaying());
    EXPECT_FALSE(check.ActiveSelf());

    machine.SetState("Win");
    EXPECT_FALSE(glow.IsPlaying());
    EXPECT_EQ(group("Done")->Alpha(), 1);
    EXPECT_TRUE(check.ActiveSelf());
    EXPECT_FLOAT_EQ(check.GetTransform().LocalScale().x, 1.25f);
    // No request is made in this time; the badge moves on from "Win" to "Done" by itself, and the
    // check mark goes back from 1.25 to 1.
    RunSeconds(0.7);
    EXPECT_EQ(machine.CurrentState(), "Done");
    EXPECT_FLOAT_EQ(check.GetTransform().LocalScale().x, 1.0f);

    // A name no state bears shows the first look but leaves the objects as they were.
    machine.SetState("Lose");
    EXPECT_EQ(group("NotDone")->Alpha(), 1);
    EXPECT_TRUE(check.ActiveSelf());
    // The state is called "Not Done" with a blank, though the group's path is "NotDone". Being a
    // known state, it switches off the check mark.
    machine.SetState("Not Done");
    EXPECT_FALSE(check.ActiveSelf());
}

}  // namespace
}  // namespace game::ui
