/*
 * Runs eased counters on unscaled time and offers small stateless conversions for vectors,
 * rectangles, bytes and sprites. The integer and float counters each have a coroutine of their
 * own, which OnExecutor hands to the main-thread executor; the vector counters run the float one
 * from 0 to 1 and blend with it. A coroutine reports a step, waits a frame, adds the time that
 * passed, and closes with the target and the finish callback.
 */
#include "extensions/animation/value_extension.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/render/image.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::tools::extensions {
namespace {

using pellwick::extensions::Easings;

// Takes a function that makes the routine, not a routine already made, so without an executor no
// coroutine is created and neither callback is called.
void OnExecutor(std::function<engine::Routine()> routine) {
    auto* executor =
        services::ServicesManager::Instance().GetService<pellwick::MainThreadExecutor>();
    if (!executor) {
        engine::Log::Error("[IncrementTo] no main-thread executor to count on", "ValueExtension");
        return;
    }
    executor->ExecuteFrameRoutine(std::move(routine));
}

}  // namespace

// The parameters are taken by value because they must live on in the coroutine across its waits.
// From 10 to 20 over 2 seconds, an eased progress of 0.25 reports 10 + 0.25 * 10 = 12.5.
engine::Routine ValueExtension::FloatSubCountTo(float start, float target, float duration,
                                                std::function<void(float)> stepAction,
                                                std::function<void()> finishAction,
                                                EasingFunctions easing) {
    const float diff = target - start;
    const float initial = start;
    // Clock readings stay in double and only their difference becomes a float, so short frames are
    // still counted exactly enough when the clock reads high.
    double last = engine::Clock::UnscaledTime();
    float timer = 0;
    // A duration of 0 or less skips the loop, which also avoids dividing by zero: the target is
    // reported at once, without waiting a frame.
    while (timer < duration) {
        stepAction(initial + Easings::Interpolate(timer / duration, easing) * diff);
        co_await engine::NextFrame();
        const double now = engine::Clock::UnscaledTime();
        timer += static_cast<float>(now - last);
        last = now;
    }
    // The loop ends when the timer reaches or passes the duration, so its last step is usually
    // short of the target; this call closes the gap.
    stepAction(target);
    if (finishAction) finishAction();
}

engine::Routine ValueExtension::IntSubCountTo(int32_t start, int32_t target, float duration,
                                              std::function<void(int32_t)> stepAction,
                                              std::function<void()> finishAction,
                                              EasingFunctions easing) {
    // The subtraction is done on integers, so target - start must itself fit in int32_t.
    const auto diff = static_cast<float>(target - start);
    const auto initial = static_cast<float>(start);
    double last = engine::Clock::UnscaledTime();
    float timer = 0;
    while (timer < duration) {
        const float value = initial + Easings::Interpolate(timer / duration, easing) * diff;
        stepAction(engine::TruncateToInt32(value));
        co_await engine::NextFrame();
        const double now = engine::Clock::UnscaledTime();
        timer += static_cast<float>(now - last);
        last = now;
    }
    // Passes the integer itself, untouched by the float arithmetic above, which cannot hold every
    // integer beyond 2^24.
    stepAction(target);
    if (finishAction) finishAction();
}

void ValueExtension::IncrementTo(int32_t start, int32_t target, float duration,
                                 std::function<void(int32_t)> stepAction,
                                 std::function<void()> finishAction, EasingFunctions easing) {
    // Captures by copy, since the routine is made and run after the caller's arguments may be
    // gone.
    OnExecutor(
        [=] { return IntSubCountTo(start, target, duration, stepAction, finishAction, easing); });
}

void ValueExtension::IncrementTo(float start, float target, float duration,
                                 std::function<void(float)> stepAction,
                                 std::function<void()> finishAction, EasingFunctions easing) {
    OnExecutor(
        [=] { return FloatSubCountTo(start, target, duration, stepAction, finishAction, easing); });
}

void ValueExtension::IncrementTo(glm::vec2 start, glm::vec2 target, float duration,
                                 std::function<void(glm::vec2)> stepAction,
                                 std::function<void()> finishAction, EasingFunctions easing) {
    // The float literals select the float overload. One progress value drives both components, so
    // they move in step: from (0, 0) to (4, 8), v = 0.25 reports (1, 2).
    IncrementTo(
        0.0f, 1.0f, duration, [=](float v) { stepAction(start + (target - start) * v); },
        std::move(finishAction), easing);
}

