/*
 * Implements the gates along a track and the path that one lane takes through them. A gate cuts
 * its width into points and keeps them in cutsVectors, where a lane number is an index; it also
 * decides whether a racer sets it off and applies its camera overrides. WayGatesPath copies one
 * lane's points when it is built and answers which part of the path, and which gates, lie between
 * two ratios of its length. Gates must therefore be cut before a path is made from them, and later
 * changes to their points do not reach that path.
 */
#include "race/generation/waygates/way_gate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/camera/camera_brain.h"
#include "engine/camera/tracked_dolly.h"
#include "engine/camera/transposer.h"
#include "engine/camera/virtual_camera.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/cameras/camera_parameters.h"
#include "core/terrain/terrain_type.h"

namespace game {

REGISTER_TYPE(GateType) {
    type.Value("None", GateType::None);
    type.Value("Start", GateType::Start);
    type.Value("End", GateType::End);
    type.Value("ChunkStart", GateType::ChunkStart);
    type.Value("VisualEndTerrainChange", GateType::VisualEndTerrainChange);
}

REGISTER_TYPE(TriggerType) {
    type.Value("OnPlayer", TriggerType::OnPlayer);
    type.Value("OnFirstCharacter", TriggerType::OnFirstCharacter);
    type.Value("OnAnyCharacter", TriggerType::OnAnyCharacter);
    type.Value("OnCharacterAtPosition", TriggerType::OnCharacterAtPosition);
    type.Value("OnCharacterPositionBelow", TriggerType::OnCharacterPositionBelow);
    type.Value("OnCharacterPositionAbove", TriggerType::OnCharacterPositionAbove);
}

REGISTER_TYPE(GizmoShape) {
    type.Value("Sphere", GizmoShape::Sphere);
    type.Value("Cube", GizmoShape::Cube);
    type.Value("WireSphere", GizmoShape::WireSphere);
    type.Value("WireCube", GizmoShape::WireCube);
}

// The registered names are plain strings, so renaming a member in C++ does not rename its field
// here. The three references marked optional may be unset, and the code below tests them before
// use.
REGISTER_TYPE(WayGate, engine::Behaviour) {
    type.FullName("WayGate");
    type.Field("autoCut", &WayGate::autoCut);
    type.Field("gateType", &WayGate::gateType);
    type.Field("cutGate", &WayGate::cutGate);
    type.Field("cutsVectors", &WayGate::cutsVectors);
    type.Field("pointsSize", &WayGate::pointsSize);
    type.Field("gizmoShape", &WayGate::gizmoShape);
    type.Field("cameraId", &WayGate::cameraId);
    type.Field("virtualCamera", &WayGate::virtualCamera, engine::Optional);
    type.Field("playerWeight", &WayGate::playerWeight);
    type.Field("aiWeight", &WayGate::aiWeight);
    type.Field("overrideDamping", &WayGate::overrideDamping);
    type.Field("overrideOffset", &WayGate::overrideOffset);
    type.Field("cameraBodyDamping", &WayGate::cameraBodyDamping);
    type.Field("cameraBodyOffset", &WayGate::cameraBodyOffset);
    type.Field("overrideBlendStyle", &WayGate::overrideBlendStyle);
    type.Field("blendDefinition", &WayGate::blendDefinition);
    type.Field("cameraParametersLerp", &WayGate::cameraParametersLerp, engine::Optional);
    type.Field("terrainType", &WayGate::terrainType, engine::Optional);
    type.Field("onReachWayGateEvent", &WayGate::onReachWayGateEvent);
    type.Field("triggerType", &WayGate::triggerType);
    type.Field("position", &WayGate::position);
    type.Field("changeCamera", &WayGate::changeCamera);
    type.Field("changeTerrain", &WayGate::changeTerrain);
    type.Field("hasReachEvent", &WayGate::hasReachEvent);
    type.Field("raceLengthPerWayPoint", &WayGate::raceLengthPerWayPoint);
    type.Field("axisValue", &WayGate::axisValue);
}

namespace {

// Lengths closer than this count as one, so that a gate that lies exactly on a range's end is
// not reported twice through rounding.
bool Coincide(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance grows with the lengths: near 100 it is about 0.0001. The tiny floor matters
    // when both are zero, since the strict comparison would otherwise say that 0 differs from 0.
    return std::fabs(a - b) < std::max(1e-6f * scale, 8 * std::numeric_limits<float>::denorm_min());
}

// Takes the first brain found in scene and root order, or null when no loaded scene has one.
engine::CameraBrain* FindBrain() {
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (engine::SceneObject* root : scene->RootObjects()) {
            if (auto* brain = root->GetComponentInChildren<engine::CameraBrain>()) return brain;
        }
    }
    return nullptr;
}

}  // namespace

