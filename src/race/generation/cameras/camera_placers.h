#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/camera_blend.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "race/generation/cameras/camera_parameters.h"
#include "race/generation/track/editor_race_chunk.h"
#include "race/generation/track/race_track.h"

namespace engine {
class SmoothPath;
class SubtractiveRandom;
class Transform;
}  // namespace engine

namespace game {

class CameraChunk;
class CameraGenerator;
class CameraGeneratorParameters;
class CameraTransitioner;
class Island;

using CameraChunkGroups = std::vector<std::vector<CameraChunk>>;

/// Places the cameras of one stretch. Its template is only read, never copied into the scene:
/// its transforms and curve are drawn once for a straight stretch seen from the right, then
/// carried onto each stretch, and flipped when the camera stands on the left.
class ACameraPlacer : public engine::Behaviour {
public:
    static constexpr std::string_view NAME_SEPARATOR = "_";

    engine::render::Color DebugColor() const { return debugColor; }
    /// Places cameras over the whole current chunk group.
    void PlaceCameras(CameraTransitioner& transitioner);
    /// Places cameras from `startDistance` along the group, over `distance`.
    virtual void PlaceCameras(CameraTransitioner& transitioner, float startDistance,
                              float distance) = 0;

    glm::vec3 MirrorPoint(glm::vec3 point) const;
    static glm::vec3 MirrorPoint(glm::vec3 point, glm::vec3 planePosition, glm::vec3 planeNormal);

    engine::render::Color debugColor{1, 1, 1, 1};

protected:
    /// The gate position's offset from its chunk's start gate, moved to the named side.
    static glm::vec3 Anchor(glm::vec3 gatePosition, const CameraChunk& chunk,
                            CameraChunkPosition side);
    glm::vec3 MirrorFor(glm::vec3 point, CameraChunkPosition side) const;

    glm::vec3 _mirrorPlaneVector{1, 0, 0};
    glm::vec3 _mirrorPlanePosition{0};

private:
    REFLECT(ACameraPlacer);
};

/// Puts a camera on rails: the rails copy the template's curve, stretched to the stretch's length.
class DollyCameraPlacer : public ACameraPlacer {
public:
    static constexpr std::string_view CAMERA_NAME = "DollyCam";
    static constexpr std::string_view CURVE_NAME = "DollyCurve";

    using ACameraPlacer::PlaceCameras;
    void PlaceCameras(CameraTransitioner& transitioner, float startDistance,
                      float distance) override;
    bool CanBeMergedWithPreviousCurve() const { return canBeMergedWithPreviousCurve; }
    /// Whether this placer may continue the curve of `previous` (named by its object).
    bool CanBeMergedWithCurveFrom(const DollyCameraPlacer& previous) const;

    engine::Ref<engine::SmoothPath> path;
    DollyCameraParameters cameraParameters;
    engine::CameraBlendDefinition blendingParameter;
    bool scaleCurve = true;
    glm::vec3 scaleFactor{1};
    bool canBeMergedWithPreviousCurve = false;
    std::vector<std::string> canBeMergedWithCurveFrom;
    CameraChunkPosition chunkPosition = CameraChunkPosition::RightSide;

private:
    REFLECT(DollyCameraPlacer);
};

/// One fixed camera of a static pattern.
struct CameraPlacement {
    engine::Ref<engine::Transform> camera;
    CameraParameters parameters;
    engine::CameraBlendDefinition blendingParameter;
    CameraChunkPosition chunkPosition = CameraChunkPosition::RightSide;
};

/// A row of fixed cameras every `distanceBetweenCameras` units, cycling through its placements.
class StaticCameraPlacer : public ACameraPlacer {
public:
    using ACameraPlacer::PlaceCameras;
    void PlaceCameras(CameraTransitioner& transitioner, float startDistance,
                      float distance) override;

    float startOffset = 0;
    float distanceBetweenCameras = 50;
    std::vector<CameraPlacement> cameraPlacements;

private:
    REFLECT(StaticCameraPlacer);
};

/// A single camera trailing the pack from a set distance.
class TransposerCameraPlacer : public ACameraPlacer {
public:
    using ACameraPlacer::PlaceCameras;
    void PlaceCameras(CameraTransitioner& transitioner, float startDistance,
                      float distance) override;

    TransposerCameraParameters cameraParameters;
    engine::CameraBlendDefinition blendingParameter;

private:
    REFLECT(TransposerCameraPlacer);
};

/// One end camera of an end island, drawn by weight.
struct EndCameraParameters {
    static constexpr std::string_view END_CAMERA_NAME = "EndCamera";

    /// New generation parameters with these settings and blend, named "EndCamera".
    CameraGenerationParameters GetCameraGenerationParameters() const;

    int32_t weight = 1;
    engine::Ref<engine::Transform> transform;
    CameraChunkPosition cameraChunkPosition = CameraChunkPosition::RightSide;
    CameraParameters parameters;
    engine::CameraBlendDefinition blendingParameter;
};

/// A choice of end cameras with the island shown for them, valid for the sequences its pattern
/// matches (all of them when it is empty) within a greatest length.
struct EndCameraElement {
    Island* GetIsland() const { return island.Get(); }
    const std::string& RegularExpression() const { return regularExpression; }
    /// The compiled pattern, built on first use; an invalid pattern matches nothing.
    const std::optional<std::regex>& Regexe() const;
    /// Whether the element serves `sequence`, with the text its pattern matched.
    bool IsValid(const std::string& sequence, const CameraGeneratorParameters& parameters,
                 std::string& matched) const;
    /// A weighted draw among the cameras; false when none has weight.
    bool TryPickCameraTransform(engine::SubtractiveRandom& random,
                                EndCameraParameters& picked) const;

    std::vector<EndCameraParameters> camerasList;
    engine::Ref<Island> island;
    std::string regularExpression;
    float maximumPatternDistance = 0;

private:
    mutable std::optional<std::optional<std::regex>> _regexe;
};

/// Puts the fixed camera at the finish of a track and chooses which decoration island of the end
/// island is shown with it. Keeps its choice until the next track.
class EndCameraPlacer : public engine::Behaviour {
public:
    float WaygateDistance() const { return waygateDistance; }
    /// The island of the element chosen for the current track, or null.
    Island* ChosenIsland() const;
    const EndCameraElement* ChosenCameraElement() const;

    void SetCamera(RaceTrack& race, CameraGenerator& generator, const CameraChunkGroups& groups,
                   engine::SubtractiveRandom& random);
    /// The element with the longest match for the sequence, the earlier on a tie; -1 for none.
    int32_t TryPickCameraPlacement(const CameraGeneratorParameters& parameters,
                                   const std::string& sequence) const;
    void ApplyCameraPlacement(RaceTrack& race, CameraGenerator& generator, int32_t element,
                              const CameraChunkGroups& groups, engine::SubtractiveRandom& random);

    float waygateDistance = 10;
    std::vector<EndCameraElement> cameraPlacements;
    int32_t chosenCameraElement = -1;  // index into cameraPlacements

private:
    REFLECT(EndCameraPlacer);
};

}  // namespace game
