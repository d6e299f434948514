#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace game {

/// A racer's four terrain values, in the order run, swim, climb, fly.
struct TerrainStats {
    float run = 0;
    float swim = 0;
    float climb = 0;
    float fly = 0;

    float Total() const { return run + swim + climb + fly; }
    /// Rewrites each value in place, in the order run, swim, climb, fly.
    void ApplyAll(const std::function<void(float&)>& func);
};

/// Which power the speeds of a race are centred on.
enum class PowerBase : int32_t { Average = 0, Median = 1, Player = 2 };

/// The game's speed formula with a choice of base: the racers' average or median total power, or
/// the player's. A terrain's speed moves away from the trophies' base speed by how far its power
/// lies from a quarter of the base, through the balancing curves. A data asset; `Init` sets the
/// field of racers before the queries.
class SpeedCalculator : public engine::Object {
public:
    void Init(std::vector<TerrainStats> racerPowers, TerrainStats playerPower);
    float GetBasePower() const { return GetBasePower(_powerBase); }
    /// 0 for a value outside the three bases.
    float GetBasePower(PowerBase powerBase) const;
    float GetPlayerBasePower() const { return _playerPower.Total(); }
    /// 0 without racers.
    float GetAverageBasePower() const;
    /// Sorts the racers by total power, ascending; 0 without racers.
    float GetMedianBasePower() const;
    TerrainStats GetFinalSpeeds(float runPower, float swimPower, float climbPower, float flyPower,
                                float basePower, float trophiesValue) const;
    float EvaluateCurve(const std::string& curveId, float value) const;

    PowerBase _powerBase = PowerBase::Average;

private:
    REFLECT(SpeedCalculator);

    mutable std::vector<TerrainStats> _racerPowers;
    TerrainStats _playerPower;
};

}  // namespace game
