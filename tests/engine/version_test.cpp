/*
 * Checks parsing, ordering and printing of dotted versions with two to four components. Parse
 * answers bad text with an empty result, while the constructor throws on a negative component.
 */
#include "engine/text/version.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

namespace engine {
namespace {

// Throws on an unparsable literal, so that a typo in a test fails it instead of reading an empty
// optional.
Version V(std::string_view text) {
    const auto version = Version::Parse(text);
    if (!version) throw std::invalid_argument(std::string(text));
    return *version;
}

TEST(Version, ComparesComponentByComponentWithAbsentOnesLowest) {
    EXPECT_LT(V("5.2"), V("5.2.0"));
    EXPECT_LT(V("5.2.0"), V("5.2.0.0"));
    EXPECT_GT(V("7.10.0"), V("7.9.3"));
    EXPECT_EQ(V("5.5.23"), V("5.5.23"));
    EXPECT_LT(V("1.23.0"), V("1.23.1"));
    EXPECT_GT(V("2.0"), V("1.99.99.99"));
    EXPECT_EQ(V(" 7.2.10 ").ToString(), "7.2.10");
    // An absent component reads as -1, which fits its sorting below a written 0: 5.2 comes before
    // 5.2.0.
    EXPECT_EQ(V("5.2").Build(), -1);
    EXPECT_EQ(Version().ToString(), "0.0");
}

TEST(Version, RejectsTextThatIsNotADottedVersion) {
    for (const std::string_view bad : {"", "1", "1.2.3.4.5", "1.-2", "1.x", "1.2-beta", "1..2",
                                       ".1", "1.2.", "+1.2", "1.99999999999"}) {
        EXPECT_FALSE(Version::Parse(bad)) << bad;
    }
    EXPECT_THROW(Version(1, -1), std::invalid_argument);
    EXPECT_THROW(Version(1, 2, -1, 3), std::invalid_argument);
}

}  // namespace
}  // namespace engine
