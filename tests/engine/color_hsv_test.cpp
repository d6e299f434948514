/*
 * Checks the conversion from hue, saturation and value to RGB against known colours and with a
 * value above 1.
 */
#include <gtest/gtest.h>

#include "engine/render/color.h"

namespace engine::render {
namespace {

TEST(ColorHsv, ConvertsHueSaturationAndValue) {
    const struct {
        float h, s, v;
        Color expected;
    } cases[] = {
        {0, 0.6f, 1, {1, 0.4f, 0.4f, 1}},     {1.0f / 3, 1, 1, {0, 1, 0, 1}},
        {2.0f / 3, 1, 0.5f, {0, 0, 0.5f, 1}}, {0.5f, 0, 0.25f, {0.25f, 0.25f, 0.25f, 1}},
        {0.9f, 1, 0, {0, 0, 0, 1}},           {1, 1, 1, {1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const Color color = Color::FromHsv(c.h, c.s, c.v);
        EXPECT_NEAR(color.r, c.expected.r, 1e-6) << c.h;
        EXPECT_NEAR(color.g, c.expected.g, 1e-6) << c.h;
        EXPECT_NEAR(color.b, c.expected.b, 1e-6) << c.h;
        EXPECT_EQ(color.a, 1);
    }
    EXPECT_FLOAT_EQ(Color::FromHsv(0, 0, 2).r, 2) << "values above 1 stay above";
    // Passing false as the last argument limits the channels to 1.
    EXPECT_FLOAT_EQ(Color::FromHsv(0, 0, 2, false).r, 1);
}

}  // namespace
}  // namespace engine::render
