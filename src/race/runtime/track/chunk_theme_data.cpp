/*
 * Swaps the materials of an object's mesh renderers for a theme's own: MeshTheme asks by material
 * name, and ChunkThemeData turns the name into an index into its loaded list.
 */
#include "race/runtime/track/chunk_theme_data.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"

namespace game {

int32_t ChunkThemeData::GetMaterialIndexByName(std::string_view name) {
    for (size_t i = 0; i < MaterialNames.size(); ++i) {
        if (MaterialNames[i] == name) return static_cast<int32_t>(i);
    }
    return -1;
}

engine::render::Material* ChunkThemeData::GetMatchingMaterial(std::string_view name) const {
    const int32_t index = GetMaterialIndexByName(name);
    // The loaded list may be shorter than the name table: with 10 materials loaded, "Water.mat" at
    // index 14 answers null instead of reading past the end.
    if (index < 0 || static_cast<size_t>(index) >= loadedMaterials.size()) return nullptr;
    return loadedMaterials[static_cast<size_t>(index)].Get();
}

REGISTER_TYPE(ChunkThemeData, engine::Object) {
    type.Field("loadedMaterials", &ChunkThemeData::loadedMaterials, engine::Optional);
    type.Field("targetFolder", &ChunkThemeData::targetFolder, engine::Optional);
}

void MeshTheme::ApplyTheme(const ChunkThemeData& theme) {
    // Each renderer of the object draws with one material: its slot is the list of one.
    for (auto* renderer : GetSceneObject().GetComponents<engine::render::MeshRenderer>()) {
        if (!renderer->material) continue;
        // The table's names carry the ".mat" ending, so it is appended before the lookup; without
        // a match the renderer keeps its material.
        if (engine::render::Material* themed =
                theme.GetMatchingMaterial(renderer->material->Name() + ".mat")) {
            renderer->material = themed;
        }
    }
}

REGISTER_TYPE(MeshTheme, engine::Behaviour) {}

}  // namespace game
