/*
 * Runs one race on a track: it takes the racers, starts them, drives the cameras that watch them
 * and closes the race. SetRace must come before StartRace, since it fills the racer list that
 * nearly everything else here walks and rebuilds the camera target groups. StartRace then either
 * lets the racers run in real time or hands them the timelines stored by
 * SetDeterministicResolution. The introduction animates weights in the first target group by
 * member index, so changes to that group's members must stop its routines first. At static
 * initialisation the code also registers itself with the track generator.
 */
#include "race/runtime/track/race_behavior.h"

#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/terrain/terrain_type.h"
#include "engine/assets/addressables.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/camera/camera_blend.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_timeline.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_combiner.h"
#include "engine/render/particles.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "race/generation/cameras/camera_generator.h"
#include "race/generation/cameras/camera_parameters.h"
#include "race/generation/track/editor_race_chunk.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/chunk_theme_data.h"
#include "race/runtime/track/deterministic_character_movement.h"

namespace game {
// ---- Racers and race ------------------------------------------------------------------------

void RaceBehavior::SetRace(const std::vector<engine::Ref<Character>>& characters) {
    SetRaceSkyBox();
    if (particleSystem) particleSystem->SetActive(false);
    charactersOnRace.clear();
    // A level with fewer racers than the track has lanes races on as many lanes as it has racers.
    numberOfRunners = std::min<int32_t>(numberOfRunners, static_cast<int32_t>(characters.size()));
    if (static_cast<int32_t>(characters.size()) != numberOfRunners) RecalculateAllWayPoints();
    for (int32_t i = 0; i < numberOfRunners; ++i) {
        const auto& character = characters[static_cast<size_t>(i)];
        if (!character) continue;
        character->GetSceneObject().SetActive(true);
        charactersOnRace.push_back(character);
    }
    // Empty entries were left out above, so the lane index is the place in the compacted list: for
    // A, empty, B the racers get 0 and 1. StartRace looks timelines up by the same index. The loop
    // is separate so that the list is complete before the first racer is told about the race.
    for (size_t i = 0; i < charactersOnRace.size(); ++i) {
        charactersOnRace[i]->SetRace(*this, static_cast<int32_t>(i));
    }
    ClearTargetGroups();
    SetTargetGroupWeights(1, 0);
    if (cameraSwitch) cameraSwitch->SetCameraSet(0);
    // Must follow SetTargetGroupWeights, which empties the groups and adds the racers in list
    // order. Only then is a racer's list index also its member index in the first group, with the
    // finish after the racers.
    TargetGroupsForIntroduction();
    if (cameraSelector && introClearShotCameraId >= 0) {
        cameraSelector->RefreshChildren();
        const auto& children = cameraSelector->ChildCameras();
        for (size_t i = 0; i < children.size(); ++i) {
            children[i]->SetPriority(static_cast<int32_t>(i) == introClearShotCameraId ? 10 : 0);
        }
    }
    CameraManager::ChangeBrainDefaultBlend(defaultBlendDefinition);
    CameraManager* cameras = GetCameraManager();
    if (cameras) {
        // A track without generated cameras (a hand-made one) is watched by the camera
        // manager's stand-in, which follows the player's champ.
        Character* player = nullptr;
        // With several players in the list the last one is followed.
        for (const auto& character : charactersOnRace) {
            if (character && character->isPlayer) player = character.Get();
        }
        cameras->FollowWithStandInCamera(!cameraSelector && player ? &player->GetTransform()
                                                                   : nullptr);
    }
    if (cameraSelector) {
        const CameraGenerator* generator = cameras ? cameras->GetCameraGenerator() : nullptr;
        const CameraGeneratorParameters* parameters = generator ? generator->Parameters() : nullptr;
        // The generator's blends replace the selector's own when there are any. Either way
        // _initialBlend keeps the starting set, which SetRaceCamera passes on at each switch.
        if (parameters && parameters->cameraBlendInit) {
            _initialBlend = parameters->cameraBlendInit->customBlends;
            cameraSelector->customBlends = _initialBlend;
        } else {
            _initialBlend = cameraSelector->customBlends;
        }
        // The race's first camera switch adds one blend after these: its room and its camera's
        // name are made now rather than at the gate.
        cameraSelector->customBlends.reserve(_initialBlend.size() + 1);
        size_t longestName = 0;
        for (const auto& parameter : blendingParameters) {
            if (const engine::VirtualCamera* camera = parameter ? parameter->camera.Get() : nullptr)
                longestName = std::max(longestName, camera->CameraName().size());
        }
        _spareCameraName.reserve(longestName);
    }
    MakeRoomForParticles();
    // Raised last, so listeners find the racers, target groups and cameras already set up.
    if (RaceManager* manager = GetRaceManager()) manager->OnRaceSet.Invoke(*this);
}

void RaceBehavior::MakeRoomForParticles() {
    // Every effect of the track and the racers may show at once (the finish's confetti over the
    // running field): the view's room for them is made before the race rather than at that frame.
    size_t quads = 0;
    const auto count = [&quads](engine::SceneObject& root) {
        for (const auto* system :
             root.GetComponentsInChildren<engine::render::ParticleSystem>(true))
            quads += system->MostQuads();
    };
    count(GetSceneObject());
    for (const auto& character : charactersOnRace) {
        // Racers placed under the track were counted with it, so only those outside add their own.
        // A track with 200 quads, racers beneath it included, and one outside racer with 50 give
        // 250.
        if (character && !character->GetTransform().IsChildOf(GetTransform()))
            count(character->GetSceneObject());
    }
    engine::render::ParticleSystem::SetRoomAhead(quads);
}

void RaceBehavior::StartRace() {
    GetSceneObject().SetActive(true);
    // A stored resolution is ignored in a power-grind race, where the racers always run in real
    // time.
    const bool realtime = !_hasResolution || IsPowerGroundRace();
    for (size_t i = 0; i < charactersOnRace.size(); ++i) {
        Character* character = charactersOnRace[i].Get();
        if (!character) continue;
        if (realtime) {
            character->StartRace(true);
            continue;
        }
        character->StartRace(false);
        const auto timeline = _deterministicResolution.find(static_cast<int>(i));
        // A racer without a timeline or a movement component is still started in non-realtime mode
        // but gets no playback.
        if (timeline == _deterministicResolution.end() ||
            !character->deterministicCharacterMovement)
            continue;
        std::vector<WayGate*> gates;
        for (const auto& gate : wayGates) gates.push_back(gate.Get());
        // The timeline is passed by value from the stored one, so the resolution stays intact and
        // the race can be started again with it.
        character->deterministicCharacterMovement->StartResolution(
            timeline->second, gates, _deterministicResolution.raceData);
    }
    // Besides restoring the weights, this stops the introduction's routines and takes the finish
    // out of the first group, so the player alone carries weight there.
    SetTargetGroupWeights(1, 0);
    if (!introductionCameraParameters) return;
    if (CameraManager* cameras = GetCameraManager()) {
        cameras->SetCameraMode(
            static_cast<CameraModeOverride>(introductionCameraParameters->CameraMode()));
    }
}

// The order of the tests matters: a league lobby rules power grind out whatever the event or the
// track says, then a running power-grind event forces it on any track, and only then does the
// track's own type count.
bool RaceBehavior::IsPowerGroundRace() const {
    const GameManager* gameManager = GameManager::Instance();
    if (!gameManager || gameManager->CurrentLobbyType() == LobbyType::League) return false;
    const auto gameEvent = events::CurrentGameEvent::Get();
    if (gameEvent && gameEvent->ProgressType() == events::GameEventProgressType::PowerGrind)
        return true;
    return _gameType == GameType::PowerGrind;
}

// The stored resolution and the lowered runner count survive the close; only
// ClearDeterministicResolution or a new resolution replaces the timelines.
void RaceBehavior::CloseRace() {
    GetSceneObject().SetActive(false);
    if (CameraManager* cameras = GetCameraManager()) cameras->FollowWithStandInCamera(nullptr);
    for (const auto& character : charactersOnRace) {
        if (!character) continue;
        character->GetSceneObject().SetActive(false);
        if (character->deterministicCharacterMovement) {
            // Without this, playback could still reach gates and fire events for a race that is
            // over.
            character->deterministicCharacterMovement->TerminateSequence();
        }
    }
    charactersOnRace.clear();
}

// Shifts the last camera sideways to line up with the finishing racer, and does so only when the
// end camera is set to follow the player. All checks come before the first change, so a track
// lacking its side pieces or cameras is left as it was.
void RaceBehavior::OnCharacterFinishRace(Character& character) {
    if (endCameraChunkPosition != CameraChunkPosition::Player) return;
    if (editorChunks.empty() || !cameraSelector) return;
    const auto& last = editorChunks.back();
    if (!last || !last->rightSide || !last->leftSide) return;
    cameraSelector->RefreshChildren();
    const auto& children = cameraSelector->ChildCameras();
    if (children.empty()) return;
    engine::Transform& camera = children.back()->GetTransform();
    const float middle = (last->rightSide->GetTransform().Position().x +
                          last->leftSide->GetTransform().Position().x) /
                         2;
    glm::vec3 position = camera.Position();
    // With the sides at x = -4 and x = 4 the middle is 0, so a racer at 1.5 moves the camera 1.5
    // to the right. The shift is added to where the camera stands now, so another call shifts it
    // further.
    position.x += character.GetTransform().Position().x - middle;
    camera.SetPosition(position);
    if (CameraManager* cameras = GetCameraManager()) cameras->ApplyCameraMode(CameraMode::Free);
}

// ---- Cameras --------------------------------------------------------------------------------

void RaceBehavior::SetRaceCamera(int32_t cameraId) {
    if (!cameraSelector) return;
    cameraSelector->RefreshChildren();
    const auto& children = cameraSelector->ChildCameras();
    // An id outside the list sets every priority to 0, and the lookup below then returns before
    // touching any blend.
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->SetPriority(static_cast<int32_t>(i) == cameraId ? 10 : 0);
    }
    engine::VirtualCamera* live = GetCameraById(cameraId);
    if (!live) return;
    // Only the first parameter set for this camera is applied; later ones for the same camera are
    // ignored. The spare name is scratch space that SetRace sized for the longest camera name.
    for (const auto& parameter : blendingParameters) {
        if (!parameter || parameter->camera.Get() != live) continue;
        parameter->ApplyParameter(*cameraSelector, _initialBlend, &_spareCameraName);
        break;
    }
}

