/*
 * Builds the cameras of one race: it cuts the track's chunks into camera sections, groups them,
 * and creates the introduction camera, a world dolly path and the cameras attached to way gates.
 * GenerateCameras is the entry point; it instantiates the generic camera set first, because the
 * camera-creating methods hang their objects under its clear shot and read the race stored there.
 * BuildCameraChunkGroups turns chunk letters into terrain types, and ProcessGroups picks a
 * transition for each group and hands it to a CameraTransitioner, which is given this generator.
 * One random generator, seeded from the track's letters, is passed through the intro, the groups
 * and the end camera in that order. Settings come from the active parameter asset, which can be
 * overridden and reset to the default.
 */
#include "race/generation/cameras/camera_generator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "core/collections/list_utility.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/camera/camera_collider.h"
#include "engine/camera/camera_timeline.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/composer.h"
#include "engine/camera/smooth_path.h"
#include "engine/camera/target_group.h"
#include "engine/camera/tracked_dolly.h"
#include "engine/camera/transposer.h"
#include "engine/camera/virtual_camera.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/utf.h"
#include "race/generation/cameras/camera_transitioner.h"
#include "race/generation/terrain/terrain_wrapper.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/waygates/way_gate.h"
#include "race/generation/cameras/track_cameras.h"
#include "race/generation/track/race_track.h"

namespace game {

// All has two roles here: GetTerrainType returns it for a letter it does not know, and
// ProcessGroups uses it as the previous type when it looks up a default transition.
REGISTER_TYPE(CameraTerrainType) {
    type.Value("All", CameraTerrainType::All);
    type.Value("Start", CameraTerrainType::Start);
    type.Value("RunSwim", CameraTerrainType::RunSwim);
    type.Value("Climb", CameraTerrainType::Climb);
    type.Value("Fly", CameraTerrainType::Fly);
}

REGISTER_TYPE(DollyPathAlgorithm) {
    type.Value("DouglasPeucker", DollyPathAlgorithm::DouglasPeucker);
    type.Value("VisvalingamWhyatt", DollyPathAlgorithm::VisvalingamWhyatt);
}

REGISTER_TYPE(WorldCameraParameters, engine::Behaviour) {
    type.FullName("WorldCameraParameters");
    type.Field("cameraParameters", &WorldCameraParameters::cameraParameters);
    type.Field("blendDefinition", &WorldCameraParameters::blendDefinition);
    type.Field("cameraOffset", &WorldCameraParameters::cameraOffset);
    type.Field("curveColor", &WorldCameraParameters::curveColor);
}

REGISTER_TYPE(IntroductionCameraParameters, engine::Behaviour) {
    type.FullName("IntroductionCameraParameters");
    type.Field("curve", &IntroductionCameraParameters::curve);
    // Without a timeline the race's introduction travelling time is set to 0.
    type.Field("timelineAsset", &IntroductionCameraParameters::timelineAsset, engine::Optional);
    type.Field("introductionStartOffset", &IntroductionCameraParameters::introductionStartOffset);
    // Splits the introduction curve in two: waypoints before this index are anchored at the end of
    // the track, the others are centred on its start. AddIntroDollyCamera clamps it to the number
    // of waypoints.
    type.Field("introductionSecondaryCurveStartIndex",
               &IntroductionCameraParameters::introductionSecondaryCurveStartIndex);
    type.Field("introductionCameraParam", &IntroductionCameraParameters::introductionCameraParam);
    type.Field("lerpEndWeightIntro", &IntroductionCameraParameters::lerpEndWeightIntro);
    type.Field("lerpPlayerWeightIntro", &IntroductionCameraParameters::lerpPlayerWeightIntro);
    type.Field("useConvexCurve", &IntroductionCameraParameters::useConvexCurve);
    type.Field("convexCurveOffset", &IntroductionCameraParameters::convexCurveOffset);
    // Scales how far the hull's inner points stand off the straight line between its two ends: 1
    // keeps that distance, 0 puts them on the line.
    type.Field("convexSlopeMultiplier", &IntroductionCameraParameters::convexSlopeMultiplier);
    type.Field("cameraModeOverride", &IntroductionCameraParameters::cameraModeOverride);
}

REGISTER_TYPE(WeightedIntroductionParams) {
    type.Field("cameraParameters", &WeightedIntroductionParams::cameraParameters);
    // Relative chance in the introduction draw; a negative weight counts as 0.
    type.Field("weight", &WeightedIntroductionParams::weight);
}

REGISTER_TYPE(CameraGeneratorParameters, engine::Object) {
    type.FullName("CameraGeneratorParameters");
    type.Field("smallChunkLength", &CameraGeneratorParameters::smallChunkLength);
    type.Field("chunkLength", &CameraGeneratorParameters::chunkLength);
    type.Field("minimumCameraCoverDistanceCam",
               &CameraGeneratorParameters::minimumCameraCoverDistanceCam);
    type.Field("mergedDollyLerpDuration", &CameraGeneratorParameters::mergedDollyLerpDuration);
    type.Field("useDebugCurveColor", &CameraGeneratorParameters::useDebugCurveColor);
    type.Field("dollyMergeConstraintVectorTolerance",
               &CameraGeneratorParameters::dollyMergeConstraintVectorTolerance);
    // This and the next two are addresses that NewCamera instantiates. A virtual camera, dolly,
    // composer or transposer component that the prefab lacks is added in code.
    type.Field("fixedCameraPrefab", &CameraGeneratorParameters::fixedCameraPrefab);
    type.Field("dollyCameraPrefab", &CameraGeneratorParameters::dollyCameraPrefab);
    type.Field("transposerCameraPrefab", &CameraGeneratorParameters::transposerCameraPrefab);
    // Required: GenerateCameras throws when this address is empty or cannot be instantiated.
    type.Field("genericCameraSet", &CameraGeneratorParameters::genericCameraSet);
    type.Field("cameraBlendInit", &CameraGeneratorParameters::cameraBlendInit, engine::Optional);
    // Fallback list. Only entries whose previous type is All can match, and only after
    // raceCameraTransitions has no entry for the exact pair of types.
    type.Field("defaultCameraTransition", &CameraGeneratorParameters::defaultCameraTransition);
    type.Field("raceCameraTransitions", &CameraGeneratorParameters::raceCameraTransitions);
    type.Field("introductionParamsList", &CameraGeneratorParameters::introductionParamsList);
    type.Field("worldCameraParameters", &CameraGeneratorParameters::worldCameraParameters);
    type.Field("defaultEndIsland", &CameraGeneratorParameters::defaultEndIsland);
}

namespace {

// Compared with a squared distance, so two points count as the same when they are less than
// 0.00001 units apart.
constexpr float kSamePoint = 1e-10f;

// Gives a zero vector for a length of 0.00001 or less, so a degenerate direction never divides by
// zero.
glm::vec3 Normalized(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0);
}

// A section runs from the end of its start chunk to the start of its end chunk, which is why
// `start` selects EndPoint. The way gate wins over the chunk's point, and the origin is the last
// resort.
glm::vec3 GatePositionOf(const WayGate* gate, const EditorRaceChunk* chunk, bool start) {
    if (gate) return gate->GetTransform().Position();
    const engine::Transform* point =
        chunk ? (start ? chunk->EndPoint() : chunk->StartPoint()) : nullptr;
    return point ? point->Position() : glm::vec3(0);
}

// The cast to unsigned char matters: std::tolower has undefined behaviour for negative char values
// other than EOF.
std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Case does not matter. Running and swimming share one type, so a change between 'r' and 's' is no
// terrain change for the cameras.
CameraTerrainType CameraTerrainTypeUtility::GetTerrainType(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'b':
            return CameraTerrainType::Start;
        case 'c':
            return CameraTerrainType::Climb;
        case 'f':
            return CameraTerrainType::Fly;
        case 'r':
        case 's':
            return CameraTerrainType::RunSwim;
        default:
            return CameraTerrainType::All;
    }
}

