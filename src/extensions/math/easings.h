#pragma once

#include <cstdint>

namespace pellwick::extensions {

/// The named easing curves of count-ups, sliding toggles and animation helpers.
enum class EasingFunctions : int32_t {
    LINEAR = 0,
    QUADRATIC_EASE_IN,
    QUADRATIC_EASE_OUT,
    QUADRATIC_EASE_IN_OUT,
    CUBIC_EASE_IN,
    CUBIC_EASE_OUT,
    CUBIC_EASE_IN_OUT,
    QUARTIC_EASE_IN,
    QUARTIC_EASE_OUT,
    QUARTIC_EASE_IN_OUT,
    QUINTIC_EASE_IN,
    QUINTIC_EASE_OUT,
    QUINTIC_EASE_IN_OUT,
    SINE_EASE_IN,
    SINE_EASE_OUT,
    SINE_EASE_IN_OUT,
    CIRCULAR_EASE_IN,
    CIRCULAR_EASE_OUT,
    CIRCULAR_EASE_IN_OUT,
    EXPONENTIAL_EASE_IN,
    EXPONENTIAL_EASE_OUT,
    EXPONENTIAL_EASE_IN_OUT,
    ELASTIC_EASE_IN,
    ELASTIC_EASE_OUT,
    ELASTIC_EASE_IN_OUT,
    BACK_EASE_IN,
    BACK_EASE_OUT,
    BACK_EASE_IN_OUT,
    BOUNCE_EASE_IN,
    BOUNCE_EASE_OUT,
    BOUNCE_EASE_IN_OUT = 30,
};

/// Turns a progress value into an eased value, in single precision and without clamping:
/// inputs outside [0, 1] run on along each curve's formula. A value outside the enumeration
/// gives the progress back unchanged.
class Easings {
public:
    static constexpr float PI = 3.1415927f;
    static constexpr float HALF_PI = 1.5707964f;

    static float Interpolate(float p, EasingFunctions easingFunction);
};

}  // namespace pellwick::extensions
