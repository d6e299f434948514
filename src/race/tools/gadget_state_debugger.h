#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class Character;
class CharacterAnimationsTester;
class GadgetBehaviour;

/// A developer window of the champ test scene that drives the player's gadget by hand: it
/// simulates a terrain on the champ's animator, replays a state's enter, exit and update
/// events, and forces any transition out of the current state. The window is rebuilt whenever
/// the machine changes state. Main thread only.
class GadgetStateDebugger : public engine::Behaviour {
public:
    /// What is taken off the state's type name in the window's title.
    static constexpr const char* STATE_TYPE_PREFIX = "game::";
    static constexpr const char* STATE_BUILDER_SUFFIX = "StateBuilder";

    /// Takes the first player racer of the test harness and its gadget, and fills its charge.
    void GetPlayerGadgetBehaviour();
    /// Simulates terrain `terrain` (1 run to 4 fly) and re-enters the current state.
    void SetSimulatedTerrain(int32_t terrain);
    void SimulateEnter();
    void SimulateExit();
    void SimulateUpdate();

    GadgetBehaviour* FoundBehaviour() const { return _gadgetBehaviour.Get(); }
    int32_t SimulatedTerrain() const { return _terrain; }
    /// The window's title for a state type: its name without the namespace.
    static std::string StateTitle(const std::string& typeName);

    /// The harness whose champ is the player when no race tester runs.
    engine::Ref<CharacterAnimationsTester> tester;
    engine::Ref<engine::SceneObject> window;
    engine::Ref<engine::ui::Text> title;
    /// Run, swim, climb and fly, in that order.
    std::vector<engine::Ref<engine::ui::Button>> terrainButtons;
    engine::Ref<engine::SceneObject> eventSection;
    /// "onEnter", "onExit" and "onUpdate", in that order.
    std::vector<engine::Ref<engine::ui::Button>> eventButtons;
    engine::Ref<engine::Transform> transitionsParent;
    std::string buttonTemplate = "kit/button_text";

protected:
    void Start() override;
    void Update() override;

private:
    REFLECT(GadgetStateDebugger);

    std::vector<Character*> Candidates() const;
    void Rebuild();
    void ClearTransitions();
    void ForceState(int32_t transitionIndex);
    void Paint(engine::ui::Button* button, bool selected, float fontSize) const;

    engine::Ref<GadgetBehaviour> _gadgetBehaviour;
    engine::Ref<Character> _character;
    int32_t _terrain = 1;
    const void* _shownState = nullptr;
};

}  // namespace game
