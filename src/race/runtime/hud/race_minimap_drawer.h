#pragma once

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

class ARace;
class Character;
class RaceBehavior;
class RaceManager;

/// The minimap of the in-race page: the course drawn as one straight bar, with a marker for
/// every racer moving along it as that racer covers ground; the player's marker looks different.
class RaceMiniMapDrawer : public engine::Behaviour {
public:
    /// One piece of the bar and the course lengths it covers.
    struct SegmentInfo {
        float startDistance = 0;
        float endDistance = 0;
        glm::vec2 startPos{0};
        glm::vec2 endPos{0};
        /// The point of the piece for a course length, not clamped.
        glm::vec2 GetVector2FromDistance(float distance) const;
    };

    void OnRaceLoaded(RaceBehavior& track);
    void OnRaceStarted(ARace& race);
    void OnRaceFinished(ARace& race);
    void ClearPreviousSegments();
    void ClearMarkers();
    /// The first piece covering `distance`; false and an all-zero record when none does.
    bool TryLookupSegmentInfo(float distance, SegmentInfo& info) const;

    float RaceOverallDistance() const { return _raceOverallDistance; }
    engine::ui::RectTransform* MarkerOf(const Character& character) const;

    engine::Ref<engine::SceneObject> lineSegmentPrefab;
    engine::Ref<engine::SceneObject> playerMarkerPrefab;
    engine::Ref<engine::SceneObject> opponentMakerPrefab;
    engine::Ref<engine::ui::RectTransform> parent;
    engine::Ref<engine::ui::RectTransform> startPosTr;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    REFLECT(RaceMiniMapDrawer);

    void GenerateMiniMap1Segment(const RaceBehavior& track, glm::vec2 start);
    void InitMarkers(glm::vec2 start);
    RaceManager* Manager() const;

    std::vector<engine::Ref<engine::ui::RectTransform>> _segments;
    std::vector<SegmentInfo> _segmentInfos;
    std::vector<std::pair<engine::Ref<Character>, engine::Ref<engine::ui::RectTransform>>>
        _characterToMarker;
    float _rectDistance = 0;
    float _raceOverallDistance = 0;
    glm::vec2 _startPos{0};
    bool _updating = false;
};

}  // namespace game
