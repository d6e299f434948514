/*
 * Turns an easing choice and a progress value into eased progress. The overload that takes a
 * duration normalises the time and calls the other, whose switch selects a named wrapper; the
 * wrappers forward to the engine's easing functions, and a custom curve is sampled through
 * EvaluateCurve. Nothing is stored between calls, so the result depends only on the arguments. The
 * registration at the end repeats the choices as names for reflection, so a new ease needs an
 * enumerator, a case and a registered value.
 */
#include "ui/service/tweens/ease_manager.h"

#include <stdexcept>

#include "engine/animation/animation_curve.h"
#include "engine/animation/easing.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::zemtweener {

namespace easing = engine::animation::easing;

// The curve is read only for CustomCurve, so callers may leave it null for the other choices.
// Neither t nor the result is clamped here.
float EaseManager::Evaluate(EEaseType ease, float t,
                            const engine::animation::AnimationCurve* curve) {
    // There is no default label, so a compiler with switch warnings enabled can point out an
    // enumerator that lacks a case.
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
        // By their usual definitions the Back and Elastic curves leave the 0 to 1 range for part
        // of the way. The result is passed on as it is, which is why the animated properties must
        // accept progress below 0 and above 1.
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
            // Checked before the dereference below, so a missing curve surfaces as an exception
            // that names the cause and not as a null access.
            if (!curve) throw std::invalid_argument("CustomCurve ease without a curve");
            return EvaluateCurve(*curve, t);
        // Leaves the switch for the shared return, which gives the same result as EaseLinear.
        case EEaseType::Linear:
            break;
    }
    // Reached by Linear and also by any value without a case, so an unlisted ease behaves as
    // linear.
    return t;
}

// The type of the third argument tells the overloads apart: a float is a duration, a pointer is a
// curve. An elapsed time of 0.5 over a duration of 2 gives t = 0.25, so OutQuad ends in
// easing::OutQuad(0.25). The duration must not be zero, as the division would then hand infinity
// or NaN to the curve. Elapsed time past the duration gives t above 1.
float EaseManager::Evaluate(EEaseType ease, float elapsed, float duration,
                            const engine::animation::AnimationCurve* curve) {
    return Evaluate(ease, elapsed / duration, curve);
}

// Each curve is the engine's own; the tween engine names it.
float EaseManager::EaseLinear(float t) { return t; }
// The wrappers can be called directly as well as through Evaluate, so changing what one forwards
// to changes both routes. Each has to keep forwarding to the engine function of the same name,
// because the switch picks it by that name alone.
float EaseManager::EaseInSine(float t) { return easing::InSine(t); }
float EaseManager::EaseOutSine(float t) { return easing::OutSine(t); }
float EaseManager::EaseInOutSine(float t) { return easing::InOutSine(t); }
float EaseManager::EaseInQuad(float t) { return easing::InQuad(t); }
float EaseManager::EaseOutQuad(float t) { return easing::OutQuad(t); }
float EaseManager::EaseInOutQuad(float t) { return easing::InOutQuad(t); }
float EaseManager::EaseInCubic(float t) { return easing::InCubic(t); }
float EaseManager::EaseOutCubic(float t) { return easing::OutCubic(t); }
float EaseManager::EaseInOutCubic(float t) { return easing::InOutCubic(t); }
float EaseManager::EaseInQuart(float t) { return easing::InQuart(t); }
float EaseManager::EaseOutQuart(float t) { return easing::OutQuart(t); }
float EaseManager::EaseInOutQuart(float t) { return easing::InOutQuart(t); }
float EaseManager::EaseInQuint(float t) { return easing::InQuint(t); }
float EaseManager::EaseOutQuint(float t) { return easing::OutQuint(t); }
float EaseManager::EaseInOutQuint(float t) { return easing::InOutQuint(t); }
float EaseManager::EaseInExpo(float t) { return easing::InExpo(t); }
float EaseManager::EaseOutExpo(float t) { return easing::OutExpo(t); }
float EaseManager::EaseInOutExpo(float t) { return easing::InOutExpo(t); }
float EaseManager::EaseInCirc(float t) { return easing::InCirc(t); }
float EaseManager::EaseOutCirc(float t) { return easing::OutCirc(t); }
float EaseManager::EaseInOutCirc(float t) { return easing::InOutCirc(t); }
float EaseManager::EaseInBack(float t) { return easing::InBack(t); }
float EaseManager::EaseOutBack(float t) { return easing::OutBack(t); }
float EaseManager::EaseInOutBack(float t) { return easing::InOutBack(t); }
float EaseManager::EaseInElastic(float t) { return easing::InElastic(t); }
float EaseManager::EaseOutElastic(float t) { return easing::OutElastic(t); }
float EaseManager::EaseInOutElastic(float t) { return easing::InOutElastic(t); }
float EaseManager::EaseInBounce(float t) { return easing::InBounce(t); }
float EaseManager::EaseOutBounce(float t) { return easing::OutBounce(t); }
float EaseManager::EaseInOutBounce(float t) { return easing::InOutBounce(t); }

// Takes a reference, so the null check has to happen before the call, as Evaluate does. How t
// outside the curve's own range is treated is left to the curve.
float EaseManager::EvaluateCurve(const engine::animation::AnimationCurve& curve, float t) {
    return curve.Evaluate(t);
}

// The full name is given by hand because it differs from the C++ spelling,
// pellwick::zemtweener::EEaseType. The strings are separate from the identifiers: renaming an
// enumerator in C++ leaves its registered name alone, while editing a string changes the name
// reflection knows. A value missing from this list would still ease correctly in Evaluate but
// would have no registered name.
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
    // The one choice that needs more than its name: whoever selects it must also pass a curve to
    // Evaluate, or the call throws.
    type.Value("CustomCurve", EEaseType::CustomCurve);
}

}  // namespace pellwick::zemtweener
