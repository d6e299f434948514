#include "ui/flow/widgets/ui_displayers.h"

#include "core/resources/resource_asset_center.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "extensions/scene/transform_utils.h"
#include "gadgets/equipment.h"
#include "inventory/rarity/rarity.h"
#include "core/terrain/terrain_type.h"
#include "ui/flow/localization/localize.h"

namespace game::uiflow {
namespace {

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

// ---- RarityUIDisplayer -----------------------------------------------------------------------

void RarityUIDisplayer::SetRarity(std::string_view rarityName) {
    const RarityManager* rarities = rarityManager.Get();
    if (const Rarity* rarity = rarities ? rarities->GetRarity(rarityName) : nullptr)
        SetRarity(*rarity);
}

void RarityUIDisplayer::SetRarity(const Rarity& rarity) {
    if (engine::ui::Text* label = rarityText.Get()) {
        label->SetText(Localize::Translate(rarity.LocalizedKey()));
        label->SetColor(rarity.RarityColor());
    }
    if (engine::ui::Image* image = rarityImg.Get()) image->SetSprite(rarity.MiniSprite());
}

REGISTER_TYPE(RarityUIDisplayer, engine::Behaviour) {
    using T = RarityUIDisplayer;
    type.FullName("Game.Uiflow.RarityUIDisplayer");
    type.Field("rarityImg", &T::rarityImg);
    type.Field("rarityText", &T::rarityText);
    type.Field("rarityManager", &T::rarityManager);
}

// ---- SingleTerrainUIDisplayer ----------------------------------------------------------------

void SingleTerrainUIDisplayer::SetTerrain(const TerrainType& terrain) {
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
    pellwick::extensions::TransformUtils::DestroyAllChildren(*holder);
    if (!model) return;
    for (const TerrainType* terrain : terrains) {
        if (!terrain) continue;
        engine::SceneObject& copy =
            engine::SceneObject::Instantiate(model->GetSceneObject(), holder);
        copy.SetName(TerrainTerm(terrain->terrain));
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

// ---- TagUIDisplayer --------------------------------------------------------------------------

void TagUIDisplayer::SetTagFromEquipment(const Equipment& equipment) {
    if (equipment.TagIds().empty() || equipment.LocalizedTagValues().empty()) {
        engine::Log::Warning("[TagUIDisplayer.SetTagFromEquipment] Equipment " + equipment.Name() +
                                 " has no tagIds or tagValues",
                             "TagUIDisplayer");
        return;
    }
    if (engine::ui::Text* label = tagText.Get())
        label->SetText(equipment.LocalizedTagValues().front());
    ResourceAssetCenter* center = resourceAssetCenter.Get();
    const engine::render::Sprite* sprite =
        center ? center->GetSpriteByResourceId(equipment.TagIds().front()) : nullptr;
    if (engine::ui::Image* icon = tagImg.Get())
        icon->SetSprite(sprite ? sprite->name : std::string());
}

REGISTER_TYPE(TagUIDisplayer, engine::Behaviour) {
    using T = TagUIDisplayer;
    type.FullName("Game.Uiflow.TagUIDisplayer");
    type.Field("tagImg", &T::tagImg);
    type.Field("tagText", &T::tagText);
    type.Field("resourceAssetCenter", &T::resourceAssetCenter);
}

}  // namespace game::uiflow
