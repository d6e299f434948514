#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/widgets/ui_modifier.h"

namespace engine {
class SceneObject;
}  // namespace engine
namespace engine::animation {
class ClipPlayer;
}  // namespace engine::animation
namespace engine::ui {
class CanvasGroup;
}  // namespace engine::ui

namespace game::ui {

class TransformBehavior;

/// Switches a widget between named looks. Each change hides every gathered canvas group,
/// resets every gathered modifier and looping animation, then applies the named state: its
/// groups, objects, animations, modifier values and clips. A state can move on to another by
/// itself after a while, or block unforced changes for a while.
class UIStateMachine : public engine::Behaviour {
public:
    struct UIState {
        std::string StateName;
        std::vector<engine::Ref<engine::ui::CanvasGroup>> EnabledCanvasGroups;
        std::vector<engine::Ref<TransformBehavior>> ProceduralAnimations;
        std::vector<engine::Ref<TransformBehavior>> ProceduralAnimationsToDisable;
        std::vector<UIModifier::UIModifierState> UIModifierStates;
        std::vector<engine::Ref<engine::SceneObject>> EnabledObjects;
        std::string AnimationClip;  // a clip address, or empty
        engine::Ref<engine::animation::ClipPlayer> Animation;
        std::vector<engine::Ref<engine::animation::ClipPlayer>> loopingAnimations;
        bool forceWait = false;  // editor toggle; only forceWaitTime is read
        float forceWaitTime = 0;
        std::string NextState;
        float StateTransitionTime = 0;

        const std::vector<engine::Ref<engine::animation::ClipPlayer>>& LoopingAnimations() const {
            return loopingAnimations;
        }
        void SetState(UIStateMachine& stateMachine) const;
    };

    /// Shows the state named `stateName`, or the first state when none bears that name. Ignored
    /// while changes are blocked (unless `force`), when there are no states, and when the name
    /// is the current one and no looping animation is gathered.
    void SetState(const std::string& stateName, bool force = false);
    const std::optional<std::string>& CurrentState() const { return _currentState; }
    bool IsBlocked() const { return _blockStateChanges; }

    /// Blocks unforced changes, waits `delay` seconds of game time, then forces `stateName`.
    void SetStateAfter(std::string stateName, float delay);
    /// Blocks unforced changes for `delay` seconds of game time.
    void WaitForTransition(float delay);

    void TestState();
    /// Fill the gathered lists from the machine's object and its active children.
    void GetAllSubCanvasesGroups();
    void GetAllSubModifiers();
    void GetAllSubLoopingTransformBehaviors();

    void ResetState();
    void ResetLoopingAnimations();
    void ResetModifiers();
    void ResetTransformBehaviors();

    std::vector<engine::Ref<engine::ui::CanvasGroup>> _allCanvasGroups;
    std::vector<engine::Ref<UIModifier>> _allModifiers;
    std::vector<engine::Ref<TransformBehavior>> _allTransformBehaviors;
    std::vector<engine::Ref<engine::SceneObject>> _disableObjects;
    std::vector<engine::Ref<engine::SceneObject>> _enableObjects;
    std::vector<UIState> _uiStates;
    std::string TEST_STATE_NAME = "Done";

protected:
    void OnDisable() override;

private:
    REFLECT(UIStateMachine);

    void ResetObjects(const UIState* state);
    engine::Routine SetStateAfterRoutine(std::string stateName, float delay);
    engine::Routine WaitForTransitionRoutine(float delay);

    std::optional<std::string> _currentState;
    bool _blockStateChanges = false;
};

}  // namespace game::ui
