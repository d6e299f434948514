/*
 * Shows and hides the parts of the in-race gadget widget that belong to particular gadget states.
 * `AInGameGadgetStateUI` listens to the game bus between race entry and race finish, filters the
 * events through `Concerned`, and hands those that pass to the subclass hooks. A hook that returns
 * false keeps the show or hide effects from being played. The states share an `InGameGadgetUI`,
 * which remembers the last hide effects so that the next state to enter can stop them.
 * `NoActiveGadgetStateUI` stands apart and listens from `Awake` to `OnDestroy`.
 */
#include "race/gadgets/ui/gadget_state_uis.h"

#include "core/events/event_bus.h"
#include "core/terrain/terrain_type.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "race/gadgets/behaviour/gadget_conditions.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "race/gadgets/graphics/gadget_state_activators.h"
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"
#include "race/gadgets/ui/in_game_gadget_ui.h"
#include "race/runtime/characters/gadget_ui_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/race_manager.h"

namespace game {

// `_bar` may be missing, as `SetInset` skips a null bar. The width is configured here rather than
// measured, so it has to match the bar's real size for an inset to empty it exactly.
REGISTER_TYPE(ABarDisplayer) {
    type.Field("_bar", &ABarDisplayer::_bar, engine::FieldFlags::Optional);
    type.Field("_barMaxWidth", &ABarDisplayer::_barMaxWidth);
    type.Field("_inverted", &ABarDisplayer::_inverted);
}
REGISTER_TYPE(AddSpeedBarDisplayer, ABarDisplayer) {}
REGISTER_TYPE(ChargeBarDisplayer, ABarDisplayer) {}

REGISTER_TYPE(AInGameGadgetStateUI, engine::Behaviour) {
    type.Field("_showEffects", &AInGameGadgetStateUI::_showEffects);
    type.Field("_hideEffects", &AInGameGadgetStateUI::_hideEffects);
    type.Field("_attachToPlayer", &AInGameGadgetStateUI::_attachToPlayer);
    // Optional because `Awake` looks for the widget among the parents when none is assigned.
    type.Field("_inGameGadgetUI", &AInGameGadgetStateUI::_inGameGadgetUI,
               engine::FieldFlags::Optional);
}
REGISTER_TYPE(AddSpeedGadgetStateUI, AInGameGadgetStateUI) {
    type.Field("addSpeedBarDisplayer", &AddSpeedGadgetStateUI::addSpeedBarDisplayer);
    type.Field("_useCountOverEffects", &AddSpeedGadgetStateUI::_useCountOverEffects);
}
REGISTER_TYPE(AddSpeedBoostGadgetStateUI, AInGameGadgetStateUI) {
    type.Field("_backpackSpeeds", &AddSpeedBoostGadgetStateUI::_backpackSpeeds);
    type.Field("addSpeedBarDisplayer", &AddSpeedBoostGadgetStateUI::addSpeedBarDisplayer);
}
REGISTER_TYPE(ChargingGadgetStateUI, AInGameGadgetStateUI) {
    using C = ChargingGadgetStateUI;
    type.Field("_chargeBarDisplayer", &C::_chargeBarDisplayer);
    type.Field("_deactivatedBar", &C::_deactivatedBar, engine::FieldFlags::Optional);
    type.Field("_lockEnterClip", &C::_lockEnterClip);
    type.Field("_lockLeaveClip", &C::_lockLeaveClip);
    type.Field("_lockReadyClip", &C::_lockReadyClip);
    type.Field("_lockAnimation", &C::_lockAnimation, engine::FieldFlags::Optional);
    type.Field("_lockGroup", &C::_lockGroup, engine::FieldFlags::Optional);
    type.Field("_useCountGroup", &C::_useCountGroup, engine::FieldFlags::Optional);
}
REGISTER_TYPE(TerrainToSprite) {
    type.Field("terrainType", &TerrainToSprite::terrainType);
    type.Field("sprite", &TerrainToSprite::sprite);
}
REGISTER_TYPE(RemoveSpeedGadgetStateUI, AInGameGadgetStateUI) {
    type.Field("_terrainToSprites", &RemoveSpeedGadgetStateUI::_terrainToSprites);
    type.Field("_terraImage", &RemoveSpeedGadgetStateUI::_terraImage, engine::FieldFlags::Optional);
}
REGISTER_TYPE(SpeedReplacementStateUI, AInGameGadgetStateUI) {
    type.Field("_speedReplacementBarDisplayer",
               &SpeedReplacementStateUI::_speedReplacementBarDisplayer);
}
REGISTER_TYPE(NoActiveGadgetStateUI, engine::Behaviour) {
    type.Field("_hideEffects", &NoActiveGadgetStateUI::_hideEffects);
    type.Field("_attachToPlayer", &NoActiveGadgetStateUI::_attachToPlayer);
}

namespace {

// False for a null state and for any other kind of builder as well, so a false result alone does
// not mean a slowdown. `RemoveSpeedGadgetStateUI` can read it that way only because `Concerned`
// has already checked the type.
bool IsPositive(const AGadgetStateBuilder* state) {
    const auto* speed = dynamic_cast<const GadgetAddSpeedStateBuilder*>(state);
    return speed && speed->IsPositiveAddSpeedState();
}

// Gives null both for a missing state and for a builder of another family, and `IsPositive`
// accepts that null.
const AGadgetStateBuilder* BuilderOf(const std::shared_ptr<GadgetStateMachine::IState>& state) {
    return state ? dynamic_cast<const AGadgetStateBuilder*>(state->StateBuilder()) : nullptr;
}

void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, float alpha) {
    if (engine::ui::CanvasGroup* canvas = group.Get()) canvas->SetAlpha(alpha);
}

}  // namespace

