#include "gadgets/character_equipment_graphics.h"

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game {

REGISTER_TYPE(CharacterEquipmentGraphics, engine::Behaviour) {
    type.Field("rootBone", &CharacterEquipmentGraphics::rootBone);
    type.Field("boneNames", &CharacterEquipmentGraphics::boneNames);
}

namespace {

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
    _bones.clear();
    if (engine::Transform* root = rootBone.Get()) Collect(*root, boneNames, _bones);
}

engine::Transform* CharacterEquipmentGraphics::GetBoneByName(std::string_view name) const {
    auto found = _bones.find(std::string(name));
    if (found == _bones.end() || !found->second) {
        FindBones();
        found = _bones.find(std::string(name));
    }
    if (found != _bones.end() && found->second) return found->second.Get();
    return rootBone.Get();
}

}  // namespace game