void RaceBehavior::ClearTargetGroups() {
    for (const auto& group : targetGroups) {
        if (group) group->targets.clear();
    }
}

void RaceBehavior::SetTargetGroupWeights(int32_t playerWeight, int32_t aiWeight) {
    // The routines address members by index, so one still running would write its weight onto
    // whichever member took that place after the rebuild.
    StopIntoductionCoroutines();
    ClearTargetGroups();
    for (const auto& character : charactersOnRace) {
        if (!character) continue;
        engine::Transform& target = character->GetTransform();
        for (size_t g = 0; g < targetGroups.size(); ++g) {
            if (!targetGroups[g]) continue;
            if (g == 0) {
                // The first group takes every racer, even at weight 0: with weights 1 and 0 the
                // others are members without pull. This keeps member indices equal to racer
                // indices, while the remaining groups hold the player only.
                targetGroups[g]->AddMember(
                    target, static_cast<float>(character->isPlayer ? playerWeight : aiWeight), 1);
            } else if (character->isPlayer) {
                targetGroups[g]->AddMember(target, 1, 1);
            }
        }
    }
}

void RaceBehavior::TargetGroupsForIntroduction() {
    if (!handleIntroduction || !introductionCameraParameters) return;
    if (targetGroups.empty() || !targetGroups.front() || wayGates.empty() || !wayGates.back()) {
        return;
    }
    engine::TargetGroup& group = *targetGroups.front();
    group.AddMember(wayGates.back()->GetTransform(), 1, 1);
    StopIntoductionCoroutines();
    // Taken right after the finish was added, so it is the last place: with 8 racers it is 8.
    const auto finishIndex = static_cast<int32_t>(group.targets.size()) - 1;
    // Without a player among the racers, the player curve drives the first racer.
    int32_t playerIndex = 0;
    for (size_t i = 0; i < charactersOnRace.size(); ++i) {
        if (charactersOnRace[i] && charactersOnRace[i]->isPlayer) {
            playerIndex = static_cast<int32_t>(i);
        }
    }
    // The routines hold a reference they can test rather than a bare this, because the track may
    // be destroyed while they wait for a frame.
    const engine::Ref<RaceBehavior> self(this);
    const IntroductionCameraParameters& intro = *introductionCameraParameters;
    _intoductionCoroutine[0] =
        IntroductionWeightLerp(self, intro.lerpEndWeightIntro, finishIndex, 0);
    _intoductionCoroutine[1] =
        IntroductionWeightLerp(self, intro.lerpPlayerWeightIntro, playerIndex, 1);
}

