/*
 * Fills UI widgets with terrain data: a single entry shows one terrain's translated name and
 * token, and a row builds such entries from a template. `TerrainUIDisplayer` clears its holder,
 * copies the template once per terrain and lets each copy's `SingleTerrainUIDisplayer` fill itself
 * in. Both take their terms from `TerrainTerm`.
 */
#include "ui/flow/widgets/ui_displayers.h"

#include "core/terrain/terrain_type.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "extensions/scene/transform_utils.h"
#include "ui/flow/localization/localize.h"

namespace game::uiflow {
namespace {

// The term serves both as the key handed to `Localize::Translate` and as the name of the copied
// object in a row, so changing one of these strings affects both. A value outside the four cases
// gives "NONE".
const char* TerrainTerm(TerrainType::Terrain terrain) {
    switch (terrain) {
        case TerrainType::Terrain::RUN:
            return "RUN";
        case TerrainType::Terrain::SWIM:
            return "SWIM";
        case TerrainType::Terrain::CLIMB:
            return "CLIMB";
        case TerrainType::Terrain::FLY:
            return "FLY";
        default:
            return "NONE";
    }
}

}  // namespace

// ---- SingleTerrainUIDisplayer ----------------------------------------------------------------

void SingleTerrainUIDisplayer::SetTerrain(const TerrainType& terrain) {
    // Label and icon are each optional: an entry with only one of them still shows that one.
    if (engine::ui::Text* label = text.Get())
        label->SetText(Localize::Translate(TerrainTerm(terrain.terrain)));
    if (engine::ui::Image* icon = image.Get()) icon->SetSprite(terrain.token);
}

REGISTER_TYPE(SingleTerrainUIDisplayer, engine::Behaviour) {
    using T = SingleTerrainUIDisplayer;
    type.FullName("Game.Uiflow.SingleTerrainUIDisplayer");
    type.Field("text", &T::text);
    type.Field("image", &T::image);
}

// ---- TerrainUIDisplayer ----------------------------------------------------------------------

void TerrainUIDisplayer::SetTerrains(const std::vector<const TerrainType*>& terrains) {
    engine::Transform* holder = terrainHolder.Get();
    SingleTerrainUIDisplayer* model = singleTerrainUIDisplayerPrefab.Get();
    if (!holder) return;
    // Cleared before the template is tested, so a row without a template ends up empty rather than
    // showing the previous terrains.
    pellwick::extensions::TransformUtils::DestroyAllChildren(*holder);
    if (!model) return;
    for (const TerrainType* terrain : terrains) {
        // Null entries are skipped and leave no gap; a terrain listed twice gets two copies.
        if (!terrain) continue;
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(model->GetSceneObject(), holder);
        copy.SetName(TerrainTerm(terrain->terrain));
        // The template is kept inactive and its copy starts out the same way, so it has to be
        // switched on to be seen.
        copy.SetActive(true);
        if (auto* shown = copy.GetComponent<SingleTerrainUIDisplayer>())
            shown->SetTerrain(*terrain);
    }
}

REGISTER_TYPE(TerrainUIDisplayer, engine::Behaviour) {
    using T = TerrainUIDisplayer;
    type.FullName("Game.Uiflow.TerrainUIDisplayer");
    type.Field("singleTerrainUIDisplayerPrefab", &T::singleTerrainUIDisplayerPrefab);
    type.Field("terrainHolder", &T::terrainHolder);
}

}  // namespace game::uiflow
