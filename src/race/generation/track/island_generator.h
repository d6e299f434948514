#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "race/generation/track/editor_race_chunk.h"
#include "race/generation/track/island.h"

namespace engine {
class SceneObject;
class SubtractiveRandom;
class Transform;
}  // namespace engine

namespace game {

class EndIsland;
class RaceTrack;
class RaceTheme;
class TerrainType;
class WayGate;

/// One stretch of track between two changes of terrain, as the islands see it.
class IslandGeneratorChunk {
public:
    IslandGeneratorChunk(EditorRaceChunk& startChunk, EditorRaceChunk& endChunk, bool first);

    EditorRaceChunk* StartChunk() const { return _startChunk.Get(); }
    EditorRaceChunk* EndChunk() const { return _endChunk.Get(); }
    TerrainType* PreviousType() const { return _previousType.Get(); }
    TerrainType* CurrentType() const { return _currentType.Get(); }
    void ForceCurrentType(TerrainType* type);
    glm::vec3 NormalizedSectionVector() const { return _normalizedSectionVector; }
    float ChunkDistance() const { return _chunkDistance; }
    WayGate* StartWayGate() const { return _startWayGate.Get(); }
    WayGate* EndWayGate() const { return _endWayGate.Get(); }
    glm::vec3 StartPosition() const { return _startPosition; }
    glm::vec3 EndPosition() const { return _endPosition; }
    glm::vec3 RightPosition() const { return _rightPosition; }
    glm::vec3 LeftPosition() const { return _leftPosition; }
    bool IsPreviousRunSwim() const;
    bool IsCurrentRunSwim() const;

private:
    engine::Ref<EditorRaceChunk> _startChunk;
    engine::Ref<EditorRaceChunk> _endChunk;
    engine::Ref<TerrainType> _previousType;
    engine::Ref<TerrainType> _currentType;
    engine::Ref<WayGate> _startWayGate;
    engine::Ref<WayGate> _endWayGate;
    glm::vec3 _startPosition{0}, _endPosition{0};
    glm::vec3 _normalizedSectionVector{0};
    float _chunkDistance = 0;
    glm::vec3 _rightPosition{0}, _leftPosition{0};
};

/// Consecutive stretches built on the same island: run and swim stretches together, climbs and flies
/// alone.
class IslandGeneratorSection {
public:
    IslandGeneratorSection(std::vector<IslandGeneratorChunk> chunks, const RaceTheme& theme);

    const std::vector<IslandGeneratorChunk>& Chunks() const { return _chunks; }
    float Distance() const { return _distance; }
    float Weight() const { return _weight; }
    /// Where an island of that side stands, `distance` along the section.
    glm::vec3 GetIslandPosition(const IslandHolder& holder, float distance) const;

    engine::Ref<IslandHolder> GeneratedIsland;

private:
    std::vector<IslandGeneratorChunk> _chunks;
    float _distance = 0;
    float _weight = 0;
};

/// The record of a track's island placement, kept for inspection.
struct IslandPlacementDescriptionElement {
    std::vector<IslandGeneratorChunk> chunks;
    float distance = 0;
    float weight = 0;
    engine::Ref<IslandHolder> island;
};

class IslandPlacementDescription : public engine::Behaviour {
public:
    std::vector<IslandPlacementDescriptionElement> islandPlacementDescriptions;
    engine::Ref<EndIsland> endIsland;
    int32_t islandToGenerate = 0;
    float islandOffset = 0;
    float islandMultiplierResult = 0;
    float space = 1;
    float lineThickness = 5;

private:
    REFLECT(IslandPlacementDescription);
};

/// Dresses a built track with the theme's decorative islands: beside the heaviest sections, as
/// many as the track's length deserves, none overlapping another or the end island. Seeded from
/// the track's chunk sequence, so a track always gets the same islands.
class IslandGenerator {
public:
    static constexpr std::string_view LOG_EMITTER = "IslandGenerator";
    static constexpr float MINIMUM_END_SECTION_LENGTH = 3.0f;
    static constexpr int32_t MAX_ISLAND = 20;

    using Instantiate =
        std::function<IslandHolder*(engine::Transform& parent, const std::string& holder)>;

    IslandGenerator(RaceTrack& race, RaceTheme& theme, EndIsland* endIsland,
                    engine::Transform& holder, Instantiate instantiate);

    void PlaceIslands();

    /// The stretches of the track and the sequence of its chunks from the third on.
    std::vector<IslandGeneratorChunk> GenerateChunks(std::string& sequence) const;
    static std::vector<std::vector<IslandGeneratorChunk>> MergeRunSwimChunk(
        const std::vector<IslandGeneratorChunk>& chunks);
    std::vector<IslandGeneratorSection> GenerateIslandSections(std::string& sequence) const;
    /// The count for the total length, rounded half to even and kept within 0 to 20.
    int32_t GetIslandToGenerate(const std::vector<IslandGeneratorSection>& sections,
                                float& multiplierResult) const;
    static bool IsColliding(const IslandBounds& a, const IslandBounds& b);
    static bool HasNonCameraWayGate(const EditorRaceChunk& chunk);

private:
    /// Two draws, of which the second names the candidate.
    static size_t TryPickIsland(size_t count, engine::SubtractiveRandom& random);
    /// The box the holder's island will take at `position` once placed.
    static IslandBounds GetIslandBoundsBeforeGenerationAt(const IslandHolder& holder,
                                                          glm::vec3 position);
    /// Puts the holder at `position`, turned half round on the left; the island's box there.
    static IslandBounds PlaceIsland(IslandHolder& holder, glm::vec3 position);
    void AddIslandDescription(const std::vector<IslandGeneratorSection>& sections, int32_t count,
                              float multiplierResult);

    engine::Ref<RaceTrack> _raceBehavior;
    engine::Ref<RaceTheme> _raceTheme;
    engine::Ref<EndIsland> _endIsland;
    engine::Ref<engine::Transform> _islandHolderTransfrom;
    Instantiate _instanciate;
};

}  // namespace game
