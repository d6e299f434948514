#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/camera_blend.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class CameraParametersLerp;
class RaceTrack;
class TerrainType;

/// The role of a way gate in the chain of a race.
enum class GateType : int32_t {
    None = 0,
    Start = 1,       // the first gate
    End = 2,         // the finish
    ChunkStart = 3,  // starts a new terrain segment of the race
    VisualEndTerrainChange =
        4,  // changes the animation only, at the end of a race not ending on run
};

/// Which racers fire a gate's camera reactions and reach event.
enum class TriggerType : int32_t {
    OnPlayer = 0,
    OnFirstCharacter = 1,
    OnAnyCharacter = 2,
    OnCharacterAtPosition = 3,
    OnCharacterPositionBelow = 4,
    OnCharacterPositionAbove = 5,
};

/// How tools draw a gate's lane points.
enum class GizmoShape : int32_t { Sphere = 0, Cube = 1, WireSphere = 2, WireCube = 3 };

/// A line across the track. The object's position is its middle, its right axis points across
/// and its x scale gives the width. Each lane has a point on it (lane 0 is the player's, the
/// others fan out right, left, right...) and a distance from the start, and passing the gate can
/// switch terrain or camera, blend camera settings, raise an event or end the race. The
/// generators lay the gates; the race orders them and measures the lanes.
class WayGate : public engine::Behaviour {
public:
    static constexpr engine::render::Color StartColor{1, 0.5f, 0, 1};
    static constexpr engine::render::Color EndColor{0, 0, 0, 1};
    static constexpr engine::render::Color CameraColor{0, 0, 255, 1};
    static constexpr engine::render::Color TerrainColor{0, 255, 0, 1};
    static constexpr engine::render::Color EventColor{255, 0, 0, 1};

    /// Whether the gate blends camera parameters when passed.
    bool ChangeCameraParameters() const;
    /// The name of the gate's terrain type asset, empty without one.
    std::string terrainName() const;

    /// Whether a racer of that kind and rank (1 = first) fires the gate's reactions.
    bool ShouldTrigger(bool isPlayer, int32_t rank) const;
    /// The lane point of `lane`; throws std::out_of_range for a lane the gate was not cut for.
    glm::vec3 GetPositionFromCharacter(int32_t lane) const;

    /// The lane points for `cuts` lanes across the gate, one unit in from each edge. With 0
    /// cuts the gate's own points become empty too.
    std::vector<glm::vec3> CutGate(int32_t cuts);
    /// The lane points become those of `cutGate` lanes.
    void RefreshWayPoint();
    void SetCutGate(int32_t cuts);
    void SetPointsAxisX(float value);
    void SetPointsAxisY(float value);
    void SetPointsAxisZ(float value);

    /// Names the gate's object after its role, its position in the race and its reactions.
    void RenameWayGate(int32_t position);
    /// Applies the gate's overrides to `virtualCamera` and the rig's default blend.
    void SetCamera();
    /// Order along the track: by world z, then by world y.
    int32_t CompareTo(const WayGate& other) const;

    static engine::render::Color MergeColors(engine::render::Color a, engine::render::Color b);
    static engine::render::Color MergeColors(engine::render::Color a, engine::render::Color b,
                                             engine::render::Color c);
    /// The colour tools draw the gate in, after its role and reactions.
    engine::render::Color GizmoColor() const;

    bool autoCut = false;
    GateType gateType = GateType::None;
    int32_t cutGate = 6;
    std::vector<glm::vec3> cutsVectors;  // world space, index = lane
    float pointsSize = 1;
    GizmoShape gizmoShape = GizmoShape::Sphere;
    int32_t cameraId = 0;
    engine::Ref<engine::VirtualCamera> virtualCamera;
    int32_t playerWeight = 1;
    int32_t aiWeight = 0;
    bool overrideDamping = false;
    bool overrideOffset = false;
    glm::vec3 cameraBodyDamping{0};
    float cameraBodyOffset = 0;
    bool overrideBlendStyle = false;
    engine::CameraBlendDefinition blendDefinition{
        engine::CameraBlendDefinition::Style::EaseIn, 2, {}};
    engine::Ref<CameraParametersLerp> cameraParametersLerp;
    engine::Ref<TerrainType> terrainType;
    engine::BoundEvent onReachWayGateEvent;
    /// The track whose gates the gate was last sorted with.
    engine::Ref<RaceTrack> linkedRaceBehaviour;
    TriggerType triggerType = TriggerType::OnPlayer;
    int32_t position = 3;
    bool changeCamera = false;
    bool changeTerrain = false;
    bool hasReachEvent = false;
    std::vector<float> raceLengthPerWayPoint;
    float axisValue = 0;

private:
    REFLECT(WayGate);
};

/// The polyline of one lane through a run of way gates, cut into parts by share of its length:
/// the timeline player moves racers along such parts.
class WayGatesPath {
public:
    WayGatesPath(std::vector<WayGate*> wayGates, int32_t lane);

    const std::vector<glm::vec3>& Path() const { return _path; }
    float TotalLength() const { return _totalLength; }

    /// The lane's points between two shares of its length (clamped to [0, 1]), and the gates met
    /// on the way with their share of the range. A gate at the start of the range comes with 0;
    /// a gate at its end closes the points and is left to the next range; the last gate is never
    /// reported. Empty for an empty range.
    std::vector<glm::vec3> GetPartialPath(
        float fromRatio, float toRatio,
        std::vector<std::pair<WayGate*, float>>& crossedWayGates) const;
    std::vector<glm::vec3> GetOnlyPartialPath(float fromRatio, float toRatio) const;

private:
    std::vector<engine::Ref<WayGate>> _wayGates;
    std::vector<glm::vec3> _path;
    std::vector<float> _segmentLengths;
    float _totalLength = 0;
};

}  // namespace game
