/*
 * Applies named looks to a widget by first resetting everything gathered and then applying one
 * state on top. SetState does the resets in a fixed order, finds the UIState by name and lets it
 * show its groups, run its behaviours, set its modifiers and play its clips. A state may end by
 * starting a timed coroutine, which either forces the next state or just holds
 * `_blockStateChanges` for a while. The resets work on the gathered lists, so a group or modifier
 * missing from them keeps what an earlier state gave it.
 */
#include "ui/widgets/ui_state_machine.h"

#include <algorithm>
#include <chrono>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "ui/flow/transform_behavior.h"

namespace game::ui {

namespace {

// An empty string counts as blank, since all_of is true on an empty range. The lambda takes
// unsigned char because isspace is undefined for negative values.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// The three settings go together: a group hidden by alpha alone would still catch clicks.
void Show(engine::ui::CanvasGroup& group, bool shown) {
    group.SetAlpha(shown ? 1.0f : 0.0f);
    group.SetInteractable(shown);
    group.SetBlocksRaycasts(shown);
}

// The components of `object` and of its active children, in hierarchy order.
template <class T>
void Gather(const engine::SceneObject& object, std::vector<engine::Ref<T>>& into,
            bool (*keep)(const T&)) {
    for (T* found : object.GetComponents<T>())
        if (keep(*found)) into.emplace_back(found);
    for (engine::Transform* child : object.GetTransform().Children()) {
        engine::SceneObject& next = child->GetSceneObject();
        // An inactive child drops its whole subtree, even active objects below it. The object the
        // search starts from is not tested itself.
        if (next.ActiveSelf()) Gather(next, into, keep);
    }
}

}  // namespace

void UIStateMachine::SetState(const std::string& stateName, bool force) {
    if (_blockStateChanges && !force) return;
    if (_uiStates.empty()) return;
    // Asking for the current state again does nothing, unless looping behaviours are gathered:
    // then the state is applied afresh and they restart from their reset pose.
    if (_currentState == stateName && _allTransformBehaviors.empty()) return;

    _currentState = stateName;
    // The resets come before the state is applied; run afterwards, they would hide its groups and
    // undo its modifiers.
    ResetState();
    ResetModifiers();
    ResetTransformBehaviors();

    // The loop does not stop at a match, so of two states with the same name the later one is
    // used.
    const UIState* found = nullptr;
    for (const UIState& state : _uiStates)
        if (state.StateName == stateName) found = &state;
    ResetObjects(found);
    // A name that no state bears shows the first state, as callers pass names freely.
    (found ? *found : _uiStates.front()).SetState(*this);
}

void UIStateMachine::ResetState() {
    // Destroyed or unset groups are skipped here, whereas a state's own EnabledCanvasGroups must
    // all be set.
    for (const auto& group : _allCanvasGroups)
        if (group) Show(*group, false);
    ResetLoopingAnimations();
}

// Stops the looping players of all states, not just those of the state being left, so it needs no
// record of which one was showing.
void UIStateMachine::ResetLoopingAnimations() {
    for (const UIState& state : _uiStates)
        for (const auto& player : state.loopingAnimations) player->Stop();
}

void UIStateMachine::ResetModifiers() {
    for (const auto& modifier : _allModifiers) modifier->ResetModifier();
}

void UIStateMachine::ResetTransformBehaviors() {
    for (const auto& behavior : _allTransformBehaviors) {
        // Stopped before it is reset, so a running behaviour does not move on from the pose just
        // put back.
        behavior->StopBehavior();
        behavior->ResetBehavior();
    }
}

// `state` is null when no state bears the requested name; then nothing is switched off and just
// the `_enableObjects` pass runs.
void UIStateMachine::ResetObjects(const UIState* state) {
    if (state) {
        for (const auto& object : _disableObjects) {
            if (!object || !object->ActiveSelf()) continue;
            // Objects the new state wants stay on throughout, which spares them being disabled and
            // enabled again in the same change.
            const bool keptOn =
                std::any_of(state->EnabledObjects.begin(), state->EnabledObjects.end(),
                            [&](const auto& enabled) { return enabled.Get() == object.Get(); });
            if (!keptOn) object->SetActive(false);
        }
    }
    // Runs after the disabling pass, so an object in both lists ends up active.
    for (const auto& object : _enableObjects)
        if (object && !object->ActiveSelf()) object->SetActive(true);
}

void UIStateMachine::UIState::SetState(UIStateMachine& stateMachine) const {
    for (const auto& group : EnabledCanvasGroups) Show(*group, true);
    // Stops come before triggers: a behaviour named in both lists ends up running.
    for (const auto& behavior : ProceduralAnimationsToDisable) behavior->StopBehavior();
    for (const auto& behavior : ProceduralAnimations) behavior->TriggerBehavior();
    for (const auto& modifierState : UIModifierStates) modifierState.SetModifier();
    for (const auto& object : EnabledObjects)
        if (!object->ActiveSelf()) object->SetActive(true);
    if (!AnimationClip.empty() && Animation) Animation->Play(AnimationClip);
    for (const auto& player : loopingAnimations) {
        // Stopping first makes a player that is already running start over.
        player->Stop();
        player->SetLooping(true);
        player->Play();
    }
    // A next state takes precedence, and `forceWaitTime` is then not read. With NextState "Idle"
    // and StateTransitionTime 2, "Idle" is forced after two seconds and unforced changes are
    // dropped until then.
    if (IsBlank(NextState)) {
        if (forceWaitTime > 0) stateMachine.WaitForTransition(forceWaitTime);
    } else {
        stateMachine.SetStateAfter(NextState, StateTransitionTime);
    }
}

void UIStateMachine::SetStateAfter(std::string stateName, float delay) {
    SetStateAfterRoutine(std::move(stateName), delay);
}

void UIStateMachine::WaitForTransition(float delay) { WaitForTransitionRoutine(delay); }

// The name is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the wait suspends.
engine::Routine UIStateMachine::SetStateAfterRoutine(std::string stateName, float delay) {
    _blockStateChanges = true;
    co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    // Forced, because this routine's own block is still set at this point.
    SetState(stateName, true);
    // Cleared after the next state started its own wait: only the first hop of a chain blocks.
    _blockStateChanges = false;
}

// Requests made during the wait are dropped, not queued; nothing is replayed when the block lifts.
engine::Routine UIStateMachine::WaitForTransitionRoutine(float delay) {
    _blockStateChanges = true;
    co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    _blockStateChanges = false;
}

void UIStateMachine::TestState() {
    SetState(TEST_STATE_NAME, false);
    _currentState = TEST_STATE_NAME;
}

// Clearing first lets this be run again without listing a group twice.
void UIStateMachine::GetAllSubCanvasesGroups() {
    _allCanvasGroups.clear();
    Gather<engine::ui::CanvasGroup>(GetSceneObject(), _allCanvasGroups,
                                    [](const engine::ui::CanvasGroup&) { return true; });
}

void UIStateMachine::GetAllSubModifiers() {
    _allModifiers.clear();
    Gather<UIModifier>(GetSceneObject(), _allModifiers, [](const UIModifier&) { return true; });
}

// Keeps looping behaviours alone, so ResetTransformBehaviors leaves one-shot ones to a state's
// ProceduralAnimationsToDisable.
void UIStateMachine::GetAllSubLoopingTransformBehaviors() {
    _allTransformBehaviors.clear();
    Gather<TransformBehavior>(
        GetSceneObject(), _allTransformBehaviors,
        [](const TransformBehavior& behavior) { return behavior.IsLoopingCurveBehavior(); });
}

void UIStateMachine::OnDisable() {
    ResetLoopingAnimations();
    // A wait cut short by disabling never clears the block itself; without this every later
    // unforced change would be ignored.
    _blockStateChanges = false;
}

REGISTER_TYPE(UIStateMachine::UIState) {
    using S = UIStateMachine::UIState;
    type.FullName("Game.Ui.UIStateMachine.UIState");
    type.Field("StateName", &S::StateName);
    type.Field("EnabledCanvasGroups", &S::EnabledCanvasGroups);
    type.Field("ProceduralAnimations", &S::ProceduralAnimations);
    type.Field("ProceduralAnimationsToDisable", &S::ProceduralAnimationsToDisable);
    type.Field("UIModifierStates", &S::UIModifierStates);
    type.Field("EnabledObjects", &S::EnabledObjects);
    type.Field("AnimationClip", &S::AnimationClip);
    // Optional, matching the null test before the clip is played; the entries of the lists are
    // dereferenced without one.
    type.Field("Animation", &S::Animation, engine::Optional);
    type.Field("loopingAnimations", &S::loopingAnimations);
    type.Field("forceWait", &S::forceWait);
    type.Field("forceWaitTime", &S::forceWaitTime);
    type.Field("NextState", &S::NextState);
    type.Field("StateTransitionTime", &S::StateTransitionTime);
}

// `_currentState` and `_blockStateChanges` are not registered: they are run-time state and start
// out empty and false.
REGISTER_TYPE(UIStateMachine, engine::Behaviour) {
    type.Field("_allCanvasGroups", &UIStateMachine::_allCanvasGroups);
    type.Field("_allModifiers", &UIStateMachine::_allModifiers);
    type.Field("_allTransformBehaviors", &UIStateMachine::_allTransformBehaviors);
    type.Field("_disableObjects", &UIStateMachine::_disableObjects);
    type.Field("_enableObjects", &UIStateMachine::_enableObjects);
    type.Field("_uiStates", &UIStateMachine::_uiStates);
    type.Field("TEST_STATE_NAME", &UIStateMachine::TEST_STATE_NAME);
    type.Method("TestState", &UIStateMachine::TestState);
    type.Method("GetAllSubCanvasesGroups", &UIStateMachine::GetAllSubCanvasesGroups);
    type.Method("GetAllSubModifiers", &UIStateMachine::GetAllSubModifiers);
    type.Method("GetAllSubLoopingTransformBehaviors",
                &UIStateMachine::GetAllSubLoopingTransformBehaviors);
}

}  // namespace game::ui
