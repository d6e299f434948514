#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/animation/animation_curve.h"
#include "engine/assets/addressables.h"
#include "engine/camera/camera_blend.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/time/random.h"
#include "race/generation/cameras/camera_parameters.h"
#include "race/generation/cameras/camera_placers.h"
#include "race/generation/cameras/curve_simplifiers.h"
#include "race/generation/track/editor_race_chunk.h"

namespace engine {
class Timeline;
class ClearShot;
class SmoothPath;
class VirtualCamera;
}  // namespace engine

namespace game {

class CameraTransitioner;
class RaceTrack;
class RaceCameraTransition;
class WayGate;

/// The kinds of stretch cameras are chosen for.
enum class CameraTerrainType : int32_t { All = 0, Start = 1, RunSwim = 2, Climb = 3, Fly = 4 };

class CameraTerrainTypeUtility {
public:
    /// b Start, c Climb, f Fly, r and s RunSwim, anything else All; either case.
    static CameraTerrainType GetTerrainType(char letter);
};

/// One stretch of track between two changes of terrain, measured from the last gate of its start
/// chunk to the first gate of its end chunk.
class CameraChunk {
public:
    CameraChunk(EditorRaceChunk& startChunk, EditorRaceChunk& endChunk, bool isStartTransition);
    /// The same, with the entered terrain forced to that of `forcedLetter`.
    CameraChunk(EditorRaceChunk& startChunk, EditorRaceChunk& endChunk, bool isStartTransition,
                char forcedLetter);

    EditorRaceChunk* StartChunk() const { return _startChunk.Get(); }
    EditorRaceChunk* EndChunk() const { return _endChunk.Get(); }
    CameraTerrainType PreviousType() const { return _previousType; }
    CameraTerrainType CurrentType() const { return _currentType; }
    glm::vec3 NormalizedSectionVector() const { return _normalizedSectionVector; }
    float SectionDistance() const { return _sectionDistance; }
    WayGate* StartWayGate() const { return _startWayGate.Get(); }
    WayGate* EndWayGate() const { return _endWayGate.Get(); }
    glm::vec3 StartPosition() const;
    glm::vec3 EndPosition() const;
    glm::vec3 RightPosition() const { return _rightPosition; }
    glm::vec3 LeftPosition() const { return _leftPosition; }
    std::string ToString() const;

private:
    engine::Ref<EditorRaceChunk> _startChunk;
    engine::Ref<EditorRaceChunk> _endChunk;
    CameraTerrainType _previousType = CameraTerrainType::All;
    CameraTerrainType _currentType = CameraTerrainType::All;
    engine::Ref<WayGate> _startWayGate;
    engine::Ref<WayGate> _endWayGate;
    glm::vec3 _normalizedSectionVector{0};
    float _sectionDistance = 0;
    glm::vec3 _rightPosition{0};
    glm::vec3 _leftPosition{0};
};

/// The world dolly camera's settings, on the parameter asset's world-camera template.
class WorldCameraParameters : public engine::Behaviour {
public:
    const DollyCameraParameters& CameraParameters() const { return cameraParameters; }
    const engine::CameraBlendDefinition& BlendDefinition() const { return blendDefinition; }
    glm::vec3 CameraOffset() const { return cameraOffset; }
    engine::render::Color CurveColor() const { return curveColor; }

    DollyCameraParameters cameraParameters;
    engine::CameraBlendDefinition blendDefinition;
    glm::vec3 cameraOffset{0};
    engine::render::Color curveColor{0, 0, 0, 0};

private:
    REFLECT(WorldCameraParameters);
};

/// An introduction set-up: the authored dolly track the camera flies before the race, the
/// timeline that drives it, and how it is fitted to the generated track.
class IntroductionCameraParameters : public engine::Behaviour {
public:
    std::string curve;  // the address of a prefab holding the smooth path
    engine::Ref<engine::Timeline> timelineAsset;
    glm::vec3 introductionStartOffset{0};
    int32_t introductionSecondaryCurveStartIndex = 0;
    DollyCameraParameters introductionCameraParam;
    engine::animation::AnimationCurve lerpEndWeightIntro;
    engine::animation::AnimationCurve lerpPlayerWeightIntro;
    bool useConvexCurve = false;
    glm::vec3 convexCurveOffset{0};
    float convexSlopeMultiplier = 1;
    int32_t cameraModeOverride = 0;  // a camera manager's CameraModeOverride: None, Free, Follow

