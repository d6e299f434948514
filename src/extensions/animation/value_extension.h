#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/async/routine.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "extensions/math/easings.h"

namespace pellwick::tools::extensions {

using pellwick::extensions::EasingFunctions;

/// A sprite over a texture of its own, kept together.
struct TextureSprite {
    std::shared_ptr<engine::render::Texture> texture;
    engine::render::Sprite sprite;
};

/// Values counted to a target over time, and small vector, rectangle, texture and byte helpers.
class ValueExtension {
public:
    static constexpr glm::vec2 centeredPivot{0.5f, 0.5f};

    /// Counts from start to target over `duration` seconds of real time (so a paused game's
    /// counters still run), easing the progress, and ends on the exact target before
    /// `finishAction`. Starts in the next frame, on the main-thread executor.
    static void IncrementTo(int32_t start, int32_t target, float duration,
                            std::function<void(int32_t)> stepAction,
                            std::function<void()> finishAction = {},
                            EasingFunctions easing = EasingFunctions::LINEAR);
    static void IncrementTo(float start, float target, float duration,
                            std::function<void(float)> stepAction,
                            std::function<void()> finishAction = {},
                            EasingFunctions easing = EasingFunctions::LINEAR);
    static void IncrementTo(glm::vec2 start, glm::vec2 target, float duration,
                            std::function<void(glm::vec2)> stepAction,
                            std::function<void()> finishAction = {},
                            EasingFunctions easing = EasingFunctions::LINEAR);
    static void IncrementTo(glm::vec3 start, glm::vec3 target, float duration,
                            std::function<void(glm::vec3)> stepAction,
                            std::function<void()> finishAction = {},
                            EasingFunctions easing = EasingFunctions::LINEAR);

    static glm::vec2 DegreeToVector2(float degrees);
    static glm::vec2 RadianToVector2(float radians);
    /// |a - b| strictly below epsilon.
    static bool AlmostEqual(float a, float b, float epsilon) { return std::abs(a - b) < epsilon; }
    /// Counter-clockwise.
    static glm::vec2 Rotate(glm::vec2 v, float degrees);
    /// Each component from the engine's float range [-|range|, |range|]; the vector is not used.
    static glm::vec2 Random(glm::vec2 v, float range) { return Random(v, range, range); }
    static glm::vec2 Random(glm::vec2 v, float rangeX, float rangeY);
    /// "0A-FF-10" gives 10, 255, 16; throws std::invalid_argument for a piece that is no
    /// hexadecimal byte.
    static std::vector<uint8_t> ToByteArray(std::string_view str);
    /// A texture of the picture (PNG or JPEG) in the bytes, which takes the picture's size.
    static std::shared_ptr<engine::render::Texture> ToTexture2D(const std::vector<uint8_t>& array,
                                                                int width, int height);
    /// A sprite covering (0, 0, width, height) of that texture, pivot at its centre.
    static TextureSprite ToSprite(const std::vector<uint8_t>& array, int width, int height);
    /// Rounds i up to a power of two; 1 for i up to 1. Defined up to 2^30.
    static int32_t GetClosestPowerOf2(int32_t i);
    /// The same centre, the size multiplied.
    static engine::ui::Rect Rescaled(engine::ui::Rect rect, float multiplier);
    static engine::ui::Rect WithPadding(engine::ui::Rect rect, int32_t padding);

private:
    static engine::Routine IntSubCountTo(int32_t start, int32_t target, float duration,
                                         std::function<void(int32_t)> stepAction,
                                         std::function<void()> finishAction,
                                         EasingFunctions easing);
    static engine::Routine FloatSubCountTo(float start, float target, float duration,
                                           std::function<void(float)> stepAction,
                                           std::function<void()> finishAction,
                                           EasingFunctions easing);
};

}  // namespace pellwick::tools::extensions
