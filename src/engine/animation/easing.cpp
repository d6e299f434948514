/*
 * Turns a normalised time into eased progress by plain arithmetic, with no state kept between
 * calls. For the power curves the Out form is the In form mirrored, 1 - In(1 - t), and the InOut
 * form puts the In curve in the first half and the Out curve in the second. The exponential and
 * elastic curves add guards, since their formulas only come near 0 or 1 at the ends.
 */
#include "engine/animation/easing.h"

#include <cmath>

namespace engine::animation::easing {
namespace {

// Transcendentals in double on the single argument, rounded back to single.
float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float Pow2(float x) { return static_cast<float>(std::pow(2.0, static_cast<double>(x))); }
float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

float Square(float x) { return x * x; }
float Cube(float x) { return x * x * x; }
float Fourth(float x) { return x * x * x * x; }
float Fifth(float x) { return x * x * x * x * x; }

}  // namespace

float InSine(float t) { return 1 - Cos(t * c0); }
float OutSine(float t) { return Sin(t * c0); }
float InOutSine(float t) { return (Cos(PI * t) - 1) * -0.5f; }

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return 1 - Square(1 - t); }
float InOutQuad(float t) {
    // The factor 2 makes the halves meet: at 0.5 the first gives 2 * 0.25 = 0.5 and the second 1 -
    // 0.5 * 1 = 0.5. The cubic, quartic and quintic forms use 4, 8 and 16 for the same reason.
    return t < 0.5f ? 2 * t * t : 1 - 0.5f * Square(2 - 2 * t);
}

float InCubic(float t) { return Cube(t); }
float OutCubic(float t) { return 1 - Cube(1 - t); }
float InOutCubic(float t) {
    return t < 0.5f ? 4 * Cube(t) : 1 - 0.5f * Cube(2 - 2 * t);
}

float InQuart(float t) { return Fourth(t); }
float OutQuart(float t) { return 1 - Fourth(1 - t); }
float InOutQuart(float t) {
    return t < 0.5f ? 8 * Fourth(t) : 1 - 0.5f * Fourth(2 - 2 * t);
}

float InQuint(float t) { return Fifth(t); }
float OutQuint(float t) { return 1 - Fifth(1 - t); }
float InOutQuint(float t) {
    return t < 0.5f ? 16 * Fifth(t) : 1 - 0.5f * Fifth(2 - 2 * t);
}

// The in guard is an equality test, so a time below 0 still gets a (tiny) power.
float InExpo(float t) { return t == 0 ? 0 : Pow2(10 * t - 10); }
// Without the guard the curve would end at 1 - 2^-10, about 0.999, just short of its target.
float OutExpo(float t) { return t >= 1 ? 1 : 1 - Pow2(-10 * t); }
float InOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? Pow2(20 * t - 10) * 0.5f : (2 - Pow2(10 - 20 * t)) * 0.5f;
}

float InCirc(float t) { return 1 - Sqrt(1 - t * t); }
float OutCirc(float t) { return Sqrt(1 - Square(t - 1)); }
float InOutCirc(float t) {
    return t < 0.5f ? (1 - Sqrt(1 - Square(2 * t))) * 0.5f
                    : (Sqrt(1 - Square(2 - 2 * t)) + 1) * 0.5f;
}

// Goes backwards first: at 0.5 it gives about 0.338 - 0.425 = -0.088, and at 1 it gives c2 - c1 =
// 1.
float InBack(float t) { return c2 * Cube(t) - c1 * Square(t); }
float OutBack(float t) {
    const float u = t - 1;
    return 1 + c2 * Cube(u) + c1 * Square(u);
}
float InOutBack(float t) {
    if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((c3 + 1) * u - c3) * 0.5f;
    }
    const float v = 2 * t - 2;
    return (v * v * ((c3 + 1) * v + c3) + 2) * 0.5f;
}

float InElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -Pow2(10 * t - 10) * Sin((10 * t - 10.75f) * c4);
}
float OutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return Pow2(-10 * t) * Sin((10 * t - 0.75f) * c4) + 1;
}
float InOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // At 0.5 the sine takes -1.125 * c5, a quarter turn back, so the wave is -1 and both halves
    // give 0.5.
    const float wave = Sin((20 * t - 11.125f) * c5);
    return t < 0.5f ? -0.5f * Pow2(20 * t - 10) * wave : 0.5f * Pow2(10 - 20 * t) * wave + 1;
}

float InBounce(float t) { return 1 - OutBounce(1 - t); }
float OutBounce(float x) {
    constexpr float n = 7.5625f;
    // The offset first, then n times it, then times it again, then the constant.
    const auto branch = [](float x, float offset, float constant) {
        const float u = x - offset;
        return n * u * u + constant;
    };
    // 7.5625 is 2.75 squared, so this first parabola reaches 1 at 1 / 2.75; the later arcs dip to
    // 0.75, 0.9375 and 0.984375.
    if (x < 0.36363637447357178f) return n * x * x;
    if (x < 0.72727274894714355f) return branch(x, 0.54545456171035767f, 0.75f);
    // This one threshold is compared in double precision.
    if (static_cast<double>(x) < 2.5 / 2.75) return branch(x, 0.81818181276321411f, 0.9375f);
    return branch(x, 0.95454543828964233f, 0.984375f);
}
float InOutBounce(float t) {
    return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : (1 + OutBounce(2 * t - 1)) * 0.5f;
}

}  // namespace engine::animation::easing