// Derives the two terrain types from the chunk letters. A start transition goes from Start to the
// first letter of the end chunk. Otherwise both types come from the start chunk: "rc" gives
// RunSwim to Climb, "r" gives RunSwim to RunSwim, and an empty sequence counts as 'b', Start to
// Start.
CameraChunk::CameraChunk(EditorRaceChunk& startChunk, EditorRaceChunk& endChunk,
                         bool isStartTransition)
    : _startChunk(&startChunk), _endChunk(&endChunk) {
    char current = 'b';
    if (isStartTransition) {
        _previousType = CameraTerrainType::Start;
        const std::string& sequence = endChunk.associatedSequence;
        current = sequence.empty() ? 'b' : sequence.front();
    } else {
        const std::string& sequence = startChunk.associatedSequence;
        _previousType =
            CameraTerrainTypeUtility::GetTerrainType(sequence.empty() ? 'b' : sequence.front());
        if (sequence.size() >= 2)
            current = sequence[1];
        else if (sequence.size() == 1)
            current = sequence[0];
    }
    _currentType = CameraTerrainTypeUtility::GetTerrainType(current);
    const auto startGates = startChunk.WayGates();
    const auto endGates = endChunk.WayGates();
    // The last gate of the start chunk and the first gate of the end chunk bound the section. They
    // must be set before the distance below is computed, since StartPosition and EndPosition read
    // them.
    if (!startGates.empty()) _startWayGate = engine::Ref<WayGate>(startGates.back());
    if (!endGates.empty()) _endWayGate = engine::Ref<WayGate>(endGates.front());
    const glm::vec3 offset = EndPosition() - StartPosition();
    // Distance and direction are stored once, while StartPosition and EndPosition read the gates
    // at each call. Moving a gate afterwards changes the positions but not these two values.
    _sectionDistance = glm::length(offset);
    _normalizedSectionVector =
        _sectionDistance > 0.00001f ? offset / _sectionDistance : glm::vec3(0);
    // Only x is taken from the side objects; y and z stay those of the section's start. A missing
    // side falls back to the start's own x, so with no sides left and right coincide.
    const glm::vec3 start = StartPosition();
    const float right =
        startChunk.RightSide() ? startChunk.RightSide()->GetTransform().Position().x : start.x;
    const float left =
        startChunk.LeftSide() ? startChunk.LeftSide()->GetTransform().Position().x : start.x;
    _rightPosition = {right, start.y, start.z};
    _leftPosition = {left, start.y, start.z};
}

// Replaces the current type only; the previous type, gates and distances stay as the other
// constructor worked them out.
CameraChunk::CameraChunk(EditorRaceChunk& startChunk, EditorRaceChunk& endChunk,
                         bool isStartTransition, char forcedLetter)
    : CameraChunk(startChunk, endChunk, isStartTransition) {
    _currentType = CameraTerrainTypeUtility::GetTerrainType(forcedLetter);
}

glm::vec3 CameraChunk::StartPosition() const {
    return GatePositionOf(_startWayGate.Get(), _startChunk.Get(), true);
}

glm::vec3 CameraChunk::EndPosition() const {
    return GatePositionOf(_endWayGate.Get(), _endChunk.Get(), false);
}

std::string CameraChunk::ToString() const {
    const auto text = [](glm::vec3 v) {
        return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
    };
    return fmt::format("[CameraChunk | {}->{} {} {} {}]", int(_previousType), int(_currentType),
                       _sectionDistance, text(StartPosition()), text(EndPosition()));
}

