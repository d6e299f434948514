/*
 * Duplicates a component onto another object by way of the type registry. The new component gets
 * the source's registered type, then the fields whose type can be copied, then a renderer's mesh.
 */
#include "ui/service/effects/juice_component_utils.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"

namespace pellwick::zeruvud::utils {

engine::Component* JuiceComponentUtils::CopyComponent(const engine::Component& source,
                                                      engine::SceneObject& destination) {
    const engine::TypeInfo& type = source.GetType();
    engine::Component& copy = destination.AddComponent(type);
    for (const engine::FieldInfo* field : type.Fields()) {
        const engine::TypeInfo& fieldType = field->Type();
        // A field whose type cannot be copied keeps the value the new component was made with.
        if (!fieldType.CanCopy()) continue;
        fieldType.Copy(field->In(static_cast<void*>(&copy)),
                       field->In(static_cast<const void*>(&source)));
    }
    // A mesh given in code is no field; it goes along all the same.
    if (const auto* renderer = dynamic_cast<const engine::render::MeshRenderer*>(&source)) {
        auto& target = static_cast<engine::render::MeshRenderer&>(copy);
        if (renderer->SharedMesh()) target.SetMesh(renderer->SharedMesh());
    }
    // Comes after the last write, so that whatever the component does on this notice sees the
    // copied fields and the mesh.
    copy.NotifyFieldsLoaded();
    return &copy;
}

}  // namespace pellwick::zeruvud::utils
