#include "ui/service/tweens/ease_manager.h"

#include <cmath>
#include <stdexcept>

#include "engine/animation/animation_curve.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::zemtweener {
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

float EaseManager::Evaluate(EEaseType ease, float t,
                            const engine::animation::AnimationCurve* curve) {
    switch (ease) {
        case EEaseType::InSine:
            return EaseInSine(t);
        case EEaseType::OutSine:
            return EaseOutSine(t);
        case EEaseType::InOutSine:
            return EaseInOutSine(t);
        case EEaseType::InQuad:
            return EaseInQuad(t);
        case EEaseType::OutQuad:
            return EaseOutQuad(t);
        case EEaseType::InOutQuad:
            return EaseInOutQuad(t);
        case EEaseType::InCubic:
            return EaseInCubic(t);
        case EEaseType::OutCubic:
            return EaseOutCubic(t);
        case EEaseType::InOutCubic:
            return EaseInOutCubic(t);
        case EEaseType::InQuart:
            return EaseInQuart(t);
        case EEaseType::OutQuart:
            return EaseOutQuart(t);
        case EEaseType::InOutQuart:
            return EaseInOutQuart(t);
        case EEaseType::InQuint:
            return EaseInQuint(t);
        case EEaseType::OutQuint:
            return EaseOutQuint(t);
        case EEaseType::InOutQuint:
            return EaseInOutQuint(t);
        case EEaseType::InExpo:
            return EaseInExpo(t);
        case EEaseType::OutExpo:
            return EaseOutExpo(t);
        case EEaseType::InOutExpo:
            return EaseInOutExpo(t);
        case EEaseType::InCirc:
            return EaseInCirc(t);
        case EEaseType::OutCirc:
            return EaseOutCirc(t);
        case EEaseType::InOutCirc:
            return EaseInOutCirc(t);
        case EEaseType::InBack:
            return EaseInBack(t);
        case EEaseType::OutBack:
            return EaseOutBack(t);
        case EEaseType::InOutBack:
            return EaseInOutBack(t);
        case EEaseType::InElastic:
            return EaseInElastic(t);
        case EEaseType::OutElastic:
            return EaseOutElastic(t);
        case EEaseType::InOutElastic:
            return EaseInOutElastic(t);
        case EEaseType::InBounce:
            return EaseInBounce(t);
        case EEaseType::OutBounce:
            return EaseOutBounce(t);
        case EEaseType::InOutBounce:
            return EaseInOutBounce(t);
        case EEaseType::CustomCurve:
            if (!curve) throw std::invalid_argument("CustomCurve ease without a curve");
            return EvaluateCurve(*curve, t);
        case EEaseType::Linear:
            break;
    }
    return t;
}

float EaseManager::Evaluate(EEaseType ease, float elapsed, float duration,
                            const engine::animation::AnimationCurve* curve) {
    return Evaluate(ease, elapsed / duration, curve);
}

float EaseManager::EaseLinear(float t) { return t; }
float EaseManager::EaseInSine(float t) { return 1 - Cos(t * c0); }
float EaseManager::EaseOutSine(float t) { return Sin(t * c0); }
float EaseManager::EaseInOutSine(float t) { return (Cos(PI * t) - 1) * -0.5f; }

float EaseManager::EaseInQuad(float t) { return t * t; }
float EaseManager::EaseOutQuad(float t) { return 1 - Square(1 - t); }
float EaseManager::EaseInOutQuad(float t) {
    return t < 0.5f ? 2 * t * t : 1 - 0.5f * Square(2 - 2 * t);
}

float EaseManager::EaseInCubic(float t) { return Cube(t); }
float EaseManager::EaseOutCubic(float t) { return 1 - Cube(1 - t); }
float EaseManager::EaseInOutCubic(float t) {
    return t < 0.5f ? 4 * Cube(t) : 1 - 0.5f * Cube(2 - 2 * t);
}

float EaseManager::EaseInQuart(float t) { return Fourth(t); }
float EaseManager::EaseOutQuart(float t) { return 1 - Fourth(1 - t); }
float EaseManager::EaseInOutQuart(float t) {
    return t < 0.5f ? 8 * Fourth(t) : 1 - 0.5f * Fourth(2 - 2 * t);
}

float EaseManager::EaseInQuint(float t) { return Fifth(t); }
float EaseManager::EaseOutQuint(float t) { return 1 - Fifth(1 - t); }
float EaseManager::EaseInOutQuint(float t) {
    return t < 0.5f ? 16 * Fifth(t) : 1 - 0.5f * Fifth(2 - 2 * t);
}

// The in guard is an equality test, so a time below 0 still gets a (tiny) power.
float EaseManager::EaseInExpo(float t) { return t == 0 ? 0 : Pow2(10 * t - 10); }
float EaseManager::EaseOutExpo(float t) { return t >= 1 ? 1 : 1 - Pow2(-10 * t); }
float EaseManager::EaseInOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? Pow2(20 * t - 10) * 0.5f : (2 - Pow2(10 - 20 * t)) * 0.5f;
}

