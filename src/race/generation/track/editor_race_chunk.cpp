/*
 * Keeps track of one laid chunk by scanning the main piece's children by name, sorting the markers
 * along z and building way gates on them. The scan fills `chunkChildren`, which `SetWayGates` then
 * walks, so gates can only be made after a scan has found markers. Moves go through
 * `ApplyPositionFrom` or `ApplyOffset`, and `DestroyChunk` takes the pieces down. References may
 * be empty or may have lost their object, so they are tested before use.
 */
#include "race/generation/track/editor_race_chunk.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/terrain/terrain_wrapper.h"
#include "race/generation/waygates/way_gate.h"

namespace game {

REGISTER_TYPE(EditorRaceChunk, engine::Object) { type.FullName("EditorRaceChunk"); }

namespace {

// The name keys are lower case, so names are lowered before matching. The cast matters because
// `std::tolower` is undefined for negative values, which a plain `char` can hold.
std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Markers closer than the margin along the track are ordered by height: not a strict weak
// order, so it goes through an insertion sort, never std::sort.
bool Before(const engine::Transform& a, const engine::Transform& b) {
    // Why it is no strict weak order: take z 0, 0.06 and 0.12 with heights 3, 2 and 1. The second
    // goes before the first and the third before the second, both by height, yet the first goes
    // before the third by z.
    const glm::vec3 pa = a.Position(), pb = b.Position();
    if (std::fabs(pa.z - pb.z) < EditorRaceChunk::ZDepthMarginError) return pa.y < pb.y;
    return pa.z < pb.z;
}

// Moves each marker left until its neighbour no longer has to come after it. It ends and stays in
// bounds even when `Before` answers in a circle, and markers that compare equal keep their child
// order.
void InsertionSort(std::vector<engine::Ref<engine::Transform>>& markers) {
    for (size_t i = 1; i < markers.size(); ++i) {
        engine::Ref<engine::Transform> moving = markers[i];
        size_t j = i;
        while (j > 0 && Before(*moving, *markers[j - 1])) {
            markers[j] = markers[j - 1];
            --j;
        }
        markers[j] = moving;
    }
}

}  // namespace

// Without a main piece no scan is made, so the join points stay empty until
// `ForceSetStartAndEndPoint` supplies them.
EditorRaceChunk::EditorRaceChunk(std::string sequence, engine::SceneObject* main,
                                 engine::SceneObject* left, engine::SceneObject* right,
                                 ModuleGenerationMode mode,
                                 std::vector<engine::SceneObject*> repeats)
    : chunk(main),
      leftSide(left),
      rightSide(right),
      associatedSequence(std::move(sequence)),
      generationMode(mode) {
    for (engine::SceneObject* repeat : repeats) duplicatedChunks.emplace_back(repeat);
    if (main) SetStartAndEndPoint();
}

engine::SceneObject* EditorRaceChunk::Chunk() const { return chunk.Get(); }
engine::SceneObject* EditorRaceChunk::LeftSide() const { return leftSide.Get(); }
engine::SceneObject* EditorRaceChunk::RightSide() const { return rightSide.Get(); }
engine::Transform* EditorRaceChunk::StartPoint() const { return startPoint.Get(); }
engine::Transform* EditorRaceChunk::EndPoint() const { return endPoint.Get(); }

// Gates come out in the order `SetWayGates` made them, which is marker order. References that are
// empty are left out, so the result can be shorter than `wayGates`.
std::vector<WayGate*> EditorRaceChunk::WayGates() const {
    std::vector<WayGate*> gates;
    for (const auto& gate : wayGates) {
        if (gate) gates.push_back(gate.Get());
    }
    return gates;
}

void EditorRaceChunk::SetStartAndEndPoint() {
    chunkChildren.clear();
    endPoint = {};
    engine::SceneObject* main = chunk.Get();
    if (!main) return;
    bool foundEnd = false, foundStart = false;
    std::vector<engine::Ref<engine::Transform>> markers;
    for (engine::Transform* child : main->GetTransform().Children()) {
        const std::string name = Lower(child->GetSceneObject().Name());
        // Matching is by substring, and "end" is tried first: a name holding both words counts as
        // an end. With several matches the last child wins.
        if (Contains(name, ChunkEndNaming)) {
            endPoint = engine::Ref<engine::Transform>(child);
            foundEnd = true;
        } else if (Contains(name, ChunkStartNaming)) {
            startPoint = engine::Ref<engine::Transform>(child);
            foundStart = true;
        }
        // This is a separate test, not another `else`, so a child such as "waypoint_end" is both
        // the end point and a marker.
        if (Contains(name, WayGateNameKey) || Contains(name, WaypointNameKey))
            markers.emplace_back(child);
    }
    InsertionSort(markers);
    chunkChildren = std::move(markers);
    // With no markers there is nothing to stand in, so only points found by name are set.
    if (chunkChildren.empty()) return;
    if (!foundEnd) endPoint = chunkChildren.back();
    if (!foundStart) startPoint = chunkChildren.front();
}

void EditorRaceChunk::ForceSetStartAndEndPoint(engine::Transform* start, engine::Transform* end) {
    startPoint = engine::Ref<engine::Transform>(start);
    endPoint = engine::Ref<engine::Transform>(end);
}

// Waypoint markers are passed over and use up no number, because the number comes from the gates
// made so far. With `firstNumber` 4 and the markers waygate, waypoint, waygate, the gates are
// "WayGate4" and "WayGate5".
void EditorRaceChunk::SetWayGates(engine::Transform& parent, int32_t racers, int32_t width,
                                  int32_t firstNumber) {
    wayGates.clear();
    for (const auto& marker : chunkChildren) {
        if (!marker) continue;
        const std::string name = Lower(marker->GetSceneObject().Name());
        if (!Contains(name, WayGateNameKey)) continue;
        engine::SceneObject& object = engine::SceneObject::Create(
            "WayGate" + std::to_string(firstNumber + int32_t(wayGates.size())));
        auto& gate = object.AddComponent<WayGate>();
        object.GetTransform().SetPosition(marker->Position());
        object.GetTransform().SetParent(&parent, true);
        // The scale is local, so it is set once the gate is under its parent. Only x carries the
        // width.
        object.GetTransform().SetLocalScale(glm::vec3(float(width), 0, 0));
        gate.cutGate = racers;
        gate.autoCut = true;
        // The name handed over is already in lower case. Without a match the gate keeps its own
        // terrain settings.
        if (TerrainType* terrain = TerrainWrapper::Instance().ContainsTerrainInName(name)) {
            gate.changeTerrain = true;
            gate.terrainType = engine::Ref<TerrainType>(terrain);
        }
        // Refreshed last, when the position, parent, scale, cut and terrain settings are all in
        // place.
        gate.RefreshWayPoint();
        wayGates.emplace_back(&gate);
    }
}

// A step of its own: neither `ApplyOffset` nor `ApplyPositionFrom` refreshes the gates.
void EditorRaceChunk::RecalculateWayGates() {
    for (WayGate* gate : WayGates()) gate->RefreshWayPoint();
}

// Copies positions pair by pair, and a pair with either object absent is skipped. Repeats are
// matched by index up to the shorter list, so with three here and two in `other` the third stays
// where it is. Gates are not moved.
void EditorRaceChunk::ApplyPositionFrom(const EditorRaceChunk& other) {
    const auto copy = [](const engine::Ref<engine::SceneObject>& to,
                         const engine::Ref<engine::SceneObject>& from) {
        if (to && from) to->GetTransform().SetPosition(from->GetTransform().Position());
    };
    copy(chunk, other.chunk);
    copy(leftSide, other.leftSide);
    copy(rightSide, other.rightSide);
    const size_t count = std::min(duplicatedChunks.size(), other.duplicatedChunks.size());
    for (size_t i = 0; i < count; ++i) copy(duplicatedChunks[i], other.duplicatedChunks[i]);
}

void EditorRaceChunk::ApplyOffset(glm::vec3 offset) {
    const auto move = [offset](engine::Transform& transform) {
        transform.SetPosition(transform.Position() + offset);
    };
    // Join points found by the scan are children of the main piece and travel with it; moving them
    // as well would shift them twice. Only a record without a main piece moves them itself.
    if (chunk) {
        move(chunk->GetTransform());
    } else {
        if (startPoint) move(*startPoint);
        if (endPoint) move(*endPoint);
    }
    if (leftSide) move(leftSide->GetTransform());
    if (rightSide) move(rightSide->GetTransform());
    for (const auto& repeat : duplicatedChunks) {
        if (repeat) move(repeat->GetTransform());
    }
    // Gates hang under the parent given to `SetWayGates`, not under the main piece, so they need
    // their own move.
    for (WayGate* gate : WayGates()) move(gate->GetTransform());
    // The rescan clears `endPoint` before looking again, so a forced end point does not outlast
    // this call on a record with a main piece.
    if (chunk) SetStartAndEndPoint();
}

void EditorRaceChunk::DestroyChunk() {
    // Markers go first, while the main piece that holds them still exists.
    for (auto marker = chunkChildren.rbegin(); marker != chunkChildren.rend(); ++marker) {
        if (*marker) engine::Object::DestroyImmediate(&(*marker)->GetSceneObject());
    }
    chunkChildren.clear();
    for (auto* side : {leftSide.Get(), rightSide.Get(), chunk.Get()}) {
        if (side) engine::Object::DestroyImmediate(side);
    }
    // Points are read only after the markers and pieces are gone, and tested, since a scanned
    // point is a child of the main piece and goes with it. Forced points elsewhere are removed
    // here.
    for (auto* point : {startPoint.Get(), endPoint.Get()}) {
        if (point) engine::Object::DestroyImmediate(&point->GetSceneObject());
    }
}

RaceGeneratorParameters::RaceGeneratorParameters(int32_t chunkLength_, int32_t chunkWidth_,
                                                 int32_t smallChunkLength_, int32_t champs,
                                                 int32_t wayGateWidth_, int32_t flyAngle_,
                                                 std::string sequence_,
                                                 std::vector<engine::Ref<RaceTheme>> themes)
    : chunkLength(chunkLength_),
      chunkWidth(chunkWidth_),
      smallChunkLength(smallChunkLength_),
      numberOfChamps(champs),
      wayGateWidth(wayGateWidth_),
      flyAngle(flyAngle_),
      sequence(std::move(sequence_)),
      raceThemes(std::move(themes)) {}

// Empty records are skipped; the rest add their gates in record order, then marker order.
std::vector<WayGate*> EditorRaceParameters::GetGeneratedWayGates() const {
    std::vector<WayGate*> gates;
    for (const auto& record : GeneratedChunks) {
        if (!record) continue;
        for (WayGate* gate : record->WayGates()) gates.push_back(gate);
    }
    return gates;
}

}  // namespace game
