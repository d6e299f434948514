#include "race/opponents/random_pickers.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/utf.h"
#include "engine/time/random.h"
#include "extensions/random/default_random.h"

namespace game {

REGISTER_TYPE(CurveKey) {
    type.Field("time", &CurveKey::time);
    type.Field("value", &CurveKey::value);
}

REGISTER_TYPE(BalancingCurve) {
    type.Field("curve", &BalancingCurve::curve, engine::Optional);
    type.Field("invertedCurve", &BalancingCurve::invertedCurve, engine::Optional);
    type.Field("xValues", &BalancingCurve::xValues, engine::Optional);
    type.Field("yValues", &BalancingCurve::yValues, engine::Optional);
}

REGISTER_TYPE(RandomString) {
    type.Field("randomStrings", &RandomString::randomStrings, engine::Optional);
    type.Field("csvContent", &RandomString::csvContent, engine::Optional);
    type.Field("maxLines", &RandomString::maxLines, engine::Optional);
    type.Field("maxCharacters", &RandomString::maxCharacters, engine::Optional);
    type.Field("availableStrings", &RandomString::availableStrings, engine::Optional);
}

REGISTER_TYPE(RandomSprite) {
    type.Field("randomSprites", &RandomSprite::randomSprites, engine::Optional);
    type.Field("availableSprites", &RandomSprite::availableSprites, engine::Optional);
}

// ---- BalancingCurve -------------------------------------------------------------------------

float BalancingCurve::Sample(const std::vector<CurveKey>& keys, float x) {
    if (keys.empty()) return 0;
    if (x <= keys.front().time) return keys.front().value;
    if (x >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& after = keys[i];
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
    return last.value + (x - last.time) * (last.value - a);
}

float BalancingCurve::EvaluateCurve(float x) const { return Extrapolated(curve, x); }

float BalancingCurve::EvaluateInvertedCurve(float y) const {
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
    std::vector<CurveKey> keys;
    std::vector<CurveKey> inverted;
    for (size_t i = 0; i < xValues.size(); ++i) {
        const float x = xValues[i];
        const float y = yValues.at(i);
        engine::Log::Info(
            fmt::format("{}  x = {} y = {}", i, engine::ShortestText(x), engine::ShortestText(y)));
        keys.push_back({x, y});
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
    for (float x = 0; x < curve.back().time; x += 0.1f) {
        sum += EvaluateCurve(x);
        ++count;
    }
    engine::Log::Info(fmt::format("Mean : {}", engine::ShortestText(count ? sum / count : 0.f)));
}

// ---- RandomString ---------------------------------------------------------------------------

namespace {

int32_t Draw(engine::SubtractiveRandom* random, size_t count) {
    std::optional<engine::SubtractiveRandom> fallback;
    if (!random) fallback.emplace(pellwick::extensions::NewDefaultRandom());
    return (random ? *random : *fallback).Next(static_cast<int32_t>(count));
}

}  // namespace

std::string RandomString::GetRandomString(engine::SubtractiveRandom* random) const {
    if (randomStrings.empty()) throw std::out_of_range("RandomString: no name to draw");
    return randomStrings[static_cast<size_t>(Draw(random, randomStrings.size()))];
}

std::string RandomString::GetRandomStringNoDuplicates(engine::SubtractiveRandom* random) {
    if (availableStrings.empty()) availableStrings = randomStrings;
    if (availableStrings.empty()) throw std::out_of_range("RandomString: no name to draw");
    const auto index = static_cast<size_t>(Draw(random, availableStrings.size()));
    std::string name = availableStrings[index];
    availableStrings[index] = availableStrings.back();
    availableStrings.pop_back();
    return name;
}

std::vector<std::string> RandomString::GetRandomStrings(int32_t listSize) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < listSize; ++i) names.push_back(GetRandomStringNoDuplicates(nullptr));
    return names;
}

void RandomString::AddNamesFromCSVContent() {
    int32_t added = 0;
    size_t start = 0;
    while (start <= csvContent.size() && added < maxLines) {
        size_t end = csvContent.find('\n', start);
        if (end == std::string::npos) end = csvContent.size();
        // A carriage return stays part of the line, as the source gives it.
        const std::string line = csvContent.substr(start, end - start);
        const size_t comma = line.rfind(',');
        const std::string name = comma == std::string::npos ? line : line.substr(comma + 1);
        const size_t length = engine::Utf16Length(name);
        if (length >= 3 && length <= static_cast<size_t>(maxCharacters) &&
            std::find(randomStrings.begin(), randomStrings.end(), name) == randomStrings.end()) {
            randomStrings.push_back(name);
            ++added;
        }
        start = end + 1;
    }
}

void RandomString::LogContent() const {
    std::string text;
    for (const std::string& name : randomStrings) text += name + "\n";
    engine::Log::Info(text);
}

// ---- RandomSprite ---------------------------------------------------------------------------

std::string RandomSprite::GetRandomSprite() const {
    if (randomSprites.empty()) return std::string();
    return randomSprites[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(randomSprites.size())))];
}

std::string RandomSprite::GetSpriteByName(const std::string& name) const {
    const auto found = std::find(randomSprites.begin(), randomSprites.end(), name);
    return found != randomSprites.end() ? *found : GetRandomSprite();
}

std::string RandomSprite::GetRandomSpriteNoDuplicates() {
    if (availableSprites.empty()) availableSprites = randomSprites;
    if (availableSprites.empty()) return std::string();
    const auto index =
        static_cast<size_t>(engine::Random::Range(0, static_cast<int>(availableSprites.size())));
    std::string sprite = availableSprites[index];
    availableSprites.erase(availableSprites.begin() + static_cast<std::ptrdiff_t>(index));
    return sprite;
}

std::vector<std::string> RandomSprite::GetRandomSprites(int32_t listSize) {
    std::vector<std::string> sprites;
    for (int32_t i = 0; i < listSize; ++i) sprites.push_back(GetRandomSpriteNoDuplicates());
    return sprites;
}

}  // namespace game