bool WayGate::ChangeCameraParameters() const { return bool(cameraParametersLerp); }

std::string WayGate::terrainName() const {
    const TerrainType* terrain = terrainType.Get();
    return terrain ? terrain->Name() : std::string();
}

// Ranks count from 1 for the leader. "Below" includes the position itself and "Above" does not, so
// the two split the field without overlap: with position 3, ranks 1 to 3 set off the first and
// ranks from 4 on the second.
bool WayGate::ShouldTrigger(bool isPlayer, int32_t rank) const {
    switch (triggerType) {
        case TriggerType::OnPlayer:
            return isPlayer;
        case TriggerType::OnFirstCharacter:
            return rank == 1;
        case TriggerType::OnAnyCharacter:
            return true;
        case TriggerType::OnCharacterAtPosition:
            return rank == position;
        case TriggerType::OnCharacterPositionBelow:
            return rank <= position;
        case TriggerType::OnCharacterPositionAbove:
            return rank > position;
    }
    return false;
}

glm::vec3 WayGate::GetPositionFromCharacter(int32_t lane) const {
    // The sign is tested first because a negative lane would turn into a huge index in the cast. A
    // gate that has not been cut has no lanes, so any lane throws.
    if (lane < 0 || size_t(lane) >= cutsVectors.size())
        throw std::out_of_range("The way gate " + GetSceneObject().Name() + " has no lane " +
                                std::to_string(lane));
    return cutsVectors[size_t(lane)];
}

// Returns world positions from the middle outwards, right before left, so neighbouring lane
// numbers are not neighbours on the track. The points are a snapshot: moving or scaling the gate
// afterwards calls for a new cut. Storing them is left to RefreshWayPoint and SetCutGate.
std::vector<glm::vec3> WayGate::CutGate(int32_t cuts) {
    const engine::Transform& transform = GetTransform();
    const glm::vec3 p = transform.Position();
    const glm::vec3 r = glm::normalize(transform.Right());
    // Keeps one unit free at both ends: a gate scaled to 21 spreads its points over 19.
    const float w = transform.LocalScale().x - 2;
    std::vector<glm::vec3> points;
    if (cuts <= 0) {
        // Zero also empties the stored points, even when CutGate is called directly; a negative
        // count leaves them alone.
        if (cuts == 0) cutsVectors.clear();
        return points;
    }
    if (cuts == 1) return {p};
    // Two points stand at the very ends of the usable width, unlike larger even counts, which stay
    // half a step inside.
    if (cuts == 2) return {p + r * (w / 2), p - r * (w / 2)};
    const int32_t h = cuts / 2;
    const float step = w / float(2 * h);
    // With a usable width of 19, three cuts give a step of 9.5 and points at 0, +9.5 and -9.5.
    // Four cuts give a step of 4.75 and no middle point: +2.375, -2.375, +7.125 and -7.125.
    if (cuts % 2 == 1) {
        points.push_back(p);
        for (int32_t k = 1; k <= h; ++k) {
            points.push_back(p + r * (step * float(k)));
            points.push_back(p - r * (step * float(k)));
        }
    } else {
        for (int32_t k = 0; k < h; ++k) {
            points.push_back(p + r * (step * (float(k) + 0.5f)));
            points.push_back(p - r * (step * (float(k) + 0.5f)));
        }
    }
    return points;
}

void WayGate::RefreshWayPoint() { cutsVectors = CutGate(cutGate); }

// Leaves the cutGate field as it was, so a later RefreshWayPoint returns to that field's count.
void WayGate::SetCutGate(int32_t cuts) { cutsVectors = CutGate(cuts); }

// This and the two setters below flatten the stored points onto one world coordinate. The next cut
// overwrites the result, so they belong after it.
void WayGate::SetPointsAxisX(float value) {
    for (glm::vec3& point : cutsVectors) point.x = value;
}
void WayGate::SetPointsAxisY(float value) {
    for (glm::vec3& point : cutsVectors) point.y = value;
}
void WayGate::SetPointsAxisZ(float value) {
    for (glm::vec3& point : cutsVectors) point.z = value;
}

