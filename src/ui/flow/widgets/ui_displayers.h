#pragma once

#include <string_view>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class Equipment;
class Rarity;
class RarityManager;
class ResourceAssetCenter;
class TerrainType;
}  // namespace game

namespace game::uiflow {

/// A rarity's translated name in its colour, beside its small sprite.
class RarityUIDisplayer : public engine::Behaviour {
public:
    /// The rarity of that id, case ignored; an unknown one changes nothing.
    void SetRarity(std::string_view rarityName);
    void SetRarity(const Rarity& rarity);

    engine::Ref<engine::ui::Image> rarityImg;
    engine::Ref<engine::ui::Text> rarityText;
    engine::Ref<RarityManager> rarityManager;

private:
    REFLECT(RarityUIDisplayer);
};

/// One terrain: its translated name ("RUN", "SWIM"...) and its token sprite.
class SingleTerrainUIDisplayer : public engine::Behaviour {
public:
    void SetTerrain(const TerrainType& terrain);

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Image> image;

private:
    REFLECT(SingleTerrainUIDisplayer);
};

/// A row of terrains, one copy of an inactive template per terrain, made afresh each time.
class TerrainUIDisplayer : public engine::Behaviour {
public:
    void SetTerrains(const std::vector<const TerrainType*>& terrains);

    engine::Ref<SingleTerrainUIDisplayer> singleTerrainUIDisplayerPrefab;
    engine::Ref<engine::Transform> terrainHolder;

private:
    REFLECT(TerrainUIDisplayer);
};

/// A gadget's first tag: its translated value and its icon.
class TagUIDisplayer : public engine::Behaviour {
public:
    /// A gadget without tag ids or tag values is logged as a warning and changes nothing.
    void SetTagFromEquipment(const Equipment& equipment);

    engine::Ref<engine::ui::Image> tagImg;
    engine::Ref<engine::ui::Text> tagText;
    engine::Ref<ResourceAssetCenter> resourceAssetCenter;

private:
    REFLECT(TagUIDisplayer);
};

}  // namespace game::uiflow