float EaseManager::EaseInCirc(float t) { return 1 - Sqrt(1 - t * t); }
float EaseManager::EaseOutCirc(float t) { return Sqrt(1 - Square(t - 1)); }
float EaseManager::EaseInOutCirc(float t) {
    return t < 0.5f ? (1 - Sqrt(1 - Square(2 * t))) * 0.5f
                    : (Sqrt(1 - Square(2 - 2 * t)) + 1) * 0.5f;
}

float EaseManager::EaseInBack(float t) { return c2 * Cube(t) - c1 * Square(t); }
float EaseManager::EaseOutBack(float t) {
    const float u = t - 1;
    return 1 + c2 * Cube(u) + c1 * Square(u);
}
float EaseManager::EaseInOutBack(float t) {
    if (t < 0.5f) {
        const float u = 2 * t;
        return u * u * ((c3 + 1) * u - c3) * 0.5f;
    }
    const float v = 2 * t - 2;
    return (v * v * ((c3 + 1) * v + c3) + 2) * 0.5f;
}

float EaseManager::EaseInElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -Pow2(10 * t - 10) * Sin((10 * t - 10.75f) * c4);
}
float EaseManager::EaseOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return Pow2(-10 * t) * Sin((10 * t - 0.75f) * c4) + 1;
}
float EaseManager::EaseInOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float wave = Sin((20 * t - 11.125f) * c5);
    return t < 0.5f ? -0.5f * Pow2(20 * t - 10) * wave : 0.5f * Pow2(10 - 20 * t) * wave + 1;
}

float EaseManager::EaseInBounce(float t) { return 1 - EaseOutBounce(1 - t); }
float EaseManager::EaseOutBounce(float x) {
    constexpr float n = 7.5625f;
    // The offset first, then n times it, then times it again, then the constant.
    const auto branch = [](float x, float offset, float constant) {
        const float u = x - offset;
        return n * u * u + constant;
    };
    if (x < 0.36363637447357178f) return n * x * x;
    if (x < 0.72727274894714355f) return branch(x, 0.54545456171035767f, 0.75f);
    // This one threshold is compared in double precision.
    if (static_cast<double>(x) < 2.5 / 2.75) return branch(x, 0.81818181276321411f, 0.9375f);
    return branch(x, 0.95454543828964233f, 0.984375f);
}
float EaseManager::EaseInOutBounce(float t) {
    return t < 0.5f ? (1 - EaseOutBounce(1 - 2 * t)) * 0.5f : (1 + EaseOutBounce(2 * t - 1)) * 0.5f;
}

float EaseManager::EvaluateCurve(const engine::animation::AnimationCurve& curve, float t) {
    return curve.Evaluate(t);
}

REGISTER_TYPE(EEaseType) {
    type.FullName("Pellwick.ZemTweener.EEaseType");
    type.Value("Linear", EEaseType::Linear);
    type.Value("InSine", EEaseType::InSine);
    type.Value("OutSine", EEaseType::OutSine);
    type.Value("InOutSine", EEaseType::InOutSine);
    type.Value("InQuad", EEaseType::InQuad);
    type.Value("OutQuad", EEaseType::OutQuad);
    type.Value("InOutQuad", EEaseType::InOutQuad);
    type.Value("InCubic", EEaseType::InCubic);
    type.Value("OutCubic", EEaseType::OutCubic);
    type.Value("InOutCubic", EEaseType::InOutCubic);
    type.Value("InQuart", EEaseType::InQuart);
    type.Value("OutQuart", EEaseType::OutQuart);
    type.Value("InOutQuart", EEaseType::InOutQuart);
    type.Value("InQuint", EEaseType::InQuint);
    type.Value("OutQuint", EEaseType::OutQuint);
    type.Value("InOutQuint", EEaseType::InOutQuint);
    type.Value("InExpo", EEaseType::InExpo);
    type.Value("OutExpo", EEaseType::OutExpo);
    type.Value("InOutExpo", EEaseType::InOutExpo);
    type.Value("InCirc", EEaseType::InCirc);
    type.Value("OutCirc", EEaseType::OutCirc);
    type.Value("InOutCirc", EEaseType::InOutCirc);
    type.Value("InBack", EEaseType::InBack);
    type.Value("OutBack", EEaseType::OutBack);
    type.Value("InOutBack", EEaseType::InOutBack);
    type.Value("InElastic", EEaseType::InElastic);
    type.Value("OutElastic", EEaseType::OutElastic);
    type.Value("InOutElastic", EEaseType::InOutElastic);
    type.Value("InBounce", EEaseType::InBounce);
    type.Value("OutBounce", EEaseType::OutBounce);
    type.Value("InOutBounce", EEaseType::InOutBounce);
    type.Value("CustomCurve", EEaseType::CustomCurve);
}

}  // namespace pellwick::zemtweener
