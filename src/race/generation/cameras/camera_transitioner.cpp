#include "race/generation/cameras/camera_transitioner.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/camera/smooth_path.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/track/race_track.h"
#include "race/generation/waygates/way_gate.h"

namespace game {

REGISTER_TYPE(CameraPlacementParam) {
    type.Field("weight", &CameraPlacementParam::weight);
    type.Field("maxDistance", &CameraPlacementParam::maxDistance);
    type.Field("cameraPrefab", &CameraPlacementParam::cameraPrefab);
}

REGISTER_TYPE(RaceCameraTransition, engine::Object) {
    type.FullName("RaceCameraTransition");
    type.Field("previousType", &RaceCameraTransition::previousType);
    type.Field("currentType", &RaceCameraTransition::currentType);
    type.Field("allowDuplicateInPicking", &RaceCameraTransition::allowDuplicateInPicking);
    type.Field("fallbackAfterFirstPick", &RaceCameraTransition::fallbackAfterFirstPick);
    type.Field("cameraPlacementList", &RaceCameraTransition::cameraPlacementList);
    type.Field("debug_ForcePickIndex", &RaceCameraTransition::debug_ForcePickIndex);
}

REGISTER_TYPE(CameraPlacementDescription, engine::Behaviour) {
    type.FullName("CameraPlacementDescription");
    type.Field("space", &CameraPlacementDescription::space);
    type.Field("lineThickness", &CameraPlacementDescription::lineThickness);
}

namespace {

constexpr std::string_view kEmitter = "CameraTransitioner";

std::string Text(glm::vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

GatePosition PositionAlong(const std::vector<CameraChunk>& chunks, float distance, bool log) {
    float remaining = distance;
    for (const CameraChunk& chunk : chunks) {
        if (chunk.SectionDistance() >= remaining)
            return {chunk.StartPosition() + chunk.NormalizedSectionVector() * remaining, &chunk};
        remaining -= chunk.SectionDistance();
    }
    if (log) {
        engine::Log::Error(fmt::format("ERROR AT CameraTransitioner.GenerateWayGatePositionFrom("
                                       "float distance) | distance bigger than CameraChunk's "
                                       "section : {}",
                                       remaining),
                           kEmitter);
    }
    const CameraChunk& first = chunks.front();
    return {first.StartPosition() + first.NormalizedSectionVector() * remaining, &first};
}

ACameraPlacer* PlacerOf(CameraTransitioner& transitioner, const std::string& address) {
    try {
        const engine::SceneObject& placer = transitioner.GetCameraGenerator().Template(address);
        return const_cast<ACameraPlacer*>(placer.GetComponentInChildren<ACameraPlacer>(true));
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("No camera placer at ") + address + ": " + error.what(),
                           kEmitter);
        return nullptr;
    }
}

}  // namespace

glm::vec3 CameraPlacementDescriptionElement::GeneratePositionFrom(float at) const {
    if (cameraChunks.empty()) return glm::vec3(0);
    return PositionAlong(cameraChunks, at, false).first;
}

// ---- RaceCameraTransition ----

void RaceCameraTransition::PlaceCamera(CameraTransitioner& transitioner,
                                       engine::SubtractiveRandom& random, float covered) {
    transitioner.CurrentCameraTransition = this;
    debugPickIndex = 0;
    previousPickIndex = -1;
    const float total = transitioner.SectionDistance();
    const float minimum = transitioner.GetCameraGeneratorParameters().minimumCameraCoverDistanceCam;
    bool first = true;
    while (covered < total) {
        const float remaining = total - covered;
        CameraPlacementParam placement;
        if (!TryPickCameraPlacement(random, placement)) {
            transitioner.AddWorldDollyCamera(transitioner.GenerateWayGatePositionFrom(covered));
            transitioner.PreviousCameraTransition = this;
            return;
        }
        float length = placement.maxDistance > 0 && placement.maxDistance < remaining
                           ? placement.maxDistance
                           : remaining;
        if (total - (covered + length) < minimum) length = remaining;
        if (length < minimum) return;
        ACameraPlacer* placer = nullptr;
        if (!placement.cameraPrefab.empty()) {
            placer = PlacerOf(transitioner, placement.cameraPrefab);
        }
        if (!placer)
            transitioner.AddWorldDollyCamera(transitioner.GenerateWayGatePositionFrom(covered));
        else
            placer->PlaceCameras(transitioner, covered, length);
        transitioner.PreviousCameraTransition = this;
        covered += length;
        if (first && fallbackAfterFirstPick && previousType != CameraTerrainType::All) {
            if (RaceCameraTransition* fallback = GetFallbackTransition(transitioner))
                fallback->PlaceCamera(transitioner, random, covered);
            return;
        }
        first = false;
    }
}

bool RaceCameraTransition::TryPickCameraPlacement(engine::SubtractiveRandom& random,
                                                  CameraPlacementParam& placement) {
    if (!debug_ForcePickIndex.empty()) {
        const int32_t index =
            debug_ForcePickIndex[size_t(debugPickIndex) % debug_ForcePickIndex.size()];
        debugPickIndex = int32_t((size_t(debugPickIndex) + 1) % debug_ForcePickIndex.size());
        if (index < 0 || size_t(index) >= cameraPlacementList.size()) return false;
        placement = cameraPlacementList[size_t(index)];
        return true;
    }
    std::vector<size_t> candidates;
    int32_t sum = 0;
    for (size_t i = 0; i < cameraPlacementList.size(); ++i) {
        if (!allowDuplicateInPicking && int32_t(i) == previousPickIndex) continue;
        candidates.push_back(i);
        sum += std::max(0, cameraPlacementList[i].weight);
    }
    const int32_t drawn = random.Next(std::max(sum, 0));
    int32_t running = 0;
    for (size_t i : candidates) {
        running += std::max(0, cameraPlacementList[i].weight);
        if (running > drawn) {
            previousPickIndex = int32_t(i);
            placement = cameraPlacementList[i];
            return true;
        }
    }
    placement = {};
    return false;
}

RaceCameraTransition* RaceCameraTransition::GetFallbackTransition(
    CameraTransitioner& transitioner) {
    if (previousType == CameraTerrainType::All) return this;
    for (const auto& transition :
         transitioner.GetCameraGeneratorParameters().defaultCameraTransition) {
        if (transition && transition->previousType == CameraTerrainType::All &&
            transition->currentType == currentType) {
            return transition.Get();
        }
    }
    return nullptr;
}

// ---- CameraTransitioner ----

CameraTransitioner::CameraTransitioner(RaceTrack& race, CameraGenerator& generator,
                                       CameraGeneratorParameters& parameters,
                                       engine::SmoothPath& worldPath)
    : _raceBehavior(&race),
      _cameraGenerator(&generator),
      _cameraGeneratorParameters(&parameters),
      _worldPath(&worldPath) {
    engine::SceneObject& debug =
        engine::SceneObject::Create("Debug Dolly Path", &race.GetTransform());
    debug.GetTransform().SetPosition({50, 0, 0});
    debug.SetActive(false);
    _dollyDebug = engine::Ref<engine::SceneObject>(&debug);
}

void CameraTransitioner::SetTransition(const std::vector<CameraChunk>& group,
                                       RaceCameraTransition* transition,
                                       engine::SubtractiveRandom& random) {
    _cameraChunk = group;
    _sectionDistance = 0;
    for (const CameraChunk& chunk : _cameraChunk) _sectionDistance += chunk.SectionDistance();
    if (!transition) {
        AddWorldDollyCamera();
        return;
    }
    transition->PlaceCamera(*this, random, 0);
}

GatePosition CameraTransitioner::GenerateWayGatePositionFrom(float distance) const {
    return PositionAlong(_cameraChunk, distance, true);
}

GatePosition CameraTransitioner::GenerateWayGatePositionFromEnd(const CameraChunkGroups& groups,
                                                                float distance) {
    float remaining = distance;
    const CameraChunk* last = nullptr;
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
        for (auto chunk = group->rbegin(); chunk != group->rend(); ++chunk) {
            if (!last) last = &*chunk;
            if (chunk->SectionDistance() >= remaining) {
                return {chunk->StartPosition() + chunk->NormalizedSectionVector() *
                                                     (chunk->SectionDistance() - remaining),
                        &*chunk};
            }
            remaining -= chunk->SectionDistance();
        }
    }
    if (!last) return {glm::vec3(0), nullptr};
    return {last->EndPosition(), last};
}

