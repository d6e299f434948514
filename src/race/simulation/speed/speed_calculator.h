#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"
#include "core/terrain/terrain.h"

namespace game::deterministic {

using TerrainPowers = engine::OrderedMap<DeterministicTerrain, float>;

/// Computes the power the race's speeds are centred on from every racer's powers.
class IBasePowerProvider {
public:
    virtual ~IBasePowerProvider() = default;
    virtual float GetBasePower(const std::vector<TerrainPowers>& competitors,
                               const TerrainPowers& player) const = 0;
};

/// The mean over the racers of each racer's summed powers.
class AverageBasePowerProvider : public IBasePowerProvider {
public:
    float GetBasePower(const std::vector<TerrainPowers>& competitors,
                       const TerrainPowers& player) const override;
};

/// The player's summed powers.
class PlayerBasePowerProvider : public IBasePowerProvider {
public:
    float GetBasePower(const std::vector<TerrainPowers>& competitors,
                       const TerrainPowers& player) const override;
};

/// Turns racers' powers per terrain into speeds for one race through the balancing curves: each
/// terrain's speed moves away from the trophies' base speed by how far its power is from a
/// quarter of the base power. The context is process-wide; main thread only.
class DeterministicSpeedCalculator {
public:
    static void InitContext(const std::vector<TerrainPowers>& competitors, const TerrainPowers& player,
                            float trophies, const IBasePowerProvider& provider);
    /// One speed per entry, in the input's order.
    static TerrainPowers CalculateSpeeds(const TerrainPowers& powers);
    static float CalculateSpeed(std::pair<DeterministicTerrain, float> entry, float pivotPower,
                                float wantedPowerDelta, float minimumSpeed, float maximumSpeed);
};

}  // namespace game::deterministic