// The index shows only in the names of gates that are neither start nor end. The tags follow from
// the gate's settings, so the name must be made again after those change.
void WayGate::RenameWayGate(int32_t index) {
    std::string name = gateType == GateType::Start ? "Start"
                       : gateType == GateType::End ? "End"
                                                   : "WayGate_" + std::to_string(index);
    if (changeTerrain) {
        name += terrainType ? " [Terrain : " + terrainType->Name() + "]" : " [Terrain : NOT FOUND]";
    }
    if (changeCamera) name += " [Camera : " + std::to_string(cameraId) + "]";
    if (ChangeCameraParameters()) name += " [CameraSettings]";
    if (hasReachEvent) {
        name += " [Event Trigger";
        if (!onReachWayGateEvent.bindings.empty()) {
            name += " : ";
            for (size_t i = 0; i < onReachWayGateEvent.bindings.size(); ++i) {
                const std::string& binding = onReachWayGateEvent.bindings[i];
                const size_t dot = binding.rfind('.');
                // Keeps the bare method name: "Door.Open(3)" becomes "Open", and with a second
                // binding "Door.Close" the tag reads " [Event Trigger : Open, Close]".
                std::string method = dot == std::string::npos ? binding : binding.substr(dot + 1);
                if (const size_t open = method.find('('); open != std::string::npos)
                    method.resize(open);
                name += (i ? ", " : "") + method;
            }
        }
        name += "]";
    }
    GetSceneObject().SetName(std::move(name));
}

void WayGate::SetCamera() {
    engine::VirtualCamera* camera = virtualCamera.Get();
    // Without a virtual camera nothing is applied, not even the blend style, which would not need
    // one.
    if (!camera) return;
    auto* dolly = camera->GetComponent<engine::TrackedDolly>();
    auto* transposer = camera->GetComponent<engine::Transposer>();
    if (overrideDamping) {
        // A dolly takes precedence over a transposer for the damping, and the offset below is
        // applied to a dolly alone.
        if (dolly) {
            dolly->xDamping = cameraBodyDamping.x;
            dolly->yDamping = cameraBodyDamping.y;
            dolly->zDamping = cameraBodyDamping.z;
        } else if (transposer) {
            transposer->xDamping = cameraBodyDamping.x;
            transposer->yDamping = cameraBodyDamping.y;
            transposer->zDamping = cameraBodyDamping.z;
        }
    }
    if (overrideOffset && dolly) dolly->autoDolly.positionOffset = cameraBodyOffset;
    if (overrideBlendStyle) {
        // This changes the brain's default, not a setting of this camera, and it is not put back
        // here: it holds until something else sets it.
        if (engine::CameraBrain* brain = FindBrain()) brain->defaultBlend = blendDefinition;
    }
}

// Orders gates by z, then by height; x plays no part. The comparisons are exact because a
// tolerance could make a equal b and b equal c while a still differs from c, which sorting cannot
// cope with.
int32_t WayGate::CompareTo(const WayGate& other) const {
    const glm::vec3 a = GetTransform().Position();
    const glm::vec3 b = other.GetTransform().Position();
    if (a.z != b.z) return a.z < b.z ? -1 : 1;
    if (a.y != b.y) return a.y < b.y ? -1 : 1;
    return 0;
}

engine::render::Color WayGate::MergeColors(engine::render::Color a, engine::render::Color b) {
    return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1};
}

engine::render::Color WayGate::MergeColors(engine::render::Color a, engine::render::Color b,
                                           engine::render::Color c) {
    return {(a.r + b.r + c.r) / 3, (a.g + b.g + c.g) / 3, (a.b + b.b + c.b) / 3, 1};
}

engine::render::Color WayGate::GizmoColor() const {
    // The gate's type outranks its flags, so a start or end gate keeps its colour whatever else it
    // does.
    if (gateType == GateType::End) return EndColor;
    if (gateType == GateType::Start) return StartColor;
    const bool camera = changeCamera, terrain = changeTerrain, event = hasReachEvent;
    if (camera && !terrain && !event) return CameraColor;
    if (terrain && !camera && !event) return TerrainColor;
    if (event && !camera && !terrain) return EventColor;
    if (camera && terrain && !event) return MergeColors(CameraColor, TerrainColor);
    if (camera && event && !terrain) return MergeColors(CameraColor, EventColor);
    if (terrain && event && !camera) return MergeColors(TerrainColor, EventColor);
    // Reached both with no flag set and with all three set.
    return engine::render::Color{1, 1, 1, 1};
}