EditorRaceChunk* CameraTransitioner::TryGetChunkForWaygate(glm::vec3 point,
                                                           const CameraChunk& chunk) const {
    const auto& chunks = _raceBehavior->editorChunks;
    const auto indexOf = [&](const EditorRaceChunk* record) -> std::ptrdiff_t {
        for (size_t i = 0; i < chunks.size(); ++i) {
            if (chunks[i].Get() == record) return std::ptrdiff_t(i);
        }
        return -1;
    };
    const std::ptrdiff_t from = indexOf(chunk.StartChunk()), to = indexOf(chunk.EndChunk());
    if (from < 0 || to < 0) return nullptr;
    for (std::ptrdiff_t i = from; i <= to; ++i) {
        EditorRaceChunk* record = chunks[size_t(i)].Get();
        if (!record || !record->StartPoint() || !record->EndPoint()) continue;
        const glm::vec3 start = record->StartPoint()->Position();
        const glm::vec3 offset = record->EndPoint()->Position() - start;
        const float length = glm::length(offset);
        if (length == 0) continue;
        const glm::vec3 direction = offset / length;
        if (glm::dot(direction, chunk.NormalizedSectionVector()) < 0.75f) continue;
        const float along = glm::dot(point - start, direction);
        if (along >= -2.5f && along <= length) return record;
    }
    return nullptr;
}

