#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/camera/camera_blend.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/generation/track/race_track.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/core/race_executor.h"

namespace engine {
class ClearShot;
class SceneObject;
class TargetGroup;
class Transform;
class VirtualCamera;
namespace animation {
class AnimationCurve;
}
namespace render {
class Material;
class MeshCombiner;
}  // namespace render
}  // namespace engine

namespace game {

class CameraBlendingParameter;
class CameraManager;
class CameraSwitch;
class ChunkThemeData;
class Character;
class EditorRaceChunk;
class EndIsland;
class FollowCameraHandler;
class IntroductionCameraParameters;
class RaceManager;
class TerrainType;
class WayGate;

/// The kind of game a track is played as.
enum class GameType : int32_t { Race = 0, PowerGrind = 1 };

/// The placed track, on the root of a generated track or of a hand-made track template. It owns
/// the track's way gates (their roles and per-lane lengths), places the racers on their lanes
/// (racer index = lane), holds the race's cameras and their introduction, starts the race
/// (played back or raced live), handles each racer crossing the line and tears the race down.
/// The track generator adds and configures it; the race manager places racers on it, starts and
/// closes it. Main thread only.
class RaceBehavior : public RaceTrack {
public:
    using Resolution = RaceOutput;

    // ---- Racers and race ----
    /// Places the racers on their lanes at the start gate and prepares the cameras.
    void SetRace(const std::vector<engine::Ref<Character>>& characters);
    /// Starts every racer: its timeline's playback, or real-time racing.
    void StartRace();
    /// The current lobby is an event lobby whose current event is a power-grind event.
    bool IsPowerGroundRace() const;
    /// Hides the track and the racers and stops every playback.
    void CloseRace();
    /// When the finish camera follows the player, puts it in place for that racer.
    void OnCharacterFinishRace(Character& character);

    // ---- Cameras ----
    /// Makes that child camera live and applies its blend.
    void SetRaceCamera(int32_t cameraId);
    void SetTargetGroupWeights(int32_t playerWeight, int32_t aiWeight);
    void TargetGroupsForIntroduction();
    /// Plays the introduction camera's travel from its start, once the track is shown.
    void PlayIntroduction();
    /// Puts the introduction camera where its travel ends, behind the racers at the start and
    /// turned to the player, without playing it: the view of a race that starts without its
    /// introduction.
    void ShowIntroductionEnd();
    void StopIntoductionCoroutines();
    void OnTerrainEnterChangeCamera(const TerrainType& terrain);
    /// Position of the camera under the rig group, or 0 for a camera outside it.
    int32_t GetCameraId(const engine::VirtualCamera& camera) const;
    /// Null when out of range.
    engine::VirtualCamera* GetCameraById(int32_t id) const;

    // ---- Scene ----
    void SetRaceSkyBox();
    void CombineMesh();
    /// Gates, camera references and particles taken from the track's children, as a tool does
    /// after editing a hand-made track.
    void SetRaceFull();
    void AutoSetCameraReferences();

    // ---- Properties ----
    GameType GetGameType() const { return _gameType; }
    void SetGameType(GameType type) { _gameType = type; }
    RaceManager* GetRaceManager() const;
    CameraManager* GetCameraManager() const;
    const Resolution* DeterministicResolution() const {
        return _hasResolution ? &_deterministicResolution : nullptr;
    }
    void SetDeterministicResolution(Resolution resolution);
    void ClearDeterministicResolution();

    /// Raised with the track when it is destroyed.
    engine::Signal<RaceBehavior&> OnRaceDestroy;

    /// The racers placed on the track, by lane.
    std::vector<engine::Ref<Character>> charactersOnRace;
    /// The dressing applied to the track's themed chunk meshes before they are combined.
    engine::Ref<ChunkThemeData> chunkTheme;

protected:
    void OnDestroy() override;

private:
    REFLECT(RaceBehavior);

    /// Not a routine of the track: it waits while the track is hidden, which would end a routine
    /// that the track hosts.
    static engine::Routine IntroductionWeightLerp(engine::Ref<RaceBehavior> race,
                                                  engine::animation::AnimationCurve curve,
                                                  int32_t memberIndex, int32_t slot);
    void SetGroupZeroWeight(int32_t memberIndex, float weight);
    void ClearTargetGroups();
    /// Tells the views how many particle quads the track and its racers may show at once.
    void MakeRoomForParticles();

    GameType _gameType = GameType::Race;
    std::vector<engine::CustomBlend> _initialBlend;
    /// Room for the name of the camera the race's first switch blends into.
    std::string _spareCameraName;
    std::array<engine::Routine, 2> _intoductionCoroutine;
    Resolution _deterministicResolution;
    bool _hasResolution = false;
};

/// A race-level event carrying a track, relayed to the listeners registered on the asset.
class RaceEvent : public engine::Object {
public:
    using Listener = engine::Callback<void(RaceBehavior&)>;

    void AddListener(Listener listener) { _listeners.Add(std::move(listener)); }
    void RemoveListener(const Listener& listener) { _listeners.Remove(listener); }
    void Invoke(RaceBehavior& race) { _listeners.Invoke(race); }

private:
    REFLECT(RaceEvent);

    engine::Signal<RaceBehavior&> _listeners;
};

}  // namespace game
