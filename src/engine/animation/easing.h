#pragma once

namespace engine::animation::easing {

// The standard easing curves, the one implementation that every tween of the game uses: each
// turns a normalised time into eased progress. Pure single-precision functions: nothing is
// clamped or checked, so a time outside [0, 1] goes through the same formula (a circular ease
// past 1 is NaN, a polynomial grows). Sines, cosines and powers of two are taken in double
// precision on the single argument and rounded back, so results repeat to the bit on every
// machine. Any thread.

/// Pi as the curves take it, 3.141593, a shade above the closest single; their values rest on
/// this constant.
inline constexpr float PI = 3.141593f;
inline constexpr float c0 = PI / 2;
inline constexpr float c1 = 1.70158f;  // back overshoot
inline constexpr float c2 = c1 + 1;
inline constexpr float c3 = c1 * 1.525f;
inline constexpr float c4 = 2 * PI / 3;
inline constexpr float c5 = 2 * PI / 4.5f;

float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);
float InQuart(float t);
float OutQuart(float t);
float InOutQuart(float t);
float InQuint(float t);
float OutQuint(float t);
float InOutQuint(float t);
float InExpo(float t);
float OutExpo(float t);
float InOutExpo(float t);
float InCirc(float t);
float OutCirc(float t);
float InOutCirc(float t);
float InBack(float t);
float OutBack(float t);
float InOutBack(float t);
float InElastic(float t);
float OutElastic(float t);
float InOutElastic(float t);
float InBounce(float t);
float OutBounce(float t);
float InOutBounce(float t);

}  // namespace engine::animation::easing
