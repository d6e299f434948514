/*
 * Turns durations in whole seconds into short texts by integer division and remainder, either as
 * new strings or as UTF-16 written into a caller's buffer. The buffer variants check range and
 * length first, then share one write position that the small helpers move forward as each field is
 * added. The label functions sit on top: they size a shared static buffer, have it filled, then
 * read it back up to the first NUL, optionally put a prefix in front and hand the result to the
 * label. Each label call overwrites that buffer, so its contents matter only until the text is
 * set.
 */
#include "data/date/time_service_helper.h"

#include <stdexcept>
#include <vector>

#include "engine/text/utf.h"
#include "engine/ui/text.h"

namespace pellwick::data::date {

namespace {

// Expects 0 to 9, since it only adds the value to the code of '0': 7 gives 48 + 7 = 55, which is
// '7'. Callers split larger numbers into digits first.
char16_t Digit(int value) { return char16_t(TimeServiceHelper::DIGIT_CHAR_OFFSET + value); }

// Leaves `position` just past the token, ready for the next field. It has no bounds check of its
// own and relies on the length checks made before any writing starts.
void Write(std::span<char16_t> characters, int& position, std::u16string_view token) {
    for (const char16_t c : token) characters[size_t(position++)] = c;
}

// A buffer filled exactly to its end gets no NUL, so readers must stop at the buffer's size as
// well as at a NUL.
void EndText(std::span<char16_t> characters, int position) {
    if (size_t(position) < characters.size()) characters[size_t(position)] = 0;
}

}  // namespace

std::string TimeServiceHelper::FormatTimeShort(int32_t seconds, std::string_view separationToken) {
    const int h = seconds / 3600;
    // `%` and `/` bind equally and run left to right, so this is the rest of the hour divided by
    // 60: 3725 leaves 125, which gives 2 minutes, and the line below gives 5 seconds.
    const int m = seconds % 3600 / 60;
    const int s = seconds % 60;
    const std::string sep(separationToken);
    if (seconds < 3600) return std::to_string(m) + sep + std::to_string(s);
    return std::to_string(h) + sep + std::to_string(m) + sep + std::to_string(s);
}

int TimeServiceHelper::GetFormatTimeShortCharArrayLength(std::u16string_view separationToken) {
    // Three hour places, two for minutes and two for seconds make 7, plus a separator after the
    // hours and another after the minutes. A two-character separator therefore needs 11. No place
    // is counted for a NUL.
    return 2 * int(separationToken.size()) + 7;
}

void TimeServiceHelper::FormatTimeShortNonAlloc(int32_t seconds, std::span<char16_t> characters,
                                                std::u16string_view separationToken,
                                                bool zeroLeftPadding) {
    if (int(characters.size()) < GetFormatTimeShortCharArrayLength(separationToken)) {
        throw std::invalid_argument(
            "Failed to FormatTimeShortNonAlloc as the character array length is under "
            "GetFormatTimeShortCharArrayLength");
    }
    // From 1000 hours on, the hundreds place would need a value of 10, which is no longer a single
    // digit.
    if (seconds >= 3'600'000)
        throw std::invalid_argument(
            "Failed to FormatTimeShortNonAlloc, it does not support more than 999 hours");
    int position = 0;
    if (seconds >= 3600) {
        const int h = seconds / 3600;
        // The thresholds are 100 hours and 10 hours in seconds. For 7325 seconds h is 2, so two
        // zero-width spaces come before '2'; with padding the tens place becomes '0', while the
        // hundreds place stays a zero-width space below 100 hours.
        characters[0] = seconds >= 360'000 ? Digit(h / 100) : ZERO_WIDTH_SPACE_CHAR;
        characters[1] = seconds >= 36'000 || zeroLeftPadding ? Digit(h / 10 % 10)
                                                             : ZERO_WIDTH_SPACE_CHAR;
        characters[2] = Digit(h % 10);
        position = 3;
        Write(characters, position, separationToken);
    } else {
        // The hour places and the separator, so that the text keeps its width under an hour.
        const int placeholders = 3 + int(separationToken.size());
        for (; position < placeholders; ++position) characters[size_t(position)] = ZERO_WIDTH_SPACE_CHAR;
    }
    // Both branches arrive here with `position` at 3 plus the separator's length, so minutes and
    // seconds land in the same places for every duration.
    FillCharactersArrayWithTime(characters, position, seconds % 3600 / 60, separationToken,
                                zeroLeftPadding);
    // The empty token leaves the text without a trailing separator.
    FillCharactersArrayWithTime(characters, position, seconds % 60, {}, zeroLeftPadding);
    EndText(characters, position);
}

std::string TimeServiceHelper::FormatTime(int32_t seconds, std::string_view daysToken,
                                          std::string_view hoursToken,
                                          std::string_view minutesToken,
                                          std::string_view secondsToken) {
    const auto field = [](int value, std::string_view token) {
        return std::to_string(value) + std::string(token);
    };
    // Units below the two shown are dropped, not rounded: 93700 seconds is one day and 7300
    // seconds, shown as 1 day and 2 hours, and the last 100 seconds vanish.
    if (seconds >= 86400)
        return field(seconds / 86400, daysToken) + " " + field(seconds % 86400 / 3600, hoursToken);
    if (seconds >= 3600)
        return field(seconds / 3600, hoursToken) + " " + field(seconds % 3600 / 60, minutesToken);
    return field(seconds / 60, minutesToken) + " " + field(seconds % 60, secondsToken);
}

int TimeServiceHelper::GetFormatTimeCharArrayLength(std::u16string_view daysToken,
                                                    std::u16string_view hoursToken,
                                                    std::u16string_view minutesToken,
                                                    std::u16string_view secondsToken) {
    // The 6 covers the longest layout: three day digits, a space and two hour digits. Only two of
    // the tokens appear in any one text, but adding up all four gives a length that suits every
    // duration, so the caller need not know which units will be shown.
    return int(daysToken.size() + hoursToken.size() + minutesToken.size() + secondsToken.size()) +
           6;
}

void TimeServiceHelper::FormatTimeNonAlloc(int32_t seconds, std::span<char16_t> characters,
                                           std::u16string_view daysToken,
                                           std::u16string_view hoursToken,
                                           std::u16string_view minutesToken,
                                           std::u16string_view secondsToken,
                                           bool zeroLeftPadding) {
    if (characters.data() == nullptr)
        throw std::invalid_argument("Failed to FormatTimeNonAlloc as the character array is null");
    // Each branch asks only for the tokens it writes, and does so before its first write, so a
    // failed call leaves the buffer as it was.
    const auto require = [&](size_t length) {
        if (characters.size() < length) {
            throw std::invalid_argument(
                "Failed to FormatTimeNonAlloc as the character array length is under "
                "GetFormatTimeCharArrayLength");
        }
    };
    int position = 0;
    if (seconds < 86400) {
        if (seconds >= 3600) {
            // Two digits, a space and two digits take 5 places besides the tokens; the sixth
            // leaves room for the closing NUL.
            require(hoursToken.size() + minutesToken.size() + 6);
            FillCharactersArrayWithTime(characters, position, seconds / 3600, hoursToken,
                                        zeroLeftPadding);
            characters[size_t(position++)] = u' ';
            FillCharactersArrayWithTime(characters, position, seconds % 3600 / 60, minutesToken,
                                        zeroLeftPadding);
        } else {
            require(minutesToken.size() + secondsToken.size() + 6);
            FillCharactersArrayWithTime(characters, position, seconds / 60, minutesToken,
                                        zeroLeftPadding);
            characters[size_t(position++)] = u' ';
            FillCharactersArrayWithTime(characters, position, seconds % 60, secondsToken,
                                        zeroLeftPadding);
        }
        EndText(characters, position);
        return;
    }
    // At 1000 days the hundreds place would no longer be a single digit.
    if (seconds >= 86'400'000)
        throw std::invalid_argument(
            "Failed to FormatTimeNonAlloc, it does not support more than 999 days");
    // Here the digits and the space use all 6 places, so a buffer of exactly this length ends
    // without a NUL.
    require(daysToken.size() + hoursToken.size() + 6);
    const int d = seconds / 86400;
    // `zeroLeftPadding` has no say over the days: 432000 seconds is 5 days and is written "005".
    // It affects only the hours that follow.
    characters[0] = Digit(d / 100);
    characters[1] = Digit(d / 10 % 10);
    characters[2] = Digit(d % 10);
    position = 3;
    Write(characters, position, daysToken);
    characters[size_t(position++)] = u' ';
    FillCharactersArrayWithTime(characters, position, seconds % 86400 / 3600, hoursToken,
                                zeroLeftPadding);
    EndText(characters, position);
}

std::string TimeServiceHelper::FormatDateEurope(const engine::DateTime& date) {
    return date.ToString("dd/MM/yyyy");
}

// Writes a two-place field and its token, moving `position` past both. The value must lie between
// 0 and 99, which the callers ensure by taking remainders or by branching on the duration first.
// Without padding, 7 becomes a zero-width space and '7', so the field takes two places either way.
void TimeServiceHelper::FillCharactersArrayWithTime(std::span<char16_t> characters, int& position,
                                                    int value, std::u16string_view token,
                                                    bool zeroLeftPadding) {
    characters[size_t(position++)] =
        value > 9 || zeroLeftPadding ? Digit(value / 10) : ZERO_WIDTH_SPACE_CHAR;
    characters[size_t(position++)] = Digit(value % 10);
    Write(characters, position, token);
}

// Labels --------------------------------------------------------------------------------------

namespace {

// The cast drops any fraction, so 59.9 seconds counts as 59.
int32_t WholeSeconds(engine::TimeSpan time) { return int32_t(time.TotalSeconds()); }

}  // namespace

// Returns the whole buffer, which may be longer than asked for and still hold an earlier text; the
// NUL written after the new text marks where it ends. Growing may move the storage, so a span from
// an earlier call must not be kept.
std::span<char16_t> TimeLabelExtensions::Characters(int length) {
    if (_characters.size() < size_t(length)) _characters.assign(size_t(length), 0);
    return _characters;
}

// Expects the shared buffer to hold a finished text. The scan also stops at the buffer's end,
// because a text that fills it completely has no NUL.
void TimeLabelExtensions::SetLabelText(engine::ui::Text& label, std::string_view timePrefix) {
    size_t end = 0;
    while (end < _characters.size() && _characters[end] != 0) ++end;
    const std::string time = engine::ToUtf8(std::u16string_view(_characters.data(), end));
    if (timePrefix.empty()) {
        label.SetText(time);
        return;
    }
    // The joined text is built in a shared string, so it must be cleared first or the previous
    // label's text would stay in front.
    STRING_BUILDER.clear();
    STRING_BUILDER.append(timePrefix);
    STRING_BUILDER.append(time);
    label.SetText(STRING_BUILDER);
}

void TimeLabelExtensions::SetFormattedTimeShortAsText(engine::ui::Text& label, int32_t seconds,
                                                      std::string_view timePrefix,
                                                      std::u16string_view separationToken,
                                                      bool zeroLeftPadding) {
    const std::span<char16_t> characters =
        Characters(TimeServiceHelper::GetFormatTimeShortCharArrayLength(separationToken));
    // If this throws, the label keeps its earlier text, since it is set only afterwards.
    TimeServiceHelper::FormatTimeShortNonAlloc(seconds, characters, separationToken,
                                               zeroLeftPadding);
    SetLabelText(label, timePrefix);
}

void TimeLabelExtensions::SetFormattedTimeShortAsText(engine::ui::Text& label,
                                                      engine::TimeSpan time,
                                                      std::string_view timePrefix,
                                                      std::u16string_view separationToken,
                                                      bool zeroLeftPadding) {
    SetFormattedTimeShortAsText(label, WholeSeconds(time), timePrefix, separationToken,
                                zeroLeftPadding);
}

void TimeLabelExtensions::SetFormattedTimeAsText(engine::ui::Text& label, int32_t seconds,
                                                 std::string_view timePrefix,
                                                 std::u16string_view daysToken,
                                                 std::u16string_view hoursToken,
                                                 std::u16string_view minutesToken,
                                                 std::u16string_view secondsToken,
                                                 bool zeroLeftPadding) {
    // Sized from all four tokens, so the length check passes whichever two units the duration
    // selects; only the limit on days can still make the call throw.
    const std::span<char16_t> characters = Characters(TimeServiceHelper::GetFormatTimeCharArrayLength(
        daysToken, hoursToken, minutesToken, secondsToken));
    TimeServiceHelper::FormatTimeNonAlloc(seconds, characters, daysToken, hoursToken, minutesToken,
                                          secondsToken, zeroLeftPadding);
    SetLabelText(label, timePrefix);
}

void TimeLabelExtensions::SetFormattedTimeAsText(engine::ui::Text& label, engine::TimeSpan time,
                                                 std::string_view timePrefix,
                                                 std::u16string_view daysToken,
                                                 std::u16string_view hoursToken,
                                                 std::u16string_view minutesToken,
                                                 std::u16string_view secondsToken,
                                                 bool zeroLeftPadding) {
    SetFormattedTimeAsText(label, WholeSeconds(time), timePrefix, daysToken, hoursToken,
                           minutesToken, secondsToken, zeroLeftPadding);
}

}  // namespace pellwick::data::date
