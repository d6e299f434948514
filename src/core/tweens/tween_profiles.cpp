/*
 * Supplies the curves that shape tweens, from profiles held inline or as assets, and registers
 * their fields for reflection. A move copies the bend, calls its Init once to fix the side, then
 * Evaluate at each update.
 */
#include "core/tweens/tween_profiles.h"

#include "engine/reflect/type_registry.h"
#include "engine/time/random.h"

namespace game {
namespace {

// Points into the caller's profile, so the result is valid only while that profile lives. Null
// makes the tween linear.
const engine::animation::AnimationCurve* KeyedOrNone(const engine::animation::AnimationCurve& c) {
    return c.Length() == 0 ? nullptr : &c;
}

}  // namespace

void PerpendicularCurve::Init() {
    switch (perpendicularMove) {
        case Side::LEFT:
            _sign = 1;
            break;
        case Side::RIGHT:
            _sign = -1;
            break;
        case Side::RANDOM:
            // A draw of 0.7 bends left and 0.3 right; exactly 0.5 counts as right.
            _sign = engine::Random::Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
            break;
    }
}

float PerpendicularCurve::Evaluate(float time) const {
    // A curve value of 0.5 with deltaMove 2 on the right side gives 0.5 * 2 * -1 = -1.
    return curve.Evaluate(time) * deltaMove * _sign;
}

const engine::animation::AnimationCurve* EaseProfilePOCO::EaseCurve() const {
    return KeyedOrNone(easeCurve);
}

const PerpendicularCurve* MoveProfilePOCO::GetPerpendicularCurve() const {
    // Never null, so unlike the ease, a bend without keys is still handed to the move.
    return &perpendicularCurve;
}

const engine::animation::AnimationCurve* EaseProfileSO::EaseCurve() const {
    return KeyedOrNone(easeCurve);
}

const PerpendicularCurve* MoveProfileSO::GetPerpendicularCurve() const {
    return &perpendicularCurve;
}

REGISTER_TYPE(PerpendicularCurve::Side) {
    type.Value("LEFT", PerpendicularCurve::Side::LEFT);
    type.Value("RIGHT", PerpendicularCurve::Side::RIGHT);
    type.Value("RANDOM", PerpendicularCurve::Side::RANDOM);
}

// The sign is left out because Init sets it anew for each move.
REGISTER_TYPE(PerpendicularCurve) {
    type.Field("curve", &PerpendicularCurve::curve);
    type.Field("deltaMove", &PerpendicularCurve::deltaMove);
    type.Field("perpendicularMove", &PerpendicularCurve::perpendicularMove);
}

REGISTER_TYPE(EaseProfilePOCO) { type.Field("easeCurve", &EaseProfilePOCO::easeCurve); }

// Lists just its own field; easeCurve is registered with the base named here.
REGISTER_TYPE(MoveProfilePOCO, EaseProfilePOCO) {
    type.Field("perpendicularCurve", &MoveProfilePOCO::perpendicularCurve);
}

REGISTER_TYPE(TweenCurveProfilePoco, EaseProfilePOCO) {
    type.Field("curve", &TweenCurveProfilePoco::curve);
    type.Field("hasCurve", &TweenCurveProfilePoco::hasCurve);
}

REGISTER_TYPE(EaseProfileSO, engine::Object) { type.Field("easeCurve", &EaseProfileSO::easeCurve); }

REGISTER_TYPE(MoveProfileSO, EaseProfileSO) {
    type.Field("perpendicularCurve", &MoveProfileSO::perpendicularCurve);
}

REGISTER_TYPE(TweenCurveProfileSo, EaseProfileSO) {
    type.Field("curve", &TweenCurveProfileSo::curve);
    type.Field("hasCurve", &TweenCurveProfileSo::hasCurve);
}

}  // namespace game
