/*
 * Forwards both counter overloads, whole number and float, to the extension library's IncrementTo,
 * which does the stepping and easing. Nothing is kept here: the two callbacks are moved on, so
 * whatever they capture must stay valid, or be checked inside them, until the count has finished.
 */
#include "core/utilities/numbers_extensions.h"

#include "extensions/animation/value_extension.h"

namespace game::utils {

using pellwick::tools::extensions::ValueExtension;

// The extension library's count-up is the very routine the game's counters need.
void NumbersExtensions::CountTo(int32_t start, int32_t target, float duration,
                                std::function<void(int32_t)> step, std::function<void()> finish,
                                EasingFunctions easing) {
    ValueExtension::IncrementTo(start, target, duration, std::move(step), std::move(finish),
                                easing);
}

void NumbersExtensions::CountTo(float start, float target, float duration,
                                std::function<void(float)> step, std::function<void()> finish,
                                EasingFunctions easing) {
    ValueExtension::IncrementTo(start, target, duration, std::move(step), std::move(finish),
                                easing);
}

}  // namespace game::utils