WayGate* CameraTransitioner::TryGetWayGate(const GatePosition& position, bool forceNew) {
    if (!position.second) return nullptr;
    EditorRaceChunk* chunk = TryGetChunkForWaygate(position.first, *position.second);
    if (!chunk) return nullptr;
    return &_cameraGenerator->GetWayGate(*_raceBehavior, chunk, position.first, forceNew);
}

std::string CameraTransitioner::GetCameraName(const std::string& name, const WayGate& gate) const {
    int index = -1;
    const auto& gates = _raceBehavior->wayGates;
    for (size_t i = 0; i < gates.size(); ++i) {
        if (gates[i].Get() == &gate) {
            index = int(i);
            break;
        }
    }
    return name + "_" + std::to_string(index);
}

engine::StandbyUpdate CameraTransitioner::GetStandbyMode() const {
    return _camCounter == 1 ? engine::StandbyUpdate::Never : engine::StandbyUpdate::RoundRobin;
}

void CameraTransitioner::AddWorldDollyCamera() {
    if (_cameraChunk.empty()) return;
    const CameraChunk& first = _cameraChunk.front();
    AddWorldDollyCamera(GatePosition{first.StartPosition(), &first});
}

void CameraTransitioner::AddWorldDollyCamera(const GatePosition& position) {
    if (WayGate* gate = TryGetWayGate(position, false)) AddWorldDollyCamera(*gate);
}

void CameraTransitioner::AddWorldDollyCamera(WayGate& gate) {
    PlaceCachedDollyCurve();
    ++_camCounter;
    const WorldCameraParameters* world = nullptr;
    if (!_cameraGeneratorParameters->worldCameraParameters.empty()) {
        world = _cameraGenerator->Template(_cameraGeneratorParameters->worldCameraParameters)
                    .GetComponentInChildren<WorldCameraParameters>(true);
    }
    CameraGenerationParameters parameters;
    parameters.cameraName = std::to_string(_camCounter - 1) + std::string(DOLLY_SEPARATOR) +
                            GetCameraName("WorldDolly", gate);
    if (world) {
        parameters.cameraParameters =
            std::make_shared<DollyCameraParameters>(world->CameraParameters());
        parameters.blendingParameter = world->BlendDefinition();
    }
    parameters.updateMode =
        _camCounter == 1 ? engine::StandbyUpdate::Never : engine::StandbyUpdate::RoundRobin;
    _cameraGenerator->AddDollyCamera(*_worldPath, gate, &parameters);
    _previousDollyPlacer = nullptr;
}

WayGate* CameraTransitioner::GateForFixedCamera(const GatePosition& position,
                                                CameraGenerationParameters& parameters,
                                                std::string_view caller) {
    WayGate* gate = TryGetWayGate(position, false);
    if (!gate) {
        engine::Log::Error(
            "ERROR AT CameraTransitioner." + std::string(caller) +
                " | Couldn't get Waygate, with Waygate position : " + Text(position.first) +
                " for chunck " +
                (_cameraChunk.empty() ? std::string() : _cameraChunk.front().ToString()),
            kEmitter);
        return nullptr;
    }
    PlaceCachedDollyCurve();
    const int32_t n = _camCounter++;
    parameters.cameraName = std::to_string(n) + std::string(DOLLY_SEPARATOR) +
                            GetCameraName(parameters.cameraName, *gate);
    return gate;
}

void CameraTransitioner::AddStaticCamera(glm::vec3 cameraPosition, const GatePosition& position,
                                         CameraGenerationParameters parameters) {
    WayGate* gate = GateForFixedCamera(
        position, parameters, "AddStaticCamera(Vector3 cameraPosition, Vector3 wayGatePosition)");
    if (!gate) return;
    _cameraGenerator->AddFixedCamera(cameraPosition, *gate, &parameters);
    _previousDollyPlacer = nullptr;
}

void CameraTransitioner::AddTransposerCamera(const GatePosition& position,
                                             CameraGenerationParameters parameters) {
    WayGate* gate = GateForFixedCamera(position, parameters,
                                       "AddTransposerCamera(Tuple<Vector3, CameraChunk> "
                                       "wayGatePosition, CameraGenerationParameters "
                                       "cameraGenerationParameters)");
    if (!gate) return;
    _cameraGenerator->AddTransposerCamera(*gate, &parameters);
    _previousDollyPlacer = nullptr;
}

