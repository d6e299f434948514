/*
 * Derives the whole look of the play button from the event's state, the ticket balance and a lock
 * flag. Init and SetLock each store one input, then AutoSetState picks a single case and passes it
 * to Show, which applies background, clip and label together. Nothing here watches the event or
 * the tickets, so a change in either shows only when AutoSetState runs again.
 */
#include "events_screens/powergrind/power_grind_play_button.h"

#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "events/powergrind/power_grind_event.h"
#include "inventory/currencies/currency.h"
#include "ui/flow/localization/localize.h"

namespace game::events {

void PowerGrindPlayButton::Awake() {
    if (!animationComponent) animationComponent = GetComponent<engine::animation::ClipPlayer>();
}

void PowerGrindPlayButton::Init(std::shared_ptr<PowerGrindGameEvent> gameEvent) {
    _powerGrindGameEvent = std::move(gameEvent);
    AutoSetState();
}

// A lock set before Init is remembered and takes effect once Init supplies the event.
void PowerGrindPlayButton::SetLock(bool locked) {
    _isPlayedLocked = locked;
    AutoSetState();
}

void PowerGrindPlayButton::AutoSetState() {
    PowerGrindGameEvent* gameEvent = _powerGrindGameEvent.get();
    if (!gameEvent) return;
    if (gameEvent->IsTrainingLockedForTheDay()) {
        // The lock matters only after a training is confirmed for the day; before that it leaves
        // the look unchanged.
        if (_isPlayedLocked) return Show(false, selectTrainingGreyedAnimationClip, LOADING);
        Currency* ticket = gameEvent->Ticket();
        // A missing ticket currency counts as an empty balance: with 0 tickets the button stays
        // gold but offers more, with 1 it offers play.
        if (ticket && ticket->CurrentValue() >= 1)
            return Show(true, playByTicketAnimationClip, playLocaKey);
        return Show(true, getMoreTicketAnimationClip, getMoreTicketLocaKey);
    }
    if (gameEvent->ChosenTrainingType().empty())
        return Show(false, selectTrainingGreyedAnimationClip, selectTrainingLocaKey);
    Show(true, selectTrainingAnimationClip, selectTrainingLocaKey);
}

void PowerGrindPlayButton::Show(bool gold, const std::string& clip, const std::string& term) {
    if (background) {
        const std::string& sprite = gold ? goldBackgroundSprite : greyedBackgroundSprite;
        // An empty sprite name keeps the current sprite, so the colour alone can tell the two
        // states apart.
        if (!sprite.empty()) background->SetSprite(sprite);
        background->SetColor(gold ? goldBackgroundColor : greyedBackgroundColor);
    }
    if (animationComponent && !clip.empty()) animationComponent->Play(clip);
    if (label) label->SetText(uiflow::Localize::Translate(term));
}

REGISTER_TYPE(PowerGrindPlayButton, engine::Behaviour) {
    using B = PowerGrindPlayButton;
    type.FullName("Game.Movement.UI.PowerGrindPlayButton");
    type.Field("label", &B::label);
    // Optional fields are those Awake can fill in or Show can do without; an empty clip name, for
    // instance, starts no animation.
    type.Field("background", &B::background, engine::Optional);
    type.Field("greyedBackgroundSprite", &B::greyedBackgroundSprite, engine::Optional);
    type.Field("goldBackgroundSprite", &B::goldBackgroundSprite, engine::Optional);
    type.Field("greyedBackgroundColor", &B::greyedBackgroundColor, engine::Optional);
    type.Field("goldBackgroundColor", &B::goldBackgroundColor, engine::Optional);
    type.Field("animationComponent", &B::animationComponent, engine::Optional);
    type.Field("selectTrainingLocaKey", &B::selectTrainingLocaKey);
    type.Field("playLocaKey", &B::playLocaKey);
    type.Field("getMoreTicketLocaKey", &B::getMoreTicketLocaKey);
    type.Field("selectTrainingGreyedAnimationClip", &B::selectTrainingGreyedAnimationClip,
               engine::Optional);
    type.Field("selectTrainingAnimationClip", &B::selectTrainingAnimationClip, engine::Optional);
    type.Field("playByTicketAnimationClip", &B::playByTicketAnimationClip, engine::Optional);
    type.Field("getMoreTicketAnimationClip", &B::getMoreTicketAnimationClip, engine::Optional);
}

}  // namespace game::events
