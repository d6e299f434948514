/*
 * Turns the gates placed under a track into ordered, typed and measured race data, and answers
 * distance queries on it. SetAllWayGates drives the work: it sorts the gates, stores their running
 * length per lane, then derives the terrain shares and the names. The shares and the const queries
 * read the cached `wayGates` order and the lane 0 lengths, so after a gate moves they describe the
 * old layout until SetAllWayGates runs again.
 */
#include "race/generation/track/race_track.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "core/terrain/terrain_type.h"
#include "engine/base/stable_sort.h"
#include "engine/camera/clear_shot.h"
#include "engine/camera/target_group.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_combiner.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "race/generation/cameras/camera_generator.h"
#include "race/generation/cameras/camera_parameters.h"
#include "race/generation/cameras/track_cameras.h"
#include "race/generation/track/editor_race_chunk.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/waygates/way_gate.h"

namespace game {
namespace {

bool StartsOrEndsOnRun(char letter) { return letter == 'R' || letter == 'r'; }

}  // namespace

// ---- Way gates ------------------------------------------------------------------------------

void RaceTrack::SortWayGates() {
    wayGates.clear();
    for (WayGate* gate : GetSceneObject().GetComponentsInChildren<WayGate>()) {
        wayGates.emplace_back(gate);
    }
    // A stable sort keeps gates that compare equal in the order in which the children gave them.
    engine::StableSort(wayGates, [](const engine::Ref<WayGate>& a, const engine::Ref<WayGate>& b) {
        return a->CompareTo(*b) < 0;
    });
    if (wayGates.empty()) return;
    // An empty sequence sets neither flag, so then no change gate is demoted and none becomes a
    // visual end.
    const bool startsOnOtherTerrain = !sequence.empty() && !StartsOrEndsOnRun(sequence.front());
    const bool endsOnOtherTerrain = !sequence.empty() && !StartsOrEndsOnRun(sequence.back());
    bool demotedFirst = false;
    // For a sequence that starts and ends off the run, with change gates at 1, 2 and 3 of gates 0
    // to 4, gate 1 is demoted to None, gate 2 stays ChunkStart and gate 3 becomes
    // VisualEndTerrainChange.
    for (size_t i = 0; i < wayGates.size(); ++i) {
        WayGate& gate = *wayGates[i];
        if (!gate.changeTerrain) {
            gate.gateType = GateType::None;
            continue;
        }
        // A race that starts on another terrain runs its first segment on past the first change.
        if (i > 0 && startsOnOtherTerrain && !demotedFirst) {
            gate.gateType = GateType::None;
            demotedFirst = true;
            continue;
        }
        gate.gateType = GateType::ChunkStart;
    }
    if (endsOnOtherTerrain) {
        for (size_t i = wayGates.size(); i-- > 0;) {
            if (wayGates[i]->gateType == GateType::ChunkStart) {
                wayGates[i]->gateType = GateType::VisualEndTerrainChange;
                break;
            }
        }
    }
    // The outer gates are typed last and overwrite what the loops gave them; a lone gate ends up
    // as End.
    wayGates.front()->gateType = GateType::Start;
    wayGates.back()->gateType = GateType::End;
    for (size_t i = 0; i < wayGates.size(); ++i) {
        wayGates[i]->GetTransform().SetSiblingIndex(static_cast<int>(i));
    }
}

void RaceTrack::SetAllWayGates() {
    SortWayGates();
    // The length lists are appended to below, so they are emptied first; otherwise a second call
    // would leave the old values in front, where lane 0 is read.
    raceLengthPerGateWay.clear();
    for (const auto& gate : wayGates) {
        gate->raceLengthPerWayPoint.clear();
        gate->linkedRaceBehaviour = this;
    }
    for (int32_t lane = 0; lane < numberOfRunners; ++lane) {
        // The running length is stored before the next leg is added, so each gate holds the
        // distance to itself. Legs of 10 and 15 give three gates 0, 10 and 25, and the lane's
        // total is 25.
        float length = 0;
        for (size_t i = 0; i < wayGates.size(); ++i) {
            wayGates[i]->raceLengthPerWayPoint.push_back(length);
            if (i + 1 < wayGates.size()) {
                length += glm::distance(wayGates[i]->GetPositionFromCharacter(lane),
                                        wayGates[i + 1]->GetPositionFromCharacter(lane));
            }
        }
        raceLengthPerGateWay.push_back(length);
    }
    CalculateRaceProportions();
    RenameAllWayGates();
}

void RaceTrack::RecalculateAllWayPoints() {
    for (const auto& gate : wayGates) {
        if (!gate) continue;
        gate->cutGate = numberOfRunners;
        gate->RefreshWayPoint();
    }
}

void RaceTrack::RenameAllWayGates() {
    for (size_t i = 0; i < wayGates.size(); ++i) {
        if (wayGates[i]) wayGates[i]->RenameWayGate(static_cast<int32_t>(i));
    }
}

void RaceTrack::CalculateRaceProportions() {
    raceProportions.clear();
    // The Run entry exists even for a track without gates.
    raceProportions["Run"] = 0;
    if (wayGates.empty()) return;
    const auto lengthOf = [](const WayGate& gate) {
        return gate.raceLengthPerWayPoint.empty() ? 0.0f : gate.raceLengthPerWayPoint.front();
    };
    // `previous` is the gate that opened the current stretch, which is charged to that gate's
    // terrain once the next change gate closes it. On a lane 0 of 100 with change gates at 40
    // (terrain A) and 70 (Run), Run gets 40, A gets 30 and the last 30 go to Run, so the shares
    // are 0.7 and 0.3.
    const WayGate* previous = wayGates.front().Get();
    for (const auto& held : wayGates) {
        const WayGate& gate = *held;
        if (gate.changeTerrain) {
            const std::string key = previous->changeTerrain && previous->terrainType
                                        ? previous->terrainType->Name()
                                        : std::string("Run");
            raceProportions[key] += lengthOf(gate) - lengthOf(*previous);
            previous = &gate;
        }
        // If the End gate changes terrain itself, `previous` is already that gate and this adds 0.
        if (gate.gateType == GateType::End) {
            raceProportions["Run"] += lengthOf(gate) - lengthOf(*previous);
        }
    }
    const float total = raceLengthPerGateWay.empty() ? 0 : raceLengthPerGateWay.front();
    // Returning here avoids a division by zero when the gates have no length between them.
    if (total <= 0) return;
    for (auto& [terrain, share] : raceProportions) share /= total;
}

std::vector<WayGate*> RaceTrack::GetWayGatesBetweenDistances(
    float from, float to, float minWayGateDistance,
    const std::function<bool(const WayGate&)>& validationCallback) const {
    std::vector<WayGate*> taken;
    const float total = raceLengthPerGateWay.empty() ? 0 : raceLengthPerGateWay.front();
    if (to <= -1) to = total;
    const auto lengthOf = [](const WayGate& gate) {
        return gate.raceLengthPerWayPoint.empty() ? 0.0f : gate.raceLengthPerWayPoint.front();
    };
    const auto accepts = [&validationCallback](const WayGate& gate) {
        return !validationCallback || validationCallback(gate);
    };
    for (size_t i = 0; i < wayGates.size(); ++i) {
        WayGate& gate = *wayGates[i];
        const float d = lengthOf(gate);
        if (d < from || d > to) continue;
        // While nothing is taken, a gate in range looks back for the change gate whose terrain is
        // already under way there. Change gates closer than the minimum are passed over, and the
        // first one far enough ends the search whether or not the callback accepts it.
        if (i > 0 && taken.empty()) {
            for (size_t back = i; back-- > 0;) {
                WayGate& earlier = *wayGates[back];
                if (!earlier.changeTerrain) continue;
                if (minWayGateDistance > 0 && d - lengthOf(earlier) < minWayGateDistance) continue;
                if (accepts(earlier)) taken.push_back(&earlier);
                break;
            }
        }
        if (!gate.changeTerrain) continue;
        // `next` is where this gate's terrain stops: the next change gate or, without one, the
        // last gate. With changes at 40 and 70 and a minimum of 35, the gate at 40 is left out
        // because its stretch is 30 long.
        float next = total;
        if (i + 1 < wayGates.size()) {
            next = lengthOf(*wayGates.back());
            for (size_t after = i + 1; after < wayGates.size(); ++after) {
                if (wayGates[after]->changeTerrain) {
                    next = lengthOf(*wayGates[after]);
                    break;
                }
            }
        }
        if (minWayGateDistance <= 0 || (next - d >= minWayGateDistance && accepts(gate))) {
            taken.push_back(&gate);
        }
    }
    return taken;
}

// A gate that is not in the list is treated like null and yields the first gate; without gates the
// result is null.
WayGate* RaceTrack::GetNextGate(const WayGate* gate) const {
    if (wayGates.empty()) return nullptr;
    if (!gate) return wayGates.front().Get();
    for (size_t i = 0; i < wayGates.size(); ++i) {
        if (wayGates[i].Get() != gate) continue;
        return i + 1 < wayGates.size() ? wayGates[i + 1].Get() : wayGates[i].Get();
    }
    return wayGates.front().Get();
}

WayGate* RaceTrack::GetStartGate() const {
    return wayGates.empty() ? nullptr : wayGates.front().Get();
}

REGISTER_TYPE(CameraChunkPosition) {
    type.Value("RightSide", CameraChunkPosition::RightSide);
    type.Value("LeftSide", CameraChunkPosition::LeftSide);
    type.Value("Center", CameraChunkPosition::Center);
    type.Value("Player", CameraChunkPosition::Player);
}

// raceLengthPerGateWay and raceProportions are not registered; SetAllWayGates computes them again
// from the gates.
REGISTER_TYPE(RaceTrack, engine::Behaviour) {
    type.Field("wayGates", &RaceTrack::wayGates, engine::Optional);
    type.Field("numberOfRunners", &RaceTrack::numberOfRunners, engine::Optional);
    type.Field("winPosition", &RaceTrack::winPosition, engine::Optional);
    type.Field("width", &RaceTrack::width, engine::Optional);
    type.Field("introTravellingTime", &RaceTrack::introTravellingTime, engine::Optional);
    type.Field("targetGroups", &RaceTrack::targetGroups, engine::Optional);
    type.Field("cameraSelector", &RaceTrack::cameraSelector, engine::Optional);
    type.Field("cameraSwitch", &RaceTrack::cameraSwitch, engine::Optional);
    type.Field("followCamera", &RaceTrack::followCamera, engine::Optional);
    type.Field("introClearShotCameraId", &RaceTrack::introClearShotCameraId, engine::Optional);
    type.Field("particleSystem", &RaceTrack::particleSystem, engine::Optional);
    type.Field("skyBoxMaterial", &RaceTrack::skyBoxMaterial, engine::Optional);
    type.Field("facultativeSkyboxPrefab", &RaceTrack::facultativeSkyboxPrefab, engine::Optional);
    type.Field("runtimeMeshCombiner", &RaceTrack::runtimeMeshCombiner, engine::Optional);
    type.Field("sequence", &RaceTrack::sequence, engine::Optional);
    type.Field("handleIntroduction", &RaceTrack::handleIntroduction, engine::Optional);
    type.Field("endCameraChunkPosition", &RaceTrack::endCameraChunkPosition, engine::Optional);
}

}  // namespace game
