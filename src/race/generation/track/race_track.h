#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/camera/camera_blend.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class ClearShot;
class SceneObject;
class TargetGroup;
namespace render {
class Material;
class MeshCombiner;
}  // namespace render
}  // namespace engine

namespace game {

class CameraBlendingParameter;
class CameraSwitch;
class EditorRaceChunk;
class EndIsland;
class FollowCameraHandler;
class IntroductionCameraParameters;
class WayGate;

/// Where the finish camera stands.
enum class CameraChunkPosition : int32_t { RightSide = 0, LeftSide = 1, Center = 2, Player = 3 };

/// The layout of a placed track, on the root of a generated track or of a hand-made track
/// template: its way gates (their roles and per-lane lengths), its lanes, its share of each
/// terrain, its dressing and the cameras placed along it. The generator fills it in; the race's
/// behaviour, which is such a track, runs races on it. Main thread only.
class RaceTrack : public engine::Behaviour {
public:
    // ---- Way gates (the generator calls these after placing or changing gates) ----
    /// Sorts and types the gates, computes every lane's lengths, the race proportions and the
    /// gate names.
    void SetAllWayGates();
    /// Sorts the active gates in the children in track order and gives them their roles.
    void SortWayGates();
    /// Every gate's lane points again, for `numberOfRunners` lanes.
    void RecalculateAllWayPoints();
    void RenameAllWayGates();
    void CalculateRaceProportions();
    /// The terrain-change gates that matter between two lane-0 lengths; `to` <= -1 is the end.
    std::vector<WayGate*> GetWayGatesBetweenDistances(
        float from, float to, float minWayGateDistance,
        const std::function<bool(const WayGate&)>& validationCallback = {}) const;
    /// The gate after `gate`; the same for the last one; the first for none.
    WayGate* GetNextGate(const WayGate* gate) const;
    WayGate* GetStartGate() const;
    void ResetRaceProportions() { raceProportions.clear(); }

    // ---- Set by the generator or the template ----
    std::vector<engine::Ref<WayGate>> wayGates;
    int32_t numberOfRunners = 6;
    int32_t winPosition = 3;
    int32_t width = 0;
    /// Per lane, its total length from the first gate to the last.
    std::vector<float> raceLengthPerGateWay;
    /// Seconds of the introduction's travelling shot.
    float introTravellingTime = 6;
    std::vector<engine::Ref<engine::TargetGroup>> targetGroups;
    engine::Ref<engine::ClearShot> cameraSelector;
    engine::Ref<CameraSwitch> cameraSwitch;
    engine::Ref<FollowCameraHandler> followCamera;
    std::vector<engine::Ref<CameraBlendingParameter>> blendingParameters;
    /// Which child camera goes live once the racers stand on the track (negative for none).
    int32_t introClearShotCameraId = 0;
    engine::CameraBlendDefinition defaultBlendDefinition;
    engine::Ref<engine::SceneObject> particleSystem;
    engine::Ref<engine::render::Material> skyBoxMaterial;
    std::string facultativeSkyboxPrefab;
    /// Per terrain name, the share of lane 0's length run on it.
    std::map<std::string, float> raceProportions;
    engine::Ref<engine::render::MeshCombiner> runtimeMeshCombiner;
    std::vector<engine::Ref<EditorRaceChunk>> editorChunks;
    /// The race's terrain letters, as the generator was given them.
    std::string sequence;
    engine::Ref<IntroductionCameraParameters> introductionCameraParameters;
    engine::Ref<EndIsland> endIsland;
    bool handleIntroduction = false;
    CameraChunkPosition endCameraChunkPosition = CameraChunkPosition::RightSide;

private:
    REFLECT(RaceTrack);
};

}  // namespace game
