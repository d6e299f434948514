#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::render {

/// A colour with straight (not premultiplied) alpha, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    /// Reads "#RRGGBB" or "#RRGGBBAA" (the '#' may be left out); nothing for other text.
    static std::optional<Color> FromHex(std::string_view text);
    static constexpr Color Rgb(uint32_t rgb, float alpha = 1) {
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f,
                alpha};
    }

    /// From hue, saturation and value, each a fraction; opaque. Without `hdr` the channels are
    /// clamped to [0, 1], with it a value above 1 gives channels above 1.
    static Color FromHsv(float hue, float saturation, float value, bool hdr = true);

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
    /// Each channel scaled by `factor` (alpha kept): below 1 darkens, above 1 lightens.
    Color Scaled(float factor) const;
    static Color Lerp(const Color& from, const Color& to, float t);
    /// Packs to bytes R, G, B, A in memory order.
    uint32_t ToRgba8() const;
    /// Six upper-case hexadecimal digits, red, green and blue, without alpha: "FF0000".
    std::string ToHexRgb() const;
};

/// A colour of four bytes, each channel 0 to 255.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Color32&) const = default;
};

}  // namespace engine::render
