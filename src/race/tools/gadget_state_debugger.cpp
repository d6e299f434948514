/*
 * Lets a developer drive one gadget's state machine by hand and mirrors its current state in a
 * window. GetPlayerGadgetBehaviour has to succeed first, since it fills the `_gadgetBehaviour` and
 * `_character` that the other actions work on. From then on Update polls the machine and calls
 * Rebuild once the current state object is no longer the one kept in `_shownState`. Rebuild
 * repaints the title and buttons and makes one button per state reachable from here, whose click
 * goes through ForceState back into the machine and ends in another Rebuild.
 */
#include "race/tools/gadget_state_debugger.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/base/type_name.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/color.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "core/terrain/terrain_type.h"
#include "race/tools/character_animations_tester.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race.h"
#include "race/tools/race_test_tools.h"

namespace game {

namespace {

constexpr const char* LOG_EMITTER = "GadgetStateDebugger";
// Paint uses the white pair for a selected button and the red pair for one that is not, so a
// change here recolours terrain, event and transition buttons alike.
const engine::render::Color WHITE_FILL = engine::render::Color::Rgb(0xFFFFFF);
const engine::render::Color WHITE_LIP = engine::render::Color::Rgb(0xB9C0D4);
const engine::render::Color RED_FILL = engine::render::Color::Rgb(0xFF4D5E);
const engine::render::Color RED_LIP = engine::render::Color::Rgb(0xC23A48);

// Returns null when the button has no "Face/Label" child or that child has no Text, so callers
// must test the result before they set text or sizes.
engine::ui::Text* LabelOf(engine::ui::Button& button) {
    engine::Transform* label = button.GetSceneObject().GetTransform().Find("Face/Label");
    return label ? label->GetSceneObject().GetComponent<engine::ui::Text>() : nullptr;
}

}  // namespace

// The search is pinned to position 0, so only a leading prefix goes: "game::IdleState" becomes
// "IdleState", while a name with the prefix further in comes back whole.
std::string GadgetStateDebugger::StateTitle(const std::string& typeName) {
    const std::string prefix = STATE_TYPE_PREFIX;
    return typeName.rfind(prefix, 0) == 0 ? typeName.substr(prefix.size()) : typeName;
}

// The window starts hidden, and Rebuild shows it once there is a state. Buttons left unset in the
// lists are skipped without shifting the meaning of the others, because the meaning comes from the
// index.
void GadgetStateDebugger::Start() {
    if (engine::SceneObject* shown = window.Get()) shown->SetActive(false);
    for (size_t i = 0; i < terrainButtons.size(); ++i) {
        if (engine::ui::Button* button = terrainButtons[i].Get()) {
            // Terrains count from 1 and buttons from 0, so the third button simulates terrain 3.
            // The number is captured by value because `i` has moved on by the time of a click.
            const auto terrain = int32_t(i) + 1;
            button->onClick.Add(this, engine::CallbackKey(i),
                                [this, terrain] { SetSimulatedTerrain(terrain); });
        }
    }
    // The order has to match `eventButtons` here and `hasFx` in Rebuild: enter, exit, update.
    // Buttons after the third get no handler.
    void (GadgetStateDebugger::* events[])() = {&GadgetStateDebugger::SimulateEnter,
                                                &GadgetStateDebugger::SimulateExit,
                                                &GadgetStateDebugger::SimulateUpdate};
    for (size_t i = 0; i < eventButtons.size() && i < 3; ++i) {
        if (engine::ui::Button* button = eventButtons[i].Get()) {
            const auto event = events[i];
            button->onClick.Add(this, engine::CallbackKey(10 + i),
                                [this, event] { (this->*event)(); });
        }
    }
}

// A running RaceTester takes precedence even when it has no racers yet; the champ of `tester` is
// looked at only when there is no RaceTester at all.
std::vector<Character*> GadgetStateDebugger::Candidates() const {
    std::vector<Character*> racers;
    if (RaceTester* race = RaceTester::Instance()) {
        for (const auto& racer : race->Characters())
            if (racer) racers.push_back(racer.Get());
    } else if (CharacterAnimationsTester* champ = tester.Get()) {
        if (champ->character) racers.push_back(champ->character.Get());
    }
    return racers;
}

// Both fields are assigned only after every check has passed, so a failed call logs a warning and
// leaves an earlier selection working.
void GadgetStateDebugger::GetPlayerGadgetBehaviour() {
    const std::vector<Character*> racers = Candidates();
    const auto player =
        std::find_if(racers.begin(), racers.end(), [](Character* one) { return one->isPlayer; });
    if (player == racers.end()) {
        engine::Log::Warning("No player found", LOG_EMITTER);
        return;
    }
    GadgetBehaviour* behaviour = (*player)->CurrentGadgetBehaviour();
    GadgetBehaviourData* data = behaviour ? behaviour->GetGadgetBehaviourData() : nullptr;
    // This one test covers a racer without a gadget behaviour as well as a behaviour without data.
    if (!data) {
        engine::Log::Warning("Set race first", LOG_EMITTER);
        return;
    }
    _character = *player;
    _gadgetBehaviour = behaviour;
    data->charge = 100;
    _shownState = nullptr;
    Rebuild();
}

// Pushes the simulated terrain to the animator and watches for state changes, including those made
// by the machine itself rather than by this window.
void GadgetStateDebugger::Update() {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    Character* racer = _character.Get();
    if (!behaviour || !racer) {
        // The gadget was taken off or the champ left: the window has nothing to drive.
        if (_shownState || (window && window->ActiveSelf())) {
            _shownState = nullptr;
            if (window) window->SetActive(false);
        }
        return;
    }
    // These parameters are written on each Update while a gadget is held, so a value set elsewhere
    // lasts no longer than the next one.
    if (CharacterAnimator* animator = racer->characterAnimator.Get()) {
        if (engine::animation::Animator* target = animator->Animator()) {
            target->SetBool("IsMoving", true);
            target->SetInteger("Terrain", _terrain);
        }
    }
    GadgetStateMachine* machine = behaviour->GetStateMachine();
    // States are compared by address, not by type, so a new object of the same state type also
    // leads to a rebuild.
    const void* current = machine ? machine->CurrentState().get() : nullptr;
    if (current != _shownState) Rebuild();
}

// The terrain is stored before the gadget is looked up, so a choice made with no gadget is kept
// and applies once one is found. Values outside 1 to 4 change nothing.
void GadgetStateDebugger::SetSimulatedTerrain(int32_t terrain) {
    if (terrain < 1 || terrain > 4) return;
    _terrain = terrain;
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    Character* racer = _character.Get();
    if (!behaviour || !racer) return;
    // The champ's terrain comes from its own speed table, first match first. With no matching
    // entry `currentTerrain` stays as it was, though the animator still receives the number.
    for (const CharacterTerrainSpeed& entry : racer->characterTerrainSpeeds) {
        if (entry.terrain && int32_t(entry.terrain->terrain) == terrain) {
            racer->currentTerrain = entry.terrain;
            break;
        }
    }
    GadgetStateMachine* machine = behaviour->GetStateMachine();
    // Building from the current builder gives a new state of the same kind, and forcing it in
    // makes the gadget start that state again under the new terrain.
    if (AGadgetStateBuilder* builder = behaviour->CurrentStateBuilder(); machine && builder)
        machine->SetStateForce(builder->BuildState());
    // Called directly because the terrain buttons need repainting even when there was no machine
    // or builder to produce a new state.
    Rebuild();
}

// Calls the builder's hook on the current state object without passing through SetStateForce, so
// the event can be repeated at will. Like its two siblings, it does nothing unless machine, state
// and builder are all present.
void GadgetStateDebugger::SimulateEnter() {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    GadgetStateMachine* machine = behaviour ? behaviour->GetStateMachine() : nullptr;
    AGadgetStateBuilder* builder = behaviour ? behaviour->CurrentStateBuilder() : nullptr;
    if (machine && machine->CurrentState() && builder)
        builder->EnterState(*machine->CurrentState());
}

// Runs the leave hook alone; no next state is chosen or entered here.
void GadgetStateDebugger::SimulateExit() {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    GadgetStateMachine* machine = behaviour ? behaviour->GetStateMachine() : nullptr;
    AGadgetStateBuilder* builder = behaviour ? behaviour->CurrentStateBuilder() : nullptr;
    if (machine && machine->CurrentState() && builder)
        builder->LeaveState(*machine->CurrentState());
}

// Each click runs the update hook once.
void GadgetStateDebugger::SimulateUpdate() {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    GadgetStateMachine* machine = behaviour ? behaviour->GetStateMachine() : nullptr;
    AGadgetStateBuilder* builder = behaviour ? behaviour->CurrentStateBuilder() : nullptr;
    if (machine && machine->CurrentState() && builder)
        builder->UpdateState(*machine->CurrentState());
}

// `transitionIndex` counts in the initializer's whole transition list, not among the buttons
// shown. The sign is tested before the cast, since a negative number would turn into a huge
// size_t.
void GadgetStateDebugger::ForceState(int32_t transitionIndex) {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    GadgetStateMachine* machine = behaviour ? behaviour->GetStateMachine() : nullptr;
    AGadgetInitializer* initializer = machine ? machine->StateMachineInitializer() : nullptr;
    if (!initializer || transitionIndex < 0 ||
        size_t(transitionIndex) >= initializer->Transitions().size())
        return;
    const AGadgetTransition* transition = initializer->Transitions()[size_t(transitionIndex)].Get();
    // The next state is forced in without asking here whether the transition's condition holds.
    if (transition && transition->ToState()) machine->SetStateForce(transition->GetNextState());
    Rebuild();
}

// Each part is looked up by its path in the button and skipped when absent, so a simpler template
// still works.
void GadgetStateDebugger::Paint(engine::ui::Button* button, bool selected, float fontSize) const {
    if (!button) return;
    engine::Transform& root = button->GetSceneObject().GetTransform();
    if (engine::Transform* lip = root.Find("Lip"))
        if (auto* image = lip->GetSceneObject().GetComponent<engine::ui::Image>())
            image->SetColor(selected ? WHITE_LIP : RED_LIP);
    if (engine::Transform* fill = root.Find("Face/Fill"))
        if (auto* image = fill->GetSceneObject().GetComponent<engine::ui::Image>())
            image->SetColor(selected ? WHITE_FILL : RED_FILL);
    if (engine::ui::Text* label = LabelOf(*button)) {
        // The minimum is lowered before the maximum is set, so it never exceeds it: with a size of
        // 29, a minimum of 40 drops to 29 and one of 12 stays.
        label->SetMinFontSize(std::min(label->MinFontSize(), fontSize));
        label->SetMaxFontSize(fontSize);
    }
}

void GadgetStateDebugger::ClearTransitions() {
    engine::Transform* parent = transitionsParent.Get();
    if (!parent) return;
    // Walking from the last child down keeps the remaining indices valid even if a child leaves
    // the parent during the loop. Each one is hidden first, so it is out of sight even if the
    // object outlives this call.
    for (size_t i = parent->ChildCount(); i-- > 0;) {
        engine::SceneObject& child = parent->Child(i)->GetSceneObject();
        child.SetActive(false);
        engine::Object::Destroy(&child);
    }
}

// Redraws the window from the machine's current state, leaving early as soon as a part it needs is
// absent.
void GadgetStateDebugger::Rebuild() {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    GadgetStateMachine* machine = behaviour ? behaviour->GetStateMachine() : nullptr;
    // The conditional yields a temporary smart pointer, and binding it to a const reference keeps
    // it alive to the end of the method.
    const auto& state = machine ? machine->CurrentState() : nullptr;
    // Recorded before any early return; otherwise Update would see a difference and rebuild again
    // on every frame when there is no window.
    _shownState = state.get();
    // Old buttons go before the early returns too, so none is left that forces a transition
    // belonging to a former state.
    ClearTransitions();
    engine::SceneObject* shown = window.Get();
    if (!shown) return;
    shown->SetActive(state != nullptr);
    if (!state) return;

    // Sizes follow the window: at least half as high as wide, the title 8% of its width, the
    // buttons 6% of 45% of the screen's.
    float width = 594;
    // A rect without a positive width leaves the 594 in place, which gives a minimum height of
    // 297, a title size of 47.52 and a button size of about 29.2.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&shown->GetTransform()))
        if (rect->GetRect().width > 0) width = rect->GetRect().width;
    if (auto* layout = shown->GetComponent<engine::ui::LayoutElement>())
        layout->SetMinHeight(width / 2);
    const float buttonFont = 0.06f * 0.45f * width / 0.55f;
    if (engine::ui::Text* text = title.Get()) {
        text->SetMaxFontSize(0.08f * width);
        text->SetText(StateTitle(engine::DemangledName(state->GetStateType())));
    }
    for (size_t i = 0; i < terrainButtons.size(); ++i)
        Paint(terrainButtons[i].Get(), int32_t(i) + 1 == _terrain, buttonFont);

    // A state was found above, so `behaviour` and `machine` cannot be null from here on.
    AGadgetStateBuilder* builder = behaviour->CurrentStateBuilder();
    const GraphicGadgetStateActivator* activator = nullptr;
    if (const GraphicGadgetBehaviour* graphics = behaviour->GetGraphicGadgetBehaviour()) {
        // An activator belongs to the current state when its related state is the very builder
        // object in use; the first match wins.
        for (const auto& one : graphics->StateActivators()) {
            if (one && one->RelatedState() == builder) {
                activator = one.Get();
                break;
            }
        }
    }
    if (engine::SceneObject* section = eventSection.Get()) section->SetActive(activator != nullptr);
    // Transition buttons are made further down, so a state without an activator shows its title
    // and terrains but no transitions.
    if (!activator) return;
    // The enter button turns white for enter or idle effects, the other two for their own list
    // alone.
    const bool hasFx[] = {!activator->OnEnterFxs().empty() || !activator->OnIdleFxs().empty(),
                          !activator->OnExitFxs().empty(), !activator->OnUpdateStateFxs().empty()};
    for (size_t i = 0; i < eventButtons.size() && i < 3; ++i)
        Paint(eventButtons[i].Get(), hasFx[i], buttonFont);

    engine::Transform* parent = transitionsParent.Get();
    AGadgetInitializer* initializer = machine->StateMachineInitializer();
    if (!parent || !initializer) return;
    // Targets that already have a button. Transitions 0, 1 and 2 from this state to A, B and A
    // give two buttons, and the one for A forces transition 0.
    std::vector<const AGadgetStateBuilder*> targets;
    const auto& transitions = initializer->Transitions();
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AGadgetTransition* transition = transitions[i].Get();
        const AGadgetStateBuilder* target = transition ? transition->ToState() : nullptr;
        if (!target || transition->FromState() != builder ||
            std::find(targets.begin(), targets.end(), target) != targets.end())
            continue;
        targets.push_back(target);
        std::string name = target->Name();
        const std::string suffix = STATE_BUILDER_SUFFIX;
        // "JumpStateBuilder" is shown as "Jump"; a name without the suffix is kept whole.
        if (const size_t at = name.find(suffix); at != std::string::npos)
            name.erase(at, suffix.size());
        engine::SceneObject& made = engine::Addressables::Instantiate(buttonTemplate, parent);
        made.SetName(name);
        made.SetActive(true);
        if (auto* layout = made.GetComponent<engine::ui::LayoutElement>()) {
            layout->SetMinHeight(88);
            layout->SetPreferredHeight(96);
        }
        auto* button = made.GetComponent<engine::ui::Button>();
        if (!button) continue;
        if (engine::ui::Text* label = LabelOf(*button)) label->SetText(name);
        Paint(button, true, buttonFont);
        // The position in the full list is captured, as ForceState expects, so skipped transitions
        // do not shift it.
        const auto index = int32_t(i);
        button->onClick.Add(this, engine::CallbackKey(name), [this, index] { ForceState(index); });
    }
}

// The fields are optional to match the null checks above. GetPlayerGadgetBehaviour is registered
// by name, whereas the terrain and event actions are connected in Start.
REGISTER_TYPE(GadgetStateDebugger, engine::Behaviour) {
    type.FullName("Game.GadgetStateDebugger");
    type.Field("tester", &GadgetStateDebugger::tester, engine::Optional);
    type.Field("window", &GadgetStateDebugger::window, engine::Optional);
    type.Field("title", &GadgetStateDebugger::title, engine::Optional);
    type.Field("terrainButtons", &GadgetStateDebugger::terrainButtons, engine::Optional);
    type.Field("eventSection", &GadgetStateDebugger::eventSection, engine::Optional);
    type.Field("eventButtons", &GadgetStateDebugger::eventButtons, engine::Optional);
    type.Field("transitionsParent", &GadgetStateDebugger::transitionsParent, engine::Optional);
    type.Field("buttonTemplate", &GadgetStateDebugger::buttonTemplate, engine::Optional);
    type.Method("GetPlayerGadgetBehaviour", &GadgetStateDebugger::GetPlayerGadgetBehaviour);
}

}  // namespace game
