#pragma once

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
class TerrainType;
}

namespace game::uiflow {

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

}  // namespace game::uiflow
