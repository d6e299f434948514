/*
 * Checks Base64 both ways, in the padded standard form and in the URL form that is written without
 * padding.
 */
#include "engine/text/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<std::string_view, std::string_view> cases[] = {{"", ""},
                                                                   {"f", "Zg=="},
                                                                   {"fo", "Zm8="},
                                                                   {"foo", "Zm9v"},
                                                                   {"foob", "Zm9vYg=="},
                                                                   {"fooba", "Zm9vYmE="},
                                                                   {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Text(Base64Decode(encoded)), plain);
    }
    EXPECT_EQ(Text(Base64Decode("Zm9v\r\nYmFy")), "foobar");
    // Refused in turn: two lengths that are not a multiple of four, too much padding, text after
    // padding, a stray character, a URL-form letter and padding alone.
    for (const std::string_view bad : {"Zg=", "Zm9", "Z===", "Zg==Zg==", "Zm9v!", "Zm-v", "="}) {
        EXPECT_FALSE(Base64Decode(bad)) << bad;
    }
}

TEST(Base64, WritesTheUrlFormWithoutPadding) {
    // The first three bytes split into the six-bit values 62, 63, 62, 63, the two whose characters
    // differ between the forms.
    const std::vector<uint8_t> bytes = {0xFB, 0xFF, 0xBF, 0x01};
    EXPECT_EQ(Base64Encode(bytes), "+/+/AQ==");
    EXPECT_EQ(Base64UrlEncode(bytes), "-_-_AQ");  // both "=" go
    EXPECT_EQ(Base64UrlDecode("-_-_AQ"), bytes);
    EXPECT_EQ(Base64UrlDecode("-_-_AQ=="), bytes);
    EXPECT_EQ(Base64UrlEncode("{\"alg\":\"RS256\"}"), "eyJhbGciOiJSUzI1NiJ9");
    EXPECT_FALSE(Base64UrlDecode("+/+/AQ"));
}

}  // namespace
}  // namespace engine