CameraGenerator::CameraGenerator() { LoadDefaultParameters(); }

// The active and the default parameters start as the same asset. A failed load is logged, not
// thrown, and leaves both empty, so the failure surfaces later in GenerateCameras.
void CameraGenerator::LoadDefaultParameters() {
    auto* loaded = engine::Resources::Load<CameraGeneratorParameters>("CameraGenerationParameters");
    if (!loaded) engine::Log::Error("Could not load parameters", LOG_EMITTER);
    defaultParameters = engine::Ref<CameraGeneratorParameters>(loaded);
    parameters = defaultParameters;
}

// The default asset is kept for ResetCameraParameters. Passing null leaves no active parameters,
// and GenerateCameras then throws while the default is still loaded, because it reloads only when
// both are gone.
void CameraGenerator::OverrideCameraParameters(CameraGeneratorParameters* asset) {
    parameters = engine::Ref<CameraGeneratorParameters>(asset);
}

void CameraGenerator::ResetCameraParameters() { parameters = defaultParameters; }

// Loads a prefab on first use and keeps it by address; an entry whose prefab is empty is loaded
// again. Callers get the shared template, not an instance of their own.
const engine::SceneObject& CameraGenerator::Template(const std::string& address) {
    auto found = _templates.find(address);
    if (found == _templates.end() || !found->second)
        found =
            _templates.insert_or_assign(address, engine::Addressables::LoadPrefab(address)).first;
    return found->second->Template();
}

// Null when there are no active parameters, no address, or no such component in the prefab.
// Callers must handle all three.
const WorldCameraParameters* CameraGenerator::WorldParameters() {
    if (!parameters || parameters->worldCameraParameters.empty()) return nullptr;
    return Template(parameters->worldCameraParameters)
        .GetComponentInChildren<WorldCameraParameters>(true);
}

// The const_cast is needed because looking up the world parameters may add an entry to the
// template cache. Without world parameters the offset is zero.
glm::vec3 CameraGenerator::DollyCameraOffset() const {
    auto* self = const_cast<CameraGenerator*>(this);
    const WorldCameraParameters* world = self->WorldParameters();
    return world ? world->CameraOffset() : glm::vec3(0);
}

// Any value other than VisvalingamWhyatt gets the Douglas-Peucker simplifier.
const CurveSimplifier& CameraGenerator::GetCurveSimplifier(DollyPathAlgorithm algorithm) const {
    if (algorithm == DollyPathAlgorithm::VisvalingamWhyatt)
        return _visvalingamWhyattCurveSimplifier;
    return _douglasPeuckerCurveSimplifier;
}

