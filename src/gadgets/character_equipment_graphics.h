#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}

namespace game {

/// The named bones of a champ model, to which gadget parts and effects are attached: the
/// objects below the root bone that bear the listed names.
class CharacterEquipmentGraphics : public engine::Behaviour {
public:
    /// The bone registered under `name`; the root bone when there is none of that name.
    engine::Transform* GetBoneByName(std::string_view name) const;

    engine::Ref<engine::Transform> rootBone;
    std::vector<std::string> boneNames;

protected:
    void Awake() override { FindBones(); }

private:
    REFLECT(CharacterEquipmentGraphics);
    void FindBones() const;

    mutable engine::OrderedMap<std::string, engine::Ref<engine::Transform>> _bones;
};

}  // namespace game
