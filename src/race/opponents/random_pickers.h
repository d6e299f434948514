#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class SubtractiveRandom;
}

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

/// Display names for computer opponents: a list filled from the last column of a comma-separated
/// text, handed out at random with or without repeats. The no-repeat state is shared by every
/// caller of the asset.
class RandomString : public engine::Object {
public:
    /// A name of the list; repeats are possible. Without a random source, one seeded from the
    /// engine's source is made for the call. The list must not be empty.
    std::string GetRandomString(engine::SubtractiveRandom* random) const;
    /// A name not handed out since the list was last refilled.
    std::string GetRandomStringNoDuplicates(engine::SubtractiveRandom* random);
    void ClearAvailableStrings() { availableStrings.clear(); }
    std::vector<std::string> GetRandomStrings(int32_t listSize);
    /// Appends the last field of each line of `csvContent` that is 3 to `maxCharacters` UTF-16
    /// units long and not in the list yet, at most `maxLines` of them.
    void AddNamesFromCSVContent();
    void ClearList() { randomStrings.clear(); }
    void LogContent() const;

    std::vector<std::string> randomStrings;
    std::string csvContent;
    int32_t maxLines = 10000;
    int32_t maxCharacters = 12;
    std::vector<std::string> availableStrings;

private:
    REFLECT(RandomString);
};

/// Pictures handed out at random, by sprite address.
class RandomSprite : public engine::Object {
public:
    std::string GetRandomSprite() const;
    /// The first sprite of exactly that name; a random one when none has it.
    std::string GetSpriteByName(const std::string& name) const;
    std::string GetRandomSpriteNoDuplicates();
    std::vector<std::string> GetRandomSprites(int32_t listSize);

    std::vector<std::string> randomSprites;
    std::vector<std::string> availableSprites;

private:
    REFLECT(RandomSprite);
};

}  // namespace game
