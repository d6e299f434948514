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
#include "race/runtime/track/race_behavior.h"

namespace engine {
class SmoothPath;
class SubtractiveRandom;
class Transform;
}  // namespace engine

namespace game {

class Island;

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
/// matches (all of them when it is empty).
struct EndCameraElement {
    Island* GetIsland() const { return island.Get(); }
    const std::string& RegularExpression() const { return regularExpression; }
    /// The compiled pattern, built on first use.
    const std::regex& Regexe() const;

    std::vector<EndCameraParameters> camerasList;
    engine::Ref<Island> island;
    std::string regularExpression;
    float maximumPatternDistance = 0;

private:
    mutable std::optional<std::regex> _regexe;
};

/// Puts the fixed camera at the finish of a track and chooses which decoration island of the
/// end island is shown with it.
class EndCameraPlacer : public engine::Behaviour {
public:
    float WaygateDistance() const { return waygateDistance; }
    /// The island of the element chosen for the current track, or null.
    Island* ChosenIsland() const;
    const EndCameraElement* ChosenCameraElement() const;

    float waygateDistance = 10;
    std::vector<EndCameraElement> cameraPlacements;
    int32_t chosenCameraElement = -1;  // index into cameraPlacements

private:
    REFLECT(EndCameraPlacer);
};

}  // namespace game