// ---- Common ----------------------------------------------------------------------------

void AInGameGadgetStateUI::Awake() {
    _character = GetComponentInParent<Character>();
    if (!_inGameGadgetUI) _inGameGadgetUI = GetComponentInParent<InGameGadgetUI>();
    // Only the race signals are hooked up here; the gadget events follow in `OnRaceEntered`, so
    // the state ignores them outside a race.
    if (RaceManager* manager = FindRaceManager()) {
        manager->OnRaceEntered.Add(this, &AInGameGadgetStateUI::OnRaceEntered);
        manager->OnRaceFinished.Add(this, &AInGameGadgetStateUI::OnRaceFinished);
    }
}

void AInGameGadgetStateUI::OnDestroy() {
    if (RaceManager* manager = FindRaceManager()) {
        manager->OnRaceEntered.Remove(this, &AInGameGadgetStateUI::OnRaceEntered);
        manager->OnRaceFinished.Remove(this, &AInGameGadgetStateUI::OnRaceFinished);
    }
    // Runs even when the race manager is already gone, so that the bus does not keep handlers of a
    // destroyed component.
    Listen(false);
}

void AInGameGadgetStateUI::OnRaceEntered(ARace&) { Listen(true); }
void AInGameGadgetStateUI::OnRaceFinished(ARace&) { Listen(false); }

void AInGameGadgetStateUI::Listen(bool listen) {
    events::EventBus* bus = GameEventBus();
    // Repeated calls with the same value do nothing, so a second race entry does not register the
    // handlers twice. Without a bus the flag stays unchanged, and a later call can still take
    // effect.
    if (!bus || listen == _listening) return;
    _listening = listen;
    if (listen) {
        bus->AddListener(this, &AInGameGadgetStateUI::OnActivate, true);
        bus->AddListener(this, &AInGameGadgetStateUI::OnUpdate);
        bus->AddListener(this, &AInGameGadgetStateUI::OnDeactivate);
    } else {
        bus->RemoveListener(this, &AInGameGadgetStateUI::OnActivate);
        bus->RemoveListener(this, &AInGameGadgetStateUI::OnUpdate);
        bus->RemoveListener(this, &AInGameGadgetStateUI::OnDeactivate);
    }
}

// Returns the event's state builder if this component should react, otherwise null. The
// activator's owner must be a player, whatever `_attachToPlayer` says.
AGadgetStateBuilder* AInGameGadgetStateUI::Concerned(
    const Character* racer, const GraphicGadgetStateActivator* activator) const {
    if (!activator) return nullptr;
    // An attached state reacts only to the character it sits under. The null test matters when no
    // parent character was found, since two nulls would otherwise compare as equal.
    if (_attachToPlayer && (!racer || racer != _character.Get())) return nullptr;
    AGadgetStateBuilder* state = activator->RelatedState();
    // Compares the exact dynamic type, so a builder derived from the expected one does not match.
    // A new kind of builder needs its own `BuilderType`.
    if (!state || std::type_index(typeid(*state)) != BuilderType()) return nullptr;
    const Character* owner = activator->GetCharacter();
    if (!owner || !owner->isPlayer) return nullptr;
    return state;
}

