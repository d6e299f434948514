/*
 * Converts colours between floating-point channels, hexadecimal text, packed bytes and
 * hue-saturation-value. Output to bytes and to hex text shares one rounding step, so both agree on
 * each channel. Channels may exceed 1 in between, as with HDR colours, and are limited only where
 * a function clamps them.
 */
#include "engine/render/color.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::render {
namespace {

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Clamps first, so out-of-range channels cannot wrap, then rounds to nearest: 0.5 gives 127.5 +
// 0.5, which is 128.
uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The short forms "#RGB" and "#RGBA" stand for each digit doubled.
    std::string expanded;
    if (text.size() == 3 || text.size() == 4) {
        for (const char digit : text) expanded.append(2, digit);
        // The view now refers to expanded, which is declared outside this block so that it
        // outlives the loop below. "F80" becomes "FF8800".
        text = expanded;
    }
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha keeps this 1 when the text has only six digits.
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size(); i += 2) {
        const auto high = HexDigit(text[i]);
        const auto low = HexDigit(text[i + 1]);
        if (!high || !low) return std::nullopt;
        channels[i / 2] = static_cast<float>(*high * 16 + *low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Only the upper end is limited, so a channel already above 1 is cut to 1 even with a factor of 1.
Color Color::Scaled(float factor) const {
    return {std::min(r * factor, 1.0f), std::min(g * factor, 1.0f), std::min(b * factor, 1.0f), a};
}

// The fraction is not clamped: values outside 0 to 1 extrapolate beyond the two colours.
Color Color::Lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

uint32_t Color::ToRgba8() const {
    // Red lands in the lowest byte, so opaque red is 0xFF0000FF. The casts make the shifts
    // unsigned, as a full alpha shifted by 24 would not fit a signed int.
    return static_cast<uint32_t>(ToByte(r)) | static_cast<uint32_t>(ToByte(g)) << 8 |
           static_cast<uint32_t>(ToByte(b)) << 16 | static_cast<uint32_t>(ToByte(a)) << 24;
}

std::string Color::ToHexRgb() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const float channel : {r, g, b}) {
        const uint8_t byte = ToByte(channel);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

Color Color::FromHsv(float hue, float saturation, float value, bool hdr) {
    Color color{value, value, value, 1};
    if (saturation != 0 && value != 0) {
        // The hue circle has six sectors, and f is the position within one. Hue 0.25 at full
        // saturation and value gives 1.5, so sector 1 with f = 0.5, and the result is (0.5, 1, 0).
        const float scaled = hue * 6.0f;
        const int sector = static_cast<int>(std::floor(scaled));
        const float f = scaled - static_cast<float>(sector);
        const float p = value * (1 - saturation);
        const float q = value * (1 - saturation * f);
        const float t = value * (1 - saturation * (1 - f));
        switch (sector) {
            // Sectors -1 and 6 repeat 5 and 0, so a hue just below 0 or exactly 1 still wraps
            // round.
            case -1:
                color = {value, p, q, 1};
                break;
            case 0:
                color = {value, t, p, 1};
                break;
            case 1:
                color = {q, value, p, 1};
                break;
            case 2:
                color = {p, value, t, 1};
                break;
            case 3:
                color = {p, q, value, 1};
                break;
            case 4:
                color = {t, p, value, 1};
                break;
            case 5:
                color = {value, p, q, 1};
                break;
            case 6:
                color = {value, t, p, 1};
                break;
            // Hues further out keep the grey set at the start.
            default:
                break;
        }
    } else if (value == 0) {
        color = {0, 0, 0, 1};
    }
    if (!hdr) {
        color.r = std::clamp(color.r, 0.0f, 1.0f);
        color.g = std::clamp(color.g, 0.0f, 1.0f);
        color.b = std::clamp(color.b, 0.0f, 1.0f);
    }
    return color;
}

}  // namespace engine::render
