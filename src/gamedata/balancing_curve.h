#pragma once

#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace game {

/// One point of a balancing curve.
struct CurveKey {
    float time = 0;
    float value = 0;
};

/// A curve through (x, y) points, straight between them, flat before the first point and
/// continued past the last with the slope over its last unit of x; with its inverse, the curve
/// through (y, x). A data asset: `GenerateCurve` builds both curves from the two lists when the
/// asset is authored (and when a cheat rewrites it); queries read the stored curves.
class BalancingCurve : public engine::Object {
public:
    const std::vector<float>& XValues() const { return xValues; }
    const std::vector<float>& YValues() const { return yValues; }

    float EvaluateCurve(float x) const;
    /// The x at y, truncated toward zero (plus infinity gives -2147483648).
    float EvaluateInvertedCurve(float y) const;
    /// Replaces both lists and rebuilds both curves, in memory only.
    void SetCurvesCheat(std::vector<float> x, std::vector<float> y);
    /// Lists of different lengths log an error and go by the x list; a shorter y list is a data
    /// error (std::out_of_range).
    void GenerateCurve();
    /// The lists read back from the stored curve's keys.
    void SetValuesFromCurve();
    void DEBUGCURVE() const;
    void DEBUGINVERTEDCURVE() const;
    void DEBUGCURVEMEAN() const;

    std::vector<CurveKey> curve;
    std::vector<CurveKey> invertedCurve;
    std::vector<float> xValues;
    std::vector<float> yValues;

    /// A stored curve at x: straight between keys, the first value before the first key and the
    /// last value after the last.
    static float Sample(const std::vector<CurveKey>& keys, float x);

private:
    REFLECT(BalancingCurve);
    static float Extrapolated(const std::vector<CurveKey>& keys, float x);
};

}  // namespace game
