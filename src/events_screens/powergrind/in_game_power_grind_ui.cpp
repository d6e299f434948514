/*
 * Leads a race from its intro to its first touch: opening plays a clip and starts a wait of the
 * same length, the end of that wait starts listening to the joystick, and the first hold stops the
 * listening and starts the race. _listensToJoystick mirrors the listener on the bus, and every
 * path that adds or removes the listener goes through it. Closing or destroying the page kills the
 * wait first, so that it cannot start listening afterwards.
 */
#include "events_screens/powergrind/in_game_power_grind_ui.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "race/runtime/joystick/joystick_game_mode.h"

namespace game::events {

namespace {

EventBus* GameBus() {
    auto* bus = RunningManager<EventBusScriptable>();
    return bus ? &bus->GetEventBus() : nullptr;
}

}  // namespace

void InGamePowerGrindUI::Awake() {
    AUIFlowBehaviour::Awake();
    if (!animationComponent) animationComponent = GetComponent<engine::animation::ClipPlayer>();
    if (GameManager* game = GameManager::Instance()) _raceManager = game->GetManager<RaceManager>();
    // Bound for the object's whole life, while the animator trigger is bound from opening to
    // closing. OnDestroy removes both, as the object may go while still open.
    if (_raceManager) _raceManager->OnRaceFinished.Add(this, &InGamePowerGrindUI::OnRaceFinished);
}

void InGamePowerGrindUI::OnDestroy() {
    StopListeningToJoystick();
    _openSequence.Kill();
    if (_raceManager) {
        _raceManager->OnRaceFinished.Remove(this, &InGamePowerGrindUI::OnRaceFinished);
        _raceManager->OnAnimatorTriggerred.Remove(this, &InGamePowerGrindUI::OnAnimatorTriggerred);
    }
    AUIFlowBehaviour::OnDestroy();
}

void InGamePowerGrindUI::OnOpen(const uiflow::Payload&) {
    if (_raceManager) {
        // Removing first keeps a single subscription when the page is opened twice without a close
        // between.
        _raceManager->OnAnimatorTriggerred.Remove(this, &InGamePowerGrindUI::OnAnimatorTriggerred);
        _raceManager->OnAnimatorTriggerred.Add(this, &InGamePowerGrindUI::OnAnimatorTriggerred);
    }
    Play(openAnimationClip);
    RestartSequence();
}

void InGamePowerGrindUI::OnClose(const uiflow::Payload&) {
    _openSequence.Kill();
    StopListeningToJoystick();
    if (_raceManager)
        _raceManager->OnAnimatorTriggerred.Remove(this, &InGamePowerGrindUI::OnAnimatorTriggerred);
}

void InGamePowerGrindUI::RestartSequence() {
    // A wait left from an earlier opening would start the listening before the new intro has
    // ended.
    _openSequence.Kill();
    StopListeningToJoystick();
    // Without an opening clip the wait is zero and the joystick is heard as soon as the sequence
    // runs.
    const float intro =
        openAnimationClip.empty() ? 0.0f : engine::animation::ClipPlayer::ClipLength(openAnimationClip);
    _openSequence = engine::animation::Sequence::Create(*this);
    // Real time: the race's clock may stand still until the race starts.
    _openSequence.SetUnscaled();
    _openSequence.AppendInterval(intro).AppendCallback(
        engine::Callback<void()>(this, &InGamePowerGrindUI::ListenToJoystick));
}

void InGamePowerGrindUI::ListenToJoystick() {
    EventBus* bus = GameBus();
    // With no bus the flag stays false, so the stop has nothing to undo; with the flag already up,
    // a second listener would be added.
    if (!bus || _listensToJoystick) return;
    bus->AddListener(this, &InGamePowerGrindUI::PlayPointerJoystickEvent);
    _listensToJoystick = true;
}

void InGamePowerGrindUI::StopListeningToJoystick() {
    if (!_listensToJoystick) return;
    // Lowered before the bus is looked up, so holds are ignored even if the bus is gone by then.
    _listensToJoystick = false;
    if (EventBus* bus = GameBus()) bus->RemoveListener(this, &InGamePowerGrindUI::PlayPointerJoystickEvent);
}

void InGamePowerGrindUI::PlayPointerJoystickEvent(PointerJoystickEvent& event) {
    if (!event.isHolding || !_listensToJoystick) return;
    // The listening ends before the race starts, so a hold that goes on sending events cannot
    // start it again.
    StopListeningToJoystick();
    if (_raceManager) _raceManager->StartRace();
}

void InGamePowerGrindUI::OnRaceFinished(ARace&) { Play(endGameAnimationClip); }

void InGamePowerGrindUI::Play(const std::string& clip) {
    if (animationComponent && !clip.empty()) animationComponent->Play(clip);
}

REGISTER_TYPE(InGamePowerGrindUI, uiflow::AUIFlowBehaviour) {
    type.FullName("UI.InGamePowerGrindUI");
    type.Field("openAnimationClip", &InGamePowerGrindUI::openAnimationClip, engine::Optional);
    type.Field("endGameAnimationClip", &InGamePowerGrindUI::endGameAnimationClip,
               engine::Optional);
    type.Field("animationComponent", &InGamePowerGrindUI::animationComponent, engine::Optional);
}

}  // namespace game::events
