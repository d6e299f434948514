/*
 * Passes floats, 32-bit integers, booleans and zoned dates straight to engine formatters without a
 * culture argument, unlike the header's template for other numbers, which asks for the current
 * culture.
 */
#include "extensions/text/object_extension.h"

namespace pellwick::extensions {

std::optional<std::string> ObjectExtension::ToStringInvariantCulture(float value) {
    return engine::FloatToText7(value);
}

std::optional<std::string> ObjectExtension::ToStringInvariantCulture(int32_t value) {
    return engine::FormatInteger(value);
}

std::optional<std::string> ObjectExtension::ToStringInvariantCulture(bool value) {
    return std::string(engine::BoolText(value));
}

std::optional<std::string> ObjectExtension::ToStringInvariantCulture(
    const engine::DateTimeOffset& value) {
    return value.ToString();
}

}  // namespace pellwick::extensions
