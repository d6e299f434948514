#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::utils {

/// The game's text helpers for labels: signs, race positions, abbreviated numbers, escapes and
/// a hash that is the same on every device.
class StringExtensions {
public:
    /// Whether `part` occurs in `text`, letters compared without regard to case.
    static bool ContainsIgnoreCase(std::string_view text, std::string_view part);
    /// The words of the term "POSITION_<position>": "1st", "2nd"...
    static std::string PositionToString(int32_t position);
    /// "+5" for 5 and above 0; the plain number otherwise ("0", "-3").
    static std::string IntToStringWithSign(int32_t value);
    /// "hELLO wORLD" gives "Hello world"; none or empty gives the empty text.
    static std::string UppercaseFirst(std::optional<std::string_view> text);
    /// The first four bytes of the MD5 digest of the UTF-8 text, read as a little-endian signed
    /// integer.
    static int32_t GetDeterministicHashCode(std::string_view text);
    /// Turns the two-character escapes backslash-backslash, backslash-r and backslash-n into a
    /// backslash, a carriage return and a line feed; none gives the empty text.
    static std::string Unescape(std::optional<std::string_view> text);
    /// Four significant digits at most, with K, M, B or T: 1500 gives "1.5K", 999 gives "999".
    static std::string Humanize(int64_t number);
};

}  // namespace game::utils
