/*
 * Answers an animation event by restarting the effects that the racer's current gadget holds under
 * the event's key. The racer is looked up among the parents and then kept, while the gadget is
 * read afresh on each call, so a change of gadget is picked up without any notice.
 */
#include "race/gadgets/graphics/character_animation_event_fx.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/runtime/characters/race_character.h"
#include "services/logging/zem_log.h"

namespace game {

void CharacterAnimationEventFx::PlayFx(const std::string& key) {
    if (!_character) _character = GetSceneObject().GetComponentInParent<Character>();
    Character* racer = _character.Get();
    GadgetBehaviour* behaviour = racer ? racer->CurrentGadgetBehaviour() : nullptr;
    // No racer or no gadget ends the call without an error; past this line racer is non-null,
    // which the error text below relies on.
    if (!behaviour) return;
    bool played = false;
    if (const GraphicGadgetBehaviour* graphics = behaviour->GetGraphicGadgetBehaviour()) {
        for (const GadgetAnimationEventFx& fx : graphics->AnimationEventFx()) {
            engine::SceneObject* object = fx.fx.fxObject.Get();
            // An entry without an object counts as no match, so it cannot prevent the error.
            if (fx.eventName != key || !object) continue;
            // Off then on again: an effect still running starts over.
            if (object->ActiveSelf()) object->SetActive(false);
            object->SetActive(true);
            played = true;
        }
    }
    if (!played)
        pellwick::logging::ZemLog::Error(
            "CharacterAnimationEventFx",
            "Wrong id on animation event fx : " + racer->GetSceneObject().Name() + "/" +
                behaviour->GetSceneObject().Name());
}

REGISTER_TYPE(CharacterAnimationEventFx, engine::Behaviour) {
    type.FullName("Game.CharacterAnimationEventFx");
    type.Method("PlayFx", &CharacterAnimationEventFx::PlayFx);
}

}  // namespace game
