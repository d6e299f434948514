/*
 * Two ways of feeding a slider: one eases it towards a target over several frames, the other bends
 * its input through a curve. For the first, `SetValue` stores the target and `Update` closes the
 * gap until it is small enough to snap, then does nothing until the next smoothed target.
 */
#include "ui/flow/widgets/smoothed_slider.h"

#include <cmath>

#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"

namespace game::uiflow {

SmoothedSlider::SmoothedSlider(engine::ui::Slider* slider, float smoothTime,
                               float initialTargetValue)
    : _slider(slider), _targetSliderValue(initialTargetValue), _smoothTime(smoothTime) {}

float SmoothedSlider::_targetSliderNormalizedValue() const {
    const engine::ui::Slider* slider = _slider.Get();
    if (!slider) return 0;
    const float range = slider->maxValue - slider->minValue;
    // An empty range has no normalised position; 0 stands in and avoids dividing by zero.
    return range != 0 ? (_targetSliderValue - slider->minValue) / range : 0;
}

void SmoothedSlider::SetValue(float value, bool smoothed) {
    _targetSliderValue = value;
    _isSliderSmoothed = smoothed;
    if (!smoothed) {
        if (engine::ui::Slider* slider = _slider.Get()) slider->SetValue(value);
    }
}

void SmoothedSlider::Update() {
    engine::ui::Slider* slider = _slider.Get();
    if (!_isSliderSmoothed || !slider) return;
    const float step = static_cast<float>(engine::Clock::DeltaTime());
    // The velocity is carried from frame to frame, so the motion stays continuous when the target
    // changes midway.
    slider->SetValue(engine::SmoothDamp(slider->Value(), _targetSliderValue, _sliderValueVelocity,
                                        _smoothTime, step));
    // Compared on the normalised scale, so the tolerance fits any range: on a slider from 0 to 100
    // with target 50, smoothing ends once the value is within 0.2 of it.
    if (std::fabs(slider->NormalizedValue() - _targetSliderNormalizedValue()) <
        SLIDER_SMOOTH_TOLERANCE) {
        slider->SetValue(_targetSliderValue);
        _isSliderSmoothed = false;
    }
}

void RescaledSlider::Set(float input, bool sendCallback) {
    const float range = maxValue - minValue;
    if (!(range > 0)) return;
    // On a range of 10 to 20, input 15 becomes 0.5; a curve that gives 0.2 there sets the slider
    // to 12.
    const float value = minValue + range * curveScale.Evaluate((input - minValue) / range);
    if (sendCallback) {
        SetValue(value);
    } else {
        SetValueWithoutNotify(value);
    }
}

REGISTER_TYPE(RescaledSlider, engine::ui::Slider) {
    type.FullName("Game.Uiflow.RescaledSlider");
    type.Field("curveScale", &RescaledSlider::curveScale);
}

}  // namespace game::uiflow
