#pragma once

#include "engine/animation/animation_curve.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/widgets/slider.h"

namespace game::uiflow {

/// Drives a slider towards a target, at once or smoothed (a critically damped approach of
/// `smoothTime` seconds); the owner calls `Update` every frame. Smoothing stops, exactly on the
/// target, once the normalised value is within SLIDER_SMOOTH_TOLERANCE of it.
class SmoothedSlider {
public:
    static constexpr float SLIDER_SMOOTH_TOLERANCE = 0.002f;

    SmoothedSlider(engine::ui::Slider* slider, float smoothTime, float initialTargetValue);

    /// A new target: the slider takes it at once unless `smoothed`.
    void SetValue(float value, bool smoothed);
    /// One smoothing step of the frame's time.
    void Update();
    bool IsSmoothing() const { return _isSliderSmoothed; }
    float TargetValue() const { return _targetSliderValue; }
    float _targetSliderNormalizedValue() const;

private:
    engine::Ref<engine::ui::Slider> _slider;
    float _targetSliderValue;
    float _sliderValueVelocity = 0;
    float _smoothTime;
    bool _isSliderSmoothed = false;
};

/// A slider that shows a value remapped through `curveScale` across its range.
class RescaledSlider : public engine::ui::Slider {
public:
    /// The slider at minimum + range x curve((input - minimum) / range), telling its listeners
    /// when `sendCallback`; nothing for an empty or reversed range.
    void Set(float input, bool sendCallback);

    engine::animation::AnimationCurve curveScale =
        engine::animation::AnimationCurve::EaseInOut(0, 0, 1, 1);

private:
    REFLECT(RescaledSlider);
};

}  // namespace game::uiflow