void RaceBehavior::PlayIntroduction() {
    if (!handleIntroduction || !cameraSelector) return;
    for (engine::TimelinePlayer* player :
         cameraSelector->GetSceneObject().GetComponentsInChildren<engine::TimelinePlayer>(true)) {
        // Rewinding first makes a repeated call play from the beginning instead of resuming.
        player->SetTime(0);
        player->Play();
    }
}

// Skips to the state the introduction would end in: timelines at their last moment and weights at
// the ends of their curves. The weight routines are stopped before the final weights are set, or
// they would overwrite them on a later frame.
void RaceBehavior::ShowIntroductionEnd() {
    if (!handleIntroduction || !cameraSelector) return;
    for (engine::TimelinePlayer* player :
         cameraSelector->GetSceneObject().GetComponentsInChildren<engine::TimelinePlayer>(true)) {
        player->Stop();
        player->SetTime(player->Duration());
    }
    if (!introductionCameraParameters) return;
    StopIntoductionCoroutines();
    const IntroductionCameraParameters& intro = *introductionCameraParameters;
    if (targetGroups.empty() || !targetGroups.front()) return;
    const auto& members = targetGroups.front()->targets;
    // The finish joined the group last while it was set for the introduction.
    if (!members.empty() && wayGates.size() && wayGates.back() &&
        members.back().target.Get() == &wayGates.back()->GetTransform()) {
        SetGroupZeroWeight(static_cast<int32_t>(members.size()) - 1,
                           intro.lerpEndWeightIntro.Evaluate(intro.lerpEndWeightIntro.Duration()));
    }
    for (size_t i = 0; i < charactersOnRace.size(); ++i) {
        if (!charactersOnRace[i] || !charactersOnRace[i]->isPlayer) continue;
        SetGroupZeroWeight(static_cast<int32_t>(i), intro.lerpPlayerWeightIntro.Evaluate(
                                                        intro.lerpPlayerWeightIntro.Duration()));
    }
}

