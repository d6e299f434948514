/*
 * Draws random floats, integers and points from xorshift state kept in function-local statics, and
 * separately runs a subtractive generator that holds its own table. The first kind takes its
 * numbers through Engine(), which picks the stream of the innermost live scope or else the main
 * generator. A scope finds or makes its stream by salt, points the active pointer at it and puts
 * the previous pointer back when it ends, so scopes must end in the reverse order of their start.
 * Seeding overwrites the main generator and the kept streams in place and records the seed for
 * streams made later.
 */
#include "engine/time/random.h"

#include <limits>
#include <map>
#include <random>
#include <stdexcept>

namespace engine {
namespace {

/// xorshift128, seeded through a 32-bit linear recurrence.
struct XorShift {
    // All four words at zero would yield zeros forever. The seeding rules that out: even a seed of
    // 0 gives y = 1.
    uint32_t x = 0, y = 0, z = 0, w = 0;

    explicit XorShift(uint32_t seed) {
        x = seed;
        y = x * 1812433253u + 1;
        z = y * 1812433253u + 1;
        w = z * 1812433253u + 1;
    }

    uint32_t Next() {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

XorShift& MainEngine() {
    static XorShift generator(uint32_t(std::random_device{}()));
    return generator;
}

// The seed that streams derive from. Until Random::Seed is called it is a random value drawn apart
// from the main generator's.
uint32_t& LastSeed() {
    static uint32_t seed = uint32_t(std::random_device{}());
    return seed;
}

/// The streams of `RandomStream`, by salt.
std::map<uint32_t, XorShift>& Streams() {
    // Active() points into this map while a scope lives, so the container must keep its elements
    // in place when another salt is added, as std::map does.
    static std::map<uint32_t, XorShift> streams;
    return streams;
}

XorShift*& Active() {
    static XorShift* active = nullptr;
    return active;
}

XorShift& Engine() {
    XorShift* active = Active();
    return active ? *active : MainEngine();
}

constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeed = 161803398;

// The multiplication wraps modulo 2^32, and as the factor is odd, different salts give different
// seeds under the same last seed.
XorShift FreshStream(uint32_t salt) { return XorShift(LastSeed() ^ (salt * 2654435761u)); }

}  // namespace

void Random::Seed(uint32_t seed) {
    MainEngine() = XorShift(seed);
    LastSeed() = seed;
    // Each stream starts afresh where it lies: a race seeds at its start and its first step's
    // pick must not make its stream again, and a scope open across the seed keeps its stream.
    for (auto& [salt, stream] : Streams()) stream = FreshStream(salt);
}

RandomStream::RandomStream(uint32_t salt) : _previous(Active()) {
    auto found = Streams().find(salt);
    if (found == Streams().end()) found = Streams().emplace(salt, FreshStream(salt)).first;
    Active() = &found->second;
}

RandomStream::~RandomStream() { Active() = static_cast<XorShift*>(_previous); }

float Random::Value() {
    // 23 random bits over 2^23 - 1, so that both 0 and 1 can come out.
    return float(Engine().Next() & 0x7FFFFFu) / float(0x7FFFFF);
}

float Random::Range(float min, float max) {
    const float t = Value();
    return min + (max - min) * t;
}

glm::vec3 Random::InsideUnitSphere() {
    // Rejection from the cube: two draws in three land inside, so few rounds are needed.
    for (;;) {
        // Braced initialisers run left to right, so x, y and z take their draws in a fixed order
        // and a seed repeats the same points.
        const glm::vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
    }
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        const glm::vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1) return p;
    }
}

int Random::Range(int min, int max) {
    // Returns before drawing, so an empty range does not advance the stream.
    if (max <= min) return min;
    // The difference is taken in 64 bits because it can overflow int: the full int range spans
    // 4294967295, which still fits uint32_t.
    const uint32_t span = uint32_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(Engine().Next() % span));
}

SubtractiveRandom::SubtractiveRandom(int32_t seed) {
    // The smallest int32_t has no positive counterpart, so it is replaced by kBig. Seeds 5 and -5
    // give the same sequence.
    const int32_t subtraction =
        seed == std::numeric_limits<int32_t>::min() ? kBig : (seed < 0 ? -seed : seed);
    int32_t mj = kSeed - subtraction;
    _table[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so the steps 21, 42, 8, ... reach each slot from 1 to 54
        // once. Slot 55 is set above and slot 0 stays unused.
        const int ii = (21 * i) % 55;
        _table[ii] = mk;
        mk = mj - mk;
        if (mk < 0) mk += kBig;
        mj = _table[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            _table[i] -= _table[1 + (i + 30) % 55];
            if (_table[i] < 0) _table[i] += kBig;
        }
    }
}

// Two indexes, 21 apart, walk slots 1 to 55 in a ring; the first draw is slot 1 minus slot 22. The
// result overwrites its slot and so feeds later draws.
int32_t SubtractiveRandom::Sample() {
    if (++_next >= 56) _next = 1;
    if (++_nextPlus >= 56) _nextPlus = 1;
    int32_t value = _table[_next] - _table[_nextPlus];
    if (value == kBig) --value;
    if (value < 0) value += kBig;
    _table[_next] = value;
    return value;
}

int32_t SubtractiveRandom::Next() { return Sample(); }

double SubtractiveRandom::NextDouble() { return Sample() * (1.0 / kBig); }

int32_t SubtractiveRandom::Next(int32_t maxExclusive) {
    if (maxExclusive < 0) throw std::invalid_argument("SubtractiveRandom.Next: negative bound");
    return int32_t(NextDouble() * maxExclusive);
}

// Takes two samples, the second only for the sign. The signed value, from -(kBig - 1) to kBig - 1,
// is shifted to 0 through 2 * kBig - 2 and divided by one more than that, so the result stays
// below 1.
double SubtractiveRandom::LargeRangeSample() {
    int32_t result = Sample();
    const bool negative = Sample() % 2 == 0;
    if (negative) result = -result;
    double d = result;
    d += kBig - 1;
    d /= 2.0 * kBig - 1;
    return d;
}

int32_t SubtractiveRandom::Next(int32_t minInclusive, int32_t maxExclusive) {
    if (minInclusive > maxExclusive) {
        throw std::invalid_argument("SubtractiveRandom.Next: the lower bound is above the upper");
    }
    const int64_t range = int64_t(maxExclusive) - minInclusive;
    // A range up to kBig costs one sample and a wider one two, so the bounds affect how far the
    // sequence advances.
    if (range <= kBig) return int32_t(NextDouble() * double(range)) + minInclusive;
    return int32_t(int64_t(LargeRangeSample() * double(range)) + minInclusive);
}

}  // namespace engine
