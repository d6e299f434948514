/*
 * Turns the behaviour address of an Equipment into a prefab, then either instantiates it under a
 * race champ or copies its models onto a menu champ. The race layer calls in through the callbacks
 * given to RacerGadgets::Register, which look up the running manager on each call. Equipping
 * checks the address, removes the champ's former behaviour, instantiates the new one, runs Init
 * and records the result in _gadgetToCharacter, which unequipping later reads. _currentGadgets is
 * a separate list, so a behaviour can be known for its champ without being in it.
 */
#include "race/gadgets/behaviour/gadget_behaviours_manager.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/character_equipment_graphics.h"
#include "gadgets/equipment.h"
#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/racer_gadgets.h"
#include "race/simulation/core/competitor.h"
#include "race/simulation/gadgets/gadget_initializers.h"

namespace game {

REGISTER_TYPE(GadgetBehavioursManager, AMonoManager) {}

namespace {

// Null when no manager is running, so each callback tests the result and otherwise does nothing.
GadgetBehavioursManager* GameGadgets() { return RunningManager<GadgetBehavioursManager>(); }

// The racers and the race, below the gadgets, reach the manager through these.
[[maybe_unused]] const bool registeredRacerGadgets =
    (RacerGadgets::Register({
         .equip =
             [](Character& racer, std::shared_ptr<Equipment> gadget, int32_t level) {
                 if (GadgetBehavioursManager* gadgets = GameGadgets())
                     gadgets->EquipToCharacter(racer, std::move(gadget), level);
             },
         .equipPlayer =
             [](Character& racer) {
                 // EquipToCharacter already sets the behaviour on success; setting the answer
                 // again matters when it is null, as a racer without a picked gadget then has no
                 // behaviour set.
                 if (GadgetBehavioursManager* gadgets = GameGadgets())
                     racer.SetGadgetBehaviour(gadgets->EquipPlayerToCharacter(racer));
             },
         .unequipAll =
             [] {
                 if (GadgetBehavioursManager* gadgets = GameGadgets())
                     gadgets->UnEquipAllCharacters();
             },
         .destroy =
             [](GadgetBehaviour& behaviour) {
                 engine::Object::Destroy(&behaviour.GetSceneObject());
             },
     }),
     true);

}  // namespace

std::string GadgetBehavioursManager::TemplateAddress(const Equipment& equipment) {
    std::string address = equipment.GadgetBehaviour();
    if (address.empty()) return {};
    if (!engine::AssetDatabase::FileOf(address)) {
        engine::Log::Warning(
            "No behaviour template at " + address + " for " + equipment.UniqueStringId(),
            "GadgetBehavioursManager");
        return {};
    }
    return address;
}

GadgetBehaviour* GadgetBehavioursManager::BehaviourTemplate(const Equipment& equipment) {
    const std::string address = TemplateAddress(equipment);
    if (address.empty()) return nullptr;
    // The first request adds an empty handle, and the reference stays valid because map nodes do
    // not move. A failed load leaves the handle empty, so the next request tries again; a
    // successful one is shared by gadgets with the same address.
    engine::PrefabHandle& handle = _templates[address];
    if (!handle) handle = engine::Addressables::LoadPrefab(address);
    return handle ? handle->Template().GetComponent<GadgetBehaviour>() : nullptr;
}

namespace {

/// One copy of a template's model under `parent`, placed as the rig places the original.
engine::SceneObject& CopyModel(const engine::Transform& original, engine::Transform& parent,
                               const AGraphicGadgetRigBehaviour& rig, bool onOwnBone,
                               const Equipment& equipment) {
    engine::SceneObject& copy =
        engine::SceneObject::Instantiate(original.GetSceneObject(), &parent);
    copy.SetName("GadgetLook_" + equipment.UniqueStringId());
    engine::Transform& transform = copy.GetTransform();
    // The rig's override values count only for the model on its own bone and only with
    // _overrideTransform set. Otherwise the template's local values are kept, now relative to the
    // new parent.
    const bool own = onOwnBone && rig._overrideTransform;
    transform.SetLocalPosition(own ? rig._overridePosition : original.LocalPosition());
    transform.SetLocalEulerAngles(own ? rig._overrideRotation : original.LocalEulerAngles());
    transform.SetLocalScale(own ? rig._overrideScale : original.LocalScale());
    // The models wait hidden in the template for the state that shows them; a look shows them.
    copy.SetActive(true);
    return copy;
}

}  // namespace

std::vector<engine::Ref<engine::SceneObject>> GadgetBehavioursManager::PutLookOn(
    CharacterEquipmentGraphics& champ, const Equipment& equipment) {
    std::vector<engine::Ref<engine::SceneObject>> copies;
    GadgetBehaviour* behaviour = BehaviourTemplate(equipment);
    if (!behaviour) return copies;
    const auto rigs =
        behaviour->GetSceneObject().GetComponentsInChildren<GraphicStateGadgetBehaviour>(true);
    for (const GraphicStateGadgetBehaviour* rig : rigs) {
        // The gadget's own models only: a state's pose or effect rigs are not part of its look.
        if (!rig->IsGadget() || rig->_boneType == BoneType::NONE) continue;
        const auto models = rig->graphicsTransforms();
        for (size_t i = 0; i < models.size(); ++i) {
            const engine::Transform* model = models[i];
            // Skipped slots still count in `i`, so a rig whose slot 0 is empty or is the rig
            // itself has no first model.
            if (!model || model == &rig->GetTransform()) continue;
            // As the rig does in a race: its first model goes to its own bone and the others
            // ride with the champ; skinned models go to the bones that bear their names.
            engine::Transform* parent = &champ.GetTransform();
            const bool first = i == 0;
            // A bone that is not found leaves the parent at the champ's own transform. Later
            // models of an OWN_BONE rig match neither branch and stay there too.
            if (rig->_boneType == BoneType::OWN_BONE && first) {
                if (engine::Transform* bone = champ.GetBoneByName(rig->_parentTransformName))
                    parent = bone;
            } else if (rig->_boneType == BoneType::CHAMP_BONE) {
                // A skinned model tries the bone of its name, then equipmentParent, then rootBone,
                // then the champ's transform. A name that matches the root bone counts as no
                // match, so with an equipmentParent set the model hangs there and not on the root.
                engine::Transform* bone = champ.GetBoneByName(model->GetSceneObject().Name());
                if (engine::Transform* holder =
                        champ.equipmentParent ? champ.equipmentParent.Get() : champ.rootBone.Get())
                    parent = holder;
                if (bone && bone != champ.rootBone.Get()) parent = bone;
            }
            copies.emplace_back(&CopyModel(
                *model, *parent, *rig, rig->_boneType == BoneType::OWN_BONE && first, equipment));
        }
    }
    return copies;
}

GadgetBehaviour* GadgetBehavioursManager::EquipToCharacter(Character& character,
                                                           std::shared_ptr<Equipment> equipment,
                                                           int32_t gadgetLevel,
                                                           bool ignoreFromCurrentGadgets) {
    if (!equipment) return nullptr;
    const std::string address = TemplateAddress(*equipment);
    if (address.empty()) return nullptr;
    // Comes after the address check, so a gadget without a template leaves the old behaviour in
    // place, but before instantiating, so a template that lacks a GadgetBehaviour leaves the champ
    // with none.
    UnEquipCharacter(character);
    engine::SceneObject& instance =
        engine::Addressables::Instantiate(address, &character.GetTransform());
    auto* behaviour = instance.GetComponent<GadgetBehaviour>();
    if (!behaviour) {
        engine::Log::Warning("The behaviour template " + address + " has no GadgetBehaviour",
                             "GadgetBehavioursManager");
        engine::Object::DestroyImmediate(&instance);
        return nullptr;
    }
    // Refreshed ahead of Init: the distance and use-count builders read this modifier's containers
    // when they build their conditions.
    if (CharacterModifier* modifier = character.characterModifier.Get()) {
        modifier->UpdateModifiers();
    }
    character.SetGadgetBehaviour(behaviour);
    instance.SetName("(" + character.GetSceneObject().Name() + ") - " + instance.Name());
    behaviour->Init(std::make_unique<GadgetBehaviourData>(&character, std::move(equipment),
                                                          gadgetLevel, behaviour));
    if (!ignoreFromCurrentGadgets) _currentGadgets.emplace_back(behaviour);
    using Listener = events::EventListener<deterministic::CompetitorInitEvent>;
    const Character* racer = &character;
    // Listeners are named by manager and racer, so removing the earlier one first leaves a single
    // listener however often the champ is equipped again.
    character.EventBus().RemoveListener<deterministic::CompetitorInitEvent>(
        Listener::Named(this, racer));
    character.EventBus().AddListener<deterministic::CompetitorInitEvent>(
        Listener(this, racer, [this, racer](deterministic::CompetitorInitEvent& event) {
            _lastInits[racer] = std::make_shared<deterministic::CompetitorInitEvent>(event);
        }));
    // Recorded even when the race list is skipped, since UnEquipCharacter finds the behaviour only
    // through this map.
    _gadgetToCharacter[&character] = behaviour;
    return behaviour;
}

GadgetBehaviour* GadgetBehavioursManager::EquipPlayerToCharacter(Character& character) {
    const std::shared_ptr<CharacterData>& data = character.LinkedCharacterData();
    if (!data || !data->pickedGadget) return nullptr;
    return EquipToCharacter(character, data->pickedGadget, data->pickedGadget->ItemLevel(), true);
}

void GadgetBehavioursManager::UnEquipCharacter(Character& character) {
    const auto found = _gadgetToCharacter.find(&character);
    if (found == _gadgetToCharacter.end()) return;
    // An empty reference leaves only the map entry and the champ's pointer to clear.
    if (GadgetBehaviour* behaviour = found->second.Get()) {
        std::erase_if(_currentGadgets, [behaviour](const engine::Ref<GadgetBehaviour>& entry) {
            return entry.Get() == behaviour;
        });
        engine::Object::Destroy(&behaviour->GetSceneObject());
    }
    _gadgetToCharacter.erase(found);
    character.SetGadgetBehaviour(nullptr);
}

// The pointer is borrowed from _lastInits. The racer's next init event replaces the stored copy,
// so callers must not keep it across a resolution.
const deterministic::CompetitorInitEvent* GadgetBehavioursManager::LastCompetitorInit(
    const Character& character) const {
    const auto found = _lastInits.find(&character);
    return found == _lastInits.end() ? nullptr : found->second.get();
}

// Compares by address and not by gadget id, so an equal but separate Equipment is not found. When
// two champs in the list carry the same object, the one equipped first is answered.
GadgetBehaviour* GadgetBehavioursManager::GetGadgetBehaviour(const Equipment* equipment) const {
    for (const auto& entry : _currentGadgets) {
        GadgetBehaviour* behaviour = entry.Get();
        if (behaviour && behaviour->GetEquipment().get() == equipment) return behaviour;
    }
    return nullptr;
}

}  // namespace game
