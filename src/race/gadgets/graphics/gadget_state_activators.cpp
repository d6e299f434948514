/*
 * Shows and hides a gadget's effects, models, equipment widget and animator state as the gadget
 * changes state. Init ties an activator to a state builder, found by name if none is set, and to
 * the racer whose gadget it draws. Several kinds also listen on the racer's event bus; the equip
 * kinds gather those events into a current state that is compared with the previous one at the end
 * of the frame. Listeners are added in BindCharacter and removed in UnBindCharacter, and both work
 * through the shared _character, so the old racer has to be unbound before a new one is stored.
 */
#include "race/gadgets/graphics/gadget_state_activators.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/character_equipment_graphics.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/gadget_ui_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/hud/equipment_in_game_ui.h"
#include "race/simulation/gadgets/gadget_events.h"
#include "ui/service/tweens/frame_routine_helper.h"

namespace game {

using deterministic::DeterministicTerrain;
using deterministic::DeterministicTerrainUtility;

REGISTER_TYPE(GadgetState) {
    type.Value("Unequipped", GadgetState::Unequipped);
    type.Value("Equipped", GadgetState::Equipped);
}

REGISTER_TYPE(GraphicGadgetStateActivator, engine::Behaviour) {
    using A = GraphicGadgetStateActivator;
    type.Field("_relatedState", &A::_relatedState, engine::FieldFlags::Optional);
    type.Field("_onEnterFxs", &A::_onEnterFxs);
    type.Field("_onExitFxs", &A::_onExitFxs);
    type.Field("_onIdleFxs", &A::_onIdleFxs);
    type.Field("_onUpdateStateFxs", &A::_onUpdateStateFxs);
    type.Field("activateDeactivateGadgetGraphic", &A::activateDeactivateGadgetGraphic);
    type.Field("_activateDeactivateEquipmentGraphic", &A::_activateDeactivateEquipmentGraphic);
    type.Field("_eventBusScriptable", &A::_eventBusScriptable, engine::FieldFlags::Optional);
    type.Field("_gadgetBehaviour", &A::_gadgetBehaviour, engine::FieldFlags::Optional);
    type.Field("_graphicGadgetBehaviour", &A::_graphicGadgetBehaviour,
               engine::FieldFlags::Optional);
    type.Field("_graphicStateGadgetBehaviour", &A::_graphicStateGadgetBehaviour,
               engine::FieldFlags::Optional);
}
REGISTER_TYPE(AGraphicGadgetStateActivatorEquipGadget, GraphicGadgetStateActivator) {}
REGISTER_TYPE(GraphicGadgetStateActivatorEquipGadget, AGraphicGadgetStateActivatorEquipGadget) {
    type.Field("terrain", &GraphicGadgetStateActivatorEquipGadget::terrain);
}
// Registers no terrain field, unlike the kind above, because its handlers accept an equip event on
// whatever terrain it names.
REGISTER_TYPE(GraphicGadgetStateActivatorGenericEquipGadget,
              AGraphicGadgetStateActivatorEquipGadget) {}
REGISTER_TYPE(GraphicGadgetStateActivatorGenericEquipBoostGadget,
              GraphicGadgetStateActivatorGenericEquipGadget) {}
// One entry ties a list of effects to a pair of terrain and stack count. Awake of the stack kind
// turns the entries into ordinary update effects, so they are not read again during the race.
REGISTER_TYPE(StackTerrainOnUpdateFx) {
    type.Field("fxList", &StackTerrainOnUpdateFx::fxList);
    type.Field("terrain", &StackTerrainOnUpdateFx::terrain);
    type.Field("stackCount", &StackTerrainOnUpdateFx::stackCount);
}
REGISTER_TYPE(GraphicGadgetStateActivatorGenericEquipStackGadget,
              GraphicGadgetStateActivatorGenericEquipGadget) {
    type.Field("stackTerrainOnUpdateFxs",
               &GraphicGadgetStateActivatorGenericEquipStackGadget::stackTerrainOnUpdateFxs);
}
REGISTER_TYPE(GraphicGadgetStateActivatorFxsEquipGadget, AGraphicGadgetStateActivatorEquipGadget) {
    type.Field("terrain", &GraphicGadgetStateActivatorFxsEquipGadget::terrain);
}
REGISTER_TYPE(GraphicGadgetStateActivatorChargeFull, GraphicGadgetStateActivator) {}
REGISTER_TYPE(GraphicGadgetStateActivatorStartChargeGadget, GraphicGadgetStateActivator) {}
REGISTER_TYPE(GraphicGadgetStateActivatorTerrain, GraphicGadgetStateActivator) {
    type.Field("terrain", &GraphicGadgetStateActivatorTerrain::terrain);
}
REGISTER_TYPE(GraphicGadgetStateActivatorGenericTerrain, GraphicGadgetStateActivator) {}

namespace {

void RestartFx(engine::SceneObject& object);

TrackTerrain ToTrack(DeterministicTerrain terrain) {
    return DeterministicTerrainUtility::Cast(terrain);
}

// Gives null if the racer, its CharacterAnimator or the animator inside it is missing, so callers
// need a single check.
engine::animation::Animator* AnimatorOf(Character* character) {
    CharacterAnimator* animator = character ? character->characterAnimator.Get() : nullptr;
    return animator ? animator->Animator() : nullptr;
}

}  // namespace

// ---- Base ------------------------------------------------------------------------------

events::EventBus* GraphicGadgetStateActivator::Bus() const {
    // A bus assigned to this activator wins over the game-wide one. The result can be null, and
    // callers check it before they dispatch.
    if (events::EventBusScriptable* owner = _eventBusScriptable.Get()) return &owner->GetEventBus();
    return GameEventBus();
}

bool GraphicGadgetStateActivator::IsPlayer() const {
    const Character* character = _character.Get();
    return character && character->isPlayer;
}

// Looks the widget up on first use and again whenever the kept reference is empty, so a widget
// that appears after Init is still found. Without a GameManager the result is null.
EquipmentInGameUI* GraphicGadgetStateActivator::EquipmentWidget() {
    if (EquipmentInGameUI* cached = _equipmentInGameUI.Get()) return cached;
    const GameManager* manager = GameManager::Instance();
    _equipmentInGameUI = manager ? manager->EquipmentInGameUi() : nullptr;
    return _equipmentInGameUI.Get();
}

// Order matters here: the behaviour is resolved first, as the graphic behaviour, the related state
// and the racer are all reached through it. The racer is bound last, once the state events are
// connected.
void GraphicGadgetStateActivator::Init(CharacterEquipmentGraphics* graphics) {
    _characterEquipmentGraphics = graphics;
    if (GraphicStateGadgetBehaviour* models = _graphicStateGadgetBehaviour.Get()) {
        models->InitRig(graphics);
        // Models start hidden; entering the state is what shows them.
        models->SetGraphicsActive(false, nullptr);
    }
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    if (!behaviour) {
        _gadgetBehaviour = GetComponentInParent<GadgetBehaviour>();
        behaviour = _gadgetBehaviour.Get();
    }
    if (!_graphicGadgetBehaviour && behaviour) {
        _graphicGadgetBehaviour = behaviour->GetGraphicGadgetBehaviour();
    }
    if (!_relatedState) {
        AGadgetInitializer* initializer =
            behaviour ? behaviour->AbTestStateMachineInitializer() : nullptr;
        if (initializer) {
            for (const auto& state : initializer->States()) {
                // The scene object's name is the key, so renaming the object breaks the link
                // unless _relatedState is set beforehand. The loop runs on after a hit, so of two
                // states with the same name the later one is kept.
                if (state && state->Name() == GetSceneObject().Name()) _relatedState = state;
            }
        }
        if (!_relatedState) {
            engine::Transform* parent = GetTransform().Parent();
            engine::Log::Error("state not found for name " + GetSceneObject().Name() + " for " +
                                   (parent ? parent->GetSceneObject().Name() : std::string()),
                               "GraphicGadgetStateActivator");
            // Without a state nothing is subscribed and no racer is bound, so such an activator
            // stays inert. OnDestroy copes with this, as it checks both references before it
            // removes anything.
            return;
        }
    }
    _relatedState->enterStateEvent.Add(this, &GraphicGadgetStateActivator::OnEnterData);
    _relatedState->leaveStateEvent.Add(this, &GraphicGadgetStateActivator::OnLeaveData);
    _relatedState->updateStateEvent.Add(this, &GraphicGadgetStateActivator::OnUpdateData);
    const GadgetBehaviourData* data = behaviour ? behaviour->GetGadgetBehaviourData() : nullptr;
    Character* racer = data ? data->character.Get() : nullptr;
    // Runs only while no racer is bound yet, which keeps the movement listener from being added
    // again for a racer that is already known. Exit effects are not placed here; the leave methods
    // place them just before they play.
    if (!_character && racer) {
        if (CharacterMovement* movement = racer->characterMovement.Get()) {
            movement->OnMoveUpdate.Add(
                this, &GraphicGadgetStateActivator::UpdateAnimationSpeedMultiplier);
            // Remembered so that OnDestroy removes the movement listener only if it was added
            // here.
            _subscribedToMovement = true;
        }
        PlaceFxs(_onEnterFxs);
        PlaceFxs(_onIdleFxs);
        PlaceFxs(_onUpdateStateFxs);
    }
    BindCharacter(racer);
}

void GraphicGadgetStateActivator::BindCharacter(Character* character) {
    // The call has to come before the assignment: the overrides of UnBindCharacter find the bus to
    // leave through _character, which must still be the old racer. Overrides of BindCharacter call
    // this version first and add their own listeners afterwards, so rebinding the same racer does
    // not double them.
    UnBindCharacter();
    _character = character;
}

// The base kind puts nothing on the racer's bus, so it has nothing to take off. Its movement
// listener has a longer life and is removed in OnDestroy.
void GraphicGadgetStateActivator::UnBindCharacter() {}

// Undoes Init in three parts: state events, movement updates and whatever the kind added to the
// racer's bus. The effect objects in the four lists are then destroyed too, so the activator acts
// as their owner.
void GraphicGadgetStateActivator::OnDestroy() {
    if (AGadgetStateBuilder* state = _relatedState.Get()) {
        state->enterStateEvent.Remove(this, &GraphicGadgetStateActivator::OnEnterData);
        state->leaveStateEvent.Remove(this, &GraphicGadgetStateActivator::OnLeaveData);
        state->updateStateEvent.Remove(this, &GraphicGadgetStateActivator::OnUpdateData);
    }
    if (Character* racer = _character.Get(); racer && _subscribedToMovement) {
        if (CharacterMovement* movement = racer->characterMovement.Get()) {
            movement->OnMoveUpdate.Remove(
                this, &GraphicGadgetStateActivator::UpdateAnimationSpeedMultiplier);
        }
    }
    UnBindCharacter();
    for (const auto* list : {&_onEnterFxs, &_onExitFxs, &_onIdleFxs, &_onUpdateStateFxs}) {
        for (const GadgetFx& fx : *list) {
            if (fx.fxObject) engine::Object::Destroy(fx.fxObject.Get());
        }
    }
}

void GraphicGadgetStateActivator::PlaceFxs(const std::vector<GadgetFx>& fxs) const {
    for (const GadgetFx& fx : fxs) PlaceGadgetFx(fx, _characterEquipmentGraphics.Get());
}

namespace {

// Switching the object off and on resets what reacts to activation, and the particle systems are
// then stopped and played explicitly. An object that was off ends up on as well, so this serves
// for a first start as much as for a restart.
void RestartFx(engine::SceneObject& object) {
    object.SetActive(false);
    object.SetActive(true);
    // Switched on again, an effect plays from its start.
    for (auto* particles : object.GetComponentsInChildren<engine::render::ParticleSystem>()) {
        particles->Stop(true);
        particles->Play();
    }
}

}  // namespace

void GraphicGadgetStateActivator::RestartFxs(const std::vector<GadgetFx>& fxs) {
    for (const GadgetFx& fx : fxs) {
        if (engine::SceneObject* object = fx.fxObject.Get()) RestartFx(*object);
    }
}

void GraphicGadgetStateActivator::StopFxs(const std::vector<GadgetFx>& fxs) {
    for (const GadgetFx& fx : fxs) {
        if (engine::SceneObject* object = fx.fxObject.Get()) object->SetActive(false);
    }
}

// An activator whose flag is off leaves the gadget's graphics alone and only handles effects. The
// next activator is handed on to the state models, while the general graphic gets just the on or
// off value; next is null when no successor is known.
void GraphicGadgetStateActivator::ActivateDeactivateGraphic(
    bool active, const GraphicGadgetStateActivator* next) {
    if (!activateDeactivateGadgetGraphic) return;
    if (GraphicGadgetBehaviour* graphic = _graphicGadgetBehaviour.Get()) {
        graphic->SetGraphicsActive(active);
    }
    if (GraphicStateGadgetBehaviour* models = _graphicStateGadgetBehaviour.Get()) {
        models->SetGraphicsActive(active, next);
    }
}

// Brings the equipment widget and its listeners in line with the state. The widget itself is
// switched for the player's racer only, while the bus events go out for other racers too. Nothing
// happens without a bound racer or a widget, or if the caller asks for no interface update.
void GraphicGadgetStateActivator::ActivateDeactivateEquipmentGraphics(bool active,
                                                                      bool updateEquipmentUI) {
    const bool widget = _character && EquipmentWidget();
    events::EventBus* bus = Bus();
    if (activateDeactivateGadgetGraphic) {
        // Both flags are needed on this path: an activator can swap the gadget's graphics and
        // still leave the interface as it is.
        if (!updateEquipmentUI || !widget || !_activateDeactivateEquipmentGraphic) return;
        if (IsPlayer()) EquipmentWidget()->SetState(active);
        if (!bus) return;
        // The entering event also carries the activator, so that listeners can tell which state is
        // shown; the other names just the racer.
        if (active) {
            auto event = std::make_shared<ActivateUIStateEvent>();
            event->character = _character;
            event->graphicGadgetStateActivator = this;
            bus->DispatchEvent(event, true);
        } else {
            auto event = std::make_shared<NotActiveUIStateEvent>();
            event->character = _character;
            bus->DispatchEvent(event, true);
        }
        return;
    }
    // An activator that does not control the gadget's graphics reports the interface as inactive
    // whichever value active has. Entering such a state therefore switches the player's widget
    // off.
    if (!updateEquipmentUI || !widget) return;
    if (IsPlayer()) EquipmentWidget()->SetState(false);
    if (!bus) return;
    auto event = std::make_shared<NotActiveUIStateEvent>();
    event->character = _character;
    bus->DispatchEvent(event, true);
}

// Sets the animator for one of two cases. If the state models say they are a gadget, the racer
// moves with the gadget's variant and entry setting; otherwise the gadget state is cleared, with
// -1 as the variant, and IS_MOVING is set to false.
void GraphicGadgetStateActivator::SetEnterAnimation(TrackTerrain terrain, bool forceRebind) {
    Character* racer = _character.Get();
    CharacterAnimator* animator = racer ? racer->characterAnimator.Get() : nullptr;
    if (!animator) return;
    const GraphicStateGadgetBehaviour* models = _graphicStateGadgetBehaviour.Get();
    if (models && models->IsGadget()) {
        // Rebinding comes before the parameters are written, so that the values set below are the
        // ones left in place afterwards.
        if (forceRebind) animator->Rebind(true);
        animator->SetAnimatorGadgetState(true, terrain, float(models->GadgetVariantState()),
                                         models->HasEntry());
        if (auto* raw = animator->Animator()) raw->SetBool(CharacterAnimator::IS_MOVING, true);
        return;
    }
    // With no state models at all, the terrain already held by the animator is kept and the
    // argument is ignored. If models exist but are not a gadget, the argument is used.
    if (!models) {
        if (auto* raw = animator->Animator()) {
            terrain = TrackTerrain(raw->GetInteger(CharacterAnimator::TERRAIN_TYPE));
        }
    }
    animator->SetAnimatorGadgetState(false, terrain, -1, false);
    if (auto* raw = animator->Animator()) raw->SetBool(CharacterAnimator::IS_MOVING, false);
}

// A lighter variant for the equip kinds: it rebinds the animator and marks the racer as moving,
// but sets neither terrain nor gadget state. HandleGadgetAnim writes IS_GADGET after this call, so
// that the rebind cannot come between.
void GraphicGadgetStateActivator::SetDeterministicEnterAnimation(bool force) {
    if (!force) return;
    Character* racer = _character.Get();
    CharacterAnimator* animator = racer ? racer->characterAnimator.Get() : nullptr;
    if (!animator) return;
    animator->Rebind(true);
    if (auto* raw = animator->Animator()) raw->SetBool(CharacterAnimator::IS_MOVING, true);
}

// Effects are placed first, then the activator's own object is switched on, and only then do they
// restart. An effect that sits below this object could not play while the object is still off.
void GraphicGadgetStateActivator::OnEnterPlayFxs() {
    PlaceFxs(_onEnterFxs);
    PlaceFxs(_onIdleFxs);
    GetSceneObject().SetActive(true);
    RestartFxs(_onEnterFxs);
    RestartFxs(_onIdleFxs);
}

// Entry for the kinds that react to bus events. The event is not read, so callers may pass null.
// Unlike the overload for gadget data, it neither checks whose gadget is meant nor touches the
// animator; callers that need an animation set it themselves.
void GraphicGadgetStateActivator::OnEnter(const GadgetEvent*, bool updateEquipmentUI) {
    OnEnterPlayFxs();
    ActivateDeactivateGraphic(true, nullptr);
    ActivateDeactivateEquipmentGraphics(true, updateEquipmentUI);
    if (activateDeactivateGadgetGraphic && _graphicGadgetBehaviour) {
        // Runs after this activator's graphics are on, and only if it controls them, so an
        // activator that merely plays effects does not push the visible state aside.
        _graphicGadgetBehaviour->DeactivateOtherGraphicGadgetStateActivators(this);
    }
    onEnter.Invoke(*this);
}

void GraphicGadgetStateActivator::OnEnter(GadgetData data) {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    // Acts only if the data is that of this activator's own gadget; null data or data of another
    // gadget is ignored before anything is shown.
    if (!data || !behaviour || data != behaviour->GetGadgetBehaviourData()) return;
    OnEnterPlayFxs();
    ActivateDeactivateGraphic(true, nullptr);
    ActivateDeactivateEquipmentGraphics(true, true);
    if (activateDeactivateGadgetGraphic && _graphicGadgetBehaviour) {
        _graphicGadgetBehaviour->DeactivateOtherGraphicGadgetStateActivators(this);
    }
    Character* racer = _character.Get();
    // With a known terrain the full enter animation is set, including a rebind. Without one only
    // IS_GADGET is cleared, as there is no terrain to animate for.
    if (racer && racer->currentTerrain) {
        SetEnterAnimation(racer->CurrentTrackTerrain(), true);
    } else if (auto* raw = AnimatorOf(racer)) {
        raw->SetBool(CharacterAnimator::IS_GADGET, false);
    }
    // Invoked last, so listeners find effects, graphics, interface and animator already in the new
    // state.
    onEnter.Invoke(*this);
}

// Picks which update effects restart. An effect without step ids always qualifies; one with ids
// needs the current step among them. The step comes from the state machine's boost if fromMachine
// is true, and otherwise from _upgradeCount, which the boost and stack kinds set before they call
// OnUpdate.
void GraphicGadgetStateActivator::RestartUpdateFxs(bool fromMachine) {
    std::optional<int32_t> step;
    bool all = false;
    if (fromMachine) {
        GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
        auto* boost = behaviour
                          ? behaviour->GetFirstStateBuilderByType<GadgetAddSpeedBoostStateBuilder>()
                          : nullptr;
        if (boost && !boost->DistanceToSpeedBoostCoefs().empty()) {
            // Step ids are one below the boost index: at index 2 the step is 1, so effects that
            // list 1 restart and those that list only 2 do not. A gadget without a boost builder,
            // or whose builder has no distance coefficients, has no steps to choose from and
            // restarts all of them.
            step = boost->CurrentBoostIndex() - 1;
        } else {
            all = true;
        }
    } else if (_upgradeCount != -1) {
        step = _upgradeCount;
    }
    for (const GadgetFx& fx : _onUpdateStateFxs) {
        const auto& ids = fx.associatedDistanceStepId;
        const bool selected =
            all || ids.empty() || (step && std::find(ids.begin(), ids.end(), *step) != ids.end());
        engine::SceneObject* object = fx.fxObject.Get();
        if (selected && object) RestartFx(*object);
    }
}

void GraphicGadgetStateActivator::OnUpdate() {
    PlaceFxs(_onUpdateStateFxs);
    RestartUpdateFxs(false);
    // Effects restart for every racer, but the interface event is meant for the player alone, and
    // only from an activator that controls the gadget's graphics.
    if (!IsPlayer() || !activateDeactivateGadgetGraphic) return;
    if (events::EventBus* bus = Bus()) {
        auto event = std::make_shared<UpdateUIStateEvent>();
        event->character = _character;
        event->graphicGadgetStateActivator = this;
        bus->DispatchEvent(event);
    }
}

// Same course as the overload above, but driven by the state machine: it filters on the gadget's
// data and takes the step from the boost instead of _upgradeCount.
void GraphicGadgetStateActivator::OnUpdate(GadgetData data) {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    if (!data || !behaviour || data != behaviour->GetGadgetBehaviourData()) return;
    PlaceFxs(_onUpdateStateFxs);
    RestartUpdateFxs(true);
    if (!IsPlayer() || !activateDeactivateGadgetGraphic) return;
    if (events::EventBus* bus = Bus()) {
        auto event = std::make_shared<UpdateUIStateEvent>();
        event->character = _character;
        event->graphicGadgetStateActivator = this;
        bus->DispatchEvent(event);
    }
}

// Exit effects are placed and started before the idle and update effects go off, and the
// activator's object is switched off last. Enter effects are not stopped explicitly.
void GraphicGadgetStateActivator::OnLeavePlayFxs() {
    PlaceFxs(_onExitFxs);
    RestartFxs(_onExitFxs);
    StopFxs(_onIdleFxs);
    StopFxs(_onUpdateStateFxs);
    GetSceneObject().SetActive(false);
}

void GraphicGadgetStateActivator::OnLeave(const GadgetEvent*) {
    OnLeavePlayFxs();
    ActivateDeactivateGraphic(false, nullptr);
    ActivateDeactivateEquipmentGraphics(false, true);
    onLeave.Invoke(*this);
}

// Leaves with knowledge of the state that follows. The machine's next state is mapped back to its
// activator, which lets the models and the interface pass straight to the successor. Each link in
// that chain may be missing; next is then null and this is an ordinary leave.
void GraphicGadgetStateActivator::OnLeave(GadgetData data) {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    if (!data || !behaviour || data != behaviour->GetGadgetBehaviourData()) return;
    PlaceFxs(_onExitFxs);
    const GadgetStateMachine* machine = behaviour->GetStateMachine();
    const auto* nextBuilder =
        machine && machine->NextState()
            ? dynamic_cast<const AGadgetStateBuilder*>(machine->NextState()->StateBuilder())
            : nullptr;
    GraphicGadgetStateActivator* next =
        _graphicGadgetBehaviour && nextBuilder
            ? _graphicGadgetBehaviour->GetStateActivatorByStateBuilder(nextBuilder)
            : nullptr;
    RestartFxs(_onExitFxs);
    StopFxs(_onIdleFxs);
    StopFxs(_onUpdateStateFxs);
    GetSceneObject().SetActive(false);
    ActivateDeactivateGraphic(false, next);
    // If the next activator controls both the gadget's graphics and the equipment graphics, it
    // will set the interface itself. The update is then skipped here, so the widget is not
    // switched off just to come on again. If either flag is off, this activator has to clear the
    // interface.
    const bool nextTakesOver =
        next && next->activateDeactivateGadgetGraphic && next->_activateDeactivateEquipmentGraphic;
    ActivateDeactivateEquipmentGraphics(false, !nextTakesOver);
    // Sent even when the update above was skipped, so listeners still learn that this particular
    // activator has ended.
    if (_character) {
        if (events::EventBus* bus = Bus()) {
            auto event = std::make_shared<DeactivateUIStateEvent>();
            event->character = _character;
            event->graphicGadgetStateActivator = this;
            bus->DispatchEvent(event);
        }
    }
    onLeave.Invoke(*this);
}

// Shows the state without a running state machine: graphics, interface and animation for the given
// terrain, but no effects and no onEnter call.
void GraphicGadgetStateActivator::OnEnterUI(TrackTerrain terrain) {
    ActivateDeactivateGraphic(true, nullptr);
    ActivateDeactivateEquipmentGraphics(true, true);
    if (activateDeactivateGadgetGraphic && _graphicGadgetBehaviour) {
        _graphicGadgetBehaviour->DeactivateOtherGraphicGadgetStateActivators(this);
    }
    SetEnterAnimation(terrain, true);
}

// Copies settings, references and callbacks, but not the related state, the racer or any
// subscription. The copy therefore reacts to nothing until its own Init has run.
void GraphicGadgetStateActivator::CopyComponent(const GraphicGadgetStateActivator& other) {
    _onEnterFxs = other._onEnterFxs;
    _onExitFxs = other._onExitFxs;
    _onIdleFxs = other._onIdleFxs;
    _onUpdateStateFxs = other._onUpdateStateFxs;
    activateDeactivateGadgetGraphic = other.activateDeactivateGadgetGraphic;
    _activateDeactivateEquipmentGraphic = other._activateDeactivateEquipmentGraphic;
    _eventBusScriptable = other._eventBusScriptable;
    _gadgetBehaviour = other._gadgetBehaviour;
    _graphicGadgetBehaviour = other._graphicGadgetBehaviour;
    _graphicStateGadgetBehaviour = other._graphicStateGadgetBehaviour;
    onEnter = other.onEnter;
    onLeave = other.onLeave;
}

// Scales the animation to the real speed, so that steps match the ground covered. With a default
// speed of 8 and a current speed of 12 the multiplier is 1.5.
void GraphicGadgetStateActivator::UpdateAnimationSpeedMultiplier(float speed) {
    GadgetBehaviour* behaviour = _gadgetBehaviour.Get();
    // The activators of one gadget may all hear the movement event and would write the same
    // animator parameter. Only the one whose state is current goes on.
    if (!behaviour || !_relatedState || behaviour->CurrentStateBuilder() != _relatedState.Get()) {
        return;
    }
    Character* racer = _character.Get();
    CharacterAnimator* animator = racer ? racer->characterAnimator.Get() : nullptr;
    if (!animator || !animator->Animator()) return;
    const GraphicStateGadgetBehaviour* models = _graphicStateGadgetBehaviour.Get();
    float multiplier = 1;
    // Without gadget models the racer's own animation is playing, so the default speed is looked
    // up by the name of the current terrain. With a gadget the models supply it, and may opt out
    // of scaling.
    if (!models || !models->IsGadget()) {
        const auto& speeds = animator->AnimationDefaultMoveSpeeds();
        const auto found = speeds.find(std::string(TerrainName(racer->CurrentTrackTerrain())));
        // An unknown terrain or a default speed of 0 leaves the multiplier at 1, which also avoids
        // a division by zero.
        if (found != speeds.end() && found->second != 0) multiplier = speed / found->second;
    } else if (models->ApplyAnimationMultiplier() && models->AnimationDefaultMoveSpeed() != 0) {
        multiplier = speed / models->AnimationDefaultMoveSpeed();
    }
    animator->Animator()->SetFloat(CharacterAnimator::SPEED_MULTIPLIER, multiplier);
}

// ---- Equip kinds -----------------------------------------------------------------------

void AGraphicGadgetStateActivatorEquipGadget::BindCharacter(Character* character) {
    GraphicGadgetStateActivator::BindCharacter(character);
    if (!character) return;
    events::EventBus& bus = character->EventBus();
    bus.AddListener(this, &AGraphicGadgetStateActivatorEquipGadget::OnEquip);
    bus.AddListener(this, &AGraphicGadgetStateActivatorEquipGadget::OnUnequip);
    bus.AddListener(this, &AGraphicGadgetStateActivatorEquipGadget::OnStartCharge);
    bus.AddListener(this, &AGraphicGadgetStateActivatorEquipGadget::OnEndCharge);
}

// A pending check is cancelled together with the listeners. The flag has to be cleared along with
// it: the stopped routine no longer does so, and StartGadgetStateCheckRoutine would refuse each
// later request.
void AGraphicGadgetStateActivatorEquipGadget::UnBindCharacter() {
    _checkRoutine.Stop();
    _isRoutineRunning = false;
    Character* character = _character.Get();
    if (!character) return;
    events::EventBus& bus = character->EventBus();
    bus.RemoveListener(this, &AGraphicGadgetStateActivatorEquipGadget::OnEquip);
    bus.RemoveListener(this, &AGraphicGadgetStateActivatorEquipGadget::OnUnequip);
    bus.RemoveListener(this, &AGraphicGadgetStateActivatorEquipGadget::OnStartCharge);
    bus.RemoveListener(this, &AGraphicGadgetStateActivatorEquipGadget::OnEndCharge);
}

// The four listeners only pass events on to the handlers that the concrete kinds replace, so the
// registration with the bus stays in one place.
void AGraphicGadgetStateActivatorEquipGadget::OnEquip(game::EquipGadgetEvent& event) {
    EquipGadgetEvent(event);
}
void AGraphicGadgetStateActivatorEquipGadget::OnUnequip(game::UnequipGadgetEvent& event) {
    UnequipGadgetEvent(event);
}
void AGraphicGadgetStateActivatorEquipGadget::OnStartCharge(StartChargeGadgetEvent& event) {
    StartChargeEvent(event);
}
void AGraphicGadgetStateActivatorEquipGadget::OnEndCharge(game::EndChargeGadgetEvent& event) {
    EndChargeEvent(event);
}

void AGraphicGadgetStateActivatorEquipGadget::UnequipGadgetEvent(GadgetEvent&) {
    SetGadgetState(GadgetState::Unequipped);
}

// The end of a charge counts as taking the gadget off. The terrain is recorded before the check is
// requested, so the check at the end of the frame sees both values.
void AGraphicGadgetStateActivatorEquipGadget::EndChargeEvent(GadgetEvent& event) {
    currentGadgetState = GadgetState::Unequipped;
    currentTerrain = ToTrack(event.terrain);
    StartGadgetStateCheckRoutine();
}

void AGraphicGadgetStateActivatorEquipGadget::SetGadgetState(GadgetState state) {
    currentGadgetState = state;
    StartGadgetStateCheckRoutine();
}

// At most one check is pending at a time. Further changes in the same frame just overwrite the
// current state, and the one check sees the last of them. If a gadget is taken off and put on
// again within a frame, the state equals the previous one and the base check does nothing.
void AGraphicGadgetStateActivatorEquipGadget::StartGadgetStateCheckRoutine() {
    if (_isRoutineRunning) return;
    _isRoutineRunning = true;
    // On the shared runner, so that the check runs while the activator's object is off.
    _checkRoutine =
        pellwick::zemtweener::FrameRoutineHelper::StartFrameRoutine(CheckGadgetStateRoutine(this));
}

// Takes a reference instead of using this, because the activator may be destroyed while the
// routine waits for the end of the frame.
engine::Routine AGraphicGadgetStateActivatorEquipGadget::CheckGadgetStateRoutine(
    engine::Ref<AGraphicGadgetStateActivatorEquipGadget> self) {
    co_await engine::EndOfFrame{};
    if (!self) co_return;
    // Cleared before the check, so that a state change made by a listener during the check can
    // request another one.
    self->_isRoutineRunning = false;
    self->CheckGadgetState();
}

// Turns the gathered state into one enter or leave by comparing it with the state handled last.
// The previous state is stored only after the handlers have run.
void AGraphicGadgetStateActivatorEquipGadget::CheckGadgetState() {
    if (currentGadgetState != previousGadgetState) {
        if (currentGadgetState == GadgetState::Equipped) {
            HandleGadgetAnim(currentTerrain);
        } else {
            // The cast selects the overload for bus events; that one does not read its argument,
            // so null is fine.
            OnLeave(static_cast<const GadgetEvent*>(nullptr));
            if (auto* raw = AnimatorOf(_character.Get())) {
                raw->SetBool(CharacterAnimator::IS_GADGET, false);
            }
        }
    }
    previousGadgetState = currentGadgetState;
}

// The order is fixed: OnEnter shows the graphics, the rebind follows, and IS_GADGET is written
// last so that it holds afterwards. The terrain is unused here. If there are no state models, the
// flag is set to true.
void AGraphicGadgetStateActivatorEquipGadget::HandleGadgetAnim(TrackTerrain) {
    OnEnter(static_cast<const GadgetEvent*>(nullptr), true);
    SetDeterministicEnterAnimation(true);
    engine::animation::Animator* raw = AnimatorOf(_character.Get());
    if (!raw) {
        engine::Log::Warning(
            "GraphicGadgetStateActivatorEquipGadget: Cannot set IS_GADGET - character animator is "
            "null",
            "GraphicGadgetStateActivator");
        return;
    }
    const GraphicStateGadgetBehaviour* models = StateGadgetBehaviour();
    raw->SetBool(CharacterAnimator::IS_GADGET, models ? models->IsGadget() : true);
}

void GraphicGadgetStateActivatorEquipGadget::BindCharacter(Character* character) {
    AGraphicGadgetStateActivatorEquipGadget::BindCharacter(character);
    if (character) {
        character->EventBus().AddListener(
            this, &GraphicGadgetStateActivatorEquipGadget::OnTerrainChanged);
    }
}

// Removes its own listener and then lets the base remove the rest. Both steps read _character,
// which stays set until BindCharacter replaces it.
void GraphicGadgetStateActivatorEquipGadget::UnBindCharacter() {
    if (Character* character = _character.Get()) {
        character->EventBus().RemoveListener(
            this, &GraphicGadgetStateActivatorEquipGadget::OnTerrainChanged);
    }
    AGraphicGadgetStateActivatorEquipGadget::UnBindCharacter();
}

// The terrain is recorded for any equip event, but the state changes only on the configured
// terrain. An event for another terrain leaves the current state as it was.
void GraphicGadgetStateActivatorEquipGadget::EquipGadgetEvent(GadgetEvent& event) {
    currentTerrain = ToTrack(event.terrain);
    if (currentTerrain == terrain) SetGadgetState(GadgetState::Equipped);
}

void GraphicGadgetStateActivatorEquipGadget::StartChargeEvent(StartChargeGadgetEvent& event) {
    // Only a discharge puts the gadget to use; other charge modes are ignored, and even the
    // terrain is not recorded.
    if (event.mode != GadgetChargeTransferMode::Discharge) return;
    EquipGadgetEvent(event);
}

void GraphicGadgetStateActivatorEquipGadget::OnTerrainChanged(RaceTerrainEvent& event) {
    if (event.terrain != previousTerrain && event.terrain == terrain) {
        Character* racer = _character.Get();
        // On reaching the configured terrain, effects restart only when race completion is
        // approximately 1; the comparison allows for rounding in the float. Before that,
        // previousTerrain keeps its old value as well.
        if (racer && engine::Approximately(racer->GetRaceCompletion(), 1.0f)) {
            OnEnterPlayFxs();
            previousTerrain = event.terrain;
        }
        return;
    }
    // Only effects that belong to a gadget still equipped on the configured terrain are ended
    // here. Graphics, widget and animator are left to the equip and unequip events.
    if (previousTerrain == terrain && currentGadgetState == GadgetState::Equipped) OnLeavePlayFxs();
    previousTerrain = event.terrain;
}

void GraphicGadgetStateActivatorGenericEquipGadget::EquipGadgetEvent(GadgetEvent& event) {
    currentTerrain = ToTrack(event.terrain);
    SetGadgetState(GadgetState::Equipped);
}

// Records the terrain for each charge mode but equips for a discharge only, whereas the
// terrain-bound kind drops the other modes entirely.
void GraphicGadgetStateActivatorGenericEquipGadget::StartChargeEvent(
    StartChargeGadgetEvent& event) {
    currentTerrain = ToTrack(event.terrain);
    if (event.mode == GadgetChargeTransferMode::Discharge) SetGadgetState(GadgetState::Equipped);
}

void GraphicGadgetStateActivatorGenericEquipBoostGadget::BindCharacter(Character* character) {
    GraphicGadgetStateActivatorGenericEquipGadget::BindCharacter(character);
    if (character) {
        character->EventBus().AddListener(
            this, &GraphicGadgetStateActivatorGenericEquipBoostGadget::OnBoostEnter);
    }
}

void GraphicGadgetStateActivatorGenericEquipBoostGadget::UnBindCharacter() {
    if (Character* character = _character.Get()) {
        character->EventBus().RemoveListener(
            this, &GraphicGadgetStateActivatorGenericEquipBoostGadget::OnBoostEnter);
    }
    GraphicGadgetStateActivatorGenericEquipGadget::UnBindCharacter();
}

void GraphicGadgetStateActivatorGenericEquipBoostGadget::OnBoostEnter(
    deterministic::GadgetBoostEnterEvent& event) {
    // The index is used unchanged as the step id, without the subtraction of 1 made on the state
    // machine's path. It must be stored before OnUpdate, which reads it to choose the effects.
    _upgradeCount = event.boostIndex;
    OnUpdate();
}

// Folds terrain and stack count into one step id, so that pairs fit the existing id list of an
// effect. The pairing is distinct for non-negative values and depends on order: terrain 2 with
// count 3 gives 3 + 5 * 6 / 2 = 18, terrain 3 with count 2 gives 17.
int32_t GraphicGadgetStateActivatorGenericEquipStackGadget::CantorPair(int32_t terrain,
                                                                       int32_t stackCount) {
    return stackCount + (terrain + stackCount) * (terrain + stackCount + 1) / 2;
}

// Rebuilds the update effects from the stack entries and discards any that were set directly. Each
// effect gets the paired id of its entry, so RestartUpdateFxs can select it without knowing about
// stacks.
void GraphicGadgetStateActivatorGenericEquipStackGadget::Awake() {
    _onUpdateStateFxs.clear();
    _countsByTerrain.clear();
    for (const StackTerrainOnUpdateFx& entry : stackTerrainOnUpdateFxs) {
        const int32_t terrainValue = int32_t(entry.terrain);
        for (const auto& fx : entry.fxList) {
            GadgetFx update;
            update.fxObject = fx;
            update.parameters.overrideType = OverrideType::NONE;
            update.associatedDistanceStepId = {CantorPair(terrainValue, entry.stackCount)};
            _onUpdateStateFxs.push_back(std::move(update));
            // A count is added once per effect, so it can appear several times. Such repeats do
            // not disturb the search in UpdateStackFx, but an entry without effects adds no count
            // and is never chosen.
            _countsByTerrain[terrainValue].push_back(entry.stackCount);
        }
    }
    // UpdateStackFx uses a binary search, which needs the counts in ascending order.
    for (auto& [terrain, counts] : _countsByTerrain)
        engine::StableSort(counts.begin(), counts.end(), std::less<int32_t>());
}

void GraphicGadgetStateActivatorGenericEquipStackGadget::BindCharacter(Character* character) {
    GraphicGadgetStateActivatorGenericEquipGadget::BindCharacter(character);
    if (!character) return;
    events::EventBus& bus = character->EventBus();
    bus.AddListener(this, &GraphicGadgetStateActivatorGenericEquipStackGadget::OnStacking);
    bus.AddListener(this, &GraphicGadgetStateActivatorGenericEquipStackGadget::OnTerrainChanged);
}

void GraphicGadgetStateActivatorGenericEquipStackGadget::UnBindCharacter() {
    if (Character* character = _character.Get()) {
        events::EventBus& bus = character->EventBus();
        bus.RemoveListener(this, &GraphicGadgetStateActivatorGenericEquipStackGadget::OnStacking);
        bus.RemoveListener(this,
                           &GraphicGadgetStateActivatorGenericEquipStackGadget::OnTerrainChanged);
    }
    GraphicGadgetStateActivatorGenericEquipGadget::UnBindCharacter();
}

// Chooses the configured count nearest to the given one and restarts its effects. With counts 1, 3
// and 6, a count of 4 gives 3, since it is 1 away from 3 and 2 away from 6. A terrain without
// counts changes nothing.
void GraphicGadgetStateActivatorGenericEquipStackGadget::UpdateStackFx(DeterministicTerrain terrain,
                                                                       int32_t count) {
    const auto found = _countsByTerrain.find(int32_t(terrain));
    if (found == _countsByTerrain.end() || found->second.empty()) return;
    const std::vector<int32_t>& counts = found->second;
    const auto upper = std::lower_bound(counts.begin(), counts.end(), count);
    int32_t chosen;
    // Above the highest count the highest is used: 9 gives 6 in the same example.
    if (upper == counts.end()) {
        chosen = counts.back();
    } else if (*upper == count || upper == counts.begin()) {
        chosen = *upper;
    } else {
        const int32_t below = *(upper - 1);
        // A tie goes to the lower count: 2 lies midway between 1 and 3 and gives 1.
        chosen = (count - below) <= (*upper - count) ? below : *upper;
    }
    // The configured count is kept rather than the reported one, and the next terrain change
    // searches from it.
    _currentStackCount = chosen;
    _upgradeCount = CantorPair(int32_t(terrain), chosen);
    OnUpdate();
}

void GraphicGadgetStateActivatorGenericEquipStackGadget::OnStacking(
    deterministic::GadgetStackingEvent& event) {
    UpdateStackFx(event.StackTerrain(), event.NextStackCount());
}

void GraphicGadgetStateActivatorGenericEquipStackGadget::OnTerrainChanged(RaceTerrainEvent& event) {
    // Keeps the count and changes only the terrain, since the effects for the same number of
    // stacks can differ between terrains.
    UpdateStackFx(DeterministicTerrainUtility::Cast(event.terrain), _currentStackCount);
}

void GraphicGadgetStateActivatorFxsEquipGadget::BindCharacter(Character* character) {
    AGraphicGadgetStateActivatorEquipGadget::BindCharacter(character);
    // Reset after the base has unbound the old racer, so that no terrain from that racer is
    // compared with the new one's events.
    _current = TrackTerrain::NONE;
    _previous = TrackTerrain::NONE;
    if (character) {
        character->EventBus().AddListener(
            this, &GraphicGadgetStateActivatorFxsEquipGadget::OnTerrainChanged);
    }
}

void GraphicGadgetStateActivatorFxsEquipGadget::UnBindCharacter() {
    if (Character* character = _character.Get()) {
        character->EventBus().RemoveListener(
            this, &GraphicGadgetStateActivatorFxsEquipGadget::OnTerrainChanged);
    }
    AGraphicGadgetStateActivatorEquipGadget::UnBindCharacter();
}

// This kind tracks terrain in _current, apart from the base's currentTerrain, and a change in it
// requests a check even if the equip state stays the same. The second request through
// SetGadgetState then finds one pending and only updates the state.
void GraphicGadgetStateActivatorFxsEquipGadget::EquipGadgetEvent(GadgetEvent& event) {
    const TrackTerrain terrainOfEvent = ToTrack(event.terrain);
    if (terrainOfEvent != _current) {
        _current = terrainOfEvent;
        StartGadgetStateCheckRoutine();
    }
    SetGadgetState(GadgetState::Equipped);
}

void GraphicGadgetStateActivatorFxsEquipGadget::UnequipGadgetEvent(GadgetEvent& event) {
    const TrackTerrain terrainOfEvent = ToTrack(event.terrain);
    if (terrainOfEvent != _current) {
        _current = terrainOfEvent;
        StartGadgetStateCheckRoutine();
    }
    SetGadgetState(GadgetState::Unequipped);
}

void GraphicGadgetStateActivatorFxsEquipGadget::StartChargeEvent(StartChargeGadgetEvent& event) {
    // The terrain is stored for each mode, but a mode other than discharge requests no check, so
    // the new terrain is acted on at the next check.
    _current = ToTrack(event.terrain);
    if (event.mode == GadgetChargeTransferMode::Discharge) SetGadgetState(GadgetState::Equipped);
}

void GraphicGadgetStateActivatorFxsEquipGadget::OnTerrainChanged(RaceTerrainEvent& event) {
    if (event.terrain == _current) return;
    _current = event.terrain;
    StartGadgetStateCheckRoutine();
}

// Widens the base check to two triggers, state and terrain. It goes to PlayFor instead of OnEnter
// and OnLeave, so this kind plays effects only and leaves graphics, widget and animator alone.
void GraphicGadgetStateActivatorFxsEquipGadget::CheckGadgetState() {
    if (currentGadgetState != previousGadgetState || _previous != _current) PlayFor(_current);
    previousGadgetState = currentGadgetState;
}

// Being off the configured terrain ends the effects even while the gadget is equipped. Arriving
// there with the gadget equipped starts them, and taking it off there ends them if the object is
// still active. _previous is updated last because the second test needs the old terrain.
void GraphicGadgetStateActivatorFxsEquipGadget::PlayFor(TrackTerrain playTerrain) {
    if (playTerrain != terrain) {
        OnLeavePlayFxs();
    } else if (playTerrain != _previous && currentGadgetState == GadgetState::Equipped) {
        OnEnterPlayFxs();
    } else if (currentGadgetState == GadgetState::Unequipped && GetSceneObject().ActiveSelf()) {
        OnLeavePlayFxs();
    }
    _previous = playTerrain;
}

void GraphicGadgetStateActivatorChargeFull::BindCharacter(Character* character) {
    GraphicGadgetStateActivator::BindCharacter(character);
    if (character)
        character->EventBus().AddListener(this, &GraphicGadgetStateActivatorChargeFull::OnCharged);
}

void GraphicGadgetStateActivatorChargeFull::UnBindCharacter() {
    if (Character* character = _character.Get()) {
        character->EventBus().RemoveListener(this,
                                             &GraphicGadgetStateActivatorChargeFull::OnCharged);
    }
}

// Enters at once instead of waiting for the end of the frame. This kind listens for no closing
// event on the bus, so leaving is up to the base class.
void GraphicGadgetStateActivatorChargeFull::OnCharged(deterministic::GadgetChargedEvent&) {
    OnEnter(static_cast<const GadgetEvent*>(nullptr), true);
}

void GraphicGadgetStateActivatorStartChargeGadget::BindCharacter(Character* character) {
    GraphicGadgetStateActivator::BindCharacter(character);
    if (!character) return;
    events::EventBus& bus = character->EventBus();
    bus.AddListener(this, &GraphicGadgetStateActivatorStartChargeGadget::OnTransferEnter);
    bus.AddListener(this, &GraphicGadgetStateActivatorStartChargeGadget::OnEndCharge);
}

void GraphicGadgetStateActivatorStartChargeGadget::UnBindCharacter() {
    Character* character = _character.Get();
    if (!character) return;
    events::EventBus& bus = character->EventBus();
    bus.RemoveListener(this, &GraphicGadgetStateActivatorStartChargeGadget::OnTransferEnter);
    bus.RemoveListener(this, &GraphicGadgetStateActivatorStartChargeGadget::OnEndCharge);
}

void GraphicGadgetStateActivatorStartChargeGadget::OnTransferEnter(
    deterministic::GadgetChargeTransferEnterEvent& event) {
    // Reacts to the charging direction only, the reverse of the equip kinds, which wait for a
    // discharge.
    if (event.mode == deterministic::GadgetChargeTransferMode::Charge) {
        OnEnter(static_cast<const GadgetEvent*>(nullptr), true);
    }
}

// The end event is not checked for a mode or for an earlier enter; OnLeave simply runs its full
// course.
void GraphicGadgetStateActivatorStartChargeGadget::OnEndCharge(game::EndChargeGadgetEvent& event) {
    OnLeave(&event);
}

void GraphicGadgetStateActivatorTerrain::BindCharacter(Character* character) {
    GraphicGadgetStateActivator::BindCharacter(character);
    if (character)
        character->EventBus().AddListener(this,
                                          &GraphicGadgetStateActivatorTerrain::OnTerrainChanged);
}

void GraphicGadgetStateActivatorTerrain::UnBindCharacter() {
    if (Character* character = _character.Get()) {
        character->EventBus().RemoveListener(this,
                                             &GraphicGadgetStateActivatorTerrain::OnTerrainChanged);
    }
}

// Enters on arrival at the configured terrain and leaves on the move to another. A move between
// two other terrains does nothing.
void GraphicGadgetStateActivatorTerrain::OnTerrainChanged(RaceTerrainEvent& event) {
    if (event.terrain != _previousTerrain && event.terrain == terrain) {
        OnEnter(static_cast<const GadgetEvent*>(nullptr), true);
    } else if (_previousTerrain == terrain) {
        OnLeave(static_cast<const GadgetEvent*>(nullptr));
    }
    // Stored after both tests, as they compare the event with the terrain before it.
    _previousTerrain = event.terrain;
}

void GraphicGadgetStateActivatorGenericTerrain::BindCharacter(Character* character) {
    GraphicGadgetStateActivator::BindCharacter(character);
    if (character) {
        character->EventBus().AddListener(
            this, &GraphicGadgetStateActivatorGenericTerrain::OnTerrainChanged);
    }
}

void GraphicGadgetStateActivatorGenericTerrain::UnBindCharacter() {
    if (Character* character = _character.Get()) {
        character->EventBus().RemoveListener(
            this, &GraphicGadgetStateActivatorGenericTerrain::OnTerrainChanged);
    }
}

// Treats each terrain event as a short pulse. OnEnter starts the enter effects, and OnLeave
// follows at once to play the exit effects, stop the idle ones and switch the object off, so no
// terrain has to be remembered.
void GraphicGadgetStateActivatorGenericTerrain::OnTerrainChanged(RaceTerrainEvent&) {
    OnEnter(static_cast<const GadgetEvent*>(nullptr), true);
    OnLeave(static_cast<const GadgetEvent*>(nullptr));
}

}  // namespace game
