/*
 * Registers a small enumeration and looks its members up by name and by value.
 */
#include <gtest/gtest.h>

#include "engine/reflect/type_registry.h"

namespace engine {
namespace {

// Rainy is 5, not 1, so a lookup that returned a position in the list instead of the value would
// fail.
enum class Weather : uint8_t { Sunny, Rainy = 5 };

REGISTER_TYPE(Weather) {
    type.Value("Sunny", Weather::Sunny);
    type.Value("Rainy", Weather::Rainy);
}

TEST(TypeRegistry, EnumerationsRegisterTheirNames) {
    const TypeInfo& weather = TypeOf<Weather>();
    EXPECT_EQ(weather.Kind(), TypeKind::Enum);
    EXPECT_EQ(weather.EnumValueOf("Rainy"), 5);
    EXPECT_EQ(weather.EnumNameOf(0), "Sunny");
    EXPECT_EQ(weather.EnumValueOf("Snowy"), std::nullopt);
}

}  // namespace
}  // namespace engine