    int32_t CameraMode() const { return cameraModeOverride; }

private:
    REFLECT(IntroductionCameraParameters);
};

/// An introduction set-up with its weight in the draw.
struct WeightedIntroductionParams {
    std::string cameraParameters;  // the address of a template with IntroductionCameraParameters
    int32_t weight = 1;
};

/// Everything the camera generator reads: the camera templates, the camera set of a race, the
/// transitions per pair of terrains, the introductions and the world camera.
class CameraGeneratorParameters : public engine::Object {
public:
    int32_t smallChunkLength = 10;
    int32_t chunkLength = 20;
    float minimumCameraCoverDistanceCam = 10;
    float mergedDollyLerpDuration = 1;
    bool useDebugCurveColor = false;
    glm::vec3 dollyMergeConstraintVectorTolerance{0};
    std::string fixedCameraPrefab;
    std::string dollyCameraPrefab;
    std::string transposerCameraPrefab;
    std::string genericCameraSet;
    engine::Ref<engine::CameraBlenderSettings> cameraBlendInit;
    std::vector<engine::Ref<RaceCameraTransition>> defaultCameraTransition;
    std::vector<engine::Ref<RaceCameraTransition>> raceCameraTransitions;
    std::vector<WeightedIntroductionParams> introductionParamsList;
    std::string worldCameraParameters;  // the address of a template with WorldCameraParameters
    std::string defaultEndIsland;

private:
    REFLECT(CameraGeneratorParameters);
};

enum class DollyPathAlgorithm : int32_t { DouglasPeucker = 0, VisvalingamWhyatt = 1 };

/// Equips a generated track with its cameras: an introduction that flies over the course, cameras
/// chosen per stretch by the pair of terrains it joins, switched at way gates (added where none
/// suits), and the end camera of the end island. Owned by the camera manager, which may swap its
/// parameter asset for one event. Main thread only; runs inside the track generation.
class CameraGenerator {
public:
    static constexpr std::string_view LOG_EMITTER = "CameraGenerator";
    static constexpr float MINIMUM_END_SECTION_LENGTH = 3.0f;

    /// Loads "CameraGenerationParameters" from the resources; logs "Could not load parameters"
    /// when there is none.
    CameraGenerator();

    void OverrideCameraParameters(CameraGeneratorParameters* parameters);
    void ResetCameraParameters();
    CameraGeneratorParameters* Parameters() const { return parameters.Get(); }
    glm::vec3 DollyCameraOffset() const;
    int32_t GetCameraId() const { return int32_t(_generatedCameras.size()); }
    const std::vector<engine::Ref<engine::VirtualCamera>>& GeneratedCameras() const {
        return _generatedCameras;
    }
    const CurveSimplifier& GetCurveSimplifier(DollyPathAlgorithm algorithm) const;

    /// Throws std::invalid_argument when there is no camera set to place from.
    void GenerateCameras(RaceTrack& race);

    /// The stretches of a track between changes of terrain, grouped so that run and swim
    /// stretches share one transition; with the concatenated sequence of the chunks from the
    /// third on. None for fewer than two chunks.
    static std::optional<CameraChunkGroups> BuildCameraChunkGroups(const EditorRaceChunks& chunks,
                                                                   std::string& sequence);

    engine::SmoothPath& CreateDollyCameraPath(const std::vector<glm::vec3>& points,
                                              const std::string& curveName,
                                              engine::Transform* parent,
                                              engine::render::Color color);
    engine::VirtualCamera& AddDollyCamera(const std::vector<glm::vec3>& points, WayGate& gate,
                                          const CameraGenerationParameters* generation);
    engine::VirtualCamera& AddDollyCamera(engine::SmoothPath& path, WayGate& gate,
                                          const CameraGenerationParameters* generation);
    engine::VirtualCamera& AddFixedCamera(glm::vec3 position, WayGate& gate,
                                          const CameraGenerationParameters* generation);
    engine::VirtualCamera& AddTransposerCamera(WayGate& gate,
                                               const CameraGenerationParameters* generation);
    WayGate& GetWayGate(RaceTrack& race, EditorRaceChunk* chunk, glm::vec3 position,
                        bool forceNew);
    WayGate& AddWayGate(RaceTrack& race, glm::vec3 position, EditorRaceChunk* chunk);
    void CreateDollyLerpWayGate(WayGate& gate, engine::VirtualCamera& camera,
                                std::shared_ptr<const DollyCameraParameters> a,
                                std::shared_ptr<const DollyCameraParameters> b);
    void AddBlendingParameter(RaceTrack& race, engine::VirtualCamera& camera,
                              const engine::CameraBlendDefinition& blend);
    std::vector<WayGate*> GetWayGatesWithTerrainChange() const;

    /// The weighted draw of an introduction set-up; throws std::runtime_error for an empty list.
    IntroductionCameraParameters& PickCameraParameters(engine::SubtractiveRandom& random);
    IntroductionCameraParameters& PickCameraParameters(int32_t index);
    void AddIntroDollyCamera(RaceTrack& race, engine::SubtractiveRandom& random,
                             const CameraChunk& firstChunk);
    void PushWorldCurveToIntroCurve(RaceTrack& race, const IntroductionCameraParameters& intro,
                                    engine::SmoothPath& path);

    /// A template of the parameter asset, loaded on first use and held with the generator.
    const engine::SceneObject& Template(const std::string& address);

    engine::Ref<CameraGeneratorParameters> defaultParameters;
    engine::Ref<CameraGeneratorParameters> parameters;

private:
    void LoadDefaultParameters();
    void GenerateRaceCameras(RaceTrack& race);
    void ProcessGroups(RaceTrack& race, const CameraChunkGroups& groups,
                       engine::SubtractiveRandom& random);
    engine::VirtualCamera& NewCamera(const std::string& prefab, std::string_view defaultName,
                                     WayGate& gate, const CameraGenerationParameters* generation);
    const WorldCameraParameters* WorldParameters();

    engine::Ref<RaceTrack> _raceBehavior;
    engine::Ref<engine::ClearShot> _currentClearShot;
    std::vector<engine::Ref<engine::VirtualCamera>> _generatedCameras;
    DouglasPeuckerCurveSimplifier _douglasPeuckerCurveSimplifier{15};
    VisvalingamWhyattCurveSimplifier _visvalingamWhyattCurveSimplifier{1000};
    std::map<std::string, engine::PrefabHandle> _templates;
};

}  // namespace game
