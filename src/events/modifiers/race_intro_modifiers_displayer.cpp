/*
 * Splits the showing of the rule cards in two: they are filled but hidden while the page is set
 * up, and the race manager's intro event then starts a routine that plays their spawn clips in
 * turn. The cards must be in place before that event, because the number in use is read when it
 * fires.
 */
#include "events/modifiers/race_intro_modifiers_displayer.h"

#include <chrono>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "events/modifiers/modifier_displayer.h"
#include "race/runtime/race_manager.h"

namespace game::events {

namespace {

RaceManager* Races() { return RunningManager<RaceManager>(); }

}  // namespace

void RaceIntroModifiersDisplayer::Awake() {
    ModifiersDisplayer::Awake();
    // The subscription needs a race manager that is already running at this point.
    if (RaceManager* races = Races())
        races->OnStartIntro.Add(this, &RaceIntroModifiersDisplayer::OnStartIntro);
}

void RaceIntroModifiersDisplayer::OnDestroy() {
    // Looked up again rather than kept from Awake, as the manager may have stopped running in
    // between.
    if (RaceManager* races = Races())
        races->OnStartIntro.Remove(this, &RaceIntroModifiersDisplayer::OnStartIntro);
    ModifiersDisplayer::OnDestroy();
}

void RaceIntroModifiersDisplayer::Reveal(ModifierDisplayer& card) { card.Hide(); }

void RaceIntroModifiersDisplayer::AddRestrictions(
    const std::vector<std::shared_ptr<Restriction>>& restrictions) {
    // The base goes first, since it switches on the card that the layout pass has to place.
    ModifiersDisplayer::AddRestrictions(restrictions);
    // The rows are placed before they appear, so that none jumps as the next one comes.
    if (layoutGroup) {
        engine::ui::LayoutPass::Run(
            static_cast<engine::ui::RectTransform&>(layoutGroup->GetTransform()));
    }
}

void RaceIntroModifiersDisplayer::OnStartIntro() {
    if (CardsInUse() == 0) return;
    // The count is passed by value, so cards added after the intro has started are not part of
    // this run.
    _spawn = SpawnRoutine(CardsInUse());
}

engine::Routine RaceIntroModifiersDisplayer::SpawnRoutine(int32_t cards) {
    float waited = 0;
    // The size is checked again at each turn because the list is public and could shrink during a
    // wait.
    for (int32_t i = 0; i < cards && i < static_cast<int32_t>(modifierDisplayers.size()); ++i) {
        // Times are counted from the start of the intro, and `waited` holds the time already
        // reached. With the defaults the cards come at 1.5, 1.83 and 2.16 seconds, after waits of
        // 1.5, 0.33 and 0.33. An empty view keeps its turn, so the others do not move up.
        const float at = initialDelay + static_cast<float>(i) * delayInBetween;
        co_await engine::Delay(std::chrono::duration<double>(at - waited));
        waited = at;
        if (ModifierDisplayer* card = modifierDisplayers[static_cast<size_t>(i)].Get())
            card->SpawnAnim();
    }
}

REGISTER_TYPE(RaceIntroModifiersDisplayer, ModifiersDisplayer) {
    type.FullName("Game.Events.RaceIntroModifiersDisplayer");
    type.Field("layoutGroup", &RaceIntroModifiersDisplayer::layoutGroup, engine::Optional);
    type.Field("initialDelay", &RaceIntroModifiersDisplayer::initialDelay, engine::Optional);
    type.Field("delayInBetween", &RaceIntroModifiersDisplayer::delayInBetween, engine::Optional);
}

}  // namespace game::events
