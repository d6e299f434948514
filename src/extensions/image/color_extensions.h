#pragma once

#include <string_view>

#include "engine/render/color.h"

namespace pellwick::extensions {

/// Colour helpers: a colour with another alpha, and a stable colour made from a text.
class ColorExtensions {
public:
    static engine::render::Color WithAlpha(engine::render::Color color, float alpha) {
        return color.WithAlpha(alpha);
    }
    /// A colour that depends only on the text: a hue from the text's hash, never between
    /// 220 and 270 degrees, at the given saturation and brightness.
    static engine::render::Color GetUniqueColor(std::string_view text, float saturation = 0.6f,
                                                float brightness = 1.0f);

private:
    static int32_t GetHashCode(std::string_view text);
};

}  // namespace pellwick::extensions
