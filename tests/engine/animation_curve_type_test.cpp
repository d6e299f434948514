/*
 * Checks that animation curves can be read from JSON key lists through the type registry, survive
 * being written and read again, and give a useful error when malformed.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation_curve.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace engine::animation {
namespace {

struct Profile {
    AnimationCurve ease;
    AnimationCurve bulge;
};
REGISTER_TYPE(Profile) {
    type.Field("ease", &Profile::ease);
    type.Field("bulge", &Profile::bulge);
}

TEST(AnimationCurveData, CurvesReadFromKeysAndWriteBackWithTheirSlopes) {
    const auto profile = FromJson<Profile>(
        R"({"ease": [[0, 0], [0.5, 0.8], [1, 1]], "bulge": [[0, 0, 0, 4], [1, 0, -4, 0]]})");
    EXPECT_EQ(profile.ease.Length(), 3u);
    EXPECT_FLOAT_EQ(profile.ease.Evaluate(0.5f), 0.8f);
    EXPECT_FLOAT_EQ(profile.ease.Evaluate(1), 1);
    // Both keys have the value 0, so any height comes from the slopes 4 and -4. The usual cubic
    // Hermite formula gives (4 + 4) / 8 = 1 halfway.
    EXPECT_GT(profile.bulge.Evaluate(0.5f), 0.5f) << "explicit slopes are kept";
    const auto again = FromJson<Profile>(ToJson(profile));
    for (float t : {0.1f, 0.3f, 0.5f, 0.9f}) {
        EXPECT_FLOAT_EQ(again.ease.Evaluate(t), profile.ease.Evaluate(t)) << t;
        EXPECT_FLOAT_EQ(again.bulge.Evaluate(t), profile.bulge.Evaluate(t)) << t;
    }
}

TEST(AnimationCurveData, AMalformedCurveIsAnErrorThatSaysWhy) {
    // In turn: a number instead of a list, a key without a value, and a key whose value is text.
    for (const char* text : {R"({"ease": 3})", R"({"ease": [[0]]})", R"({"ease": [[0, "x"]]})"}) {
        std::string error;
        EXPECT_FALSE(TryFromJson<Profile>(text, &error).has_value()) << text;
        EXPECT_NE(error.find("curve"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine::animation
