/*
 * Reads a list of class names from JSON into TypeReference values, checks which class each one
 * resolves to, and writes the list back to JSON.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/reflect/json.h"
#include "engine/reflect/type_reference.h"
#include "engine/scene/behaviour.h"

namespace engine {
namespace {

struct Needs {
    std::vector<TypeReference> classes;
};
REGISTER_TYPE(Needs) { type.Field("classes", &Needs::classes); }

TEST(TypeReference, ReadsClassNamesAndResolvesThemToTheirClassesOrToNull) {
    const auto needs = FromJson<Needs>(R"({"classes": ["Behaviour", "No.Such.Class", ""]})");
    ASSERT_EQ(needs.classes.size(), 3u);
    EXPECT_EQ(needs.classes[0].Type(), &TypeOf<Behaviour>());
    EXPECT_EQ(needs.classes[1].Type(), nullptr);
    EXPECT_EQ(needs.classes[2].Type(), nullptr);
    EXPECT_EQ(TypeReference::Of<Behaviour>().Type(), &TypeOf<Behaviour>());
    // A name that resolves to no class is still written out as it was read, so the unknown and the
    // empty entry survive the round trip.
    EXPECT_EQ(ToJson(needs), R"({"classes":["Behaviour","No.Such.Class",""]})");
}

TEST(TypeReference, RefusesANameThatIsNotText) {
    EXPECT_FALSE(TryFromJson<Needs>(R"({"classes": [3]})").has_value());
}

}  // namespace
}  // namespace engine
