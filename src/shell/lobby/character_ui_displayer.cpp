/*
 * Dresses, poses and films the champ shown in menu screens. Update events and plain display events
 * end in DisplayCharacter, which applies the skin, then either equips a gadget or strips it and
 * plays an idle, and picks the camera place in the same call. Putting the gadget on runs in
 * `_equipRoutine`, since it has to wait for the skin's model; a new gadget, or none, stops a
 * routine still pending. `_pickedGadget` is what a look-only routine reads when it wakes. With
 * `character` set the gadget gets a behaviour, without it just the parts kept in `_gadgetLook`.
 */
#include "shell/lobby/character_ui_displayer.h"

#include "collection/skins/champ_dresser.h"
#include "collection/skins/character_skin.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/character_equipment_graphics.h"
#include "gadgets/equipment.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/behaviour/gadget_behaviours_manager.h"
#include "race/gadgets/ui/graphics_gadget_behaviour_ui.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "shell/lobby/character_ui_display.h"
#include "shell/lobby/lobby_menu.h"

namespace game {

namespace {

GadgetBehavioursManager* GadgetBehaviours() { return RunningManager<GadgetBehavioursManager>(); }

}  // namespace

void CharacterUIDisplayer::OnEnable() { ListenToEvent(shouldListenToEvent); }

void CharacterUIDisplayer::OnDisable() {
    ListenToEvent(false);
    // A view goes back to its pool bare: the next screen asks for its own gadget.
    UnEquip();
    if (engine::Transform* offset = offsetTransform.Get()) offset->SetLocalPosition(glm::vec3(0));
}

// The flag absorbs repeated calls: a second call with true adds nothing, so each handler is
// registered once. It stays false when there is no bus, which lets a later call try again.
void CharacterUIDisplayer::ListenToEvent(bool listen) {
    events::EventBus* bus = GameEventBus();
    if (bus && listen && !isListeningToEvent) {
        bus->AddListener(this, &CharacterUIDisplayer::OnCharacterDisplayEvent);
        bus->AddListener(this, &CharacterUIDisplayer::UpdateCharacterFromGameData);
    } else if (bus && !listen && isListeningToEvent) {
        bus->RemoveListener(this, &CharacterUIDisplayer::OnCharacterDisplayEvent);
        bus->RemoveListener(this, &CharacterUIDisplayer::UpdateCharacterFromGameData);
    }
    isListeningToEvent = listen && bus;
}

void CharacterUIDisplayer::UpdateCharacterFromGameData(CharacterUpdateEvent event) {
    SkinService* skins = SkinService::Instance();
    DisplayCharacter(skins ? skins->CurrentSkin() : nullptr, event.equipment, event.idleType,
                     event.animatorTrigger);
}

void CharacterUIDisplayer::OnCharacterDisplayEvent(CharacterUIDisplayEvent& event) {
    // An item with an empty id counts as no boost, so such an event can fall through to its skin.
    const bool boost = event.permaBoostItem && !event.permaBoostItem->ItemID().empty();
    if (event.displayState != CharacterUIDisplayEnum::DISPLAY) {
        // Hiding undoes the framing set for a boost; a hide event without a boost leaves camera
        // and offset as they are.
        if (boost) {
            if (engine::Transform* offset = offsetTransform.Get())
                offset->SetLocalPosition(glm::vec3(0));
            SetDefaultCamSettings();
        }
        return;
    }
    // When one event carries several things, a gadget takes precedence over a boost, and a boost
    // over a skin.
    if (event.equipment) {
        DisplayCharacter(event.equipment);
        return;
    }
    // The view's own display plays a perma-boost; this one frames it by its terrain. A skin
    // alone is a plain display.
    if (boost) {
        UnEquip();
        SetPermaBoostCamSettings(event.permaBoostItem->Terrain());
        // Must come after the camera call, which zeroes the offset when the terrain has a camera
        // slot.
        if (engine::Transform* offset = offsetTransform.Get())
            offset->SetLocalPosition(GetOffsetPerTerrain(event.permaBoostItem->Terrain()));
        return;
    }
    if (event.skin) DisplayCharacter(event.skin, nullptr, IdleType::IDLE, {});
}

void CharacterUIDisplayer::SetPermaBoostCamSettings(TrackTerrain terrain) {
    // Slots count from 1 while the vector counts from 0: terrain value 3 uses index 2, and with
    // four cameras the values 0 and 5 both fall back to the default place.
    const auto slot = static_cast<int32_t>(terrain);
    if (slot < 1 || slot > static_cast<int32_t>(permaBoostTerrainCams.size()) ||
        !permaBoostTerrainCams[slot - 1]) {
        SetDefaultCamSettings();
        return;
    }
    SetupCamTransform(permaBoostTerrainCams[slot - 1].Get());
    if (engine::Transform* offset = offsetTransform.Get()) offset->SetLocalPosition(glm::vec3(0));
}

glm::vec3 CharacterUIDisplayer::GetOffsetPerTerrain(TrackTerrain terrain) const {
    for (const auto& parameters : permaBoostUITerrainParameters)
        if (parameters.terrainType == terrain) return parameters.offsetPerTerrain;
    return glm::vec3(0);
}

void CharacterUIDisplayer::DisplayCharacter(std::shared_ptr<Equipment> equipment) {
    DisplayCharacter(nullptr, std::move(equipment), IdleType::IDLE, {});
}

void CharacterUIDisplayer::ShowCharacter() { GetSceneObject().SetActive(true); }

void CharacterUIDisplayer::DisplayCharacter(std::shared_ptr<const SkinDto> skin,
                                            std::shared_ptr<Equipment> equipment, IdleType idleType,
                                            const std::string& trigger) {
    ShowCharacter();
    // The player's own skin follows each change of it; another skin is only shown.
    if (CharacterAnimator* champ = characterAnimator.Get()) {
        SkinService* skins = SkinService::Instance();
        // A null skin stands for the player's own, and so does one equal to the current skin.
        const bool own = !skin || (skins && skins->CurrentSkin() && *skin == *skins->CurrentSkin());
        DressChampIn(*champ, skin, own, character.Get());
        if (auto* worn = champ->GetSceneObject().GetComponent<CharacterSkin>())
            worn->OnSkinSet.Add(this, &CharacterUIDisplayer::OnSkinWorn);
    }
    if (equipment) {
        // The gadget is stored before the routine starts, because the routine takes no argument
        // and reads it back after its wait. This branch returns early, so `idleType` and `trigger`
        // have no effect when a gadget is given.
        _pickedGadget = equipment;
        if (Character* racer = character.Get()) {
            // EquipPlayerToCharacter is handed the racer alone, so the choice travels in the
            // linked character data.
            if (racer->LinkedCharacterData())
                racer->LinkedCharacterData()->pickedGadget = equipment;
        }
        SetLobbyCamSettings(*equipment);
        _equipRoutine.Stop();
        _equipRoutine = SetEquipmentGraphicsRoutine();
        return;
    }
    // Without a gadget the champ is stripped before it is posed, so a routine still waiting from
    // an earlier call can't put the old gadget back over the idle.
    UnEquip();
    CharacterAnimator* animator = characterAnimator.Get();
    if (animator) {
        animator->SetAllTerrainLayers(false);
        if (idleType != IdleType::NONE) animator->SetIdleState(idleType);
        if (!trigger.empty()) animator->PlayTrigger(trigger);
    }
    SetIdleCamera(idleType);
}

void CharacterUIDisplayer::ResetSkin() {
    CharacterAnimator* champ = characterAnimator.Get();
    if (CharacterSkin* skin =
            champ ? champ->GetSceneObject().GetComponent<CharacterSkin>() : nullptr)
        skin->ResetSkin();
}

// Works with or without a race character: the look comes off in both cases, and the remaining
// steps need a racer. The routine is stopped first, since a resumed one would equip again.
// Clearing `_pickedGadget` keeps OnSkinWorn from bringing the look back with the next skin.
void CharacterUIDisplayer::UnEquip() {
    _equipRoutine.Stop();
    _pickedGadget = nullptr;
    TakeOffGadgetLook();
    Character* racer = character.Get();
    if (!racer) return;
    if (GadgetBehavioursManager* gadgets = GadgetBehaviours()) gadgets->UnEquipCharacter(*racer);
    if (racer->LinkedCharacterData()) racer->LinkedCharacterData()->pickedGadget = nullptr;
}

// This class destroys the parts it got from PutLookOn. A part whose object has already gone is
// skipped, and emptying the list means a second call finds nothing to destroy.
void CharacterUIDisplayer::TakeOffGadgetLook() {
    for (const auto& part : _gadgetLook)
        if (engine::SceneObject* object = part.Get()) engine::Object::Destroy(object);
    _gadgetLook.clear();
}

// The old look goes first, so calling this again replaces the parts instead of stacking them. The
// equipment graphics are sought on the worn model itself and then among its children. If the
// model, the manager or the gadget is lacking, the champ is left bare.
void CharacterUIDisplayer::WearGadgetLook() {
    TakeOffGadgetLook();
    CharacterAnimator* champ = characterAnimator.Get();
    engine::animation::Animator* model = champ ? champ->Animator() : nullptr;
    GadgetBehavioursManager* gadgets = GadgetBehaviours();
    if (!model || !gadgets || !_pickedGadget) return;
    engine::SceneObject& worn = model->GetSceneObject();
    auto* bones = worn.GetComponent<CharacterEquipmentGraphics>();
    if (!bones) bones = worn.GetComponentInChildren<CharacterEquipmentGraphics>(true);
    if (bones) _gadgetLook = gadgets->PutLookOn(*bones, *_pickedGadget);
}

// Acts in look-only mode alone, while a gadget is held and the view is active in the scene. The
// pending routine is replaced, not joined by a second one, so the look is put on once.
void CharacterUIDisplayer::OnSkinWorn(CharacterSkinHolder*) {
    if (!_pickedGadget || character || !GetSceneObject().ActiveInHierarchy()) return;
    _equipRoutine.Stop();
    _equipRoutine = SetEquipmentGraphicsRoutine();
}

engine::Routine CharacterUIDisplayer::SetEquipmentGraphicsRoutine() {
    // The gadget goes onto the bones of the skin's model, once it is worn.
    while (characterAnimator && IsDressingChamp(*characterAnimator)) co_await engine::NextFrame{};
    if (!character) {
        WearGadgetLook();
        if (CharacterAnimator* animator = characterAnimator.Get())
            animator->SetAllTerrainLayers(false);
        co_return;
    }
    Character* racer = character.Get();
    GadgetBehavioursManager* gadgets = GadgetBehaviours();
    GadgetBehaviour* behaviour =
        racer && gadgets ? gadgets->EquipPlayerToCharacter(*racer) : nullptr;
    while (racer && !racer->GetSceneObject().ActiveInHierarchy()) co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};
    CharacterAnimator* animator = characterAnimator.Get();
    if (animator) animator->SetAllTerrainLayers(false);
    // A gadget without a behaviour is held as nothing: no menu pose to play.
    if (!behaviour) co_return;
    if (GraphicsGadgetBehaviourUI* ui = behaviour->GetGraphicsGadgetBehaviourUI())
        ui->EnableAnimationForUI(racer);
    // Repeated after the UI animation call, so the terrain layers end up off whatever that call
    // did to them.
    if (animator) animator->SetAllTerrainLayers(false);
    if (CharacterModifier* modifier = racer->characterModifier.Get())
        modifier->RefreshModifierDisplay(*behaviour);
}

