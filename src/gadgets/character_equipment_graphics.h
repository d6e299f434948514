#pragma once

#include <string>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}

namespace game {

/// The named bones of a champ model, to which gadget parts and effects are attached.
class CharacterEquipmentGraphics : public engine::Behaviour {
public:
    /// The bone registered under `name`; the root bone when there is none of that name.
    engine::Transform* GetBoneByName(std::string_view name) const;

    engine::Ref<engine::Transform> rootBone;
    engine::OrderedMap<std::string, engine::Ref<engine::Transform>> bones;

private:
    REFLECT(CharacterEquipmentGraphics);
};

}  // namespace game
