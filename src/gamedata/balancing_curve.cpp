/*
 * Turns parallel lists of x and y into two lists of keys, the second with each pair swapped, and
 * answers queries from those keys alone. A change to the lists therefore shows in no answer until
 * `GenerateCurve` runs, while `SetValuesFromCurve` goes the other way, from keys to lists. Both
 * queries go through `Extrapolated`, which leaves any x before the last key to `Sample`.
 */
#include "gamedata/balancing_curve.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"

namespace game {

REGISTER_TYPE(CurveKey) {
    type.Field("time", &CurveKey::time);
    type.Field("value", &CurveKey::value);
}

REGISTER_TYPE(BalancingCurve) {
    // Since a list may be left out, the queries must take an empty curve: they answer 0 for it.
    type.Field("curve", &BalancingCurve::curve, engine::Optional);
    type.Field("invertedCurve", &BalancingCurve::invertedCurve, engine::Optional);
    type.Field("xValues", &BalancingCurve::xValues, engine::Optional);
    type.Field("yValues", &BalancingCurve::yValues, engine::Optional);
}

float BalancingCurve::Sample(const std::vector<CurveKey>& keys, float x) {
    if (keys.empty()) return 0;
    if (x <= keys.front().time) return keys.front().value;
    if (x >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& after = keys[i];
        // Keys must be in ascending time: the first one at or past x ends the segment. Of two keys
        // at the same time, x exactly there takes the earlier one's value.
        if (x > after.time) continue;
        const CurveKey& before = keys[i - 1];
        const float span = after.time - before.time;
        if (span <= 0) return after.value;
        return before.value + (after.value - before.value) * ((x - before.time) / span);
    }
    return keys.back().value;
}

float BalancingCurve::Extrapolated(const std::vector<CurveKey>& keys, float x) {
    if (keys.empty()) return 0;
    const CurveKey& last = keys.back();
    if (x < last.time) return Sample(keys, x);
    // The slope is measured over the last unit of x, whatever the last segment spans.
    const float a = Sample(keys, last.time - 1);
    // With keys (0, 0) and (10, 20), x = 12 gives a = 18 and so 20 + 2 * 2 = 24. A single key
    // gives a slope of 0.
    return last.value + (x - last.time) * (last.value - a);
}

float BalancingCurve::EvaluateCurve(float x) const { return Extrapolated(curve, x); }

float BalancingCurve::EvaluateInvertedCurve(float y) const {
    // With the inverse keys (0, 0) and (20, 10), y = 15 gives 7.5, answered as 7.
    return static_cast<float>(engine::TruncateToInt32(Extrapolated(invertedCurve, y)));
}

void BalancingCurve::SetCurvesCheat(std::vector<float> x, std::vector<float> y) {
    xValues = std::move(x);
    yValues = std::move(y);
    GenerateCurve();
}

void BalancingCurve::GenerateCurve() {
    if (xValues.size() != yValues.size()) {
        engine::Log::Error(
            "Can't calculate curve, xValues count and yValues count are different !");
    }
    // Built aside and moved in at the end, so that a throw from `at` leaves both stored curves as
    // they were.
    std::vector<CurveKey> keys;
    std::vector<CurveKey> inverted;
    for (size_t i = 0; i < xValues.size(); ++i) {
        const float x = xValues[i];
        const float y = yValues.at(i);
        engine::Log::Info(
            fmt::format("{}  x = {} y = {}", i, engine::ShortestText(x), engine::ShortestText(y)));
        keys.push_back({x, y});
        // Nothing sorts the keys, so y must rise along the list for the inverse to be searched
        // properly.
        inverted.push_back({y, x});
    }
    curve = std::move(keys);
    invertedCurve = std::move(inverted);
}

void BalancingCurve::SetValuesFromCurve() {
    std::vector<float> x;
    std::vector<float> y;
    for (const CurveKey& key : curve) {
        x.push_back(key.time);
        y.push_back(key.value);
    }
    xValues = std::move(x);
    yValues = std::move(y);
}

void BalancingCurve::DEBUGCURVE() const {
    for (const CurveKey& key : curve)
        engine::Log::Info("x = " + engine::ShortestText(key.time) +
                          " y = " + engine::ShortestText(key.value));
}

void BalancingCurve::DEBUGINVERTEDCURVE() const {
    for (const CurveKey& key : invertedCurve)
        engine::Log::Info("x = " + engine::ShortestText(key.time) +
                          " y = " + engine::ShortestText(key.value));
}

void BalancingCurve::DEBUGCURVEMEAN() const {
    if (curve.empty()) return;
    float sum = 0;
    int count = 0;
    // Samples start at 0 wherever the first key lies; a curve that ends at 0 or before takes none
    // and logs 0.
    for (float x = 0; x < curve.back().time; x += 0.1f) {
        sum += EvaluateCurve(x);
        ++count;
    }
    engine::Log::Info(fmt::format("Mean : {}", engine::ShortestText(count ? sum / count : 0.f)));
}

}  // namespace game