void CharacterUIDisplayer::SetupCamTransform(const engine::Transform* preset) {
    engine::Transform* camera = camTransform.Get();
    // With no camera or no preset the camera stays where it is. Otherwise position, angles and
    // scale are all copied, so nothing of an earlier preset remains.
    if (!camera || !preset) return;
    camera->SetPosition(preset->Position());
    camera->SetEulerAngles(preset->EulerAngles());
    camera->SetLocalScale(preset->LocalScale());
}

void CharacterUIDisplayer::SetDefaultCamSettings() { SetupCamTransform(defaultCamTransform.Get()); }

// The first entry listing the gadget's id wins and ends the search, so an id listed twice uses the
// earlier place.
void CharacterUIDisplayer::SetLobbyCamSettings(const Equipment& equipment) {
    for (const auto& settings : lobbyCamSettings) {
        for (const std::string& id : settings.equipments) {
            if (id != equipment.UniqueStringId()) continue;
            SetupCamTransform(settings.camPreset.Get());
            if (engine::Transform* offset = offsetTransform.Get())
                offset->SetLocalPosition(settings.offset);
            return;
        }
    }
    SetDefaultCamSettings();
}

// Matches on the pose, again with the first entry winning; a pose without an entry gets the
// default place.
void CharacterUIDisplayer::SetIdleCamera(IdleType idleType) {
    for (const auto& settings : specialAnimationSettings) {
        if (settings.animationType != idleType) continue;
        SetupCamTransform(settings.camPreset.Get());
        if (engine::Transform* offset = offsetTransform.Get())
            offset->SetLocalPosition(settings.offset);
        return;
    }
    SetDefaultCamSettings();
}

