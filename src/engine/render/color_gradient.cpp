/*
 * Finds the two keys around a time and blends them, or holds the earlier one in fixed mode. Colour
 * and alpha go through the same search separately, so their keys may differ in number and in
 * times, and the alpha result replaces whatever alpha the colour keys carry. The registrations at
 * the end give the type registry the keys and the mode by name.
 */
#include "engine/render/color_gradient.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/type_registry.h"

namespace engine::render {
namespace {

/// The value at `time` among keys of (time, value), for any value that blends linearly.
template <class Key, class Value, class Get, class Mix>
Value Sample(const std::vector<Key>& keys, float time, ColorGradient::Mode mode, Value fallback,
             Get get, Mix mix) {
    if (keys.empty()) return fallback;
    // The keys are few (a handful): find the neighbours without sorting a copy.
    const Key* before = nullptr;
    const Key* after = nullptr;
    // Of keys that share a time, `before` ends on the last and `after` on the first. Two keys at
    // 0.5 thus make a hard step: exactly 0.5 gives the first, and a time just above starts from
    // the second.
    for (const Key& key : keys) {
        if (key.time <= time && (!before || key.time >= before->time)) before = &key;
        if (key.time >= time && (!after || key.time < after->time)) after = &key;
    }
    if (!before) return get(*after);
    if (!after) return get(*before);
    if (mode == ColorGradient::Mode::Fixed) {
        // Each key holds until the next one begins.
        return after->time == time ? get(*after) : get(*before);
    }
    const float span = after->time - before->time;
    // A key exactly at `time` is both neighbours, and the division below would be 0 / 0. Otherwise
    // keys at 0.2 and 0.6 with time 0.3 mix by 0.1 / 0.4 = 0.25.
    if (span <= 0) return get(*after);
    return mix(get(*before), get(*after), (time - before->time) / span);
}

}  // namespace

ColorGradient ColorGradient::Solid(Color color) {
    ColorGradient made;
    made.colorKeys = {{color, 0}, {color, 1}};
    made.alphaKeys = {{color.a, 0}, {color.a, 1}};
    return made;
}

ColorGradient ColorGradient::TwoColors(Color from, Color to) {
    ColorGradient made;
    made.colorKeys = {{from, 0}, {to, 1}};
    made.alphaKeys = {{from.a, 0}, {to.a, 1}};
    return made;
}

Color ColorGradient::Evaluate(float time) const {
    // NaN is caught first because std::clamp would let it through, and it compares false with
    // every key, leaving Sample without a neighbour.
    time = std::isnan(time) ? 0 : std::clamp(time, 0.0f, 1.0f);
    Color color = Sample(
        colorKeys, time, mode, Color{1, 1, 1, 1}, [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
    color.a = Sample(
        alphaKeys, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float t) { return a + (b - a) * t; });
    return color;
}

REGISTER_TYPE(GradientColorKey) {
    type.FullName("GradientColorKey");
    type.Field("color", &GradientColorKey::color);
    type.Field("time", &GradientColorKey::time);
}

REGISTER_TYPE(GradientAlphaKey) {
    type.FullName("GradientAlphaKey");
    type.Field("alpha", &GradientAlphaKey::alpha);
    type.Field("time", &GradientAlphaKey::time);
}

REGISTER_TYPE(ColorGradient::Mode) {
    type.Value("Blend", ColorGradient::Mode::Blend);
    type.Value("Fixed", ColorGradient::Mode::Fixed);
}

REGISTER_TYPE(ColorGradient) {
    type.FullName("ColorGradient");
    type.Field("colorKeys", &ColorGradient::colorKeys);
    type.Field("alphaKeys", &ColorGradient::alphaKeys);
    type.Field("mode", &ColorGradient::mode);
}

}  // namespace engine::render
