#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::render {
class MeshRenderer;
}

namespace game {

/// The named bones of a champ model, to which gadget parts and effects are attached: the
/// objects below the root bone that bear the listed names.
class CharacterEquipmentGraphics : public engine::Behaviour {
public:
    /// The bone registered under `name`; the root bone when there is none of that name.
    engine::Transform* GetBoneByName(std::string_view name) const;
    engine::Transform* GetParentTransfrom(std::string_view name) const {
        return GetBoneByName(name);
    }
    /// Whether the champ shows gadget effects; a skin may turn them off.
    bool UseFx() const { return _useFx; }
    void SetUseFx(bool use) { _useFx = use; }
    /// Shows or hides the node under which gadget effects are placed.
    void SetActiveFX(bool active);
    static engine::render::MeshRenderer* GetMeshRenderer(engine::SceneObject& object);
    /// The first direct child of `parent` of that name, or null.
    static engine::Transform* GetChildByName(engine::Transform& parent, std::string_view name);

    engine::Ref<engine::Transform> rootBone;
    /// Where gadget meshes are placed, and where gadget effects are.
    engine::Ref<engine::Transform> equipmentParent;
    engine::Ref<engine::Transform> fxParent;
    /// The bones' names: each is the first object of that name below the root bone.
    std::vector<std::string> boneNames;

protected:
    void Awake() override { FindBones(); }
    /// The root bone sits at the model's origin, unrotated and unscaled.
    void OnEnable() override;

private:
    REFLECT(CharacterEquipmentGraphics);
    void FindBones() const;

    mutable engine::OrderedMap<std::string, engine::Ref<engine::Transform>>
        serializedCharacterBones;
    bool _useFx = true;
};

}  // namespace game
