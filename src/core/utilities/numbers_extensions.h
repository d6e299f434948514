#pragma once

#include <cstdint>
#include <functional>

#include "extensions/math/easings.h"

namespace game::utils {

/// Counters that count up to a new value on screen.
class NumbersExtensions {
public:
    using EasingFunctions = pellwick::extensions::EasingFunctions;

    /// Calls `step` once a frame with the eased value from `start` towards `target` over
    /// `duration` seconds of real time, then with `target` itself, then `finish`. Runs on the
    /// main-thread executor, from the next frame; a duration of 0 or less gives the target at
    /// once. Whole numbers are cut toward zero on the way.
    static void CountTo(int32_t start, int32_t target, float duration,
                        std::function<void(int32_t)> step, std::function<void()> finish = {},
                        EasingFunctions easing = EasingFunctions::LINEAR);
    static void CountTo(float start, float target, float duration, std::function<void(float)> step,
                        std::function<void()> finish = {},
                        EasingFunctions easing = EasingFunctions::LINEAR);
};

}  // namespace game::utils
