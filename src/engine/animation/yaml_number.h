#pragma once

#include <optional>

namespace engine {
class JsonValue;
}
namespace engine::animation {

/// A number of an animation asset: a JSON number, or the text of a finite one, as YAML hands
/// plain scalars over; nothing for any other value.
std::optional<double> YamlNumber(const JsonValue& value);

}  // namespace engine::animation
