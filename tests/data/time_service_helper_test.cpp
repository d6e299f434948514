/*
 * Checks how a number of seconds or a date becomes text, both in the functions that return a
 * string and in those that fill a buffer given by the caller. The buffer forms write a fixed
 * layout and fill unused places with zero-width spaces, which Shown turns into underscores so that
 * the expected texts can be read. They also have an upper limit and a minimum length, and both are
 * checked before anything is written. The last tests put the same formats into a text label.
 */
#include "data/date/time_service_helper.h"

#include <stdexcept>

#include "engine/scene/scene_object.h"
#include "engine/text/utf.h"
#include "engine/ui/text.h"
#include "support/engine_test.h"

namespace pellwick::data::date {
namespace {

/// The buffer's text up to its NUL, with each zero-width space shown as "_".
std::string Shown(std::span<const char16_t> characters) {
    // A buffer filled to its last character holds no NUL, so the loop must also be able to end at
    // the end of the span.
    std::u16string text;
    for (const char16_t c : characters) {
        if (c == 0) break;
        text += c == TimeServiceHelper::ZERO_WIDTH_SPACE_CHAR ? u'_' : c;
    }
    return engine::ToUtf8(text);
}

TEST(TimeServiceHelper, AllocatingFormatsWriteTheLargestUnitsWithoutLeadingZeros) {
    const struct {
        int32_t seconds;
        std::string shortText, longText;
    } cases[] = {
        {0, "0:0", "0m 0s"},         {65, "1:5", "1m 5s"},        {3600, "1:0:0", "1h 0m"},
        {3725, "1:2:5", "1h 2m"},    {86400, "24:0:0", "1d 0h"}, {90061, "25:1:1", "1d 1h"},
        {3'600'000, "1000:0:0", "41d 16h"},
    };
    // Take 3725 seconds: 1 hour, 2 minutes and 5 seconds. The short form gives 1:2:5, while the
    // long form keeps the two largest units and drops the seconds. Hours in the short form do not
    // roll over into days, so 90061 seconds read 25:1:1. The last row, 1000 hours, is accepted
    // here although the buffer form refuses it.
    for (const auto& c : cases) {
        EXPECT_EQ(TimeServiceHelper::FormatTimeShort(c.seconds), c.shortText) << c.seconds;
        EXPECT_EQ(TimeServiceHelper::FormatTime(c.seconds, "d", "h", "m", "s"), c.longText)
            << c.seconds;
    }
}

TEST(TimeServiceHelper, TheShortFormIntoABufferKeepsNineCharactersAndPadsWithZeroWidthSpaces) {
    // The layout is three places for hours and two each for minutes and seconds. For 65 seconds
    // the hours and their separator become four zero-width spaces. Padding puts a zero in the tens
    // place only, so the hundreds place of the hours stays invisible in _01:02:05.
    const struct {
        int32_t seconds;
        bool padding;
        std::string shown;
    } cases[] = {
        {65, false, "_____1:_5"},      {65, true, "____01:05"},
        {3725, false, "__1:_2:_5"},    {3725, true, "_01:02:05"},
        {3'599'999, false, "999:59:59"}, {36'000, false, "_10:_0:_0"},
    };
    for (const auto& c : cases) {
        char16_t buffer[9] = {};
        TimeServiceHelper::FormatTimeShortNonAlloc(c.seconds, buffer, u":", c.padding);
        EXPECT_EQ(Shown(buffer), c.shown) << c.seconds;
    }
    // Three, two and two digits with two separators of one character make nine.
    EXPECT_EQ(TimeServiceHelper::GetFormatTimeShortCharArrayLength(u":"), 9);
}

TEST(TimeServiceHelper, TheLongFormIntoABufferWritesThreeDigitDays) {
    // Days are filled with zeros to three digits even when padding is off, while the other units
    // follow the flag: 90,000 seconds are 25 hours, shown as 001d _1h.
    const struct {
        int32_t seconds;
        bool padding;
        std::string shown;
    } cases[] = {
        {90'000, false, "001d _1h"},
        {86'399'999, false, "999d 23h"},
        {3725, false, "_1h _2m"},
        {65, true, "01m 05s"},
    };
    for (const auto& c : cases) {
        char16_t buffer[10] = {};
        TimeServiceHelper::FormatTimeNonAlloc(c.seconds, buffer, u"d", u"h", u"m", u"s", c.padding);
        EXPECT_EQ(Shown(buffer), c.shown) << c.seconds;
    }
    EXPECT_EQ(TimeServiceHelper::GetFormatTimeCharArrayLength(u"d", u"h", u"m", u"s"), 10);
}

TEST(TimeServiceHelper, ANulFollowsOnlyWhenThereIsRoom) {
    char16_t exact[9];
    // The filler makes it visible which places were written, as a zeroed buffer would hide a
    // missing NUL.
    std::fill(std::begin(exact), std::end(exact), u'#');
    TimeServiceHelper::FormatTimeShortNonAlloc(65, exact);
    // With exactly nine places the last digit takes the final one and no NUL follows, so a reader
    // must go by the length of the buffer.
    EXPECT_EQ(exact[8], u'5');
    char16_t roomy[10];
    std::fill(std::begin(roomy), std::end(roomy), u'#');
    TimeServiceHelper::FormatTimeShortNonAlloc(65, roomy);
    EXPECT_EQ(roomy[9], 0);
}

TEST(TimeServiceHelper, OutOfRangeAndShortBuffersFailBeforeWriting) {
    // Each limit is tested at its first refused value: 3,600,000 seconds are 1000 hours, one
    // second past 999:59:59, and 86,400,000 seconds are 1000 days.
    const struct {
        std::function<void(std::span<char16_t>)> call;
        size_t length;
        const char* message;
    } cases[] = {
        {[](std::span<char16_t> b) { TimeServiceHelper::FormatTimeShortNonAlloc(3'600'000, b); }, 9,
         "does not support more than 999 hours"},
        {[](std::span<char16_t> b) { TimeServiceHelper::FormatTimeShortNonAlloc(5, b); }, 8,
         "length is under GetFormatTimeShortCharArrayLength"},
        {[](std::span<char16_t> b) {
             TimeServiceHelper::FormatTimeNonAlloc(86'400'000, b, u"d", u"h", u"m", u"s");
         },
         10, "does not support more than 999 days"},
        {[](std::span<char16_t> b) {
             TimeServiceHelper::FormatTimeNonAlloc(90'000, b, u"days", u"h", u"m", u"s");
         },
         9, "length is under GetFormatTimeCharArrayLength"},
    };
    for (const auto& c : cases) {
        std::vector<char16_t> buffer(c.length, u'#');
        try {
            c.call(buffer);
            // Reached only when the call did not throw.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // Filler in every place shows that the checks ran before the first write, so a refused
        // call leaves the caller's buffer as it was.
        EXPECT_EQ(buffer, std::vector<char16_t>(c.length, u'#')) << c.message;
    }
}

TEST(TimeServiceHelper, DatesReadDayMonthYear) {
    // Day and month differ, so a swapped order would show up.
    EXPECT_EQ(TimeServiceHelper::FormatDateEurope(engine::DateTime(2026, 3, 7)), "07/03/2026");
}

class TimeLabelTest : public engine::testing::EngineTest {};

TEST_F(TimeLabelTest, LabelsGetTheTimeAfterTheirPrefix) {
    auto& label = engine::SceneObject::Create("Countdown").AddComponent<engine::ui::Text>();
    // The fraction of 3725.9 is dropped, not rounded up. The zero-width spaces are passed on to
    // the label, where they stand before the 1 and the 2.
    TimeLabelExtensions::SetFormattedTimeAsText(label, engine::TimeSpan::FromSeconds(3725.9),
                                                "Ends in ", u"d", u"h", u"m", u"s");
    EXPECT_EQ(label.GetText(), "Ends in \u200b1h \u200b2m");
    // The label shows five visible characters but its text holds nine, because the four unused
    // places of the layout are kept.
    TimeLabelExtensions::SetFormattedTimeShortAsText(label, 65, {}, u":", true);
    EXPECT_EQ(label.GetText(), "\u200b\u200b\u200b\u200b01:05");
}

}  // namespace
}  // namespace pellwick::data::date
