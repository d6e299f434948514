/*
 * Works out a racer's four terrain speeds from its powers, a base power and a trophies value. Init
 * stores the racers and the player, and GetBasePower reduces them to one total by the chosen rule.
 * GetFinalSpeeds does not fetch that total itself: the caller passes it in, and the formula reads
 * only its arguments and the game curves.
 */
#include "race/opponents/speed_calculator.h"

#include <cmath>

#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_curves.h"

namespace game {

REGISTER_TYPE(PowerBase) {
    type.Value("Average", PowerBase::Average);
    type.Value("Median", PowerBase::Median);
    type.Value("Player", PowerBase::Player);
}

REGISTER_TYPE(SpeedCalculator) {
    type.Field("_powerBase", &SpeedCalculator::_powerBase, engine::Optional);
}

void TerrainStats::ApplyAll(const std::function<void(float&)>& func) {
    func(run);
    func(swim);
    func(climb);
    func(fly);
}

// Replaces both inputs. The player is not added to the racers, so it counts in the average and the
// median only if the caller's list contains it.
void SpeedCalculator::Init(std::vector<TerrainStats> racerPowers, TerrainStats playerPower) {
    _racerPowers = std::move(racerPowers);
    _playerPower = playerPower;
}

float SpeedCalculator::GetBasePower(PowerBase powerBase) const {
    switch (powerBase) {
        case PowerBase::Average:
            return GetAverageBasePower();
        case PowerBase::Median:
            return GetMedianBasePower();
        case PowerBase::Player:
            return GetPlayerBasePower();
    }
    return 0;
}

float SpeedCalculator::GetAverageBasePower() const {
    if (_racerPowers.empty()) return 0;
    float sum = 0;
    for (const TerrainStats& racer : _racerPowers) sum += racer.Total();
    return sum / static_cast<float>(_racerPowers.size());
}

float SpeedCalculator::GetMedianBasePower() const {
    if (_racerPowers.empty()) return 0;
    // The vector is mutable, so this const query leaves the stored racers reordered for later
    // calls. Racers with equal totals keep their relative order.
    engine::StableSort(_racerPowers, [](const TerrainStats& a, const TerrainStats& b) {
        return a.Total() < b.Total();
    });
    const size_t n = _racerPowers.size();
    // Five racers give the total at index 2; four give the mean of those at indices 1 and 2.
    if (n % 2 == 1) return _racerPowers[(n - 1) / 2].Total();
    return (_racerPowers[n / 2 - 1].Total() + _racerPowers[n / 2].Total()) / 2;
}

float SpeedCalculator::EvaluateCurve(const std::string& curveId, float value) const {
    return gamedata::GameCurvesGetter::Evaluate(curveId, value);
}

TerrainStats SpeedCalculator::GetFinalSpeeds(float runPower, float swimPower, float climbPower,
                                             float flyPower, float basePower,
                                             float trophiesValue) const {
    using gamedata::GameCurvesGetter;
    const float b = EvaluateCurve(GameCurvesGetter::BaseSpeedByTrophies, trophiesValue);
    // Half the curve's value is the distance from `b` that an impact of 100 reaches.
    const float i = EvaluateCurve(GameCurvesGetter::SpeedDeltaByTrophies, trophiesValue) * 0.5f;
    const float pivot = basePower * 0.25f;
    const float delta = EvaluateCurve(GameCurvesGetter::PowerDeltaByTrophies, trophiesValue);
    TerrainStats speeds{runPower, swimPower, climbPower, flyPower};
    speeds.ApplyAll([&](float& power) {
        const float d = power - pivot;
        const float v =
            EvaluateCurve(GameCurvesGetter::ImpactByPowerDelta, std::fabs(d) / delta * 100);
        const float impact = d < 0 ? -v : v;
        // Comes to b + i * impact / 100. With `b` 10 and `i` 2, an impact of 50 gives 150 * 2 * 2
        // / 200 + 10 - 2 = 11, an impact of -50 gives 9, and zero gives `b`.
        power = (impact + 100) * 2 * i / 200 + b - i;
    });
    return speeds;
}

}  // namespace game
