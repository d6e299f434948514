/*
 * Gives other code one place on a skin's model to fetch its equipment graphics and animator. Awake
 * fills in whichever reference is still empty, and OnEnable then uses the animator found.
 */
#include "collection/skins/character_skin_holder.h"

#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "gadgets/character_equipment_graphics.h"

namespace game {

// The hash is computed on the first call and kept in a function-local static.
int32_t CharacterSkinHolder::CharacterIdleInt() {
    static const int32_t hash = engine::animation::Animator::StringToHash(IDLE_STATE);
    return hash;
}

void CharacterSkinHolder::Awake() {
    engine::SceneObject& root = GetSceneObject();
    // A reference that is already bound wins over the search. Graphics are looked for on the root
    // alone, the animator below it as well.
    if (!_characterEquipmentGraphics) {
        if (auto* graphics = root.GetComponent<CharacterEquipmentGraphics>())
            _characterEquipmentGraphics = engine::Ref<CharacterEquipmentGraphics>(graphics);
    }
    if (!_characterAnimator) {
        if (auto* animator = root.GetComponentInChildren<engine::animation::Animator>(true))
            _characterAnimator = engine::Ref<engine::animation::Animator>(animator);
    }
}

void CharacterSkinHolder::OnEnable() {
    engine::animation::Animator* animator = _characterAnimator.Get();
    // The same name serves as state and parameter, so the state's presence on layer 0 decides
    // whether the integer is written.
    if (animator && animator->HasState(IDLE_STATE, 0)) animator->SetInteger(IDLE_STATE, 1);
}

REGISTER_TYPE(CharacterSkinHolder, engine::Behaviour) {
    type.FullName("Game.Skins.CharacterSkinHolder");
    type.Field("_characterEquipmentGraphics", &CharacterSkinHolder::_characterEquipmentGraphics,
               engine::Optional);
    type.Field("_characterAnimator", &CharacterSkinHolder::_characterAnimator, engine::Optional);
}

}  // namespace game
