/*
 * Hashes the UTF-16 units of a text into 32 bits and turns the hash into a hue, so equal texts
 * share a colour.
 */
#include "extensions/image/color_extensions.h"

#include <cmath>

#include "engine/text/utf.h"

namespace pellwick::extensions {

int32_t ColorExtensions::GetHashCode(std::string_view text) {
    uint32_t hash = 0;
    for (const char16_t unit : engine::ToUtf16(text)) hash = hash * 31u + unit;
    return static_cast<int32_t>(hash);
}

engine::render::Color ColorExtensions::GetUniqueColor(std::string_view text, float saturation,
                                                      float brightness) {
    const auto bits = static_cast<uint32_t>(GetHashCode(text));
    float hue = static_cast<float>(bits) * std::ldexp(1.0f, -32);
    // Moves hues from 220 degrees up by 50 degrees: 0.7 becomes 0.8389, and 0.9 becomes 1.0389,
    // which wraps to 0.0389.
    if (hue >= 0.6111111f) {
        hue += 0.1388889f;
        if (hue > 1) hue -= 1;
    }
    return engine::render::Color::FromHsv(hue, saturation, brightness, true);
}

}  // namespace pellwick::extensions