void ValueExtension::IncrementTo(glm::vec3 start, glm::vec3 target, float duration,
                                 std::function<void(glm::vec3)> stepAction,
                                 std::function<void()> finishAction, EasingFunctions easing) {
    IncrementTo(
        0.0f, 1.0f, duration, [=](float v) { stepAction(start + (target - start) * v); },
        std::move(finishAction), easing);
}

glm::vec2 ValueExtension::DegreeToVector2(float degrees) {
    return RadianToVector2(glm::radians(degrees));
}

// A unit vector, with the angle measured from the positive x axis towards positive y; a quarter
// turn gives (0, 1) within rounding.
glm::vec2 ValueExtension::RadianToVector2(float radians) {
    return {std::cos(radians), std::sin(radians)};
}

glm::vec2 ValueExtension::Rotate(glm::vec2 v, float degrees) {
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

glm::vec2 ValueExtension::Random(glm::vec2 /*v*/, float rangeX, float rangeY) {
    // Taking absolute values keeps the lower bound from exceeding the upper one when a range is
    // negative. x is drawn before y, so swapping the lines would change the results of a seeded
    // sequence.
    const float x = engine::Random::Range(-std::abs(rangeX), std::abs(rangeX));
    const float y = engine::Random::Range(-std::abs(rangeY), std::abs(rangeY));
    return {x, y};
}

// Cuts at each dash and reads one byte per piece. A single digit is enough, but an empty piece
// throws, so an empty text and a leading, trailing or doubled dash are all rejected.
std::vector<uint8_t> ValueExtension::ToByteArray(std::string_view str) {
    std::vector<uint8_t> bytes;
    size_t start = 0;
    for (;;) {
        const size_t end = str.find('-', start);
        const std::string_view piece =
            str.substr(start, end == std::string_view::npos ? end : end - start);
        int value = 0;
        if (piece.empty() || piece.size() > 2)
            throw std::invalid_argument("Could not find any recognizable digits.");
        for (const char c : piece) {
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) throw std::invalid_argument("Could not find any recognizable digits.");
            // "FF" goes from 15 to 15 * 16 + 15 = 255; the limit of two digits keeps the value
            // within a byte for the cast below.
            value = value * 16 + digit;
        }
        bytes.push_back(static_cast<uint8_t>(value));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return bytes;
}

std::shared_ptr<engine::render::Texture> ValueExtension::ToTexture2D(
    const std::vector<uint8_t>& array, int /*width*/, int /*height*/) {
    return std::make_shared<engine::render::Texture>(
        engine::render::DecodeImage(array, "sprite bytes"));
}

// The region holds a raw pointer to the texture, which the shared pointer beside it keeps alive; a
// sprite copied out alone must not outlive that texture.
TextureSprite ValueExtension::ToSprite(const std::vector<uint8_t>& array, int width, int height) {
    TextureSprite made;
    made.texture = ToTexture2D(array, width, height);
    const engine::render::Texture& texture = *made.texture;
    // The last two entries are the share of the texture covered: a width of 64 on a texture 128
    // wide gives 0.5. The lower limit of 1 avoids dividing by zero.
    made.sprite.region = {
        made.texture.get(),
        0,
        0,
        width,
        height,
        0,
        0,
        static_cast<float>(width) / static_cast<float>(std::max(texture.Width(), 1)),
        static_cast<float>(height) / static_cast<float>(std::max(texture.Height(), 1))};
    made.sprite.size = {static_cast<float>(width), static_cast<float>(height)};
    made.sprite.pivot = centeredPivot;
    return made;
}

// Doubles until i is reached, so it never rounds down: 8 stays 8, and 9 gives 16 although 8 is
// nearer.
int32_t ValueExtension::GetClosestPowerOf2(int32_t i) {
    int32_t power = 1;
    while (power < i) power *= 2;
    return power;
}

// Moves the origin by half of the size lost: at x 0 and width 100, a multiplier of 0.5 gives x 25
// and width 50.
engine::ui::Rect ValueExtension::Rescaled(engine::ui::Rect rect, float multiplier) {
    return {rect.x + rect.width * (1 - multiplier) * 0.5f,
            rect.y + rect.height * (1 - multiplier) * 0.5f, rect.width * multiplier,
            rect.height * multiplier};
}

// Each side moves out by the padding, so the size grows by twice that; a negative padding shrinks
// the rectangle.
engine::ui::Rect ValueExtension::WithPadding(engine::ui::Rect rect, int32_t padding) {
    const auto p = static_cast<float>(padding);
    return {rect.x - p, rect.y - p, rect.width + 2 * p, rect.height + 2 * p};
}

}  // namespace pellwick::tools::extensions
