// The champs of the menus wear the player's skin: a skin component on the champ loads the
// equipped skin's model, which takes over the champ's controller and pose from the model of the
// prefab, and follows each change of the equipped skin.
#include "collection/skins/character_skin.h"
#include "collection/skins/character_skin_holder.h"
#include "collection/skins/skin_service.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/runtime/characters/champ_skins.h"
#include "race/runtime/characters/character_animator.h"

namespace game {
namespace {

/// Hands the champ's animation over to the skin's model and hides the prefab's own model.
void WearModel(engine::Ref<CharacterAnimator> champRef, CharacterSkinHolder* holder) {
    CharacterAnimator* champ = champRef.Get();
    engine::animation::Animator* worn = holder ? holder->CharacterAn() : nullptr;
    if (!champ || !worn) return;
    engine::animation::Animator* before = champ->Animator();
    if (before && before != worn) {
        for (const char* name : {CharacterAnimator::IDLE_STATE, CharacterAnimator::TERRAIN_TYPE})
            worn->SetInteger(name, before->GetInteger(name));
        worn->SetBool(CharacterAnimator::IS_MOVING, before->GetBool(CharacterAnimator::IS_MOVING));
        // The prefab's model stays hidden until the skin's model goes.
        if (!before->GetSceneObject().GetComponent<CharacterSkinHolder>())
            before->GetSceneObject().SetActive(false);
    }
    champ->SetAttachedAnimator(worn);
}

void DressChamp(CharacterAnimator& champ) {
    SkinService* skins = SkinService::Instance();
    if (!skins || !skins->CurrentSkin()) return;
    engine::SceneObject& object = champ.GetSceneObject();
    CharacterSkin* skin = object.GetComponent<CharacterSkin>();
    if (!skin) {
        skin = &object.AddComponent<CharacterSkin>();
        skin->skinParent = engine::Ref<engine::Transform>(&object.GetTransform());
        // Every model the champ wears plays the champ's own controller (its menu poses).
        if (const engine::animation::Animator* own = champ.Animator())
            skin->overrideController = own->controller;
        const engine::Ref<CharacterAnimator> champRef(&champ);
        skin->OnSkinSet.Add(
            skin, "wear", [champRef](CharacterSkinHolder* holder) { WearModel(champRef, holder); });
        const engine::Ref<CharacterSkin> skinRef(skin);
        skins->onSkinEquipped.Add(skin, "follow", [skinRef](const SkinPtr& equipped) {
            if (CharacterSkin* follower = skinRef.Get())
                follower->SetSkin(equipped, IdleType::IDLE);
        });
    }
    skin->SetSkin(skins->CurrentSkin(), IdleType::IDLE);
}

}  // namespace

[[maybe_unused]] const bool champSkinsDresser = ChampSkins::Register(&DressChamp);

}  // namespace game
