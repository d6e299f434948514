/*
 * Keeps one camera object active out of a configured list, in two independent behaviours. One
 * switches whole camera sets by index and can cycle through them; the other chooses a follow
 * camera by terrain type, starting from a default when enabled. Both remember the current index,
 * and null entries are skipped when objects are toggled.
 */
#include "race/generation/cameras/track_cameras.h"

#include <string>

#include "core/terrain/terrain_type.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

namespace game {

// ---- CameraSwitch ---------------------------------------------------------------------------

void CameraSwitch::SetCameraSet(int32_t setId) {
    // The id is stored unchecked; one outside the list turns every set off.
    currentId = setId;
    for (size_t i = 0; i < cameraSets.size(); ++i) {
        if (cameraSets[i]) cameraSets[i]->SetActive(static_cast<int32_t>(i) == setId);
    }
}

void CameraSwitch::ToggleLoop() {
    engine::Log::Info(std::to_string(currentId), "CameraSwitch");
    const auto count = static_cast<int32_t>(cameraSets.size());
    // Wraps at the end: with three sets, id 2 goes to 3 % 3 = 0. An empty list takes 0, avoiding a
    // modulo by zero.
    SetCameraSet(count > 0 ? (currentId + 1) % count : 0);
    engine::Log::Info(std::to_string(currentId), "CameraSwitch");
}

REGISTER_TYPE(CameraSwitch, engine::Behaviour) {
    type.Field("cameraSets", &CameraSwitch::cameraSets, engine::Optional);
    type.Field("currentId", &CameraSwitch::currentId, engine::Optional);
}

// ---- FollowCameraHandler --------------------------------------------------------------------

void FollowCameraHandler::OnEnable() {
    if (virtualCameras.empty()) {
        engine::Log::Warning("Not enough cameras in follow camera handler", "FollowCameraHandler");
    }
    if (defaultCameraId >= 0 && static_cast<size_t>(defaultCameraId) < virtualCameras.size()) {
        Show(static_cast<size_t>(defaultCameraId));
    } else {
        DisableAllCameras();
    }
}

// The index must be in range, as both callers ensure. Switching everything off first also works
// when two entries share a camera.
void FollowCameraHandler::Show(size_t index) {
    DisableAllCameras();
    if (virtualCameras[index].camera) virtualCameras[index].camera->SetActive(true);
    currentCamTerrain = static_cast<int32_t>(index);
}

void FollowCameraHandler::SetCameraFromTerrain(const TerrainType& terrain) {
    for (size_t i = 0; i < virtualCameras.size(); ++i) {
        // An entry without a terrain type never matches, and with no match the present camera
        // stays on.
        const TerrainType* own = virtualCameras[i].terrainType.Get();
        // Skipping the current entry avoids switching its camera off and on again. The loop does
        // not stop at a match, so among several entries for one terrain the last ends up shown.
        if (!own || !own->Equals(&terrain) || static_cast<int32_t>(i) == currentCamTerrain)
            continue;
        Show(i);
    }
}

void FollowCameraHandler::DisableAllCameras() {
    for (const CameraTerrain& entry : virtualCameras) {
        if (entry.camera) entry.camera->SetActive(false);
    }
}

REGISTER_TYPE(CameraTerrain) {
    type.Field("terrainType", &CameraTerrain::terrainType, engine::Optional);
    type.Field("camera", &CameraTerrain::camera, engine::Optional);
}

REGISTER_TYPE(FollowCameraHandler, engine::Behaviour) {
    type.Field("virtualCameras", &FollowCameraHandler::virtualCameras, engine::Optional);
    type.Field("defaultCameraId", &FollowCameraHandler::defaultCameraId, engine::Optional);
}

}  // namespace game
