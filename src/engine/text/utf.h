#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Strings are UTF-8 everywhere in the game. Lengths, cuts and hashes that players or stored data
// see are counted in UTF-16 code units, as the data was written: "é" is one unit, an emoji
// outside the basic plane is two. A byte that is not valid UTF-8 counts as one unit (it reads as
// U+FFFD).

/// The number of UTF-16 code units of the text.
size_t Utf16Length(std::string_view utf8);

/// The longest prefix of at most `units` UTF-16 units; a character is never split, so a cut
/// inside a surrogate pair leaves the whole pair out.
std::string_view Utf16Prefix(std::string_view utf8, size_t units);

/// Conversions; invalid UTF-8 and lone surrogates become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
/// Appends one code point as UTF-8 (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

/// Reads the code point that starts at `at` and moves `at` past it; U+FFFD for an invalid byte,
/// which is skipped alone.
char32_t NextCodePoint(std::string_view utf8, size_t& at);

/// Whether the bytes are valid UTF-8.
bool IsValidUtf8(std::string_view text);

/// A text hash that is the same on every machine and run, for seeds: two accumulators start at
/// 5381; the UTF-16 units at even positions update the first, h1 = (h1 * 33) ^ unit, those at odd
/// positions the second, stopping at a zero unit; the hash is h1 + h2 * 1566083941. All in
/// wrapping 32-bit arithmetic. "abc" gives 1099313834 and the empty text 371857150.
int32_t StableUtf16Hash(std::string_view utf8);

}  // namespace engine
