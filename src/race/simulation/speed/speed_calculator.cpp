/*
 * Turns terrain powers into speeds in two steps joined by one stored context. InitContext records
 * the trophies and the base power a provider works out, and CalculateSpeeds reads both back, so
 * InitContext has to run first for each race. Until then the context holds zeros.
 */
#include "race/simulation/speed/speed_calculator.h"

#include <cmath>

#include "core/visual/math_utility.h"
#include "gamedata/game_curves.h"

namespace game::deterministic {
namespace {

struct Context {
    float trophies = 0;
    float basePower = 0;
};

Context& Current() {
    static Context context;
    return context;
}

float Sum(const TerrainPowers& powers) {
    float sum = 0;
    for (const auto& [terrain, power] : powers) sum += power;
    return sum;
}

}  // namespace

float AverageBasePowerProvider::GetBasePower(const std::vector<TerrainPowers>& competitors,
                                             const TerrainPowers&) const {
    float total = 0;
    for (const auto& racer : competitors) total += Sum(racer);
    return total / static_cast<float>(competitors.size());
}

float PlayerBasePowerProvider::GetBasePower(const std::vector<TerrainPowers>&,
                                            const TerrainPowers& player) const {
    return Sum(player);
}

void DeterministicSpeedCalculator::InitContext(const std::vector<TerrainPowers>& competitors,
                                               const TerrainPowers& player, float trophies,
                                               const IBasePowerProvider& provider) {
    Current().trophies = trophies;
    Current().basePower = provider.GetBasePower(competitors, player);
}

TerrainPowers DeterministicSpeedCalculator::CalculateSpeeds(const TerrainPowers& powers) {
    using gamedata::GameCurvesGetter;
    const float trophies = Current().trophies;
    const float base = GameCurvesGetter::GetBaseSpeedByTrophies(trophies);
    const float impact = GameCurvesGetter::GetSpeedDeltaByTrophies(trophies);
    const float wantedDelta = GameCurvesGetter::GetPowerDeltaByTrophies(trophies);
    // The base power is a sum over terrains, so a quarter of it is comparable to one terrain's
    // power: a base of 400 gives a pivot of 100.
    const float pivot = Current().basePower * 0.25f;
    // The impact is the whole width of the range: base 8 with impact 2 gives 7 to 9.
    const float minimum = base - impact * 0.5f;
    const float maximum = base + impact * 0.5f;
    TerrainPowers speeds;
    for (const auto& entry : powers) {
        speeds[entry.first] = CalculateSpeed(entry, pivot, wantedDelta, minimum, maximum);
    }
    return speeds;
}

float DeterministicSpeedCalculator::CalculateSpeed(std::pair<DeterministicTerrain, float> entry,
                                                   float pivotPower, float wantedPowerDelta,
                                                   float minimumSpeed, float maximumSpeed) {
    const float difference = entry.second - pivotPower;
    // The curve takes the gap's size in percent of the wanted delta and knows no sign, so the sign
    // is put back afterwards. Power 90 against pivot 100 with a wanted delta of 40 looks up 25 and
    // uses the negated result.
    const float x = std::fabs(difference) / wantedPowerDelta * 100;
    const float a = gamedata::GameCurvesGetter::GetSpeedImpactByPower(x);
    const float s = difference < 0 ? -a : a;
    return MathUtility::ScaleBetween(s, -100, 100, minimumSpeed, maximumSpeed);
}

}  // namespace game::deterministic
