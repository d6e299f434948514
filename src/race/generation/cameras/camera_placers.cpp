#include "race/generation/cameras/camera_placers.h"

#include <algorithm>
#include <cctype>

#include "core/collections/list_utility.h"
#include "engine/camera/smooth_path.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "race/generation/cameras/camera_generator.h"
#include "race/generation/cameras/camera_transitioner.h"
#include "race/generation/track/island.h"
#include "race/generation/waygates/way_gate.h"

namespace game {

REGISTER_TYPE(ACameraPlacer, engine::Behaviour) {
    type.FullName("ACameraPlacer");
    type.Field("debugColor", &ACameraPlacer::debugColor);
}

REGISTER_TYPE(DollyCameraPlacer, ACameraPlacer) {
    type.FullName("DollyCameraPlacer");
    type.Field("path", &DollyCameraPlacer::path, engine::Optional);
    type.Field("cameraParameters", &DollyCameraPlacer::cameraParameters);
    type.Field("blendingParameter", &DollyCameraPlacer::blendingParameter);
    type.Field("scaleCurve", &DollyCameraPlacer::scaleCurve);
    type.Field("scaleFactor", &DollyCameraPlacer::scaleFactor);
    type.Field("canBeMergedWithPreviousCurve", &DollyCameraPlacer::canBeMergedWithPreviousCurve);
    type.Field("canBeMergedWithCurveFrom", &DollyCameraPlacer::canBeMergedWithCurveFrom);
    type.Field("chunkPosition", &DollyCameraPlacer::chunkPosition);
}

REGISTER_TYPE(CameraPlacement) {
    type.Field("camera", &CameraPlacement::camera);
    type.Field("parameters", &CameraPlacement::parameters);
    type.Field("blendingParameter", &CameraPlacement::blendingParameter);
    type.Field("chunkPosition", &CameraPlacement::chunkPosition);
}

REGISTER_TYPE(StaticCameraPlacer, ACameraPlacer) {
    type.FullName("StaticCameraPlacer");
    type.Field("startOffset", &StaticCameraPlacer::startOffset);
    type.Field("distanceBetweenCameras", &StaticCameraPlacer::distanceBetweenCameras);
    type.Field("cameraPlacements", &StaticCameraPlacer::cameraPlacements);
}

REGISTER_TYPE(TransposerCameraPlacer, ACameraPlacer) {
    type.FullName("TransposerCameraPlacer");
    type.Field("cameraParameters", &TransposerCameraPlacer::cameraParameters);
    type.Field("blendingParameter", &TransposerCameraPlacer::blendingParameter);
}

REGISTER_TYPE(EndCameraParameters) {
    type.Field("weight", &EndCameraParameters::weight);
    type.Field("transform", &EndCameraParameters::transform);
    type.Field("cameraChunkPosition", &EndCameraParameters::cameraChunkPosition);
    type.Field("parameters", &EndCameraParameters::parameters);
    type.Field("blendingParameter", &EndCameraParameters::blendingParameter);
}

REGISTER_TYPE(EndCameraElement) {
    type.Field("camerasList", &EndCameraElement::camerasList);
    type.Field("island", &EndCameraElement::island, engine::Optional);
    type.Field("regularExpression", &EndCameraElement::regularExpression);
    type.Field("maximumPatternDistance", &EndCameraElement::maximumPatternDistance);
}

REGISTER_TYPE(EndCameraPlacer, engine::Behaviour) {
    type.FullName("EndCameraPlacer");
    type.Field("waygateDistance", &EndCameraPlacer::waygateDistance);
    type.Field("cameraPlacements", &EndCameraPlacer::cameraPlacements);
}

// ---- ACameraPlacer ----

void ACameraPlacer::PlaceCameras(CameraTransitioner& transitioner) {
    PlaceCameras(transitioner, 0, transitioner.SectionDistance());
}

glm::vec3 ACameraPlacer::MirrorPoint(glm::vec3 point) const {
    return MirrorPoint(point, _mirrorPlanePosition, _mirrorPlaneVector);
}

glm::vec3 ACameraPlacer::MirrorPoint(glm::vec3 point, glm::vec3 planePosition,
                                     glm::vec3 planeNormal) {
    return point - 2 * glm::dot(point - planePosition, planeNormal) * planeNormal;
}

glm::vec3 ACameraPlacer::MirrorFor(glm::vec3 point, CameraChunkPosition side) const {
    return side == CameraChunkPosition::LeftSide ? MirrorPoint(point) : point;
}

glm::vec3 ACameraPlacer::Anchor(glm::vec3 gatePosition, const CameraChunk& chunk,
                                CameraChunkPosition side) {
    const glm::vec3 offset = gatePosition - chunk.StartPosition();
    switch (side) {
        case CameraChunkPosition::RightSide:
            return offset + chunk.RightPosition();
        case CameraChunkPosition::LeftSide:
            return offset + chunk.LeftPosition();
        case CameraChunkPosition::Center:
            return offset + (chunk.RightPosition() + chunk.LeftPosition()) * 0.5f;
        case CameraChunkPosition::Player:
            return offset;
    }
    return offset;
}

// ---- DollyCameraPlacer ----

bool DollyCameraPlacer::CanBeMergedWithCurveFrom(const DollyCameraPlacer& previous) const {
    const std::string& name = previous.GetSceneObject().Name();
    return std::find(canBeMergedWithCurveFrom.begin(), canBeMergedWithCurveFrom.end(), name) !=
           canBeMergedWithCurveFrom.end();
}

void DollyCameraPlacer::PlaceCameras(CameraTransitioner& transitioner, float startDistance,
                                     float distance) {
    const engine::SmoothPath* template_ = path.Get();
    if (!template_ || template_->waypoints.empty()) return;
    const GatePosition at = transitioner.GenerateWayGatePositionFrom(startDistance);
    const float chunkLength = float(transitioner.GetCameraGeneratorParameters().chunkLength);
    const glm::vec3 scale =
        scaleCurve && chunkLength > 0 ? scaleFactor * (distance / chunkLength) : glm::vec3(1);
    const glm::vec3 origin = template_->GetTransform().Position();
    std::vector<glm::vec3> mapped;
    for (const engine::PathWaypoint& waypoint : template_->waypoints)
        mapped.push_back(MirrorFor(waypoint.position + origin, chunkPosition));
    const glm::vec3 anchor = Anchor(at.first, *at.second, chunkPosition);
    const glm::vec3 w0 = mapped.front();
    std::vector<glm::vec3> curve;
    for (const glm::vec3& point : mapped) curve.push_back(anchor + w0 + scale * (point - w0));
    CameraGenerationParameters generation;
    generation.cameraParameters = std::make_shared<DollyCameraParameters>(cameraParameters);
    generation.blendingParameter = blendingParameter;
    const std::string& name = GetSceneObject().Name();
    generation.cameraName = name + std::string(NAME_SEPARATOR) + std::string(CAMERA_NAME);
    generation.curveName = name + std::string(NAME_SEPARATOR) + std::string(CURVE_NAME);
    generation.dollyColor = debugColor;
    transitioner.AddDollyCamera(*this, curve, at, generation);
    transitioner.AddCameraPlacementDescription(*this, startDistance, distance);
}

// ---- StaticCameraPlacer ----

void StaticCameraPlacer::PlaceCameras(CameraTransitioner& transitioner, float startDistance,
                                      float distance) {
    if (cameraPlacements.empty()) return;
    const float minimum = transitioner.GetCameraGeneratorParameters().minimumCameraCoverDistanceCam;
    std::vector<float> offsets;
    size_t index = 0;
    for (float d = startOffset; d < distance && distance - d > minimum;
         d += distanceBetweenCameras) {
        const CameraPlacement& placement = cameraPlacements[index];
        const GatePosition at = transitioner.GenerateWayGatePositionFrom(startDistance + d);
        offsets.push_back(d);
        const glm::vec3 local = placement.camera ? placement.camera->Position() : glm::vec3(0);
        const glm::vec3 position = Anchor(at.first, *at.second, placement.chunkPosition) +
                                   MirrorFor(local, placement.chunkPosition);
        CameraGenerationParameters generation;
        generation.cameraParameters = std::make_shared<CameraParameters>(placement.parameters);
        generation.blendingParameter = placement.blendingParameter;
        generation.cameraName = GetSceneObject().Name() + std::string(NAME_SEPARATOR) +
                                (placement.camera ? placement.camera->GetSceneObject().Name() : "");
        transitioner.AddStaticCamera(position, at, generation);
        index = (index + 1) % cameraPlacements.size();
        if (distanceBetweenCameras <= 0) break;
    }
    transitioner.AddCameraPlacementDescription(*this, startDistance, distance, offsets);
}

// ---- TransposerCameraPlacer ----

void TransposerCameraPlacer::PlaceCameras(CameraTransitioner& transitioner, float startDistance,
                                          float distance) {
    const GatePosition at = transitioner.GenerateWayGatePositionFrom(startDistance);
    CameraGenerationParameters generation;
    generation.cameraParameters = std::make_shared<TransposerCameraParameters>(cameraParameters);
    generation.blendingParameter = blendingParameter;
    const std::string& name = GetSceneObject().Name();
    generation.cameraName = name + std::string(NAME_SEPARATOR) + name;
    transitioner.AddTransposerCamera(at, generation);
    transitioner.AddCameraPlacementDescription(*this, startDistance, distance);
}

// ---- End camera ----

CameraGenerationParameters EndCameraParameters::GetCameraGenerationParameters() const {
    CameraGenerationParameters generation;
    generation.cameraParameters = std::make_shared<CameraParameters>(parameters);
    generation.blendingParameter = blendingParameter;
    generation.cameraName = std::string(END_CAMERA_NAME);
    return generation;
}

const std::optional<std::regex>& EndCameraElement::Regexe() const {
    if (!_regexe) {
        try {
            _regexe.emplace(std::regex(regularExpression));
        } catch (const std::regex_error&) {
            _regexe.emplace(std::nullopt);
        }
    }
    return *_regexe;
}

bool EndCameraElement::IsValid(const std::string& sequence,
                               const CameraGeneratorParameters& parameters,
                               std::string& matched) const {
    matched.clear();
    if (regularExpression.empty() || sequence.empty()) return true;
    const auto& pattern = Regexe();
    if (!pattern) return false;
    std::smatch match;
    if (!std::regex_search(sequence, match, *pattern)) return false;
    matched = match.str(0);
    if (maximumPatternDistance > 0) {
        float measure = 0;
        for (char letter : matched) {
            measure += std::islower(static_cast<unsigned char>(letter))
                           ? float(parameters.smallChunkLength)
                           : float(parameters.chunkLength);
        }
        if (measure > maximumPatternDistance) return false;
    }
    return true;
}

bool EndCameraElement::TryPickCameraTransform(engine::SubtractiveRandom& random,
                                              EndCameraParameters& picked) const {
    if (camerasList.empty()) return false;
    int32_t total = 0;
    for (const auto& camera : camerasList) total += std::max(0, camera.weight);
    if (total <= 0) return false;
    const auto found = ListUtility::TryGetWeightedElement(
        camerasList, [](const EndCameraParameters& camera) { return camera.weight; }, &random);
    if (!found) return false;
    picked = *found;
    return true;
}

const EndCameraElement* EndCameraPlacer::ChosenCameraElement() const {
    if (chosenCameraElement < 0 || size_t(chosenCameraElement) >= cameraPlacements.size())
        return nullptr;
    return &cameraPlacements[size_t(chosenCameraElement)];
}

Island* EndCameraPlacer::ChosenIsland() const {
    const EndCameraElement* chosen = ChosenCameraElement();
    return chosen ? chosen->GetIsland() : nullptr;
}

int32_t EndCameraPlacer::TryPickCameraPlacement(const CameraGeneratorParameters& parameters,
                                                const std::string& sequence) const {
    int32_t chosen = -1;
    size_t chosenLength = 0;
    for (size_t i = 0; i < cameraPlacements.size(); ++i) {
        const EndCameraElement& element = cameraPlacements[i];
        std::string matched;
        if (!element.IsValid(sequence, parameters, matched)) continue;
        const size_t length = element.RegularExpression().empty() ? 0 : matched.size();
        if ((chosen < 0 && element.RegularExpression().empty()) || length > chosenLength) {
            chosen = int32_t(i);
            chosenLength = length;
        }
    }
    return chosen;
}

void EndCameraPlacer::SetCamera(RaceTrack& race, CameraGenerator& generator,
                                const CameraChunkGroups& groups,
                                engine::SubtractiveRandom& random) {
    if (!generator.Parameters()) return;
    const int32_t element = TryPickCameraPlacement(*generator.Parameters(), race.sequence);
    if (element >= 0) ApplyCameraPlacement(race, generator, element, groups, random);
}

void EndCameraPlacer::ApplyCameraPlacement(RaceTrack& race, CameraGenerator& generator,
                                           int32_t index, const CameraChunkGroups& groups,
                                           engine::SubtractiveRandom& random) {
    chosenCameraElement = index;
    const EndCameraElement& element = cameraPlacements[size_t(index)];
    const GatePosition at =
        CameraTransitioner::GenerateWayGatePositionFromEnd(groups, waygateDistance);
    EndCameraParameters picked;
    if (!element.TryPickCameraTransform(random, picked)) return;
    const glm::vec3 spot = picked.transform ? picked.transform->Position() : glm::vec3(0);
    const glm::vec3 offset = spot - GetTransform().Position();
    const EditorRaceChunk* end =
        race.editorChunks.empty() ? nullptr : race.editorChunks.back().Get();
    const auto sidePosition = [](const engine::SceneObject* side) {
        return side ? side->GetTransform().Position() : glm::vec3(0);
    };
    const glm::vec3 right = sidePosition(end ? end->RightSide() : nullptr);
    const glm::vec3 left = sidePosition(end ? end->LeftSide() : nullptr);
    glm::vec3 position;
    switch (picked.cameraChunkPosition) {
        case CameraChunkPosition::RightSide:
            position = offset + right;
            break;
        case CameraChunkPosition::LeftSide:
            position = ACameraPlacer::MirrorPoint(offset, glm::vec3(0), glm::vec3(1, 0, 0)) + left;
            break;
        default:
            position = offset + (right + left) * 0.5f;
            break;
    }
    WayGate& gate = generator.AddWayGate(race, at.first, nullptr);
    const CameraGenerationParameters generation = picked.GetCameraGenerationParameters();
    generator.AddFixedCamera(position, gate, &generation);
    race.endCameraChunkPosition = picked.cameraChunkPosition;
    const Island* chosenIsland = element.GetIsland();
    for (const EndCameraElement& other : cameraPlacements) {
        if (Island* island = other.GetIsland())
            island->GetSceneObject().SetActive(island == chosenIsland);
    }
    bool after = false;
    for (const auto& other : race.wayGates) {
        if (!other) continue;
        if (after) {
            other->changeCamera = false;
            other->cameraParametersLerp = {};
        }
        if (other.Get() == &gate) after = true;
    }
    race.RenameAllWayGates();
}

}  // namespace game