// Changes the animation alone: camera, skin and gadget stay as the last display left them.
void CharacterUIDisplayer::PlayWinAnimation() {
    if (CharacterAnimator* animator = characterAnimator.Get()) {
        animator->SetIdleState(IdleType::WIN);
        animator->SetAllTerrainLayers(false);
    }
}

REGISTER_TYPE(CharacterDisplayerCameraSettings) {
    type.Field("equipments", &CharacterDisplayerCameraSettings::equipments, engine::Optional);
    type.Field("camPreset", &CharacterDisplayerCameraSettings::camPreset);
    type.Field("offset", &CharacterDisplayerCameraSettings::offset, engine::Optional);
}

REGISTER_TYPE(CharacterSpecialAnimationCameraSettings) {
    type.Field("animationType", &CharacterSpecialAnimationCameraSettings::animationType);
    type.Field("camPreset", &CharacterSpecialAnimationCameraSettings::camPreset);
    type.Field("offset", &CharacterSpecialAnimationCameraSettings::offset, engine::Optional);
}

REGISTER_TYPE(PermaBoostUITerrainParameters) {
    type.Field("terrainType", &PermaBoostUITerrainParameters::terrainType);
    type.Field("offsetPerTerrain", &PermaBoostUITerrainParameters::offsetPerTerrain,
               engine::Optional);
}

