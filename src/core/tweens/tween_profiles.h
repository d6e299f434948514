#pragma once

#include <cstdint>

#include "engine/animation/animation_curve.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace game {

/// Bends a move sideways: the offset at eased time t is curve(t) * deltaMove, to the side the
/// move chose when it started.
struct PerpendicularCurve {
    enum class Side : int32_t { LEFT = 0, RIGHT = 1, RANDOM = 2 };

    /// Picks the side for one move: left +1, right -1, random either with equal chance.
    void Init();
    float Evaluate(float time) const;

    engine::animation::AnimationCurve curve;
    float deltaMove = 1;
    Side perpendicularMove = Side::RANDOM;
    float _sign = 1;
};

/// What shapes a tween's time: its ease curve, or none for a straight line. A curve without
/// keys counts as none.
class IEaseProfile {
public:
    virtual ~IEaseProfile() = default;
    virtual const engine::animation::AnimationCurve* EaseCurve() const = 0;
};

/// An ease with a sideways bend, for moves.
class IMoveProfile : public virtual IEaseProfile {
public:
    virtual const PerpendicularCurve* GetPerpendicularCurve() const = 0;
};

/// An ease with an extra value curve added to what a scale or a fade reaches.
class ITweenCurveProfile : public virtual IEaseProfile {
public:
    virtual bool HasCurve() const = 0;
    virtual const engine::animation::AnimationCurve& Curve() const = 0;
};

/// A profile authored inline on a component.
class EaseProfilePOCO : public virtual IEaseProfile {
public:
    const engine::animation::AnimationCurve* EaseCurve() const override;

    engine::animation::AnimationCurve easeCurve;

private:
    REFLECT(EaseProfilePOCO);
};

class MoveProfilePOCO : public EaseProfilePOCO, public virtual IMoveProfile {
public:
    const PerpendicularCurve* GetPerpendicularCurve() const override;

    PerpendicularCurve perpendicularCurve;

private:
    REFLECT(MoveProfilePOCO);
};

class TweenCurveProfilePoco : public EaseProfilePOCO, public virtual ITweenCurveProfile {
public:
    bool HasCurve() const override { return hasCurve; }
    const engine::animation::AnimationCurve& Curve() const override { return curve; }

    engine::animation::AnimationCurve curve;
    bool hasCurve = true;

private:
    REFLECT(TweenCurveProfilePoco);
};

/// A profile as a data asset, shared by the screens that name it.
class EaseProfileSO : public engine::Object, public virtual IEaseProfile {
public:
    const engine::animation::AnimationCurve* EaseCurve() const override;

    engine::animation::AnimationCurve easeCurve;

private:
    REFLECT(EaseProfileSO);
};

class MoveProfileSO : public EaseProfileSO, public virtual IMoveProfile {
public:
    const PerpendicularCurve* GetPerpendicularCurve() const override;

    PerpendicularCurve perpendicularCurve;

private:
    REFLECT(MoveProfileSO);
};

class TweenCurveProfileSo : public EaseProfileSO, public virtual ITweenCurveProfile {
public:
    bool HasCurve() const override { return hasCurve; }
    const engine::animation::AnimationCurve& Curve() const override { return curve; }

    engine::animation::AnimationCurve curve;
    bool hasCurve = true;

private:
    REFLECT(TweenCurveProfileSo);
};

}  // namespace game
