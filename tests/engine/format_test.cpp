/*
 * Checks composite formatting, where holes of the form {index,width:format} are filled from the
 * arguments. Covered are number, date and span formats, padding and doubled braces, and the
 * exception a malformed format raises.
 */
#include "engine/text/format.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/time/date_time.h"

namespace engine {
namespace {

TEST(Format, FillsHolesWithFormattedArguments) {
    EXPECT_EQ(Format("{0:#0}{1} {2:#00}{3}", 5, "m", 7, "s"), "5m 07s");
    EXPECT_EQ(Format("{0:D2}{1} {2:D2}{3}", 3, "h", 45, "m"), "03h 45m");
    EXPECT_EQ(Format("{0:00}{1}", 9, "d"), "09d");
    // Halves round away from zero: 0.125 gives 0.13 and, further down, 4.25 gives 4.3, where half
    // to even would give 0.12 and 4.2.
    EXPECT_EQ(Format("{0:0.##} {1}", 0.125, "km"), "0.13 km");
    EXPECT_EQ(Format("{0:0}%", 99.5f), "100%");
    EXPECT_EQ(Format("{0:F2} {1}", 2.0, std::string("x")), "2.00 x");
    EXPECT_EQ(Format("x{0} {1}", 1.35f, 'c'), "x1.35 c");
    EXPECT_EQ(Format("{0}_{1}_{2}", 2024, 180, true), "2024_180_True");
    EXPECT_EQ(Format("{0: #0.#}", 4.25), " 4.3");
    // Hex uses the argument's own width, so an int8_t of -1 is FF and not FFFFFFFF.
    EXPECT_EQ(Format("{0:X2}", int8_t{-1}), "FF");
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(Format("no holes"), "no holes");
}

TEST(Format, AlignsEscapesBracesAndUsesObjectsOwnText) {
    // In {{{0}}} the outer pairs are literal braces and the inner one is the hole. A positive
    // width aligns right, a negative one left.
    EXPECT_EQ(Format("{{{0}}} [{1,4}|{2,-3}]", true, 7, "a"), "{True} [   7|a  ]");
    EXPECT_EQ(Format("{0:s}Z", DateTime(2024, 6, 5, 14, 3, 9)), "2024-06-05T14:03:09Z");
    EXPECT_EQ(Format("{0:hh\\:mm}", TimeSpan(0, 5, 7, 0)), "05:07");
    EXPECT_EQ(Format("{0:0}{{}}", 3), "3{}");
    EXPECT_EQ(Format("[{0,5}]", "\xC3\xA9t\xC3\xA9"),
              "[  \xC3\xA9t\xC3\xA9]");  // padded by characters
}

TEST(Format, RejectsMalformedFormats) {
    // One argument is passed, so {1} fails for pointing past it.
    for (const char* bad : {"{", "}", "{0", "{x}", "{1}", "{0:{}", "{0,}", "a}b"}) {
        EXPECT_THROW(Format(bad, 1), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace engine
