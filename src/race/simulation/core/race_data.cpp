/*
 * Turns a string of terrain letters into a doubly linked run of segments and tells where a
 * distance from the start falls on it. The constructor feeds each letter through AddTerrain, which
 * folds a repeated kind into the last segment, then sums the lengths; the lookups just read the
 * finished list.
 */
#include "race/simulation/core/race_data.h"

#include <cctype>

#include "engine/text/number_format.h"

namespace game::deterministic {

std::string DeterministicTerrainData::ToString() const {
    return "[" + TerrainName(terrainType) + " " + engine::ShortestText(distance) + "]";
}

DeterministicRaceData::DeterministicRaceData(std::string_view sequence) {
    for (const char letter : sequence) {
        const DeterministicTerrain kind = DeterministicTerrainUtility::Cast(letter);
        const bool lower = std::islower(static_cast<unsigned char>(letter)) != 0;
        AddTerrain(kind, lower ? LOWER_CASE_LETTER_DISTANCE : UPPER_CASE_LETTER_DISTANCE);
    }
    for (const auto& segment : _terrainDatas) _totalDistance += segment->distance;
}

void DeterministicRaceData::AddTerrain(DeterministicTerrain kind, float distance) {
    DeterministicTerrain merged{};
    // A repeated kind replaces the last segment by a longer one: 10 then 20 of the same kind
    // become a single 30. The old segment is destroyed, so pointers to it must not be kept while
    // the track is being built.
    if (!_terrainDatas.empty() && TryMergeTerrain(_terrainDatas.back()->terrainType, kind, merged)) {
        distance = _terrainDatas.back()->distance + distance;
        _terrainDatas.pop_back();
    }
    auto segment = std::make_unique<DeterministicTerrainData>(kind, distance);
    if (!_terrainDatas.empty()) {
        _terrainDatas.back()->Next = segment.get();
        segment->Previous = _terrainDatas.back().get();
    }
    _terrainDatas.push_back(std::move(segment));
}

bool DeterministicRaceData::TryMergeTerrain(DeterministicTerrain first, DeterministicTerrain second,
                                            DeterministicTerrain& merged) {
    merged = first == second ? first : DeterministicTerrain::None;
    return first == second;
}

DeterministicRaceData::Position DeterministicRaceData::UpdateTerrainData(float distanceDone) const {
    float sum = 0;
    for (const auto& segment : _terrainDatas) {
        sum += segment->distance;
        // With segments of 20 and 10, a distance of 25 passes the first sum and stops at 30,
        // giving 5 done and 5 left.
        if (distanceDone < sum - 0.0001f) {
            const float left = sum - distanceDone;
            return {segment.get(), segment->distance - left, left};
        }
    }
    if (_terrainDatas.empty()) return {};
    return {_terrainDatas.back().get(), _terrainDatas.back()->distance, 0};
}

int DeterministicRaceData::IndexOf(const DeterministicTerrainData* segment) const {
    for (size_t i = 0; i < _terrainDatas.size(); ++i) {
        if (_terrainDatas[i].get() == segment) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace game::deterministic
