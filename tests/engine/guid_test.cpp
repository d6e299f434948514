/*
 * Checks that identifiers are written in four text forms and read back from each, that other texts
 * are refused, and that new ones carry the version and variant marks of random identifiers.
 */
#include "engine/text/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

TEST(Guid, WritesAndReadsEachTextForm) {
    const auto guid = Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
    ASSERT_TRUE(guid);
    EXPECT_EQ(guid->ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(guid->ToString("N"), "0f8fad5bd9cb469fa16570867728950e");
    EXPECT_EQ(guid->ToString("B"), "{0f8fad5b-d9cb-469f-a165-70867728950e}");
    EXPECT_EQ(guid->ToString("P"), "(0f8fad5b-d9cb-469f-a165-70867728950e)");
    for (const char* form : {"N", "B", "P", "D"})
        EXPECT_EQ(Guid::Parse(guid->ToString(form)), guid);
    EXPECT_THROW((void)guid->ToString("X"), std::invalid_argument);
    // In turn: empty, one digit short, a letter that is not hex, an underscore for a dash, and
    // braces around a form without dashes.
    for (const char* bad :
         {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd9cb469fa16570867728950g",
          "0f8fad5b_d9cb-469f-a165-70867728950e", "{0f8fad5bd9cb469fa16570867728950e}"}) {
        EXPECT_FALSE(Guid::Parse(bad)) << bad;
    }
    EXPECT_TRUE(Guid().IsEmpty());
    EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(Guid, NewGuidsAreRandomVersionFour) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = Guid::NewGuid().ToString();
        // Character 14 opens the third group and holds the version. Character 19 opens the fourth,
        // whose top two bits must be 10, which leaves 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace engine
