#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

class TerrainType;

/// Shows one of the track's camera sets: 0 the free cameras, 1 the follow cameras.
class CameraSwitch : public engine::Behaviour {
public:
    /// Each set is active exactly when its index is `setId`.
    void SetCameraSet(int32_t setId);
    void ToggleLoop();

    std::vector<engine::Ref<engine::SceneObject>> cameraSets;
    int32_t currentId = 0;

private:
    REFLECT(CameraSwitch);
};

/// A follow camera and the terrain it films.
struct CameraTerrain {
    engine::Ref<TerrainType> terrainType;
    engine::Ref<engine::SceneObject> camera;
};

/// Picks the follow camera of the terrain the player's champ is on.
class FollowCameraHandler : public engine::Behaviour {
public:
    void SetCameraFromTerrain(const TerrainType& terrain);
    void DisableAllCameras();
    /// The entry shown, or null.
    const CameraTerrain* CurrentCamTerrain() const {
        return currentCamTerrain >= 0 && size_t(currentCamTerrain) < virtualCameras.size()
                   ? &virtualCameras[size_t(currentCamTerrain)]
                   : nullptr;
    }

    std::vector<CameraTerrain> virtualCameras;
    int32_t defaultCameraId = 0;

protected:
    void OnEnable() override;

private:
    REFLECT(FollowCameraHandler);
    void Show(size_t index);

    /// Index of the entry shown; -1 for none.
    int32_t currentCamTerrain = -1;
};

}  // namespace game
