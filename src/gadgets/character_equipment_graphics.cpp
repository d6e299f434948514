/*
 * Finds a model's listed bones by name and keeps them in a map for later lookups. Awake fills the
 * map through FindBones, which walks the tree with Collect; GetBoneByName reads it and has it
 * rebuilt when an entry is missing or empty, so a lookup before Awake works too. The map is
 * mutable, which lets const lookups refill it.
 */
#include "gadgets/character_equipment_graphics.h"

#include <algorithm>

#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game {

REGISTER_TYPE(CharacterEquipmentGraphics, engine::Behaviour) {
    using engine::FieldFlags;
    type.Field("rootBone", &CharacterEquipmentGraphics::rootBone);
    type.Field("equipmentParent", &CharacterEquipmentGraphics::equipmentParent,
               FieldFlags::Optional);
    type.Field("fxParent", &CharacterEquipmentGraphics::fxParent, FieldFlags::Optional);
    type.Field("boneNames", &CharacterEquipmentGraphics::boneNames);
    type.Field("_useFx", &CharacterEquipmentGraphics::_useFx, FieldFlags::Optional);
}

namespace {

// Tests the node itself before its children, depth first, so the root bone can match too, and the
// first object met keeps a repeated name.
void Collect(engine::Transform& at, const std::vector<std::string>& names,
             engine::OrderedMap<std::string, engine::Ref<engine::Transform>>& found) {
    const std::string& name = at.GetSceneObject().Name();
    if (std::find(names.begin(), names.end(), name) != names.end() && !found.contains(name)) {
        found[name] = &at;
    }
    for (engine::Transform* child : at.Children()) Collect(*child, names, found);
}

}  // namespace

void CharacterEquipmentGraphics::FindBones() const {
    serializedCharacterBones.clear();
    if (engine::Transform* root = rootBone.Get())
        Collect(*root, boneNames, serializedCharacterBones);
}

engine::Transform* CharacterEquipmentGraphics::GetBoneByName(std::string_view name) const {
    auto found = serializedCharacterBones.find(std::string(name));
    // A missing or empty entry costs one full rescan. A name outside boneNames misses again
    // afterwards, so each such call walks the tree before it falls back to the root bone.
    if (found == serializedCharacterBones.end() || !found->second) {
        FindBones();
        found = serializedCharacterBones.find(std::string(name));
    }
    if (found != serializedCharacterBones.end() && found->second) return found->second.Get();
    return rootBone.Get();
}

void CharacterEquipmentGraphics::OnEnable() {
    engine::Transform* root = rootBone.Get();
    if (!root) return;
    root->SetLocalPosition({0, 0, 0});
    root->SetLocalEulerAngles({0, 0, 0});
    root->SetLocalScale({1, 1, 1});
}

void CharacterEquipmentGraphics::SetActiveFX(bool active) {
    if (engine::Transform* fx = fxParent.Get()) fx->GetSceneObject().SetActive(active);
}

engine::render::MeshRenderer* CharacterEquipmentGraphics::GetMeshRenderer(
    engine::SceneObject& object) {
    return object.GetComponent<engine::render::MeshRenderer>();
}

engine::Transform* CharacterEquipmentGraphics::GetChildByName(engine::Transform& parent,
                                                              std::string_view name) {
    // Only direct children are compared, where Collect goes through the whole tree.
    for (engine::Transform* child : parent.Children()) {
        if (child && child->GetSceneObject().Name() == name) return child;
    }
    return nullptr;
}

}  // namespace game