// Every field here is registered as optional, so the methods above have to cope with unset
// references. The quoted names are separate from the members: renaming a member doesn't rename its
// field.
REGISTER_TYPE(CharacterUIDisplayer, AChampDisplay) {
    using D = CharacterUIDisplayer;
    type.FullName("Game.CharacterUIDisplayer");
    type.Field("character", &D::character, engine::Optional);
    type.Field("characterAnimator", &D::characterAnimator, engine::Optional);
    type.Field("lobbyCamSettings", &D::lobbyCamSettings, engine::Optional);
    type.Field("specialAnimationSettings", &D::specialAnimationSettings, engine::Optional);
    type.Field("offsetTransform", &D::offsetTransform, engine::Optional);
    type.Field("permaBoostTerrainCams", &D::permaBoostTerrainCams, engine::Optional);
    type.Field("permaBoostUITerrainParameters", &D::permaBoostUITerrainParameters,
               engine::Optional);
    type.Field("camTransform", &D::camTransform, engine::Optional);
    type.Field("defaultCamTransform", &D::defaultCamTransform, engine::Optional);
    type.Field("shouldListenToEvent", &D::shouldListenToEvent, engine::Optional);
    type.Method("PlayWinAnimation", &D::PlayWinAnimation);
}

}  // namespace game
