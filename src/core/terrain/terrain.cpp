/*
 * Converts terrains between letters, flag arrays, track kinds and simulation flags, and turns a
 * flag set into text. The two enumerations number the same terrains differently, Climb being 4 as
 * a flag and 3 as a track kind, so conversions go through switches and not through a numeric cast.
 */
#include "core/terrain/terrain.h"

#include <stdexcept>

#include "engine/reflect/type_registry.h"

namespace game::deterministic {

REGISTER_TYPE(DeterministicTerrain) {
    type.Value("None", DeterministicTerrain::None);
    type.Value("Run", DeterministicTerrain::Run);
    type.Value("Swim", DeterministicTerrain::Swim);
    type.Value("Climb", DeterministicTerrain::Climb);
    type.Value("Fly", DeterministicTerrain::Fly);
}

DeterministicTerrain DeterministicTerrainUtility::Cast(char letter) {
    switch (letter) {
        case 'R':
        case 'r':
            return DeterministicTerrain::Run;
        case 'S':
        case 's':
            return DeterministicTerrain::Swim;
        case 'C':
        case 'c':
            return DeterministicTerrain::Climb;
        case 'F':
        case 'f':
            return DeterministicTerrain::Fly;
        default:
            throw std::invalid_argument("");
    }
}

// For example {true, false, true} gives 1 | 4 = 5, the union of Run and Climb. Elements past the
// 32nd are ignored, since shifting a 32-bit value that far is undefined; an empty span gives None.
DeterministicTerrain DeterministicTerrainUtility::Cast(std::span<const bool> flags) {
    int32_t bits = 0;
    for (size_t i = 0; i < flags.size() && i < 32; ++i) {
        if (flags[i]) bits |= int32_t(1) << i;
    }
    return static_cast<DeterministicTerrain>(bits);
}

TrackTerrain DeterministicTerrainUtility::Cast(DeterministicTerrain terrain) {
    switch (terrain) {
        case DeterministicTerrain::Run:
            return TrackTerrain::RUN;
        case DeterministicTerrain::Swim:
            return TrackTerrain::SWIM;
        case DeterministicTerrain::Climb:
            return TrackTerrain::CLIMB;
        case DeterministicTerrain::Fly:
            return TrackTerrain::FLY;
        // A union such as Run | Swim = 3 matches no case and ends here, as does 0.
        default:
            return TrackTerrain::NONE;
    }
}

DeterministicTerrain DeterministicTerrainUtility::Cast(TrackTerrain terrain) {
    switch (terrain) {
        case TrackTerrain::RUN:
            return DeterministicTerrain::Run;
        case TrackTerrain::SWIM:
            return DeterministicTerrain::Swim;
        case TrackTerrain::CLIMB:
            return DeterministicTerrain::Climb;
        case TrackTerrain::FLY:
            return DeterministicTerrain::Fly;
        default:
            return DeterministicTerrain::None;
    }
}

std::string TerrainName(DeterministicTerrain terrain) {
    // Indexed by bit number, so the order must follow the flag values 1, 2, 4, 8.
    static constexpr const char* kNames[] = {"Run", "Swim", "Climb", "Fly"};
    const auto bits = static_cast<uint32_t>(terrain);
    if (bits == 0) return "None";
    // One bit outside the four named ones turns the whole value into a number: 17 gives "17" and
    // not "Run, 16", and kAnyTerrain gives "-1". The value 5 passes and gives "Run, Climb".
    if ((bits & ~0xFu) != 0) return std::to_string(static_cast<int32_t>(terrain));
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if ((bits & (1u << i)) == 0) continue;
        if (!text.empty()) text += ", ";
        text += kNames[i];
    }
    return text;
}

}  // namespace game::deterministic
