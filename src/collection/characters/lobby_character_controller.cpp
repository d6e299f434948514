/*
 * Two separate behaviours share these definitions. The lobby one hooks a pair of handlers to each
 * screen config in Awake, lets them switch its scene object on and off, and unhooks the same pairs
 * in OnDestroy. The debug one resolves its champ and two managers in Awake, then acts only when
 * one of its two registered methods is called: it looks the gadget up by id, takes the old one off
 * and puts the new one on.
 */
#include "collection/characters/lobby_character_controller.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "race/gadgets/behaviour/gadget_behaviours_manager.h"
#include "race/runtime/characters/race_character.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::characters {

REGISTER_TYPE(LobbyCharacterController, engine::Behaviour) {
    type.FullName("Game.Characters.LobbyCharacterController");
    type.Field("_configs", &LobbyCharacterController::_configs);
}

REGISTER_TYPE(CharacterDebugEquipment, engine::Behaviour) {
    type.FullName("Game.Characters.CharacterDebugEquipment");
    using D = CharacterDebugEquipment;
    type.Field("_equipmentToPutOn", &D::_equipmentToPutOn, engine::Optional);
    type.Field("_gadgetLevel", &D::_gadgetLevel, engine::Optional);
    type.Field("_character", &D::_character, engine::Optional);
    type.Method("SetEquipmentToCharacter", &D::SetEquipmentToCharacter);
    type.Method("RemoveEquipmentFromCharacter", &D::RemoveEquipmentFromCharacter);
}

using uiflow::UIFlowManager;

void LobbyCharacterController::Awake() {
    for (const auto& config : _configs) {
        // An unset entry in the list is skipped, since the config is dereferenced just below.
        if (!config) continue;
        UIFlowManager::AddListener(UIFlowManager::State::Open, *config,
                                   {this, &LobbyCharacterController::OnScreenOpen});
        UIFlowManager::AddListener(UIFlowManager::State::Close, *config,
                                   {this, &LobbyCharacterController::OnScreenClose});
    }
    // Hidden only once the listeners are in place. They stay registered while the object is
    // inactive, and that is how OnScreenOpen can switch it on again.
    GetSceneObject().SetActive(false);
}

// Mirrors Awake: a listener is removed by the same state, config and handler it was added with.
// `_configs` must therefore still hold the entries it held in Awake.
void LobbyCharacterController::OnDestroy() {
    for (const auto& config : _configs) {
        if (!config) continue;
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, *config,
                                      {this, &LobbyCharacterController::OnScreenOpen});
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, *config,
                                      {this, &LobbyCharacterController::OnScreenClose});
    }
}

void LobbyCharacterController::OnScreenOpen(const uiflow::Payload&) {
    GetSceneObject().SetActive(true);
}

void LobbyCharacterController::OnScreenClose(const uiflow::Payload&) {
    GetSceneObject().SetActive(false);
}

void CharacterDebugEquipment::Awake() {
    // A champ that is already set wins; the component on this object only fills an empty field.
    if (!_character) _character = GetComponent<Character>();
    _gadgetBehavioursManager = ManagerLookup<GadgetBehavioursManager>();
    _equipmentManager = ManagerLookup<EquipmentManager>();
}

void CharacterDebugEquipment::SetEquipmentToCharacter() {
    Character* character = _character.Get();
    GadgetBehavioursManager* gadgets = _gadgetBehavioursManager.Get();
    EquipmentManager* equipment = _equipmentManager.Get();
    if (!character || !gadgets || !equipment) return;
    std::shared_ptr<Equipment> gadget;
    // The look-up comes before anything is taken off, so an unknown id leaves the champ with the
    // gadget it has.
    if (!equipment->TryGetEquipmentByStringId(_equipmentToPutOn, gadget)) {
        engine::Log::Warning("[SetEquipmentToCharacter] no gadget " + _equipmentToPutOn,
                             "CharacterDebugEquipment");
        return;
    }
    // The old gadget must go first: in the other order this call would strip the one just put on.
    gadgets->UnEquipCharacter(*character);
    gadgets->EquipToCharacter(*character, std::move(gadget), _gadgetLevel);
}

void CharacterDebugEquipment::RemoveEquipmentFromCharacter() {
    Character* character = _character.Get();
    GadgetBehavioursManager* gadgets = _gadgetBehavioursManager.Get();
    // No equipment manager is needed here, as no id has to be resolved.
    if (character && gadgets) gadgets->UnEquipCharacter(*character);
}

}  // namespace game::characters
