/*
 * Runs a gauge that empties while a matching effect lasts on the player's racer. Two levels of
 * listening feed it: the screen flow reports opening and closing from Start until OnDestroy, and
 * between those two events the racer's event bus reports effects. A matching effect that was added
 * starts a coroutine, which owns the countdown and updates the image once a frame. Whatever
 * interrupts the countdown must stop that coroutine first, or it would go on writing the fill.
 */
#include "rewards/widgets/power_up_updator.h"

#include <typeinfo>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "race/runtime/characters/character_effects.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/race_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;

void PowerUpUpdator::Start() {
    if (!UIFlowManager::ConfigsSet()) return;
    UIFlowManager::AddListener(UIFlowManager::State::Open, uiConfigId,
                               {this, &PowerUpUpdator::OnOpen});
    UIFlowManager::AddListener(UIFlowManager::State::Close, uiConfigId,
                               {this, &PowerUpUpdator::OnClose});
    // Records that both listeners were added, so OnDestroy removes them only if Start got past the
    // check above.
    _listeningToScreen = true;
}

void PowerUpUpdator::OnDestroy() {
    // Comes before the early return because the racer's event bus has to be left even when the
    // screen flow was never joined or is already reset.
    StopListening();
    // After the flow's reset there is nothing left to leave.
    if (!_listeningToScreen || !UIFlowManager::ConfigsSet()) return;
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, uiConfigId,
                                  {this, &PowerUpUpdator::OnOpen});
    UIFlowManager::RemoveListener(UIFlowManager::State::Close, uiConfigId,
                                  {this, &PowerUpUpdator::OnClose});
    _listeningToScreen = false;
}

void PowerUpUpdator::OnOpen(const uiflow::Payload&) {
    // Leaves the previous racer first, so that opening twice without a close keeps no listener on
    // the old one. It also empties _character, which stays empty if no player is found below.
    StopListening();
    // The last player of the race's list, as the race manager lists them.
    if (RaceManager* race = FindRaceManager()) {
        for (const engine::Ref<Character>& racer : race->charactersOnRace)
            if (racer && racer->isPlayer) _character = racer;
    }
    engine::Log::Info("[FIX] [PowerUpUpdator.OnOpen] " +
                      (image ? image->GetSceneObject().Name() : std::string()));
    if (image) image->SetFillAmount(0);
    LeaveTheRow(true);
    if (Character* racer = _character.Get())
        racer->EventBus().AddListener(this, &PowerUpUpdator::AddCharacterEffect);
}

void PowerUpUpdator::OnClose(const uiflow::Payload&) {
    StopListening();
    // A stopped coroutine never reaches its own closing lines, so the flag is cleared here; the
    // fill and the place in the row are reset by the next OnOpen.
    _routine.Stop();
    SetActiveFlag(false);
}

void PowerUpUpdator::StopListening() {
    if (Character* racer = _character.Get())
        racer->EventBus().RemoveListener(this, &PowerUpUpdator::AddCharacterEffect);
    _character.Reset();
}

void PowerUpUpdator::AddCharacterEffect(CharacterEffectEvent& event) {
    const ACharacterEffect* effect = event.characterEffect.Get();
    const ACharacterEffect* shown = characterEffect.Get();
    // Compares the runtime classes of the two objects, so an effect of a derived class doesn't
    // match. With either one missing the event is ignored and a running gauge carries on.
    if (!effect || !shown || typeid(*effect) != typeid(*shown)) return;
    _routine.Stop();
    if (!event.added) {
        SetActiveFlag(false);
        return;
    }
    LeaveTheRow(false);
    GetSceneObject().GetTransform().SetAsLastSibling();
    // Only the duration is handed over, so the countdown doesn't depend on the effect object
    // staying alive. A repeated effect starts again from a full gauge.
    _routine = FillRoutine(effect->Duration());
}

engine::Routine PowerUpUpdator::FillRoutine(float duration) {
    SetActiveFlag(true);
    const float full = duration;
    float remaining = duration;
    // The fill is drawn before time is taken off, so the first frame shows 1; with 3 of 4 seconds
    // left it shows 0.75. A duration of zero or less skips the loop, and with it the division by
    // full.
    while (remaining > 0) {
        if (image) image->SetFillAmount(remaining / full);
        remaining -= static_cast<float>(engine::Clock::DeltaTime());
        co_await engine::NextFrame();
    }
    SetActiveFlag(false);
    if (image) image->SetFillAmount(0);
    LeaveTheRow(true);
}

void PowerUpUpdator::SetActiveFlag(bool active) {
    if (animator) animator->SetBool(Active, active);
}

void PowerUpUpdator::LeaveTheRow(bool left) {
    if (layoutElement) layoutElement->SetIgnoreLayout(left);
}

REGISTER_TYPE(PowerUpUpdator, engine::Behaviour) {
    type.FullName("Game.PowerUpUpdator");
    type.Field("animator", &PowerUpUpdator::animator, engine::Optional);
    type.Field("image", &PowerUpUpdator::image);
    type.Field("characterEffect", &PowerUpUpdator::characterEffect);
    type.Field("layoutElement", &PowerUpUpdator::layoutElement, engine::Optional);
    type.Field("uiConfigId", &PowerUpUpdator::uiConfigId, engine::Optional);
}

}  // namespace game
