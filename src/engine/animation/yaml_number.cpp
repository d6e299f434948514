/*
 * Reads a number from a JSON value that holds either a number or its text.
 */
#include "engine/animation/yaml_number.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/reflect/json.h"

namespace engine::animation {

std::optional<double> YamlNumber(const JsonValue& value) {
    if (const auto number = value.AsDouble()) return number;
    if (!value.IsString()) return std::nullopt;
    const std::string& text = value.Text();
    double parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Text counts only when parsed to its end: "1.5" passes, "1.5px" does not.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

}  // namespace engine::animation
