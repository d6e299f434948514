#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/time/random.h"
#include "race/generation/cameras/camera_generator.h"

namespace game {

/// A point on the centre line of the track and the stretch it lies in.
using GatePosition = std::pair<glm::vec3, const CameraChunk*>;

/// A weighted placer with the longest stretch it may cover (0: the rest of the group).
struct CameraPlacementParam {
    int32_t weight = 1;
    float maxDistance = 0;
    std::string cameraPrefab;  // the address of a placer template; empty: the world dolly
};

/// The cameras for a pair of terrains: weighted placers picked until the group is covered.
class RaceCameraTransition : public engine::Object {
public:
    CameraTerrainType PreviousType() const { return previousType; }
    CameraTerrainType CurrentType() const { return currentType; }

    void PlaceCamera(CameraTransitioner& transitioner, engine::SubtractiveRandom& random,
                     float coveredDistance = 0);
    /// The next placement; false when none can be picked.
    bool TryPickCameraPlacement(engine::SubtractiveRandom& random, CameraPlacementParam& placement);
    RaceCameraTransition* GetFallbackTransition(CameraTransitioner& transitioner);

    CameraTerrainType previousType = CameraTerrainType::All;
    CameraTerrainType currentType = CameraTerrainType::All;
    bool allowDuplicateInPicking = false;
    bool fallbackAfterFirstPick = false;
    std::vector<CameraPlacementParam> cameraPlacementList;
    std::vector<int32_t> debug_ForcePickIndex;
    int32_t debugPickIndex = 0;
    int32_t previousPickIndex = -1;

private:
    REFLECT(RaceCameraTransition);
};

/// What a placement covered, kept for inspecting a generated track.
struct CameraPlacementDescriptionElement {
    std::vector<CameraChunk> cameraChunks;
    engine::Ref<RaceCameraTransition> transition;
    const ACameraPlacer* cameraPlacer = nullptr;
    float startDistance = 0;
    float distance = 0;
    std::optional<std::vector<float>> staticCamDist;

    /// The point that distance along the placement's group.
    glm::vec3 GeneratePositionFrom(float distance) const;
};

/// The placements of a generated track, on "CameraDescriptions"; nothing is drawn in the game.
class CameraPlacementDescription : public engine::Behaviour {
public:
    std::vector<CameraPlacementDescriptionElement> cameraPlacementDescriptions;
    float space = 1;
    float lineThickness = 5;

private:
    REFLECT(CameraPlacementDescription);
};

/// Turns the placers' requests for one track into gates and cameras, group by group: finds or
/// adds the gate each camera takes over at, names the cameras, merges consecutive dolly curves
/// into one camera with parameter blends on the gates in between. Lives for one generation.
class CameraTransitioner {
public:
    static inline const std::vector<glm::vec3> DOLLY_MERGE_CONSTRAINT_PLANE_VECTOR{{0, 0, 1}};
    static constexpr std::string_view DOLLY_SEPARATOR = " ";

    CameraTransitioner(RaceTrack& race, CameraGenerator& generator,
                       CameraGeneratorParameters& parameters, engine::SmoothPath& worldPath);

    RaceTrack& GetRaceTrack() const { return *_raceBehavior; }
    CameraGenerator& GetCameraGenerator() const { return *_cameraGenerator; }
    CameraGeneratorParameters& GetCameraGeneratorParameters() const {
        return *_cameraGeneratorParameters;
    }
    const std::vector<CameraChunk>& GetCameraChunk() const { return _cameraChunk; }
    float SectionDistance() const { return _sectionDistance; }
    const std::vector<glm::vec3>& CurrentDollyCurve() const { return _currentDollyCurve; }

    void SetTransition(const std::vector<CameraChunk>& group, RaceCameraTransition* transition,
                       engine::SubtractiveRandom& random);
    void EndOfTransition() { PlaceCachedDollyCurve(); }

    GatePosition GenerateWayGatePositionFrom(float distance) const;
    static GatePosition GenerateWayGatePositionFromEnd(const CameraChunkGroups& groups,
                                                       float distance);

    void AddWorldDollyCamera();
    void AddWorldDollyCamera(const GatePosition& position);
    void AddWorldDollyCamera(WayGate& gate);
    void AddDollyCamera(const DollyCameraPlacer& placer, const std::vector<glm::vec3>& curve,
                        const GatePosition& position, CameraGenerationParameters parameters);
    void AddStaticCamera(glm::vec3 cameraPosition, const GatePosition& position,
                         CameraGenerationParameters parameters);
    void AddTransposerCamera(const GatePosition& position, CameraGenerationParameters parameters);
    void AddCameraPlacementDescription(const ACameraPlacer& placer, float startDistance,
                                       float distance,
                                       std::optional<std::vector<float>> cameraOffsets = {});

    WayGate* TryGetWayGate(const GatePosition& position, bool forceNew);
    EditorRaceChunk* TryGetChunkForWaygate(glm::vec3 point, const CameraChunk& chunk) const;
    std::string GetCameraName(const std::string& name, const WayGate& gate) const;
    engine::StandbyUpdate GetStandbyMode() const;
    void UpdateCamCounter() { ++_camCounter; }

    RaceCameraTransition* PreviousCameraTransition = nullptr;
    RaceCameraTransition* CurrentCameraTransition = nullptr;
    std::vector<CameraPlacementDescriptionElement> CameraPlacementDescriptions;

private:
    void PlaceCachedDollyCurve();
    /// The gate a fixed camera is placed at, with the dolly before it placed and the camera
    /// named by its number and gate; null, logged as an error of `caller`, without a gate there.
    WayGate* GateForFixedCamera(const GatePosition& position,
                                CameraGenerationParameters& parameters, std::string_view caller);
    void MergeCurve(const std::vector<glm::vec3>& curve);

    engine::Ref<RaceTrack> _raceBehavior;
    CameraGenerator* _cameraGenerator;
    engine::Ref<CameraGeneratorParameters> _cameraGeneratorParameters;
    engine::Ref<engine::SmoothPath> _worldPath;
    std::vector<CameraChunk> _cameraChunk;
    float _sectionDistance = 0;
    std::vector<glm::vec3> _currentDollyCurve;
    engine::Ref<WayGate> _dollyWayGate;
    CameraGenerationParameters _dollyParameters;
    std::vector<std::tuple<glm::vec3, CameraChunk, std::shared_ptr<const DollyCameraParameters>>>
        _dollyCameraParameters;
    const DollyCameraPlacer* _previousDollyPlacer = nullptr;
    int32_t _camCounter = 0;
    engine::Ref<engine::SceneObject> _dollyDebug;
};

}  // namespace game
