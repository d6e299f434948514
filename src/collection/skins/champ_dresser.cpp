// The champs wear skins: a skin component on the champ loads the skin's model, which takes over
// the champ's controller and pose from the model of the prefab. The menus' champs follow each
// change of the equipped skin; a racer wears the skin of its record for the race.
#include "collection/skins/champ_dresser.h"

#include "collection/skins/character_skin.h"
#include "collection/skins/character_skin_holder.h"
#include "engine/animation/animator.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/runtime/characters/champ_skins.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/end_of_race_steps.h"

namespace game {
namespace {

/// Hands the champ's animation over to the skin's model and hides the prefab's own model,
/// `prefabModel`, which a racer's skin may already have taken the animation from.
void WearModel(engine::Ref<CharacterAnimator> champRef,
               engine::Ref<engine::animation::Animator> prefabModel, CharacterSkinHolder* holder) {
    CharacterAnimator* champ = champRef.Get();
    engine::animation::Animator* worn = holder ? holder->CharacterAn() : nullptr;
    if (!champ || !worn) return;
    engine::animation::Animator* before = champ->Animator();
    if (before && before != worn) {
        for (const char* name : {CharacterAnimator::IDLE_STATE, CharacterAnimator::TERRAIN_TYPE})
            worn->SetInteger(name, before->GetInteger(name));
        worn->SetBool(CharacterAnimator::IS_MOVING, before->GetBool(CharacterAnimator::IS_MOVING));
    }
    // The prefab's model stays hidden until the skin's model goes.
    if (engine::animation::Animator* prefab = prefabModel.Get();
        prefab && prefab != worn && !prefab->GetSceneObject().GetComponent<CharacterSkinHolder>())
        prefab->GetSceneObject().SetActive(false);
    champ->SetAttachedAnimator(worn);
}

CharacterSkin& SkinOf(CharacterAnimator& champ, Character* racer) {
    engine::SceneObject& object = champ.GetSceneObject();
    if (CharacterSkin* skin = object.GetComponent<CharacterSkin>()) {
        if (racer && !skin->character) skin->character = engine::Ref<Character>(racer);
        return *skin;
    }
    CharacterSkin& skin = object.AddComponent<CharacterSkin>();
    skin.skinParent = engine::Ref<engine::Transform>(&object.GetTransform());
    skin.character = engine::Ref<Character>(racer);
    // Every model the champ wears plays the champ's own controller (its poses).
    if (const engine::animation::Animator* own = champ.Animator())
        skin.overrideController = own->controller;
    const engine::Ref<CharacterAnimator> champRef(&champ);
    const engine::Ref<engine::animation::Animator> prefabModel(champ.Animator());
    skin.OnSkinSet.Add(&skin, "wear", [champRef, prefabModel](CharacterSkinHolder* holder) {
        WearModel(champRef, prefabModel, holder);
    });
    return skin;
}

void DressMenuChamp(CharacterAnimator& champ) { DressChampIn(champ, nullptr, true); }

void DressRacer(Character& racer, std::shared_ptr<const SkinDto> skin) {
    CharacterAnimator* animator = racer.characterAnimator.Get();
    SkinService* skins = SkinService::Instance();
    // A record without a skin keeps the prefab's model.
    if (!animator || !skins || !skin) return;
    engine::Log::Info("[DressRacer] " + racer.GetSceneObject().Name() + " wears " + skin->SkinId(),
                      "CharacterSkin");
    SkinOf(*animator, &racer).SetSkin(std::move(skin), IdleType::IDLE);
}

bool IsDressing(const Character& racer) {
    const CharacterAnimator* animator = racer.characterAnimator.Get();
    return animator && IsDressingChamp(*animator);
}

std::shared_ptr<const SkinDto> CurrentSkin() {
    SkinService* skins = SkinService::Instance();
    return skins ? skins->CurrentSkin() : nullptr;
}

void UndressRacer(Character& racer) {
    const CharacterAnimator* animator = racer.characterAnimator.Get();
    if (CharacterSkin* skin =
            animator ? animator->GetSceneObject().GetComponent<CharacterSkin>() : nullptr)
        skin->ResetSkin();
}

}  // namespace

bool IsDressingChamp(const CharacterAnimator& champ) {
    const CharacterSkin* skin = champ.GetSceneObject().GetComponent<CharacterSkin>();
    return skin && skin->IsSettingSkin();
}

void DressChampIn(CharacterAnimator& champ, SkinPtr skin, bool followEquipped, Character* racer) {
    SkinService* skins = SkinService::Instance();
    if (!skins) return;
    if (!skin) skin = skins->CurrentSkin();
    if (!skin) return;
    CharacterSkin& dressed = SkinOf(champ, racer);
    const engine::Ref<CharacterSkin> skinRef(&dressed);
    if (followEquipped) {
        skins->onSkinEquipped.Add(&dressed, "follow", [skinRef](const SkinPtr& equipped) {
            if (CharacterSkin* follower = skinRef.Get())
                follower->SetSkin(equipped, IdleType::IDLE);
        });
    } else {
        skins->onSkinEquipped.Remove(&dressed, engine::CallbackKey("follow"));
    }
    dressed.SetSkin(std::move(skin), IdleType::IDLE);
}

[[maybe_unused]] const bool champSkinsDresser =
    ChampSkins::Register({&DressMenuChamp, &DressRacer, &IsDressing, &CurrentSkin, &UndressRacer});

namespace {

// The result pose waits for the player's racer to wear its skin.
bool PlayerChampIsDressing(const EndOfRace& race) {
    if (!race.charactersInOrder) return false;
    for (const engine::Ref<Character>& racer : *race.charactersInOrder) {
        if (const Character* champ = racer.Get(); champ && champ->isPlayer)
            return IsDressing(*champ);
    }
    return false;
}

}  // namespace

QUORVANE_END_OF_RACE_ROUTE(ChampNotReady, 100, "the player's skin", &PlayerChampIsDressing);

}  // namespace game
