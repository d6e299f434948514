#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// The engine's one source of unseeded randomness, seedable for tests and replays.
/// Float ranges include both ends; integer ranges exclude the upper end, and an empty or
/// reversed integer range answers its lower end ([0, 0) answers 0). Main thread only.
class Random {
public:
    static void Seed(uint32_t seed);
    /// A float in [0, 1], both ends included.
    static float Value();
    /// A float in [min, max], both ends included.
    static float Range(float min, float max);
    /// An integer in [min, max).
    static int Range(int min, int max);
    /// A point inside the unit sphere (or on it), every place equally likely.
    static glm::vec3 InsideUnitSphere();
    /// A point inside the unit circle (or on it), every place equally likely.
    static glm::vec2 InsideUnitCircle();
};

/// While one lives, `Random`'s draws come from a stream of their own, named by `salt`, and the
/// main sequence is left where it was: a feature that draws at start or in the background (the
/// missions it deals, an opponent's look) then shifts none of the draws that seeded scenarios,
/// replays and the races make. Each stream goes on from where its last scope left it; `Seed`
/// starts every stream afresh from the new seed. Scopes nest; main thread only.
class RandomStream {
public:
    explicit RandomStream(uint32_t salt);
    ~RandomStream();
    RandomStream(const RandomStream&) = delete;
    RandomStream& operator=(const RandomStream&) = delete;

private:
    void* _previous = nullptr;
};

/// A seeded generator whose sequence depends on its seed alone: the subtractive generator of
/// Knuth, with the table of 55 values and the seed constant 161803398 that common runtime
/// libraries use, so that seeded content matches theirs draw for draw.
class SubtractiveRandom {
public:
    explicit SubtractiveRandom(int32_t seed);

    /// A non-negative integer below 2^31 - 1.
    int32_t Next();
    /// An integer in [0, maxExclusive); 0 when maxExclusive is 0 (a value is still drawn).
    int32_t Next(int32_t maxExclusive);
    /// An integer in [minInclusive, maxExclusive).
    int32_t Next(int32_t minInclusive, int32_t maxExclusive);
    /// A double in [0, 1).
    double NextDouble();

private:
    int32_t Sample();
    double LargeRangeSample();

    std::array<int32_t, 56> _table{};
    int _next = 0;
    int _nextPlus = 21;
};

}  // namespace engine