void AInGameGadgetStateUI::OnActivate(ActivateUIStateEvent& event) {
    GraphicGadgetStateActivator* activator = event.graphicGadgetStateActivator.Get();
    AGadgetStateBuilder* state = Concerned(event.character.Get(), activator);
    if (!state) return;
    // Stored before `DoEnterState`, because the subclasses pass the figures to their bar and read
    // the state machine from the behaviour. Both stay set for the matching exit.
    _gadgetBehaviour = activator->GetGadgetBehaviour();
    _graphicsGadgetBehaviourUI =
        _gadgetBehaviour ? _gadgetBehaviour->GetGraphicsGadgetBehaviourUI() : nullptr;
    // A refused entry leaves everything as it is, including hide effects that are still playing.
    if (!DoEnterState(*state)) return;
    if (InGameGadgetUI* widget = _inGameGadgetUI.Get()) {
        // The hide effects of the state shown before are stopped first, so that they do not play
        // against the show effects.
        if (EffectsList* previous = widget->PrevHideEffects()) previous->Stop();
    }
    _showEffects.Trigger();
}

// `AddSpeedBoostGadgetStateUI` uses this to light its marks one by one.
void AInGameGadgetStateUI::OnUpdate(UpdateUIStateEvent& event) {
    if (AGadgetStateBuilder* state =
            Concerned(event.character.Get(), event.graphicGadgetStateActivator.Get())) {
        DoUpdate(*state);
    }
}

void AInGameGadgetStateUI::OnDeactivate(DeactivateUIStateEvent& event) {
    AGadgetStateBuilder* state =
        Concerned(event.character.Get(), event.graphicGadgetStateActivator.Get());
    // The subclass decides first: on false the show effects go on, as between two positive speed
    // states in a row.
    if (!state || !DoExitState(*state)) return;
    _showEffects.Stop();
    _hideEffects.Trigger();
    if (InGameGadgetUI* widget = _inGameGadgetUI.Get()) {
        // Hands the widget a pointer to this component's own list, for the next `OnActivate` to
        // stop. An empty list is passed as null.
        widget->SetPrevHideEffects(this, _hideEffects.effects.empty() ? nullptr : &_hideEffects);
    }
}

// ---- Kinds -----------------------------------------------------------------------------

std::type_index AddSpeedGadgetStateUI::BuilderType() const {
    return typeid(GadgetAddSpeedStateBuilder);
}

// Refuses slowdowns, and also any entry while the widget is absent or hidden.
bool AddSpeedGadgetStateUI::DoEnterState(AGadgetStateBuilder& state) {
    if (!IsPositive(&state)) return false;
    InGameGadgetUI* widget = _inGameGadgetUI.Get();
    if (!widget || widget->IsHiddenUIGadget()) return false;
    const GadgetStateMachine* machine =
        _gadgetBehaviour ? _gadgetBehaviour->GetStateMachine() : nullptr;
    // Positive states in a row are shown as one. For A, then B, then a neutral state, A starts the
    // bar, B's entry is refused here, A's exit is refused in `DoExitState`, and only B's exit
    // hides it.
    if (machine && IsPositive(BuilderOf(machine->PrevState()))) return false;
    addSpeedBarDisplayer.Init(*this, _character.Get(), _graphicsGadgetBehaviourUI.Get());
    addSpeedBarDisplayer.LaunchProgressBar();
    return true;
}

bool AddSpeedGadgetStateUI::DoExitState(AGadgetStateBuilder& state) {
    if (!IsPositive(&state)) return false;
    const GadgetStateMachine* machine =
        _gadgetBehaviour ? _gadgetBehaviour->GetStateMachine() : nullptr;
    // A next state equal to the current one is not a move to another bonus, so the display ends in
    // that case even though that state is positive.
    if (machine && machine->NextState() != machine->CurrentState() &&
        IsPositive(BuilderOf(machine->NextState()))) {
        return false;
    }
    addSpeedBarDisplayer.StopBarRoutine();
    if (InGameGadgetUI* widget = _inGameGadgetUI.Get()) widget->UpdateUseCount(true);
    return true;
}