void RaceBehavior::StopIntoductionCoroutines() {
    for (auto& routine : _intoductionCoroutine) routine.Stop();
}

void RaceBehavior::SetGroupZeroWeight(int32_t memberIndex, float weight) {
    if (targetGroups.empty() || !targetGroups.front()) return;
    auto& members = targetGroups.front()->targets;
    if (members.empty()) return;
    // Out-of-range indices are clamped instead of rejected: with 9 members, -1 becomes 0 and 12
    // becomes 8. The lower bound is applied before the cast, since a negative index would turn
    // into a huge unsigned one.
    const size_t index =
        std::min(static_cast<size_t>(std::max(memberIndex, 0)), members.size() - 1);
    members[index].weight = weight;
}

// Plays a weight curve on one member of the first group, a step per frame. The curve is taken by
// value because the routine outlives the call that started it. The race is tested again after each
// wait.
engine::Routine RaceBehavior::IntroductionWeightLerp(engine::Ref<RaceBehavior> race,
                                                     engine::animation::AnimationCurve curve,
                                                     int32_t memberIndex, int32_t slot) {
    if (!race) co_return;
    // The starting weight is set before waiting for the track to become active, so the first
    // visible frame is already framed by it.
    race->SetGroupZeroWeight(memberIndex, curve.Evaluate(0));
    while (race && !race->GetSceneObject().ActiveInHierarchy()) co_await engine::NextFrame{};
    const float total = curve.Duration();
    float time = 0;
    while (race && time < total) {
        race->SetGroupZeroWeight(memberIndex, curve.Evaluate(time));
        co_await engine::NextFrame{};
        time += static_cast<float>(engine::Clock::DeltaTime());
    }
    if (!race) co_return;
    // The loop rarely lands on the end exactly. With a 1 s curve and 0.4 s frames it samples 0,
    // 0.4 and 0.8, then leaves at 1.2, so the final value is set here.
    race->SetGroupZeroWeight(memberIndex, curve.Evaluate(total));
    race->_intoductionCoroutine[static_cast<size_t>(slot)] = engine::Routine();
}

void RaceBehavior::OnTerrainEnterChangeCamera(const TerrainType& terrain) {
    if (followCamera) followCamera->SetCameraFromTerrain(terrain);
}

// Returns 0 both for the first camera and when the camera is not found, so callers can't tell the
// two apart.
int32_t RaceBehavior::GetCameraId(const engine::VirtualCamera& camera) const {
    if (!cameraSelector) return 0;
    const auto& children = cameraSelector->ChildCameras();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == &camera) return static_cast<int32_t>(i);
    }
    return 0;
}

engine::VirtualCamera* RaceBehavior::GetCameraById(int32_t id) const {
    // Negative ids must be turned away before the unsigned comparison below.
    if (!cameraSelector || id < 0) return nullptr;
    const auto& children = cameraSelector->ChildCameras();
    return static_cast<size_t>(id) < children.size() ? children[static_cast<size_t>(id)] : nullptr;
}

// ---- Scene ----------------------------------------------------------------------------------

