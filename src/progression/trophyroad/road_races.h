#pragma once

#include <array>
#include <optional>
#include <string>

namespace game {

/// What the road's rules ask of the race catalogue, which the race's runtime builds above them:
/// whether the catalogue holds a race, and that race's forced modifiers. The runtime registers
/// the look-up as the program starts (before `main`); without it the catalogue holds no race.
/// Main thread only.
class RoadRaces {
public:
    /// The race's three forced modifier ids in order, empty ones included.
    using ForcedModifiers = std::array<std::string, 3>;
    /// None when the catalogue is not built or lacks the race.
    using Lookup = std::optional<ForcedModifiers> (*)(const std::string& raceId);

    /// Registers the look-up; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(Lookup lookup);

    static bool Contains(const std::string& raceId) {
        return ForcedModifiersOf(raceId).has_value();
    }
    static std::optional<ForcedModifiers> ForcedModifiersOf(const std::string& raceId);
};

}  // namespace game