void CameraTransitioner::AddDollyCamera(const DollyCameraPlacer& placer,
                                        const std::vector<glm::vec3>& curve,
                                        const GatePosition& position,
                                        CameraGenerationParameters parameters) {
    const bool merges =
        placer.CanBeMergedWithPreviousCurve() ||
        (_previousDollyPlacer && placer.CanBeMergedWithCurveFrom(*_previousDollyPlacer));
    if (!merges) PlaceCachedDollyCurve();
    if (!_dollyWayGate) {
        WayGate* gate = TryGetWayGate(position, false);
        if (!gate) return;
        _dollyWayGate = engine::Ref<WayGate>(gate);
        _dollyParameters = parameters;
        _dollyParameters.cameraName = GetCameraName(parameters.cameraName, *gate);
        _dollyParameters.curveName = GetCameraName(parameters.curveName, *gate);
    } else {
        _dollyParameters.cameraName +=
            std::string(DOLLY_SEPARATOR) + GetCameraName(parameters.cameraName, *_dollyWayGate);
        _dollyParameters.curveName +=
            std::string(DOLLY_SEPARATOR) + GetCameraName(parameters.curveName, *_dollyWayGate);
    }
    _cameraGenerator->CreateDollyCameraPath(curve, parameters.curveName,
                                            &_dollyDebug->GetTransform(), parameters.dollyColor);
    auto dolly =
        std::dynamic_pointer_cast<const DollyCameraParameters>(parameters.cameraParameters);
    _dollyCameraParameters.emplace_back(position.first, *position.second, dolly);
    MergeCurve(curve);
    _previousDollyPlacer = &placer;
}

void CameraTransitioner::MergeCurve(const std::vector<glm::vec3>& curve) {
    if (curve.empty()) return;
    const glm::vec3 s =
        curve.front() + _cameraGeneratorParameters->dollyMergeConstraintVectorTolerance;
    for (size_t i = _currentDollyCurve.size(); i-- > 0;) {
        const glm::vec3 p = _currentDollyCurve[i];
        const bool beyond = std::any_of(DOLLY_MERGE_CONSTRAINT_PLANE_VECTOR.begin(),
                                        DOLLY_MERGE_CONSTRAINT_PLANE_VECTOR.end(),
                                        [&](glm::vec3 v) { return glm::dot(p - s, v) >= 0; });
        if (beyond) _currentDollyCurve.erase(_currentDollyCurve.begin() + std::ptrdiff_t(i));
    }
    _currentDollyCurve.insert(_currentDollyCurve.end(), curve.begin(), curve.end());
}

void CameraTransitioner::PlaceCachedDollyCurve() {
    if (_currentDollyCurve.empty() || !_dollyWayGate) {
        _currentDollyCurve.clear();
        _dollyCameraParameters.clear();
        _dollyWayGate = {};
        return;
    }
    const int32_t n = _camCounter++;
    _dollyParameters.updateMode =
        n == 0 ? engine::StandbyUpdate::Never : engine::StandbyUpdate::RoundRobin;
    _dollyParameters.cameraName =
        std::to_string(n) + std::string(DOLLY_SEPARATOR) + _dollyParameters.cameraName;
    _dollyParameters.curveName =
        std::to_string(n) + std::string(DOLLY_SEPARATOR) + _dollyParameters.curveName;
    engine::VirtualCamera& camera =
        _cameraGenerator->AddDollyCamera(_currentDollyCurve, *_dollyWayGate, &_dollyParameters);
    _dollyWayGate = {};
    _currentDollyCurve.clear();
    _dollyParameters = {};
    for (size_t i = 1; i < _dollyCameraParameters.size(); ++i) {
        const auto& [point, chunk, model] = _dollyCameraParameters[i];
        WayGate* gate = TryGetWayGate(GatePosition{point, &chunk}, true);
        if (!gate) break;
        _cameraGenerator->CreateDollyLerpWayGate(*gate, camera,
                                                 std::get<2>(_dollyCameraParameters[i - 1]), model);
    }
    _dollyCameraParameters.clear();
}

void CameraTransitioner::AddCameraPlacementDescription(const ACameraPlacer& placer,
                                                       float startDistance, float distance,
                                                       std::optional<std::vector<float>> offsets) {
    CameraPlacementDescriptionElement element;
    element.cameraChunks = _cameraChunk;
    element.transition = engine::Ref<RaceCameraTransition>(CurrentCameraTransition);
    element.cameraPlacer = &placer;
    element.startDistance = startDistance;
    element.distance = distance;
    element.staticCamDist = std::move(offsets);
    CameraPlacementDescriptions.push_back(std::move(element));
}

}  // namespace game