void CameraGenerator::GenerateCameras(RaceTrack& race) {
    // Resources that were unloaded since (a new assets root) are read again.
    if (!parameters && !defaultParameters) LoadDefaultParameters();
    // Only the list is emptied; the camera objects of an earlier run are not destroyed here.
    _generatedCameras.clear();
    _raceBehavior = engine::Ref<RaceTrack>(&race);
    if (!parameters || parameters->genericCameraSet.empty())
        throw std::invalid_argument("No generic camera set was set in the CameraGenerator");
    engine::SceneObject* set = nullptr;
    try {
        set =
            &engine::Addressables::Instantiate(parameters->genericCameraSet, &race.GetTransform());
    } catch (const std::exception&) {
        // A failed instantiation is turned into the same exception as an empty address, so callers
        // have one error to handle for the camera set.
        throw std::invalid_argument("No generic camera set was set in the CameraGenerator");
    }
    race.cameraSwitch = engine::Ref<CameraSwitch>(set->GetComponent<CameraSwitch>());
    auto* clearShot = set->GetComponentInChildren<engine::ClearShot>(true);
    // Must be set before any camera is made: NewCamera and AddIntroDollyCamera dereference it
    // without a check to find their parent.
    _currentClearShot = engine::Ref<engine::ClearShot>(clearShot);
    race.cameraSelector = _currentClearShot;
    race.followCamera =
        engine::Ref<FollowCameraHandler>(set->GetComponentInChildren<FollowCameraHandler>(true));
    // Collected before the cameras are generated, because each new camera follows and looks at the
    // first target group in the race's list.
    for (engine::TargetGroup* group : set->GetComponentsInChildren<engine::TargetGroup>(true))
        race.targetGroups.emplace_back(group);
    // Without way gates or a clear shot the race keeps the generic camera set alone, with no
    // generated cameras and no introduction.
    if (race.wayGates.empty() || !clearShot) return;
    GenerateRaceCameras(race);
    // Orders the generator's own list along the track's z axis. Cameras at the same z keep the
    // order in which they were created. The introduction camera is not in this list.
    engine::StableSort(_generatedCameras, [](const auto& a, const auto& b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    clearShot->RefreshChildren();
}

// Walks the chunks from the third on and closes a section at each chunk whose sequence is not
// exactly one letter. With sequences "", "r", "r", "rc", "c" the first section runs from chunk 1
// to chunk 3 as Start to RunSwim, and the closing one from chunk 3 to chunk 4 as RunSwim to Climb;
// `sequence` becomes "rrcc". Fewer than two chunks give no groups at all.
std::optional<CameraChunkGroups> CameraGenerator::BuildCameraChunkGroups(
    const EditorRaceChunks& chunks, std::string& sequence) {
    sequence.clear();
    if (chunks.size() < 2) return std::nullopt;
    std::vector<CameraChunk> cameraChunks;
    EditorRaceChunk* running = chunks[1].Get();
    for (size_t i = 2; i < chunks.size(); ++i) {
        EditorRaceChunk& chunk = *chunks[i];
        // Letters are gathered even from chunks that close no section, since the whole string
        // seeds the random generator. The first two chunks do not contribute.
        sequence += chunk.associatedSequence;
        if (chunk.associatedSequence.size() == 1) continue;
        bool first = false;
        if (cameraChunks.empty()) {
            // The first section begins at the second chunk, or at the very first one when the
            // second has no gates to start from.
            if (running->wayGates.empty()) running = chunks[0].Get();
            first = true;
        }
        cameraChunks.emplace_back(*running, chunk, first);
        running = &chunk;
    }
    // No chunk closed a section, which is also the case for a track of just two chunks. One
    // section then spans the whole track, and the first letter of the second chunk forces its
    // current type.
    if (cameraChunks.empty()) {
        const std::string& second = chunks[1]->associatedSequence;
        cameraChunks.emplace_back(*chunks[0], *chunks.back(), true,
                                  second.empty() ? 'b' : second.front());
    } else {
        // What remains after the last cut becomes a section of its own only when it is longer than
        // the minimum; a shorter rest gets none.
        CameraChunk closing(*running, *chunks.back(), false);
        if (closing.SectionDistance() > MINIMUM_END_SECTION_LENGTH) cameraChunks.push_back(closing);
    }
    CameraChunkGroups groups;
    for (const CameraChunk& chunk : cameraChunks) {
        // A section that stays in RunSwim joins the group before it, whatever that group's type;
        // any other section opens a new group. Thus Start to RunSwim, RunSwim to RunSwim, RunSwim
        // to Climb makes two groups, of two sections and one. No group is ever empty, and its
        // first section decides the transition.
        const bool runSwim = chunk.PreviousType() == CameraTerrainType::RunSwim &&
                             chunk.CurrentType() == CameraTerrainType::RunSwim;
        if (runSwim && !groups.empty())
            groups.back().push_back(chunk);
        else
            groups.push_back({chunk});
    }
    return groups;
}

void CameraGenerator::GenerateRaceCameras(RaceTrack& race) {
    EditorRaceChunks chunks(race.editorChunks.begin(), race.editorChunks.end());
    std::string sequence;
    const auto groups = BuildCameraChunkGroups(chunks, sequence);
    // Must come after BuildCameraChunkGroups, which fills `sequence`. The same letters give the
    // same seed, so a track layout repeats its random choices. The introduction, the groups and
    // the end camera draw from this one generator in turn, so an extra draw in one shifts the
    // results of those after it.
    engine::SubtractiveRandom random(engine::StableUtf16Hash(sequence));
    if (!groups || groups->empty() || groups->back().empty()) {
        engine::Log::Error(
            "ERROR AT CameraGenerator.GenerateRaceCameras(RaceBehavior raceBehavior) "
            "| Incorrect Camera Chunks List",
            LOG_EMITTER);
        return;
    }
    AddIntroDollyCamera(race, random, groups->front().front());
    ProcessGroups(race, *groups, random);
    EndIsland* endIsland = race.endIsland.Get();
    if (EndCameraPlacer* placer = endIsland ? endIsland->GetEndCameraPlacer() : nullptr)
        placer->SetCamera(race, *this, *groups, random);
}

// Needs at least one group with at least one section, which GenerateRaceCameras checks beforehand.
void CameraGenerator::ProcessGroups(RaceTrack& race, const CameraChunkGroups& groups,
                                    engine::SubtractiveRandom& random) {
    EditorRaceChunks chunks(race.editorChunks.begin(), race.editorChunks.end());
    const CameraChunk& first = groups.front().front();
    const engine::SceneObject* right = first.StartChunk()->RightSide();
    const glm::vec3 offset =
        (right ? right->GetTransform().Position() : glm::vec3(0)) + DollyCameraOffset();
    const WorldCameraParameters* world = WorldParameters();
    // The world path is made before the transitioner, which takes it by reference. The empty name
    // gives it a numbered one, the null parent puts it under the clear shot, and the all-zero
    // colour used without world parameters leaves the path's own colour alone.
    engine::SmoothPath& worldPath =
        CreateDollyCameraPath(_douglasPeuckerCurveSimplifier.Generate(chunks, offset), "", nullptr,
                              world ? world->CurveColor() : engine::render::Color{0, 0, 0, 0});

    using Key = std::pair<CameraTerrainType, CameraTerrainType>;
    // Indexes transitions by previous and current type and skips empty references. emplace does
    // not overwrite, so on a duplicate pair the first entry in the list stays and an error is
    // logged.
    const auto dictionary = [](const std::vector<engine::Ref<RaceCameraTransition>>& list) {
        std::map<Key, RaceCameraTransition*> found;
        for (const auto& transition : list) {
            if (!transition) continue;
            const Key key{transition->previousType, transition->currentType};
            if (!found.emplace(key, transition.Get()).second) {
                engine::Log::Error(
                    "ERROR AT CameraGenerator.GenerateTransitionDictionary() | found "
                    "duplicate RaceCameraTransition entry",
                    LOG_EMITTER);
            }
        }
        return found;
    };
    const auto transitions = dictionary(parameters->raceCameraTransitions);
    const auto defaults = dictionary(parameters->defaultCameraTransition);

    CameraTransitioner transitioner(race, *this, *parameters, worldPath);
    for (const auto& group : groups) {
        const CameraChunk& head = group.front();
        RaceCameraTransition* transition = nullptr;
        // The exact pair comes first, then the default for the current type. If Climb to Fly is
        // not listed, All to Fly is tried; if that is missing too, SetTransition receives null.
        if (const auto found = transitions.find({head.PreviousType(), head.CurrentType()});
            found != transitions.end()) {
            transition = found->second;
        } else if (const auto fallback =
                       defaults.find({CameraTerrainType::All, head.CurrentType()});
                   fallback != defaults.end()) {
            transition = fallback->second;
        }
        transitioner.SetTransition(group, transition, random);
    }
    // Called once after the last group, and before the placement descriptions are copied into the
    // race below.
    transitioner.EndOfTransition();
    race.SetAllWayGates();

    engine::SceneObject& descriptions =
        engine::SceneObject::Create("CameraDescriptions", &race.GetTransform());
    descriptions.GetTransform().SetPosition({first.RightPosition().x + 15, 0, 0});
    descriptions.AddComponent<CameraPlacementDescription>().cameraPlacementDescriptions =
        transitioner.CameraPlacementDescriptions;
}

// A null parent means the clear shot, or no parent at all if there is none yet. An empty name is
// replaced by one holding the current camera id.
engine::SmoothPath& CameraGenerator::CreateDollyCameraPath(const std::vector<glm::vec3>& points,
                                                           const std::string& curveName,
                                                           engine::Transform* parent,
                                                           engine::render::Color color) {
    engine::Transform* under =
        parent ? parent : (_currentClearShot ? &_currentClearShot->GetTransform() : nullptr);
    engine::SceneObject& object = engine::SceneObject::Create("DollyCameraPath", under);
    auto& path = object.AddComponent<engine::SmoothPath>();
    object.SetName(curveName.empty() ? fmt::format("DollyCameraPath ({})", GetCameraId())
                                     : curveName);
    for (const glm::vec3& point : points) path.waypoints.push_back({point, 0});
    path.InvalidateDistanceCache();
    // The squared size of the colour tells whether one was given: all zeros means none, while
    // opaque black (0, 0, 0, 1) has size 1 and is applied. Colours are applied only when the
    // parameters ask for debug colours.
    const float size =
        color.r * color.r + color.g * color.g + color.b * color.b + color.a * color.a;
    if (parameters && parameters->useDebugCurveColor && size >= 1e-10f) {
        path.color = color;
        path.inactiveColor = color;
    }
    return path;
}

// Common step of the dolly, fixed and transposer cameras: instantiates the prefab, aims it, names
// it and ties it to the gate. It relies on the race and clear shot that GenerateCameras stores and
// does not check them.
engine::VirtualCamera& CameraGenerator::NewCamera(const std::string& prefab,
                                                  std::string_view defaultName, WayGate& gate,
                                                  const CameraGenerationParameters* generation) {
    RaceTrack& race = *_raceBehavior;
    // Read before the camera joins the list and used for its name; the gate's id is read again
    // after that. Keep both reads where they are.
    const int32_t before = GetCameraId();
    engine::SceneObject& object =
        engine::Addressables::Instantiate(prefab, &_currentClearShot->GetTransform());
    auto* camera = object.GetComponent<engine::VirtualCamera>();
    if (!camera) camera = &object.AddComponent<engine::VirtualCamera>();
    if (auto* collider = object.GetComponent<engine::CameraCollider>()) collider->SetEnabled(false);
    if (!race.targetGroups.empty() && race.targetGroups.front()) {
        engine::Transform* group = &race.targetGroups.front()->GetTransform();
        camera->follow = engine::Ref<engine::Transform>(group);
        camera->lookAt = engine::Ref<engine::Transform>(group);
    }
    object.SetName(generation && !generation->cameraName.empty()
                       ? generation->cameraName
                       : fmt::format(fmt::runtime(defaultName), before));
    _generatedCameras.emplace_back(camera);
    // This flag is what lets GetWayGate find and reuse the gate later. If the gate already had a
    // camera, its reference is replaced while the older camera stays in the list.
    gate.changeCamera = true;
    gate.virtualCamera = engine::Ref<engine::VirtualCamera>(camera);
    gate.cameraId = GetCameraId();
    return *camera;
}

// Makes a new path from the points, named and coloured by `generation`, and passes it to the
// overload below. Call that one directly to put several cameras on one path.
engine::VirtualCamera& CameraGenerator::AddDollyCamera(
    const std::vector<glm::vec3>& points, WayGate& gate,
    const CameraGenerationParameters* generation) {
    engine::SmoothPath& path = CreateDollyCameraPath(
        points, generation ? generation->curveName : "", nullptr,
        generation ? generation->dollyColor : engine::render::Color{0, 0, 0, 0});
    return AddDollyCamera(path, gate, generation);
}

engine::VirtualCamera& CameraGenerator::AddDollyCamera(
    engine::SmoothPath& path, WayGate& gate, const CameraGenerationParameters* generation) {
    engine::VirtualCamera& camera =
        NewCamera(parameters->dollyCameraPrefab, "DollyCamera ({})", gate, generation);
    // A path without waypoints cannot be evaluated, so the camera then starts at the path object's
    // own position.
    const glm::vec3 start =
        path.waypoints.empty() ? path.GetTransform().Position() : path.EvaluatePosition(0);
    camera.GetTransform().SetPosition(start);
    camera.standbyUpdate = generation ? generation->updateMode : engine::StandbyUpdate::RoundRobin;
    auto* dolly = camera.GetComponent<engine::TrackedDolly>();
    if (!dolly) dolly = &camera.GetSceneObject().AddComponent<engine::TrackedDolly>();
    dolly->path = engine::Ref<engine::SmoothPath>(&path);
    dolly->autoDolly.enabled = true;
    dolly->xDamping = dolly->yDamping = dolly->zDamping = 3.0f;
    if (!camera.GetComponent<engine::Composer>())
        camera.GetSceneObject().AddComponent<engine::Composer>();
    // Comes after the dolly and composer exist and the default damping is set, so whatever the
    // parameters write is what stands. Without `generation` the camera also gets no blending
    // parameter.
    if (generation) {
        if (generation->cameraParameters) generation->cameraParameters->PushCameraSettings(camera);
        AddBlendingParameter(*_raceBehavior, camera, generation->blendingParameter);
    }
    return camera;
}

// Unlike the dolly and transposer cameras, this one keeps the standby update mode of its prefab
// and gets no extra components.
engine::VirtualCamera& CameraGenerator::AddFixedCamera(
    glm::vec3 position, WayGate& gate, const CameraGenerationParameters* generation) {
    engine::VirtualCamera& camera =
        NewCamera(parameters->fixedCameraPrefab, "FixedCamera ({})", gate, generation);
    camera.GetTransform().SetPosition(position);
    if (generation) {
        if (generation->cameraParameters) generation->cameraParameters->PushCameraSettings(camera);
        AddBlendingParameter(*_raceBehavior, camera, generation->blendingParameter);
    }
    return camera;
}

engine::VirtualCamera& CameraGenerator::AddTransposerCamera(
    WayGate& gate, const CameraGenerationParameters* generation) {
    engine::VirtualCamera& camera =
        NewCamera(parameters->transposerCameraPrefab, "TransposerCamera ({})", gate, generation);
    // The gate's position is only where the camera is first placed; the transposer is the
    // component meant to move it from there.
    camera.GetTransform().SetPosition(gate.GetTransform().Position());
    camera.standbyUpdate = generation ? generation->updateMode : engine::StandbyUpdate::RoundRobin;
    if (!camera.GetComponent<engine::Transposer>())
        camera.GetSceneObject().AddComponent<engine::Transposer>();
    if (!camera.GetComponent<engine::Composer>())
        camera.GetSceneObject().AddComponent<engine::Composer>();
    if (generation) {
        if (generation->cameraParameters) generation->cameraParameters->PushCameraSettings(camera);
        AddBlendingParameter(*_raceBehavior, camera, generation->blendingParameter);
    }
    return camera;
}

// The component lives on the camera's object and the race only refers to it. Each call adds
// another one, so call it once per camera.
void CameraGenerator::AddBlendingParameter(RaceTrack& race, engine::VirtualCamera& camera,
                                           const engine::CameraBlendDefinition& blend) {
    auto& parameter = camera.GetSceneObject().AddComponent<CameraBlendingParameter>();
    parameter.camera = engine::Ref<engine::VirtualCamera>(&camera);
    parameter.blendingParameter = blend;
    race.blendingParameters.emplace_back(&parameter);
}

// Gives the gate a blend between two dolly settings on the same camera, for a path merged from
// two. The settings are shared and read-only, so other gates may hold the same ones.
void CameraGenerator::CreateDollyLerpWayGate(WayGate& gate, engine::VirtualCamera& camera,
                                             std::shared_ptr<const DollyCameraParameters> a,
                                             std::shared_ptr<const DollyCameraParameters> b) {
    auto& lerp = gate.GetSceneObject().AddComponent<CameraParametersLerp>();
    gate.cameraParametersLerp = engine::Ref<CameraParametersLerp>(&lerp);
    lerp.modelA = std::move(a);
    lerp.modelB = std::move(b);
    lerp.target = engine::Ref<engine::VirtualCamera>(&camera);
    lerp.lerpDuration = parameters->mergedDollyLerpDuration;
}

// Reuses a gate at the wanted place, but only one that already changes the camera; a plain gate
// there does not count and a new one is made. `chunk` matters only when a gate is created, and
// `forceNew` skips the search.
WayGate& CameraGenerator::GetWayGate(RaceTrack& race, EditorRaceChunk* chunk, glm::vec3 position,
                                     bool forceNew) {
    if (!forceNew && !race.wayGates.empty() && race.wayGates.front()) {
        // AddWayGate puts new gates at the first gate's x, so the search must use that x too; with
        // the caller's own x, a gate made earlier for the same point would not be found.
        const float x = race.wayGates.front()->GetTransform().Position().x;
        const glm::vec3 wanted(x, position.y, position.z);
        for (const auto& gate : race.wayGates) {
            if (!gate || !gate->changeCamera) continue;
            const glm::vec3 d = gate->GetTransform().Position() - wanted;
            if (glm::dot(d, d) < kSamePoint) return *gate;
        }
    }
    return AddWayGate(race, position, chunk);
}

// New gates copy x, scale and cut count from the race's first gate, so they line up with the
// others. In a race without gates they use the given x and the number of runners.
WayGate& CameraGenerator::AddWayGate(RaceTrack& race, glm::vec3 position,
                                     EditorRaceChunk* chunk) {
    const WayGate* first = race.wayGates.empty() ? nullptr : race.wayGates.front().Get();
    engine::Transform* parent = race.GetTransform().Find("WayGates");
    engine::SceneObject& object =
        engine::SceneObject::Create("WayGate", parent ? parent : &race.GetTransform());
    auto& gate = object.AddComponent<WayGate>();
    const float x = first ? first->GetTransform().Position().x : position.x;
    object.GetTransform().SetPosition({x, position.y, position.z});
    if (first) object.GetTransform().SetLocalScale(first->GetTransform().LocalScale());
    gate.autoCut = true;
    gate.cutGate = first ? first->cutGate : race.numberOfRunners;
    if (chunk) {
        // When no terrain matches the lowercased letters, the gate's terrain is left as it was
        // created.
        if (TerrainType* terrain =
                TerrainWrapper::Instance().ContainsTerrainInName(Lower(chunk->associatedSequence)))
            gate.terrainType = engine::Ref<TerrainType>(terrain);
        chunk->wayGates.emplace_back(&gate);
    }
    gate.RefreshWayPoint();
    // Runs last, once the gate has its position and terrain and is listed in its chunk.
    race.SetAllWayGates();
    return gate;
}

// Returns the gates where the terrain really changes, then the race's last gate as the end point.
// Five gates flagged with terrains R, R, C, none, none give the first, third and fourth, then the
// fifth as the last gate. A missing terrain counts as a value of its own, so a run of them is
// reported once.
std::vector<WayGate*> CameraGenerator::GetWayGatesWithTerrainChange() const {
    std::vector<WayGate*> found;
    if (!_raceBehavior) return found;
    const TerrainType* previous = nullptr;
    for (const auto& gate : _raceBehavior->wayGates) {
        if (!gate || !gate->changeTerrain) continue;
        const TerrainType* terrain = gate->terrainType.Get();
        if (terrain && previous && terrain->Equals(previous)) continue;
        if (!terrain && !previous && !found.empty()) continue;
        found.push_back(gate.Get());
        previous = terrain;
    }
    if (!_raceBehavior->wayGates.empty() && _raceBehavior->wayGates.back())
        found.push_back(_raceBehavior->wayGates.back().Get());
    return found;
}

// at() throws for an index out of range, and a negative one becomes a huge size_t and throws as
// well. The result sits in the cached template, so a change to it would be seen by later races
// too.
IntroductionCameraParameters& CameraGenerator::PickCameraParameters(int32_t index) {
    const auto& entry = parameters->introductionParamsList.at(size_t(index));
    auto* intro =
        Template(entry.cameraParameters).GetComponentInChildren<IntroductionCameraParameters>(true);
    if (!intro) throw std::runtime_error("No introduction parameters in " + entry.cameraParameters);
    return *intro;
}

// Weighted draw that uses up exactly one random number. With weights 1 and 3 the total is 4: a
// draw of 0.2 becomes 0.8, below 1, and picks the first entry; 0.25 becomes 1.0 and picks the
// second.
IntroductionCameraParameters& CameraGenerator::PickCameraParameters(
    engine::SubtractiveRandom& random) {
    const auto& list = parameters->introductionParamsList;
    if (list.empty()) throw std::runtime_error("Cannot call next on a empty pool !");
    double total = 0;
    for (const auto& entry : list) total += std::max(0, entry.weight);
    const double drawn = random.NextDouble() * total;
    double sum = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        sum += std::max(0, list[i].weight);
        if (drawn < sum) return PickCameraParameters(int32_t(i));
    }
    // Reached when no running sum exceeds the draw, as when all weights are 0; the last entry is
    // then taken.
    return PickCameraParameters(int32_t(list.size() - 1));
}

// Builds the introduction camera directly rather than through NewCamera, so it belongs to no way
// gate and is not in the generated list. Throws when no introduction entry, parameters or curve
// can be found.
void CameraGenerator::AddIntroDollyCamera(RaceTrack& race, engine::SubtractiveRandom& random,
                                          const CameraChunk& firstChunk) {
    IntroductionCameraParameters& intro = PickCameraParameters(random);
    race.introductionCameraParameters = engine::Ref<IntroductionCameraParameters>(&intro);
    race.introTravellingTime =
        intro.timelineAsset ? static_cast<float>(intro.timelineAsset->Duration()) : 0;
    race.handleIntroduction = true;

    engine::SceneObject& object =
        engine::SceneObject::Create("Virtual start camera", &_currentClearShot->GetTransform());
    auto& camera = object.AddComponent<engine::VirtualCamera>();
    camera.standbyUpdate = engine::StandbyUpdate::Never;
    auto& dolly = object.AddComponent<engine::TrackedDolly>();
    object.AddComponent<engine::Composer>();
    // The dolly and composer are added first so that the settings have components to write to. The
    // position units are set afterwards, so Normalized holds whatever the settings contain.
    intro.introductionCameraParam.PushCameraSettings(camera);
    dolly.positionUnits = engine::PathUnits::Normalized;
    object.AddComponent<engine::CameraCollider>().SetEnabled(false);
    auto& player = object.AddComponent<engine::TimelinePlayer>();
    player.timeline = intro.timelineAsset;
    // The timeline must not start by itself; it is bound to the dolly here and left for other code
    // to play.
    player.playOnAwake = false;
    player.Bind(dolly);
    if (!race.targetGroups.empty() && race.targetGroups.front()) {
        camera.follow = engine::Ref<engine::Transform>(&race.targetGroups.front()->GetTransform());
        camera.lookAt = camera.follow;
    }

    engine::SceneObject* curve = nullptr;
    try {
        if (!intro.curve.empty())
            curve =
                &engine::Addressables::Instantiate(intro.curve, &_currentClearShot->GetTransform());
    } catch (const std::exception&) {
        // A curve that fails to load is treated like one that was never set, and both end in the
        // exception below.
        curve = nullptr;
    }
    auto* path = curve ? curve->GetComponentInChildren<engine::SmoothPath>(true) : nullptr;
    if (!path)
        throw std::invalid_argument("Please specify a tracked dolly for the start of the race");

    auto& waypoints = path->waypoints;
    // Clamping keeps both loops in range: with 8 waypoints, index 3 splits them into 0 to 2 and 3
    // to 7, while index 20 puts all 8 in the first part.
    const size_t n = size_t(std::clamp<int32_t>(intro.introductionSecondaryCurveStartIndex, 0,
                                                int32_t(waypoints.size())));
    const EditorRaceChunk* last =
        race.editorChunks.empty() ? nullptr : race.editorChunks.back().Get();
    const engine::SceneObject* lastLeft = last ? last->LeftSide() : nullptr;
    // Moves the first part as a block so that its first waypoint lands on the anchor beside the
    // last chunk. With an anchor of (10, 0, 500) and a first waypoint at (2, 1, 0), each gets (8,
    // -1, 500) added. The check also keeps waypoints[0] from being read on an empty path.
    if (n > 0) {
        const glm::vec3 anchor = (lastLeft ? lastLeft->GetTransform().Position() : glm::vec3(0)) +
                                 intro.introductionStartOffset;
        const glm::vec3 shift = anchor - waypoints[0].position;
        for (size_t i = 0; i < n; ++i) waypoints[i].position += shift;
    }
    // The second part is only shifted sideways, to the middle of the first section: with sides at
    // x -4 and 8, each of its waypoints gets 2 added.
    const float middle = (firstChunk.LeftPosition().x + firstChunk.RightPosition().x) / 2;
    for (size_t i = n; i < waypoints.size(); ++i) waypoints[i].position.x += middle;
    path->InvalidateDistanceCache();
    // Must follow the two shifts, because it compares the z of the hull points with that of the
    // waypoints as finally placed.
    if (intro.useConvexCurve) PushWorldCurveToIntroCurve(race, intro, *path);
    dolly.path = engine::Ref<engine::SmoothPath>(path);
}

// Lifts the introduction curve to follow the convex outline of the track. Hull points are thinned
// out, given the x of the existing curve at their z, and inserted between its waypoints. If the
// curve cannot be sampled or the hull is empty, the path is left as it was.
void CameraGenerator::PushWorldCurveToIntroCurve(RaceTrack& race,
                                                 const IntroductionCameraParameters& intro,
                                                 engine::SmoothPath& path) {
    EditorRaceChunks chunks(race.editorChunks.begin(), race.editorChunks.end());
    std::vector<glm::vec3> hull = ConvexCurveGenerator::Generate(chunks, intro.convexCurveOffset);
    if (hull.size() >= 2) {
        const glm::vec3 p0 = hull.front();
        const glm::vec3 d = Normalized(hull.back() - p0);
        // q is perpendicular to both the hull's main direction and the x axis, so it points up or
        // down for a track along z. Each inner point keeps its share along d, has its share along
        // q scaled, and loses any sideways part. With d = (0, 0, 1) and a multiplier of 0.5, an
        // offset of (0, 10, 30) becomes (0, 5, 30). The end points do not move.
        const glm::vec3 q = glm::cross(d, glm::vec3(1, 0, 0));
        for (size_t i = 1; i + 1 < hull.size(); ++i) {
            const glm::vec3 p = hull[i] - p0;
            hull[i] = p0 + d * glm::dot(d, p) + q * (intro.convexSlopeMultiplier * glm::dot(q, p));
        }
    }
    // A separate path object that holds the scaled hull; the introduction dolly does not run on
    // it.
    CreateDollyCameraPath(hull, "Convex Dolly Curve", &_currentClearShot->GetTransform(),
                          engine::render::Color{0, 0, 0, 0});
    // Sampled once, before any insertion, so each hull point is compared with the same curve and
    // not with one already bent by earlier points.
    const auto sampled = SmoothPathUtility::GenerateSmoothCurve(path);
    std::vector<engine::PathWaypoint> waypoints = path.waypoints;
    if (!sampled || hull.empty()) return;
    // A unit vector leaning 25 degrees from up towards negative z. A hull point is skipped when
    // its offset from the last taken one points against it: (0, 0, -60) gives about 25 and passes,
    // (0, -30, -60) gives about -1.8 and is dropped.
    const glm::vec3 tiltedUp(0, 0.9063078f, -0.42261824f);
    std::optional<glm::vec3> lastTaken;
    // Goes from the far end of the hull back to its beginning, the way the introduction curve
    // travels from the last chunk to the start.
    for (size_t h = hull.size(); h-- > 0;) {
        const glm::vec3 p = hull[h];
        if (lastTaken) {
            const glm::vec3 offset = p - *lastTaken;
            // Points closer than 50 units to the last taken one are skipped too, which keeps the
            // inserted waypoints from crowding.
            if (glm::dot(offset, tiltedUp) < 0 || glm::length(offset) < 50) continue;
        }
        std::optional<glm::vec3> candidate;
        for (size_t i = 0; i + 1 < sampled->size(); ++i) {
            const glm::vec3 a = (*sampled)[i], b = (*sampled)[i + 1];
            // Only stretches where z falls or stays equal can match, and the first match is used.
            if (!(b.z <= p.z && p.z <= a.z)) continue;
            // Interpolates at the hull point's z, and the equality check avoids a division by
            // zero. Between x 4 at z 100 and x 8 at z 80, a point at z 90 gives t = 0.5 and x = 6.
            // Since y and z are then taken from the hull, only x comes from the curve.
            const float t = a.z == b.z ? 0 : (p.z - a.z) / (b.z - a.z);
            candidate = a + (b - a) * t;
            candidate->z = p.z;
            candidate->y = p.y;
            break;
        }
        if (!candidate) continue;
        // Set only for points that the curve reaches, so a hull point outside its z range does not
        // affect the spacing of the next ones.
        lastTaken = p;
        for (size_t i = 1; i + 1 < waypoints.size() + 0 && i <= waypoints.size() - 1; ++i) {
            const float z0 = waypoints[i - 1].position.z, z1 = waypoints[i].position.z;
            // Handles segments running either way along z. The comparison is strict, so a point at
            // exactly the z of a waypoint is not squeezed in next to it.
            if ((z0 < candidate->z && candidate->z < z1) ||
                (z1 < candidate->z && candidate->z < z0)) {
                waypoints.insert(waypoints.begin() + std::ptrdiff_t(i), {*candidate, 0});
                break;
            }
        }
    }
    // The edits were made on a copy, so the path changes in one step; its cached distances belong
    // to the old waypoints and must be dropped.
    path.waypoints = std::move(waypoints);
    path.InvalidateDistanceCache();
}

}  // namespace game