std::type_index AddSpeedBoostGadgetStateUI::BuilderType() const {
    return typeid(GadgetAddSpeedBoostStateBuilder);
}

void AddSpeedBoostGadgetStateUI::HideBackpack() {
    // Empty slots in the list are allowed and skipped.
    for (const auto& mark : _backpackSpeeds) {
        if (mark) mark->SetActive(false);
    }
}

bool AddSpeedBoostGadgetStateUI::DoEnterState(AGadgetStateBuilder&) {
    addSpeedBarDisplayer.Init(*this, _character.Get(), _graphicsGadgetBehaviourUI.Get());
    addSpeedBarDisplayer.LaunchProgressBar();
    // The marks start dark and the index at 0, so marks lit during an earlier boost do not carry
    // over.
    _backpackSpeedIndex = 0;
    HideBackpack();
    return true;
}

// Each update event lights one more mark. With three marks, the first three events light 0, 1 and
// 2, and further events return at the range check.
void AddSpeedBoostGadgetStateUI::DoUpdate(AGadgetStateBuilder&) {
    if (_backpackSpeedIndex < 0 || size_t(_backpackSpeedIndex) >= _backpackSpeeds.size()) return;
    if (engine::SceneObject* mark = _backpackSpeeds[size_t(_backpackSpeedIndex)].Get()) {
        mark->SetActive(true);
    }
    // Advances past an empty slot too, so the count keeps pace with the events.
    ++_backpackSpeedIndex;
}

bool AddSpeedBoostGadgetStateUI::DoExitState(AGadgetStateBuilder&) {
    HideBackpack();
    addSpeedBarDisplayer.StopBarRoutine();
    if (InGameGadgetUI* widget = _inGameGadgetUI.Get()) widget->UpdateUseCount(true);
    return true;
}

std::type_index ChargingGadgetStateUI::BuilderType() const {
    return typeid(GadgetChargeStateBuilder);
}

void ChargingGadgetStateUI::PlayLock(const std::string& clip) {
    // A missing player or an empty clip name means there is no lock animation to play.
    if (engine::animation::ClipPlayer* player = _lockAnimation.Get(); player && !clip.empty()) {
        player->Play(clip);
    }
}

// A gadget that uses up its charge shows the use count; the others show the lock and play its
// enter clip. Missing figures count as the second case.
bool ChargingGadgetStateUI::DoEnterState(AGadgetStateBuilder&) {
    _chargeBarDisplayer.Init(*this, _character.Get(), _graphicsGadgetBehaviourUI.Get());
    const bool depletion =
        _graphicsGadgetBehaviourUI && _graphicsGadgetBehaviourUI->IsDepletionCharge();
    SetAlpha(_lockGroup, depletion ? 0 : 1);
    // The two groups share the same place in the logic: exactly one of them gets alpha 1 on entry.
    SetAlpha(_useCountGroup, depletion ? 1 : 0);
    if (!depletion) PlayLock(_lockEnterClip);
    _chargeBarDisplayer.LaunchProgressBar();
    return true;
}

bool ChargingGadgetStateUI::DoExitState(AGadgetStateBuilder&) {
    // Stopped before the inset is copied below, so the copy is the last fill that was drawn.
    _chargeBarDisplayer.StopBarRoutine();
    GraphicsGadgetBehaviourUI* figures = _graphicsGadgetBehaviourUI.Get();
    if (figures && figures->IsDepletionCharge()) {
        SetAlpha(_useCountGroup, 1);
    } else {
        const GadgetBehaviourData* data =
            _gadgetBehaviour ? _gadgetBehaviour->GetGadgetBehaviourData() : nullptr;
        // With a maximum of 5, a charge of 5 plays the ready clip and a charge of 3 the leave
        // clip. Missing data or figures count as not full.
        const bool full = data && figures && data->charge >= figures->MaxCharge();
        PlayLock(full ? _lockReadyClip : _lockLeaveClip);
    }
    if (_deactivatedBar && _chargeBarDisplayer._bar) {
        // The deactivated bar takes over the fill reached, so the level does not jump when it
        // replaces the charging bar. This copies the whole offset, y included.
        _deactivatedBar->SetOffsetMax(_chargeBarDisplayer._bar->OffsetMax());
    }
    return true;
}

