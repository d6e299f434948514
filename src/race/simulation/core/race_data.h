#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/terrain/terrain.h"

namespace game::deterministic {

/// One segment of a race track: a stretch of a single terrain. Shared by every racer, output and
/// state that points at it; the links are owned by the track.
class DeterministicTerrainData {
public:
    DeterministicTerrainData(DeterministicTerrain kind, float distance)
        : distance(distance), terrainType(kind) {}
    DeterministicTerrainData(DeterministicTerrainData* previous, DeterministicTerrainData* next,
                             DeterministicTerrain kind, float distance)
        : distance(distance), terrainType(kind), Previous(previous), Next(next) {}
    DeterministicTerrainData(const DeterministicTerrainData& other) = default;

    /// "[Run 40]".
    std::string ToString() const;

    float distance;
    DeterministicTerrain terrainType;
    DeterministicTerrainData* Previous = nullptr;
    DeterministicTerrainData* Next = nullptr;
};

/// The track of one race: its terrain segments from start to finish, built from the race's
/// terrain-letter sequence. Neighbouring segments never share a kind.
class DeterministicRaceData {
public:
    static constexpr float LOWER_CASE_LETTER_DISTANCE = 10.0f;
    static constexpr float UPPER_CASE_LETTER_DISTANCE = 20.0f;

    /// Throws std::invalid_argument unless the letter is R, S, C or F (upper or lower case).
    explicit DeterministicRaceData(std::string_view sequence);
    DeterministicRaceData(const DeterministicRaceData&) = delete;
    DeterministicRaceData& operator=(const DeterministicRaceData&) = delete;

    /// Where a racer stands at a distance from the start.
    struct Position {
        DeterministicTerrainData* segment = nullptr;
        float distToPrevious = 0;  // done on the segment
        float distToNext = 0;      // left on the segment
    };
    /// A racer within 0.0001 of a boundary already counts as on the next segment; at or past the
    /// finish it is on the last segment with nothing left.
    Position UpdateTerrainData(float distanceDone) const;

    void AddTerrain(DeterministicTerrain kind, float distance);
    static bool TryMergeTerrain(DeterministicTerrain first, DeterministicTerrain second,
                                DeterministicTerrain& merged);

    const std::vector<std::unique_ptr<DeterministicTerrainData>>& TerrainDatas() const {
        return _terrainDatas;
    }
    float TotalDistance() const { return _totalDistance; }
    /// Index of a segment on this track, or -1.
    int IndexOf(const DeterministicTerrainData* segment) const;

private:
    std::vector<std::unique_ptr<DeterministicTerrainData>> _terrainDatas;
    float _totalDistance = 0;
};

}  // namespace game::deterministic
