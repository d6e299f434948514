#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/date_time.h"

namespace engine::ui {
class Text;
}

namespace pellwick::data::date {

/// Short display texts for durations in whole seconds ("1:2:5", "1h 2m") and dates.
///
/// Each duration format also comes as an allocation-free variant that writes UTF-16 into a
/// caller's buffer of a computable length, with zero-width spaces (U+200B) in place of leading
/// digits it leaves out, and a NUL after the text when there is room; a label updated every frame
/// then costs no allocation. Those variants throw std::invalid_argument, before writing anything,
/// for a buffer that is too short or a duration past their range. Durations are not negative.
class TimeServiceHelper {
public:
    /// m:s below an hour, else h:m:s, without leading zeros.
    static std::string FormatTimeShort(int32_t seconds, std::string_view separationToken = ":");
    static int GetFormatTimeShortCharArrayLength(std::u16string_view separationToken = u":");
    /// Up to 999 hours; nine characters for every duration with a one-character separator.
    static void FormatTimeShortNonAlloc(int32_t seconds, std::span<char16_t> characters,
                                        std::u16string_view separationToken = u":",
                                        bool zeroLeftPadding = false);

    /// The two most significant units: "1d 1h", "1h 2m", "1m 5s".
    static std::string FormatTime(int32_t seconds, std::string_view daysToken,
                                  std::string_view hoursToken, std::string_view minutesToken,
                                  std::string_view secondsToken);
    static int GetFormatTimeCharArrayLength(std::u16string_view daysToken,
                                            std::u16string_view hoursToken,
                                            std::u16string_view minutesToken,
                                            std::u16string_view secondsToken);
    /// Up to 999 days; days are always written with three digits.
    static void FormatTimeNonAlloc(int32_t seconds, std::span<char16_t> characters,
                                   std::u16string_view daysToken, std::u16string_view hoursToken,
                                   std::u16string_view minutesToken,
                                   std::u16string_view secondsToken, bool zeroLeftPadding = false);

    /// "dd/MM/yyyy".
    static std::string FormatDateEurope(const engine::DateTime& date);

    static constexpr uint8_t DIGIT_CHAR_OFFSET = 48;
    static constexpr char16_t ZERO_WIDTH_SPACE_CHAR = 8203;
    static constexpr const char* DATETIME_FORMAT = "yyyy-MM-dd'T'HH:mm:ss.ffff";

private:
    static void FillCharactersArrayWithTime(std::span<char16_t> characters, int& position,
                                            int value, std::u16string_view token,
                                            bool zeroLeftPadding);
};

/// Writes formatted times straight into a label through one shared buffer, which grows to the
/// longest format asked for and is never shrunk. Main thread only.
class TimeLabelExtensions {
public:
    static void SetFormattedTimeShortAsText(engine::ui::Text& label, int32_t seconds,
                                            std::string_view timePrefix = {},
                                            std::u16string_view separationToken = u":",
                                            bool zeroLeftPadding = false);
    static void SetFormattedTimeShortAsText(engine::ui::Text& label, engine::TimeSpan time,
                                            std::string_view timePrefix = {},
                                            std::u16string_view separationToken = u":",
                                            bool zeroLeftPadding = false);
    static void SetFormattedTimeAsText(engine::ui::Text& label, int32_t seconds,
                                       std::string_view timePrefix, std::u16string_view daysToken,
                                       std::u16string_view hoursToken,
                                       std::u16string_view minutesToken,
                                       std::u16string_view secondsToken,
                                       bool zeroLeftPadding = false);
    static void SetFormattedTimeAsText(engine::ui::Text& label, engine::TimeSpan time,
                                       std::string_view timePrefix, std::u16string_view daysToken,
                                       std::u16string_view hoursToken,
                                       std::u16string_view minutesToken,
                                       std::u16string_view secondsToken,
                                       bool zeroLeftPadding = false);

private:
    static std::span<char16_t> Characters(int length);

    /// Joins a prefix and the time; made with room for 128 characters.
    static inline std::string STRING_BUILDER = [] {
        std::string made;
        made.reserve(128);
        return made;
    }();
    /// The shared buffer, grown to the longest format asked for.
    static inline std::vector<char16_t> _characters;
    static void SetLabelText(engine::ui::Text& label, std::string_view timePrefix);
};

}  // namespace pellwick::data::date
