/*
 * Draws the race as one straight bar with a marker for each racer. Loading a race removes the old
 * pieces, measures the way gates, lays the bar and puts the markers at its start; between the
 * start and the finish of the race, Update turns each racer's distance into a point on the bar.
 * The bar's segment record links the two, mapping race distance to positions inside `parent`, so
 * it must be built before markers can move.
 */
#include "race/runtime/hud/race_minimap_drawer.h"

#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "race/generation/waygates/way_gate.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/runtime/track/race_behavior.h"

namespace game {

// Linear between the two ends: for distances 0 to 200 drawn from (10, 0) to (410, 0), distance 50
// is a share of 0.25 and gives (110, 0). A segment without length gives its start. The share is
// not limited here; Update passes only distances that the look-up found inside the segment.
glm::vec2 RaceMiniMapDrawer::SegmentInfo::GetVector2FromDistance(float distance) const {
    const float span = endDistance - startDistance;
    const float share = span != 0 ? (distance - startDistance) / span : 0;
    return startPos + (endPos - startPos) * share;
}

RaceManager* RaceMiniMapDrawer::Manager() const { return RunningManager<RaceManager>(); }

void RaceMiniMapDrawer::Awake() {
    _updating = false;
    if (RaceManager* manager = Manager()) {
        manager->OnRaceLoaded.Add(this, &RaceMiniMapDrawer::OnRaceLoaded);
        manager->OnRaceStarted.Add(this, &RaceMiniMapDrawer::OnRaceStarted);
        manager->OnRaceFinished.Add(this, &RaceMiniMapDrawer::OnRaceFinished);
        // The page can be made after the race it shows was loaded (its first opening is).
        if (RaceBehavior* track = manager->CurrentRaceBehavior()) {
            // Builds the map as the signal would have done, since that signal has already gone out
            // for this race.
            OnRaceLoaded(*track);
            // After the build, so that a race already under way has its markers moving from the
            // next update.
            _updating = manager->IsRacing();
        }
    }
}

void RaceMiniMapDrawer::OnDestroy() {
    if (RaceManager* manager = Manager()) manager->OnRaceLoaded.RemoveAllOf(this);
    if (RaceManager* manager = Manager()) manager->OnRaceStarted.RemoveAllOf(this);
    if (RaceManager* manager = Manager()) manager->OnRaceFinished.RemoveAllOf(this);
}

// The old pieces go first, then the start is read, because both the bar and the markers are laid
// from it. The markers are made after the bar and so follow it among the parent's children.
void RaceMiniMapDrawer::OnRaceLoaded(RaceBehavior& track) {
    ClearPreviousSegments();
    ClearMarkers();
    _startPos = startPosTr ? glm::vec2(startPosTr->GetTransform().LocalPosition()) : glm::vec2(0);
    GenerateMiniMap1Segment(track, _startPos);
    InitMarkers(_startPos);
}

void RaceMiniMapDrawer::OnRaceStarted(ARace&) { _updating = true; }

// The markers are not removed here: they stay where they last were until another race is loaded.
void RaceMiniMapDrawer::OnRaceFinished(ARace&) { _updating = false; }

void RaceMiniMapDrawer::ClearPreviousSegments() {
    for (const auto& segment : _segments) {
        if (segment) engine::Object::Destroy(&segment->GetSceneObject());
    }
    // Both lists are emptied together, since a leftover record would let markers follow a bar that
    // is gone.
    _segments.clear();
    _segmentInfos.clear();
}

void RaceMiniMapDrawer::ClearMarkers() {
    for (const auto& [character, marker] : _characterToMarker) {
        if (marker) engine::Object::Destroy(&marker->GetSceneObject());
    }
    _characterToMarker.clear();
}

// Both ends count as inside, and where two segments meet the first one wins. When nothing matches,
// `info` is reset to its defaults rather than left as it was.
bool RaceMiniMapDrawer::TryLookupSegmentInfo(float distance, SegmentInfo& info) const {
    for (const SegmentInfo& segment : _segmentInfos) {
        if (segment.startDistance <= distance && distance <= segment.endDistance) {
            info = segment;
            return true;
        }
    }
    info = SegmentInfo{};
    return false;
}

engine::ui::RectTransform* RaceMiniMapDrawer::MarkerOf(const Character& character) const {
    for (const auto& [racer, marker] : _characterToMarker) {
        if (racer.Get() == &character) return marker.Get();
    }
    return nullptr;
}

void RaceMiniMapDrawer::GenerateMiniMap1Segment(const RaceBehavior& track, glm::vec2 start) {
    // Starts from 0 for each track, or the lengths of successive races would add up.
    _raceOverallDistance = 0;
    // Sums the straight distances between neighbouring gates: gaps of 30 and 50 give 80. It starts
    // at 1 because each step looks back one gate, so fewer than two gates give 0. A pair with a
    // missing gate adds nothing.
    for (size_t i = 1; i < track.wayGates.size(); ++i) {
        if (!track.wayGates[i] || !track.wayGates[i - 1]) continue;
        _raceOverallDistance += glm::distance(track.wayGates[i - 1]->GetTransform().Position(),
                                              track.wayGates[i]->GetTransform().Position());
    }
    _rectDistance = parent ? std::abs(parent->Size().x) : 0;
    if (!lineSegmentPrefab || !parent) return;
    engine::SceneObject& piece =
        engine::SceneObject::Instantiate(*lineSegmentPrefab, &parent->GetTransform());
    piece.SetActive(true);
    auto* rect = piece.GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    // Only the width is stretched to the parent's; the prefab keeps its own height.
    rect->SetSizeDelta({_rectDistance, rect->SizeDelta().y});
    rect->SetAnchoredPosition(start);
    _segments.emplace_back(rect);
    // Ties the whole race to the whole bar: with a length of 1000 and a width of 400, distance 250
    // falls 100 to the right of the start.
    _segmentInfos.push_back(
        SegmentInfo{0, _raceOverallDistance, start, start + glm::vec2(_rectDistance, 0)});
}

void RaceMiniMapDrawer::InitMarkers(glm::vec2 start) {
    RaceManager* manager = Manager();
    if (!manager || !parent) return;
    const auto& racers = manager->charactersOnRace;
    // Goes from the last racer down to the first, so the player, at index 0, is made last and
    // comes after the opponents among the parent's children. The test before the decrement keeps
    // the unsigned index from wrapping, also with no racers.
    for (size_t i = racers.size(); i-- > 0;) {
        const auto& racer = racers[i];
        const auto& prefab = i == 0 ? playerMarkerPrefab : opponentMakerPrefab;
        if (!racer || !prefab) continue;
        engine::SceneObject& marker =
            engine::SceneObject::Instantiate(*prefab, &parent->GetTransform());
        marker.SetActive(true);
        marker.SetName(i == 0 ? "PlayerMarker" : "Marker" + std::to_string(i));
        auto* rect = marker.GetComponent<engine::ui::RectTransform>();
        if (!rect) continue;
        // Raised by the marker's own height above the bar's start. Update adds the same height, so
        // the marker does not jump when the race begins.
        rect->SetAnchoredPosition(start + glm::vec2(0, rect->Size().y));
        _characterToMarker.emplace_back(racer, rect);
    }
}

void RaceMiniMapDrawer::Update() {
    if (!_updating) return;
    for (const auto& [racer, marker] : _characterToMarker) {
        // The pairs are kept until the next load, so a racer or a marker may have gone in the
        // meantime.
        if (!racer || !marker) continue;
        // A replayed racer keeps its start gate as its target, so its length done says nothing:
        // its share of its own lane stands for its place along the bar.
        const DeterministicCharacterMovement* playback =
            racer->deterministicCharacterMovement.Get();
        // During playback the share done is scaled to the bar's distance: 0.5 of a race of 800
        // gives 400. Otherwise the racer's own length done is already in that unit.
        const float distance = playback && playback->IsPlaying()
                                   ? playback->RaceCompletion() * _raceOverallDistance
                                   : racer->GetCurrentLengthDone();
        if (distance >= std::numeric_limits<float>::max()) continue;
        SegmentInfo info;
        // A distance outside the bar, such as 805 in a race of 800, leaves the marker where it
        // was.
        if (!TryLookupSegmentInfo(distance, info)) continue;
        marker->SetAnchoredPosition(info.GetVector2FromDistance(distance) +
                                    glm::vec2(0, marker->Size().y));
    }
}

REGISTER_TYPE(RaceMiniMapDrawer, engine::Behaviour) {
    type.Field("lineSegmentPrefab", &RaceMiniMapDrawer::lineSegmentPrefab, engine::Optional);
    type.Field("playerMarkerPrefab", &RaceMiniMapDrawer::playerMarkerPrefab, engine::Optional);
    type.Field("opponentMakerPrefab", &RaceMiniMapDrawer::opponentMakerPrefab, engine::Optional);
    type.Field("parent", &RaceMiniMapDrawer::parent, engine::Optional);
    type.Field("startPosTr", &RaceMiniMapDrawer::startPosTr, engine::Optional);
}

}  // namespace game
