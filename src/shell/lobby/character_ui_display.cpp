/*
 * Plays a timed perma-boost showcase on a menu champ in answer to display events. A boost event
 * dresses the champ, then starts a coroutine that waits for the dressing, hands the boost to the
 * controller and places its effects again each frame until time runs out. `_showing` marks the
 * span in which the controller holds that boost, so hiding, disabling or a new boost can cut the
 * showcase short through EndPermaBoost.
 */
#include "shell/lobby/character_ui_display.h"

#include <chrono>

#include "collection/skins/champ_dresser.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "race/gadgets/permaboost/perma_boost_controller.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/simulation/permaboost/permaboost_tables.h"

namespace game {

REGISTER_TYPE(CharacterUIDisplay, engine::Behaviour) {
    using D = CharacterUIDisplay;
    type.Field("displayRoot", &D::displayRoot);
    type.Field("permaBoostController", &D::permaBoostController);
    type.Field("characterAnimator", &D::characterAnimator, engine::FieldFlags::Optional);
}

void CharacterUIDisplay::OnEnable() {
    if (events::EventBus* bus = GameEventBus()) {
        bus->AddListener(this, &CharacterUIDisplay::OnDisplayEvent);
    }
}

void CharacterUIDisplay::OnDisable() {
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &CharacterUIDisplay::OnDisplayEvent);
    }
    EndPermaBoost();
}

void CharacterUIDisplay::OnDisplayEvent(CharacterUIDisplayEvent& event) {
    if (event.displayState == CharacterUIDisplayEnum::HIDE) {
        EndPermaBoost();
        if (displayRoot) displayRoot->SetActive(false);
        return;
    }
    if (displayRoot) displayRoot->SetActive(true);
    if (!event.permaBoostItem) return;
    // The showcase plays on the champ in the player's own skin.
    if (CharacterAnimator* champ = characterAnimator.Get()) DressChampIn(*champ, nullptr, true);
    // The dressing has to be asked for before this call, because the routine waits on it.
    ShowPermaBoost(event.permaBoostItem);
}

void CharacterUIDisplay::ShowPermaBoost(std::shared_ptr<deterministic::PermaBoostItemData> boost) {
    EndPermaBoost();
    _routine = PermaBoostRoutine(std::move(boost));
}

void CharacterUIDisplay::EndPermaBoost() {
    // Stopped first, so a routine still waiting for the skin can't add its boost afterwards. In
    // that case `_showing` is false and the controller is left alone.
    _routine.Stop();
    if (!_showing) return;
    _showing = false;
    if (permaboost::PermaBoostController* controller = permaBoostController.Get()) {
        controller->ForceEndPermaBoosts();
    }
}

engine::Routine CharacterUIDisplay::PermaBoostRoutine(
    std::shared_ptr<deterministic::PermaBoostItemData> boost) {
    permaboost::PermaBoostController* controller = permaBoostController.Get();
    if (!controller || !boost) co_return;
    // The effects follow the bones of the skin's model, once it is worn.
    while (characterAnimator && IsDressingChamp(*characterAnimator)) co_await engine::NextFrame{};
    const TrackTerrain terrain = boost->Terrain();
    if (CharacterAnimator* animator = characterAnimator.Get()) animator->SetMoveState(terrain);
    controller->AddCustomPermaBoost(boost);
    _showing = true;
    // The time is taken after the wait for the skin, so dressing doesn't shorten the show: begun
    // at 12.0, it ends on the first frame at or past 15.0.
    const double end = engine::Clock::Time() + PERMA_BOOST_DISPLAY_SECONDS;
    while (engine::Clock::Time() < end) {
        controller->ForceFxRotation(terrain);
        controller->ApplyFxOffset(terrain);
        controller->ForceFollowCharacter(terrain);
        co_await engine::NextFrame{};
    }
    // Cleared here so that a later EndPermaBoost doesn't end the controller's boosts a second
    // time.
    _showing = false;
    controller->ForceEndPermaBoosts();
}

}  // namespace game
