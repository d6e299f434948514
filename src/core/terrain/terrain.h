#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace game {

/// The track's terrain kinds, shared by the simulation, the track generator and the racers.
enum class TrackTerrain : int32_t { NONE = 0, RUN = 1, SWIM = 2, CLIMB = 3, FLY = 4 };

}  // namespace game

namespace game::deterministic {

/// The simulation's terrains as flags; a set of terrains is a bit union. The value 0 is carried
/// only by a racer's start marker.
enum class DeterministicTerrain : int32_t { None = 0, Run = 1, Swim = 2, Climb = 4, Fly = 8 };

/// Every bit set: any terrain, the start marker's 0 included.
inline constexpr DeterministicTerrain kAnyTerrain = static_cast<DeterministicTerrain>(-1);

constexpr DeterministicTerrain operator|(DeterministicTerrain a, DeterministicTerrain b) {
    return static_cast<DeterministicTerrain>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr DeterministicTerrain operator&(DeterministicTerrain a, DeterministicTerrain b) {
    return static_cast<DeterministicTerrain>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr DeterministicTerrain operator~(DeterministicTerrain a) {
    return static_cast<DeterministicTerrain>(~static_cast<int32_t>(a));
}

/// True when every bit of `flag` is in `value`, so a flag of 0 passes every set.
constexpr bool HasFlag(DeterministicTerrain value, DeterministicTerrain flag) {
    return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) ==
           static_cast<int32_t>(flag);
}

/// The four single terrains in flag order.
inline constexpr DeterministicTerrain kSingleTerrains[] = {
    DeterministicTerrain::Run, DeterministicTerrain::Swim, DeterministicTerrain::Climb,
    DeterministicTerrain::Fly};

/// Conversions between sequence letters, check-box arrays, track kinds and simulation flags.
struct DeterministicTerrainUtility {
    /// "R", "S", "C", "F" in either case; any other letter throws std::invalid_argument.
    static DeterministicTerrain Cast(char letter);
    /// Element i set sets bit i (Run, Swim, Climb, Fly).
    static DeterministicTerrain Cast(std::span<const bool> flags);
    /// A single terrain gives its track kind; 0 and unions give NONE.
    static TrackTerrain Cast(DeterministicTerrain terrain);
    static DeterministicTerrain Cast(TrackTerrain terrain);
};

/// The enumeration text of a terrain set: a member name, names joined by ", " for a union of
/// members, or the number for bits that name no member.
std::string TerrainName(DeterministicTerrain terrain);

}  // namespace game::deterministic