std::type_index RemoveSpeedGadgetStateUI::BuilderType() const {
    return typeid(GadgetAddSpeedStateBuilder);
}

bool RemoveSpeedGadgetStateUI::DoEnterState(AGadgetStateBuilder& state) {
    // The counterpart of the test in `AddSpeedGadgetStateUI`, so a given add-speed state is
    // handled by one of the two and not by both.
    if (IsPositive(&state)) return false;
    // Without a behaviour there are no conditions to read, so the effects are shown with the icon
    // left as it was.
    if (!_gadgetBehaviour) return true;
    for (AGadgetConditionBuilder* condition :
         _gadgetBehaviour->GetConditionsForStateBuilder(&state)) {
        auto* enter = dynamic_cast<GadgetEnterTerrainConditionBuilder*>(condition);
        if (!enter) continue;
        std::string sprite;
        for (const TerrainToSprite& entry : _terrainToSprites) {
            // Compares the terrain values rather than the pointers, so two separate terrain
            // objects for the same terrain still match. Entries without a terrain type are
            // skipped.
            if (entry.terrainType && enter->GetTerrainType() &&
                entry.terrainType->terrain == enter->GetTerrainType()->terrain) {
                sprite = entry.sprite;
                break;
            }
        }
        // An empty name is set when no entry matches, which replaces the icon of an earlier
        // slowdown.
        if (_terraImage) _terraImage->SetSprite(sprite);
        // The first terrain condition decides the icon, even if it had no match; later ones are
        // not looked at.
        break;
    }
    return true;
}

bool RemoveSpeedGadgetStateUI::DoExitState(AGadgetStateBuilder& state) {
    // Must refuse the same states as `DoEnterState`, or the end of a bonus would play this
    // component's hide effects.
    return !IsPositive(&state);
}

std::type_index SpeedReplacementStateUI::BuilderType() const {
    return typeid(GadgetSpeedReplacementStateBuilder);
}

bool SpeedReplacementStateUI::DoEnterState(AGadgetStateBuilder&) {
    InGameGadgetUI* widget = _inGameGadgetUI.Get();
    // No widget, or a hidden one, means no bar and no show effects. The exit has no such test, so
    // it can run without a matching entry and relies on stopping an idle bar being harmless.
    if (!widget || widget->IsHiddenUIGadget()) return false;
    _speedReplacementBarDisplayer.Init(*this, _character.Get(), _graphicsGadgetBehaviourUI.Get());
    // Needs the `Init` above, which supplies the runner, the character and the figures that the
    // routine reads.
    _speedReplacementBarDisplayer.LaunchProgressBar();
    return true;
}

bool SpeedReplacementStateUI::DoExitState(AGadgetStateBuilder&) {
    _speedReplacementBarDisplayer.StopBarRoutine();
    if (InGameGadgetUI* widget = _inGameGadgetUI.Get()) widget->UpdateUseCount(true);
    return true;
}

// ---- No active state -------------------------------------------------------------------

void NoActiveGadgetStateUI::Awake() {
    _character = GetComponentInParent<Character>();
    if (events::EventBus* bus = GameEventBus()) {
        bus->AddListener(this, &NoActiveGadgetStateUI::OnNotActive, true);
        bus->AddListener(this, &NoActiveGadgetStateUI::OnDeactivate);
    }
}

void NoActiveGadgetStateUI::OnDestroy() {
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &NoActiveGadgetStateUI::OnNotActive);
        bus->RemoveListener(this, &NoActiveGadgetStateUI::OnDeactivate);
    }
}

// Unlike the other `Concerned`, this tests the character in the event and not the owner of an
// activator. If both the racer and `_character` are null the first test lets them through, and the
// last line rejects them.
bool NoActiveGadgetStateUI::Concerned(const Character* racer) const {
    if (_attachToPlayer && racer != _character.Get()) return false;
    return racer && racer->isPlayer;
}

void NoActiveGadgetStateUI::OnNotActive(NotActiveUIStateEvent& event) {
    if (Concerned(event.character.Get())) _hideEffects.Trigger();
}

void NoActiveGadgetStateUI::OnDeactivate(DeactivateUIStateEvent& event) {
    // When a state is deactivated, its own component plays its hide effects, so the ones started
    // here by `OnNotActive` are stopped.
    if (Concerned(event.character.Get())) _hideEffects.Stop();
}

}  // namespace game
