#include "gadgets/character_equipment_graphics.h"

#include "engine/scene/transform.h"

namespace game {

REGISTER_TYPE(CharacterEquipmentGraphics, engine::Behaviour) {
    type.Field("rootBone", &CharacterEquipmentGraphics::rootBone);
    type.Field("bones", &CharacterEquipmentGraphics::bones);
}

engine::Transform* CharacterEquipmentGraphics::GetBoneByName(std::string_view name) const {
    const auto found = bones.find(std::string(name));
    if (found != bones.end() && found->second) return found->second.Get();
    return rootBone.Get();
}

}  // namespace game
