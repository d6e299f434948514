#pragma once

#include <cstdint>

#include "engine/animation/easing.h"

namespace engine::animation {
class AnimationCurve;
}

namespace pellwick::zemtweener {

/// The easing curves of the tween engine; the value is what tween parameters store.
enum class EEaseType : int32_t {
    Linear = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
    InQuart = 10,
    OutQuart = 11,
    InOutQuart = 12,
    InQuint = 13,
    OutQuint = 14,
    InOutQuint = 15,
    InExpo = 16,
    OutExpo = 17,
    InOutExpo = 18,
    InCirc = 19,
    OutCirc = 20,
    InOutCirc = 21,
    InBack = 22,
    OutBack = 23,
    InOutBack = 24,
    InElastic = 25,
    OutElastic = 26,
    InOutElastic = 27,
    InBounce = 28,
    OutBounce = 29,
    InOutBounce = 30,
    CustomCurve = 31,
};

/// The tween engine's names for the engine's easing curves (engine/animation/easing.h), plus
/// curves authored as animation curves. Any thread.
class EaseManager {
public:
    static constexpr float PI = engine::animation::easing::PI;
    static constexpr float c0 = engine::animation::easing::c0;
    static constexpr float c1 = engine::animation::easing::c1;  // back overshoot
    static constexpr float c2 = engine::animation::easing::c2;
    static constexpr float c3 = engine::animation::easing::c3;
    static constexpr float c4 = engine::animation::easing::c4;
    static constexpr float c5 = engine::animation::easing::c5;

    /// The eased value of `t`. `curve` is read only by `CustomCurve` and must then be given;
    /// a value outside the enumeration (and `Linear`) answers `t`.
    static float Evaluate(EEaseType ease, float t, const engine::animation::AnimationCurve* curve);
    /// The same for `elapsed` / `duration`, the quotient taken in single precision; the
    /// duration must not be 0.
    static float Evaluate(EEaseType ease, float elapsed, float duration,
                          const engine::animation::AnimationCurve* curve);

    static float EaseLinear(float t);
    static float EaseInSine(float t);
    static float EaseOutSine(float t);
    static float EaseInOutSine(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    static float EaseInOutQuad(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseInQuart(float t);
    static float EaseOutQuart(float t);
    static float EaseInOutQuart(float t);
    static float EaseInQuint(float t);
    static float EaseOutQuint(float t);
    static float EaseInOutQuint(float t);
    static float EaseInExpo(float t);
    static float EaseOutExpo(float t);
    static float EaseInOutExpo(float t);
    static float EaseInCirc(float t);
    static float EaseOutCirc(float t);
    static float EaseInOutCirc(float t);
    static float EaseInBack(float t);
    static float EaseOutBack(float t);
    static float EaseInOutBack(float t);
    static float EaseInElastic(float t);
    static float EaseOutElastic(float t);
    static float EaseInOutElastic(float t);
    static float EaseInBounce(float t);
    static float EaseOutBounce(float t);
    static float EaseInOutBounce(float t);
    static float EvaluateCurve(const engine::animation::AnimationCurve& curve, float t);
};

}  // namespace pellwick::zemtweener