// The gates must be non-null and already in path order, as nothing is sorted here. A gate without
// the lane throws out of the constructor. There is one segment length fewer than there are points:
// segment i runs from point i to point i + 1.
WayGatesPath::WayGatesPath(std::vector<WayGate*> wayGates, int32_t lane) {
    for (WayGate* gate : wayGates) {
        _wayGates.emplace_back(gate);
        _path.push_back(gate->GetPositionFromCharacter(lane));
    }
    for (size_t i = 1; i < _path.size(); ++i) {
        _segmentLengths.push_back(glm::distance(_path[i - 1], _path[i]));
        _totalLength += _segmentLengths.back();
    }
}

// Returns the points between two ratios of the path's length, with interpolated ends, and lists
// the gates met with their share of the requested range. Take gates at 0, 10, 30 and 40 and the
// ratios 0.125 to 0.75, so lengths 5 to 30: the points lie at 5, 10 and 30, and the gate at 10 is
// listed with (10 - 5) / (30 - 5) = 0.2.
std::vector<glm::vec3> WayGatesPath::GetPartialPath(
    float fromRatio, float toRatio,
    std::vector<std::pair<WayGate*, float>>& crossedWayGates) const {
    crossedWayGates.clear();
    fromRatio = std::clamp(fromRatio, 0.0f, 1.0f);
    toRatio = std::clamp(toRatio, 0.0f, 1.0f);
    // Reversed and empty ranges yield no points. Ruling out a zero length here also protects the
    // divisions by the total below.
    if (fromRatio >= toRatio || _path.size() < 2 || _totalLength == 0) return {};
    if (fromRatio == 0 && toRatio == 1) {
        crossedWayGates.emplace_back(_wayGates.front().Get(), 0.0f);
        float cumulative = 0;
        // Stops before the last gate, which is not reported, just as the general case leaves out a
        // gate at its end.
        for (size_t i = 1; i + 1 < _wayGates.size(); ++i) {
            cumulative += _segmentLengths[i - 1];
            crossedWayGates.emplace_back(_wayGates[i].Get(), cumulative / _totalLength);
        }
        return _path;
    }
    const float from = fromRatio * _totalLength;
    const float to = toRatio * _totalLength;
    std::vector<glm::vec3> points;
    float a = 0;
    for (size_t i = 0; i < _segmentLengths.size(); ++i) {
        const float length = _segmentLengths[i];
        const float b = a + length;
        const auto at = [&](float distance) {
            const float t = length > 0 ? std::clamp((distance - a) / length, 0.0f, 1.0f) : 0.0f;
            return _path[i] + (_path[i + 1] - _path[i]) * t;
        };
        // Passes over segments that finish at or before the start. When one ends right at the
        // start, the next segment begins there and reports that gate with share 0.
        if (b < from || Coincide(b, from)) {
            a = b;
            continue;
        }
        if (a >= to || Coincide(a, to)) break;
        // Starting between two gates adds an interpolated point but no gate; otherwise the
        // segment's first gate lies within the range and is reported.
        if (a < from && from < b && !Coincide(a, from)) {
            points.push_back(at(from));
        } else {
            const float share = Coincide(a, from) ? 0.0f : (a - from) / (to - from);
            crossedWayGates.emplace_back(_wayGates[i].Get(), share);
            points.push_back(_path[i]);
        }
        // A gate at the range's end gives its point but is not listed. A following range that
        // starts there lists it, so ranges played one after another do not report it twice.
        if (Coincide(b, to)) {
            points.push_back(_path[i + 1]);
            break;
        }
        if (a < to && to < b) {
            points.push_back(at(to));
            break;
        }
        a = b;
    }
    return points;
}

std::vector<glm::vec3> WayGatesPath::GetOnlyPartialPath(float fromRatio, float toRatio) const {
    std::vector<std::pair<WayGate*, float>> ignored;
    return GetPartialPath(fromRatio, toRatio, ignored);
}

}  // namespace game