void RaceBehavior::SetRaceSkyBox() {
    // Only the material's colour is used, as the main camera's top sky colour. Without a material
    // the camera keeps the colour it had.
    if (skyBoxMaterial) {
        if (engine::render::Camera* camera = engine::render::Camera::Main()) {
            camera->skyTop = skyBoxMaterial->color;
        }
    }
    if (!facultativeSkyboxPrefab.empty()) {
        engine::Addressables::Instantiate(facultativeSkyboxPrefab, &GetTransform());
    }
}

void RaceBehavior::CombineMesh() {
    // The theme goes on before combining, so that the combiner works on pieces that are already
    // themed.
    if (chunkTheme) {
        for (MeshTheme* mesh : GetSceneObject().GetComponentsInChildren<MeshTheme>(true)) {
            mesh->ApplyTheme(*chunkTheme);
        }
    }
    if (runtimeMeshCombiner) runtimeMeshCombiner->Combine();
}

// Fills in references found on the track itself. Camera and particle references that are already
// set are kept, so hand-made choices win over the search.
void RaceBehavior::SetRaceFull() {
    SetAllWayGates();
    AutoSetCameraReferences();
    if (!particleSystem) {
        const auto systems =
            GetSceneObject().GetComponentsInChildren<engine::render::ParticleSystem>(true);
        // The first effect found becomes the one that SetRace switches off before a race.
        if (!systems.empty()) particleSystem = &systems.front()->GetSceneObject();
    }
}

void RaceBehavior::AutoSetCameraReferences() {
    engine::SceneObject& root = GetSceneObject();
    if (targetGroups.empty()) {
        for (auto* group : root.GetComponentsInChildren<engine::TargetGroup>(true)) {
            targetGroups.emplace_back(group);
        }
    }
    // Fills an empty slot with the first match under the track and leaves it empty when there is
    // none.
    const auto first = [&root]<class T>(engine::Ref<T>& slot) {
        if (slot) return;
        const auto found = root.GetComponentsInChildren<T>(true);
        if (!found.empty()) slot = found.front();
    };
    first(cameraSelector);
    first(cameraSwitch);
    first(followCamera);
}

RaceManager* RaceBehavior::GetRaceManager() const { return RunningManager<RaceManager>(); }

CameraManager* RaceBehavior::GetCameraManager() const { return RunningManager<CameraManager>(); }

// Must be called before StartRace to have an effect on that race. The separate flag means that
// even a resolution without timelines turns real-time running off.
void RaceBehavior::SetDeterministicResolution(Resolution resolution) {
    _deterministicResolution = std::move(resolution);
    _hasResolution = true;
}

void RaceBehavior::ClearDeterministicResolution() {
    // Replacing the whole value also drops this object's hold on the race data; racers already
    // playing were handed their own share of it.
    _deterministicResolution = Resolution{};
    _hasResolution = false;
}

void RaceBehavior::OnDestroy() {
    // The routines are stopped before listeners hear of the end, so none is left animating weights
    // while they react.
    StopIntoductionCoroutines();
    OnRaceDestroy.Invoke(*this);
}

namespace {

// These four functions are handed to the generator below as callbacks.
RaceTrack& AddRaceBehavior(engine::SceneObject& root) { return root.AddComponent<RaceBehavior>(); }

// Null when the track is of another kind than RaceBehavior.
RaceBehavior* RaceBehaviorOf(RaceTrack& track) { return dynamic_cast<RaceBehavior*>(&track); }

// The manager is looked up on each call, because registration happens before any manager need
// exist; null means there is no override to apply.
RaceWidthOverrider* GameWidthOverrider() {
    RaceManager* races = RunningManager<RaceManager>();
    return races ? races->raceWidthOverrider.Get() : nullptr;
}

CameraGenerator* GameCameraGenerator() {
    CameraManager* cameras = RunningManager<CameraManager>();
    return cameras ? cameras->GetCameraGenerator() : nullptr;
}

// Generated tracks carry the race's behaviour and follow the settings of the game's managers.
[[maybe_unused]] const bool trackRuntime =
    (RuntimeRaceGenerator::RegisterTrackRuntime(
         {&AddRaceBehavior, &RaceBehaviorOf, &GameWidthOverrider, &GameCameraGenerator}),
     true);

}  // namespace

REGISTER_TYPE(GameType) {
    type.Value("Race", GameType::Race);
    type.Value("PowerGrind", GameType::PowerGrind);
}

REGISTER_TYPE(RaceEvent, engine::Object) {}

REGISTER_TYPE(RaceBehavior, RaceTrack) {
    type.Field("_gameType", &RaceBehavior::_gameType, engine::Optional);
    type.Field("chunkTheme", &RaceBehavior::chunkTheme, engine::Optional);
    type.Method("SetRaceFull", &RaceBehavior::SetRaceFull);
}

}  // namespace game
