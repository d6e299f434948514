#pragma once

#include <vector>

#include "engine/render/color.h"

namespace engine::render {

/// A colour key of a gradient: the colour at a time between 0 and 1.
struct GradientColorKey {
    Color color;
    float time = 0;
    bool operator==(const GradientColorKey&) const = default;
};

/// An alpha key of a gradient: the alpha at a time between 0 and 1.
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    bool operator==(const GradientAlphaKey&) const = default;
};

/// Colours over a span from 0 to 1, from colour keys and alpha keys kept apart, blended between
/// neighbouring keys or holding each key's value until the next one. Before the first key and
/// after the last the end keys hold. Without colour keys it is white, without alpha keys opaque.
/// A value: copy it freely. Written in data as
///
///     gradient: {colorKeys: [{color: "#FF4D5E", time: 0}, {color: "#FFC933", time: 1}]}
struct ColorGradient {
    enum class Mode : uint8_t { Blend, Fixed };

    /// One colour everywhere.
    static ColorGradient Solid(Color color);
    /// From `from` at 0 to `to` at 1, alpha included.
    static ColorGradient TwoColors(Color from, Color to);

    /// The colour at `time`, clamped to [0, 1]; keys need not be sorted.
    Color Evaluate(float time) const;
    bool operator==(const ColorGradient&) const = default;

    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    Mode mode = Mode::Blend;
};

}  // namespace engine::render
